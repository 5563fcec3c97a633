#pragma once
// The one door for message boxes and modal dialogs. Every box the program shows and every dialog
// it runs modally passes through here, so a test can answer them without a window appearing:
// while a TDialogResponder lives, boxes are recorded and answered by it instead of shown.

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

struct TMessageRequest {
    QString Text;
    QString Caption;
    TMsgDlgType Type = mtInformation;
    TMsgDlgButtons Buttons = mbOK;
};

// The result of each button.
TModalResult ButtonResult(TMsgDlgBtn button);
// The button Enter presses: OK, else Yes, else Retry, else the first of the set.
TMsgDlgBtn DefaultButton(TMsgDlgButtons buttons);
// The caption a box of that type carries: "Warning", "Error", "Information", "Confirm", or the
// application's name for mtCustom.
QString MessageCaption(TMsgDlgType type);

// Shows the box modally (parented to the active window) and returns the pressed button's result.
// Escape gives the result of Cancel, else No, else OK (else the box's Abort); a box closed
// without any button gives mrCancel.
int ShowMessage(const TMessageRequest& request);
// A box with the type's icon and caption.
int MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons);

// Runs the dialog modally and returns its result, as QDialog::exec() does (QDialog::Accepted,
// QDialog::Rejected, or what the dialog passed to done()).
int RunModal(QDialog& dialog);

// Answers boxes and modal dialogs in place of the user for as long as it lives. Responders nest:
// the innermost answers.
class TDialogResponder {
public:
    TDialogResponder();
    ~TDialogResponder();
    TDialogResponder(const TDialogResponder&) = delete;
    TDialogResponder& operator=(const TDialogResponder&) = delete;

    // Every box is recorded here, in the order shown.
    const std::vector<TMessageRequest>& Messages() const { return FMessages; }
    QStringList MessageTexts() const;

    // Answers boxes; when not set, each box is answered with its default button's result.
    std::function<int(const TMessageRequest&)> OnMessage;
    // Plays the user's part in a modal dialog and returns its result; the dialog's own result is
    // set to it. When not set, every dialog is rejected (QDialog::Rejected).
    std::function<int(QDialog&)> OnDialog;

    // Answers every box with the same result.
    void AnswerMessages(int result);

private:
    friend int ShowMessage(const TMessageRequest& request);
    friend int RunModal(QDialog& dialog);

    std::vector<TMessageRequest> FMessages;
    TDialogResponder* FOuter;
};
