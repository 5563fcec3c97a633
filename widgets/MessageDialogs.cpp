/*
 * Routes message boxes and modal dialogs through one switch, the pointer to the innermost living
 * DialogResponder. While it is null, showMessage() builds a real QMessageBox and runModal() calls
 * the dialog's exec(); otherwise the responder supplies the result and neither is run. One table
 * ties button flags to captions, roles and results, and the box builder, the result lookup and the
 * default choice all read it. MessageDlg() fills in a request and enters through showMessage().
 */
#include "widgets/MessageDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

#include <array>
#include <map>
#include <optional>

namespace widgets {

namespace {

// Null means that the user answers. It is set without a lock, so responders belong on the thread
// that shows the dialogs.
DialogResponder* currentResponder = nullptr;

struct ButtonInfo {
    TMsgDlgBtn button;
    const char* caption;
    QMessageBox::ButtonRole role;
    TModalResult result;
};

// In the order the buttons stand in a box.
constexpr std::array<ButtonInfo, 10> Buttons{{
    {mbYes, "&Yes", QMessageBox::YesRole, mrYes},
    {mbNo, "&No", QMessageBox::NoRole, mrNo},
    {mbOK, "OK", QMessageBox::AcceptRole, mrOk},
    {mbCancel, "Cancel", QMessageBox::RejectRole, mrCancel},
    {mbAbort, "&Abort", QMessageBox::RejectRole, mrAbort},
    {mbRetry, "&Retry", QMessageBox::AcceptRole, mrRetry},
    {mbIgnore, "&Ignore", QMessageBox::AcceptRole, mrIgnore},
    {mbAll, "&All", QMessageBox::YesRole, mrAll},
    {mbNoToAll, "N&o to All", QMessageBox::NoRole, mrNoToAll},
    {mbYesToAll, "Yes to &All", QMessageBox::YesRole, mrYesToAll},
}};

QMessageBox::Icon iconOf(TMsgDlgType type)
{
    switch (type) {
    case mtWarning:
        return QMessageBox::Warning;
    case mtError:
        return QMessageBox::Critical;
    case mtInformation:
        return QMessageBox::Information;
    case mtConfirmation:
        return QMessageBox::Question;
    case mtCustom:
        break;
    }
    return QMessageBox::NoIcon;
}

// The button Escape presses, if the box has one of them.
std::optional<TMsgDlgBtn> escapeButton(TMsgDlgButtons buttons)
{
    // Tried in this order: Yes, No and Cancel together give Cancel, while Abort and Retry give an
    // empty optional.
    for (const TMsgDlgBtn button : {mbCancel, mbNo, mbOK}) {
        if (buttons.testFlag(button))
            return button;
    }
    return std::nullopt;
}

int showMessageBox(const MessageRequest& request)
{
    QMessageBox box(iconOf(request.type), request.caption, request.text, QMessageBox::NoButton,
                    QApplication::activeWindow());
    if (request.selectableText)
        box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // exec() returns an opaque value for buttons added this way, so the result is looked up by the
    // button clicked.
    std::map<QAbstractButton*, TModalResult> results;
    const TMsgDlgBtn enterButton = defaultButton(request.buttons);
    const std::optional<TMsgDlgBtn> cancelButton = escapeButton(request.buttons);
    for (const ButtonInfo& info : Buttons) {
        if (!request.buttons.testFlag(info.button))
            continue;
        QPushButton* button = box.addButton(QString::fromLatin1(info.caption), info.role);
        results[button] = info.result;
        if (info.button == enterButton)
            box.setDefaultButton(button);
        // An empty optional equals no button, so the choice of an escape button is then left to
        // QMessageBox.
        if (info.button == cancelButton)
            box.setEscapeButton(button);
    }
    box.exec();
    const auto clicked = results.find(box.clickedButton());
    return clicked != results.end() ? clicked->second : mrCancel;
}

}  // namespace

TModalResult buttonResult(TMsgDlgBtn button)
{
    for (const ButtonInfo& info : Buttons) {
        if (info.button == button)
            return info.result;
    }
    return mrNone;
}

TMsgDlgBtn defaultButton(TMsgDlgButtons buttons)
{
    for (const TMsgDlgBtn button : {mbOK, mbYes, mbRetry}) {
        if (buttons.testFlag(button))
            return button;
    }
    // Without OK, Yes or Retry the table order decides: Abort and Ignore give Abort. An empty set
    // falls through to mbOK.
    for (const ButtonInfo& info : Buttons) {
        if (buttons.testFlag(info.button))
            return info.button;
    }
    return mbOK;
}

QString messageCaption(TMsgDlgType type)
{
    switch (type) {
    case mtWarning:
        return QStringLiteral("Warning");
    case mtError:
        return QStringLiteral("Error");
    case mtInformation:
        return QStringLiteral("Information");
    case mtConfirmation:
        return QStringLiteral("Confirm");
    case mtCustom:
        break;
    }
    return QGuiApplication::applicationDisplayName();
}

int showMessage(const MessageRequest& request)
{
    DialogResponder* responder = currentResponder;
    if (!responder)
        return showMessageBox(request);
    // Recorded before the callback runs, so onMessage already finds the current request at the end
    // of messages().
    responder->messages_.push_back(request);
    return responder->onMessage ? responder->onMessage(request)
                                : buttonResult(defaultButton(request.buttons));
}

void centreOnScreen(QDialog& dialog)
{
    const QWidget* parent = dialog.parentWidget();
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The position is computed from the size, so the size is settled first. On an available area
    // of 1920 by 1040 at the origin, a 400 by 300 dialog goes to (760, 370).
    dialog.adjustSize();
    QRect frame(QPoint(0, 0), dialog.size());
    frame.moveCenter(screen->availableGeometry().center());
    dialog.move(frame.topLeft());
}

int runModal(QDialog& dialog)
{
    DialogResponder* responder = currentResponder;
    if (!responder)
        return dialog.exec();
    const int result = responder->onDialog ? responder->onDialog(dialog) : int(QDialog::Rejected);
    // exec() did not run, so the result is stored here for callers that read dialog.result()
    // later.
    dialog.setResult(result);
    return result;
}

// The destructor puts the displaced responder back, so responders have to be destroyed in the
// reverse order of their creation, as scoped locals are.
DialogResponder::DialogResponder() : outer_(currentResponder) { currentResponder = this; }

DialogResponder::~DialogResponder() { currentResponder = outer_; }

QStringList DialogResponder::messageTexts() const
{
    QStringList texts;
    for (const MessageRequest& request : messages_)
        texts.append(request.text);
    return texts;
}

void DialogResponder::answerMessages(int result)
{
    onMessage = [result](const MessageRequest&) { return result; };
}

}  // namespace widgets

int MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons)
{
    using namespace widgets;
    return showMessage(MessageRequest{text, messageCaption(type), type, buttons});
}
