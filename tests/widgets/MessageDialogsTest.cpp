/*
 * Checks message boxes and modal dialogs along two paths. While a DialogResponder lives,
 * MessageDlg and runModal return its answer without showing anything, and it records each message
 * request. Without one a real QMessageBox runs modally and blocks the caller, so those tests queue
 * a callback first and the box's own event loop runs it.
 */
#include "widgets/MessageDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using namespace widgets;

TEST(DialogResponder, RecordsBoxesAndAnswersWithTheDefaultButton)
{
    DialogResponder responder;
    EXPECT_EQ(MessageDlg("Folder not found!", mtWarning, mbOK), mrOk);
    EXPECT_EQ(MessageDlg("Replace?", mtConfirmation, mbYes | mbNo | mbCancel), mrYes);
    // The default here is Retry, though Abort comes first in the set.
    EXPECT_EQ(MessageDlg("Failed", mtError, {mbAbort, mbRetry, mbIgnore}), mrRetry);
    ASSERT_EQ(responder.messages().size(), 3u);
    const MessageRequest& first = responder.messages().front();
    EXPECT_EQ(first.caption, "Warning");
    EXPECT_EQ(first.type, mtWarning);
    EXPECT_EQ(first.buttons, TMsgDlgButtons(mbOK));
    EXPECT_EQ(responder.messageTexts(), QStringList({"Folder not found!", "Replace?", "Failed"}));
}

TEST(DialogResponder, AnswersAsToldAndNests)
{
    DialogResponder outer;
    outer.answerMessages(mrNo);
    {
        // The inner responder takes over until its scope ends. The outer one then answers again,
        // and its record holds only "again", so it never saw the inner request.
        DialogResponder inner;
        inner.onMessage = [](const MessageRequest& request) {
            return request.text == "cancel me" ? int(mrCancel) : int(mrOk);
        };
        EXPECT_EQ(MessageDlg("cancel me", mtConfirmation, mbOK | mbCancel), mrCancel);
        EXPECT_EQ(inner.messages().size(), 1u);
    }
    EXPECT_EQ(MessageDlg("again", mtConfirmation, mbYes | mbNo), mrNo);
    EXPECT_EQ(outer.messageTexts(), QStringList({"again"}));
}

TEST(DialogResponder, PlaysTheUsersPartInModalDialogs)
{
    // Declared outside the responder's scope so that its result and title can be read after the
    // responder has gone.
    QDialog dialog;
    {
        DialogResponder responder;
        // With no onDialog handler set, a modal dialog counts as rejected.
        EXPECT_EQ(runModal(dialog), QDialog::Rejected);
        responder.onDialog = [](QDialog& shown) {
            // The handler runs instead of showing the dialog. The code it returns also ends up in
            // dialog.result().
            EXPECT_FALSE(shown.isVisible());
            shown.setWindowTitle("touched");
            return int(QDialog::Accepted);
        };
        EXPECT_EQ(runModal(dialog), QDialog::Accepted);
    }
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.windowTitle(), "touched");
}

TEST(MessageCaption, NamesTheType)
{
    EXPECT_EQ(messageCaption(mtError), "Error");
    EXPECT_EQ(messageCaption(mtInformation), "Information");
    EXPECT_EQ(messageCaption(mtConfirmation), "Confirm");
}

// Without a responder the real box comes up; these act on it once it is showing.
void whenTheBoxShows(std::function<void(QMessageBox&)> act)
{
    // A zero timer fires once an event loop runs, here the one MessageDlg enters, so this must be
    // called before MessageDlg. The lambda copies act because this function has returned by then.
    QTimer::singleShot(0, [act] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        act(*box);
    });
}

QStringList buttonTexts(const QMessageBox& box)
{
    // Sorted because the order of buttons() need not match the order asked for. '&' sorts before
    // letters, so "&Yes" comes before "Cancel".
    QStringList texts;
    for (QAbstractButton* button : box.buttons())
        texts.append(button->text());
    texts.sort();
    return texts;
}

TEST(MessageBox, ShowsTheTextIconAndButtonsAndReturnsThePressedOne)
{
    whenTheBoxShows([](QMessageBox& box) {
        EXPECT_EQ(box.text(), "Delete it?");
        EXPECT_EQ(box.windowTitle(), "Confirm");
        EXPECT_EQ(box.icon(), QMessageBox::Question);
        EXPECT_EQ(buttonTexts(box), QStringList({"&No", "&Yes", "Cancel"}));
        EXPECT_EQ(box.defaultButton()->text(), "&Yes");
        // No is neither the default (Yes) nor the Escape answer (Cancel), so mrNo can only come
        // from this click, which also closes the box and lets MessageDlg return.
        for (QAbstractButton* button : box.buttons()) {
            if (button->text() == "&No")
                button->click();
        }
    });
    EXPECT_EQ(MessageDlg("Delete it?", mtConfirmation, mbYes | mbNo | mbCancel), mrNo);
}

TEST(MessageBox, EscapeGivesCancelElseNoElseOk)
{
    // The last set holds none of Cancel, No and OK; Escape then gives mrAbort.
    const std::pair<TMsgDlgButtons, int> cases[] = {{mbYes | mbNo | mbCancel, mrCancel},
                                                    {mbYes | mbNo, mrNo},
                                                    {mbOK, mrOk},
                                                    {mbAbort | mbRetry, mrAbort}};
    for (const auto& [buttons, result] : cases) {
        // Queued anew for each case, since a single shot serves one box.
        whenTheBoxShows([](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); });
        EXPECT_EQ(MessageDlg("Sure?", mtWarning, buttons), result);
    }
}

}  // namespace
