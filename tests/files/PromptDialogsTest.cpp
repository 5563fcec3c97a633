// The input box and the folder browser of the file commands, worked as a user works them.

#include "files/PromptDialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "platform/FileNames.h"
#include "platform/FileOperations.h"
#include "tests/support/FileTrees.h"
#include "widgets/MessageDialogs.h"

using namespace testfiles;

namespace {

// Plays the user at the input box: types keys over the selected text and presses OK (or
// Cancel); records what the box looked like.
struct InputBoxUser {
    // A null string types nothing and leaves the initial text selected.
    QString typed;
    bool ok = true;
    QString seenText = {}, seenPrompt = {}, seenTitle = {};
    bool allSelected = false;

    // Runs while the box is open, and its return value becomes the dialog's result. The widgets
    // are found by object name, so renaming them in the dialog makes these lookups return null.
    int operator()(QDialog& form)
    {
        auto* edit = form.findChild<QLineEdit*>("Edit");
        seenText = edit->text();
        // Compared before any key is sent, because typing replaces the selection.
        allSelected = edit->selectedText() == edit->text();
        seenPrompt = form.findChild<QLabel*>("PromptLabel")->text();
        seenTitle = form.windowTitle();
        if (!typed.isNull())
            QTest::keyClicks(edit, typed);
        return ok ? QDialog::Accepted : QDialog::Rejected;
    }
};

TEST(PromptForText, OkTakesTheEditedTextAndCancelLeavesTheValue)
{
    // The last two cases separate typing from presetting: 300 typed characters are cut to 255,
    // while an initial value of 300 characters comes back whole when nothing is typed.
    struct Case {
        QString initial, typed;
        bool ok;
        bool result;
        QString value;
    } cases[] = {
        {"a.png", "b.png", true, true, "b.png"},
        {"a.png", "b.png", false, false, "a.png"},
        {"a.png", QString(), true, true, "a.png"},
        {"a.png", QString(300, u'x'), true, true, QString(255, u'x')},
        {QString(300, u'y'), QString(), true, true, QString(300, u'y')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.left(10).toStdString());
        widgets::DialogResponder responder;
        InputBoxUser user{c.typed, c.ok};
        // The reference lets the responder call this very object; a copy would keep the recorded
        // texts to itself.
        responder.onDialog = std::ref(user);
        QString value = c.initial;
        EXPECT_EQ(PromptForText("Rename file", "Enter new name for:", value), c.result);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(user.seenText, c.initial) << "a longer initial value is shown whole";
        EXPECT_TRUE(user.allSelected);
        EXPECT_EQ(user.seenTitle, "Rename file");
        EXPECT_EQ(user.seenPrompt, "Enter new name for:");
    }
}

TEST(PromptForText, TheBoxIsSizedInDialogUnitsOfItsFont)
{
    widgets::DialogResponder responder;
    QSize size;
    QRect ok, cancel;
    QFont font;
    // Sizes and font are copied out here because the form is only at hand during the call.
    responder.onDialog = [&](QDialog& form) {
        size = form.size();
        font = form.font();
        ok = form.findChild<QPushButton*>("OKBtn")->geometry();
        cancel = form.findChild<QPushButton*>("CancelBtn")->geometry();
        EXPECT_TRUE(form.findChild<QPushButton*>("OKBtn")->isDefault());
        return int(QDialog::Rejected);
    };
    QString value;
    PromptForText("Copy a.png as:", "Enter new name for:", value);
    // The average letter width is taken over the 52 letters, in whole pixels. One horizontal unit
    // is a quarter of it and one vertical unit an eighth of the text height: with letters 7 wide
    // and 16 high, 180 x 63 units give 315 x 126 pixels.
    const QSize extent = QFontMetrics(font).size(
        Qt::TextSingleLine, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const int width = extent.width() / 52, height = extent.height();
    const auto x = [&](int units) { return qRound(units * width / 4.0); };
    const auto y = [&](int units) { return qRound(units * height / 8.0); };
    EXPECT_EQ(size, QSize(x(180), y(63)));
    EXPECT_EQ(ok, QRect(x(38), y(41), x(50), y(14)));
    EXPECT_EQ(cancel, QRect(x(92), y(41), x(50), y(14)));
}

TEST(BrowseForFolder, GivesTheChosenFolderOrNothing)
{
    ScratchFolder root;
    const QString plain = root.path() + QStringLiteral("/pictures 2");
    // The byte E9 alone is not valid UTF-8, so this folder shows whether the name survives the way
    // through the dialog and back.
    const QString odd = root.path() + u'/' + nameOf("caf\xe9");
    for (const QString& folder : {plain, odd})
        ASSERT_TRUE(platform::makeDirectory(folder).done());
    struct Case {
        QString chosen;  // null: Cancel
        QString result;
    } cases[] = {{plain, plain}, {odd, odd}, {QString(), QString()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::displayFileName(c.chosen).toStdString());
        widgets::DialogResponder responder;
        QString title, opened;
        responder.onDialog = [&](QDialog& dialog) {
            // A dialog of another type makes the cast throw instead of letting the test go on.
            auto& browser = dynamic_cast<QFileDialog&>(dialog);
            title = browser.windowTitle();
            opened = browser.directory().absolutePath();
            if (c.chosen.isNull())
                return int(QDialog::Rejected);
            // The user picks the folder in the list, which shows names as Qt decodes them.
            browser.selectFile(QFile::decodeName(
                platform::encodeFileName(c.chosen.mid(c.chosen.lastIndexOf(u'/') + 1))));
            return int(QDialog::Accepted);
        };
        // Cancel must empty this old value, unlike PromptForText, which leaves its value alone on
        // Cancel.
        QString folder = QStringLiteral("left over");
        BrowseForFolder("Select folder you want copy file a.png to:", root.path(), folder);
        EXPECT_EQ(folder, c.result);
        EXPECT_EQ(title, "Select folder you want copy file a.png to:");
        EXPECT_EQ(opened, root.path());
    }
}

}  // namespace
