#include "widgets/MessageDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>

#include <array>
#include <map>
#include <optional>

namespace {

TDialogResponder* CurrentResponder = nullptr;

struct ButtonInfo {
    TMsgDlgBtn Button;
    const char* Caption;
    QMessageBox::ButtonRole Role;
    TModalResult Result;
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

QMessageBox::Icon IconOf(TMsgDlgType type)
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
std::optional<TMsgDlgBtn> EscapeButton(TMsgDlgButtons buttons)
{
    for (const TMsgDlgBtn button : {mbCancel, mbNo, mbOK}) {
        if (buttons.testFlag(button))
            return button;
    }
    return std::nullopt;
}

int ShowMessageBox(const TMessageRequest& request)
{
    QMessageBox box(IconOf(request.Type), request.Caption, request.Text, QMessageBox::NoButton,
                    QApplication::activeWindow());
    std::map<QAbstractButton*, TModalResult> results;
    const TMsgDlgBtn defaultButton = DefaultButton(request.Buttons);
    const std::optional<TMsgDlgBtn> escapeButton = EscapeButton(request.Buttons);
    for (const ButtonInfo& info : Buttons) {
        if (!request.Buttons.testFlag(info.Button))
            continue;
        QPushButton* button = box.addButton(QString::fromLatin1(info.Caption), info.Role);
        results[button] = info.Result;
        if (info.Button == defaultButton)
            box.setDefaultButton(button);
        if (info.Button == escapeButton)
            box.setEscapeButton(button);
    }
    box.exec();
    const auto clicked = results.find(box.clickedButton());
    return clicked != results.end() ? clicked->second : mrCancel;
}

}  // namespace

TModalResult ButtonResult(TMsgDlgBtn button)
{
    for (const ButtonInfo& info : Buttons) {
        if (info.Button == button)
            return info.Result;
    }
    return mrNone;
}

TMsgDlgBtn DefaultButton(TMsgDlgButtons buttons)
{
    for (const TMsgDlgBtn button : {mbOK, mbYes, mbRetry}) {
        if (buttons.testFlag(button))
            return button;
    }
    for (const ButtonInfo& info : Buttons) {
        if (buttons.testFlag(info.Button))
            return info.Button;
    }
    return mbOK;
}

QString MessageCaption(TMsgDlgType type)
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

int ShowMessage(const TMessageRequest& request)
{
    TDialogResponder* responder = CurrentResponder;
    if (!responder)
        return ShowMessageBox(request);
    responder->FMessages.push_back(request);
    return responder->OnMessage ? responder->OnMessage(request)
                                : ButtonResult(DefaultButton(request.Buttons));
}

int MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons)
{
    return ShowMessage(TMessageRequest{text, MessageCaption(type), type, buttons});
}

int RunModal(QDialog& dialog)
{
    TDialogResponder* responder = CurrentResponder;
    if (!responder)
        return dialog.exec();
    const int result = responder->OnDialog ? responder->OnDialog(dialog) : int(QDialog::Rejected);
    dialog.setResult(result);
    return result;
}

TDialogResponder::TDialogResponder() : FOuter(CurrentResponder) { CurrentResponder = this; }

TDialogResponder::~TDialogResponder() { CurrentResponder = FOuter; }

QStringList TDialogResponder::MessageTexts() const
{
    QStringList texts;
    for (const TMessageRequest& request : FMessages)
        texts.append(request.Text);
    return texts;
}

void TDialogResponder::AnswerMessages(int result)
{
    OnMessage = [result](const TMessageRequest&) { return result; };
}
