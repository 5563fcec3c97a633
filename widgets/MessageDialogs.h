#pragma once
// The one door for message boxes and modal dialogs. Every box the program shows and every dialog
// it runs modally passes through here, so a test can answer them without a window appearing:
// while a DialogResponder lives, boxes are recorded and answered by it instead of shown.

#include <QFlags>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QDialog;

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

enum TMsgDlgBtn {
    mbYes = 0x001,
    mbNo = 0x002,
    mbOK = 0x004,
    mbCancel = 0x008,
    mbAbort = 0x010,
    mbRetry = 0x020,
    mbIgnore = 0x040,
    mbAll = 0x080,
    mbNoToAll = 0x100,
    mbYesToAll = 0x200,
};
Q_DECLARE_FLAGS(TMsgDlgButtons, TMsgDlgBtn)
Q_DECLARE_OPERATORS_FOR_FLAGS(TMsgDlgButtons)

// What a box or a modal dialog ended with.
enum TModalResult {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
    mrAll = 8,
    mrNoToAll = 9,
    mrYesToAll = 10,
};

// A box with the type's icon and caption; returns the pressed button's result.
int MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons);

namespace widgets {

struct MessageRequest {
    QString text;
    QString caption;
    TMsgDlgType type = mtInformation;
    TMsgDlgButtons buttons = mbOK;
    // The text can be selected and copied (an address to write to, for example).
    bool selectableText = false;
};

// The result of each button.
TModalResult buttonResult(TMsgDlgBtn button);
// The button Enter presses: OK, else Yes, else Retry, else the first of the set.
TMsgDlgBtn defaultButton(TMsgDlgButtons buttons);
// The caption a box of that type carries: "Warning", "Error", "Information", "Confirm", or the
// application's name for mtCustom.
QString messageCaption(TMsgDlgType type);

// Shows the box modally (parented to the active window) and returns the pressed button's result.
// Escape gives the result of Cancel, else No, else OK (else the box's Abort); a box closed
// without any button gives mrCancel.
int showMessage(const MessageRequest& request);

// Places the dialog, at its laid-out size, in the middle of the screen its parent (or the
// program) is on: where dialogs that open "centred on the screen" stand.
void centreOnScreen(QDialog& dialog);

// Runs the dialog modally and returns its result, as QDialog::exec() does (QDialog::Accepted,
// QDialog::Rejected, or what the dialog passed to done()).
int runModal(QDialog& dialog);

// Answers boxes and modal dialogs in place of the user for as long as it lives. Responders nest:
// the innermost answers.
class DialogResponder {
public:
    DialogResponder();
    ~DialogResponder();
    DialogResponder(const DialogResponder&) = delete;
    DialogResponder& operator=(const DialogResponder&) = delete;

    // Every box is recorded here, in the order shown.
    const std::vector<MessageRequest>& messages() const { return messages_; }
    QStringList messageTexts() const;

    // Answers boxes; when not set, each box is answered with its default button's result.
    std::function<int(const MessageRequest&)> onMessage;
    // Plays the user's part in a modal dialog and returns its result; the dialog's own result is
    // set to it. When not set, every dialog is rejected (QDialog::Rejected).
    std::function<int(QDialog&)> onDialog;

    // Answers every box with the same result.
    void answerMessages(int result);

private:
    friend int showMessage(const MessageRequest& request);
    friend int runModal(QDialog& dialog);

    std::vector<MessageRequest> messages_;
    DialogResponder* outer_;
};

}  // namespace widgets
