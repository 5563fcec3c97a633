// The Help menu's two addresses: the feedback mailbox and the home page, handed to the desktop's
// mail program or browser. Where none is set up, a box shows the address for copying.

#include <QUrl>

#include "app/MainForm.h"
#include "app/Version.h"
#include "platform/AddressOpener.h"
#include "widgets/MessageDialogs.h"

namespace {

const QString FeedbackAddress = QStringLiteral("feedback@tessella.example.org");
const QString HomePageAddress = QStringLiteral("https://tessella.example.org/");

QString feedbackSubject() { return QStringLiteral("Tessella v.%1 feedback").arg(app::VersionText); }

// The text can be selected, so the address can be copied into whatever the user writes with.
void showAddress(const QString& text)
{
    widgets::showMessage({text, widgets::messageCaption(mtInformation), mtInformation, mbOK, true});
}

}  // namespace

void TMainForm::LetterItemClick()
{
    const QUrl address(
        QStringLiteral("mailto:%1?subject=%2").arg(FeedbackAddress, feedbackSubject()));
    platform::openAddress(address, this, [] {
        showAddress(QStringLiteral("No mail program could be started. Please write to\n\n%1\n\n"
                                   "with the subject \"%2\".")
                        .arg(FeedbackAddress, feedbackSubject()));
    });
}

void TMainForm::WWWItemClick()
{
    platform::openAddress(QUrl(HomePageAddress), this, [] {
        showAddress(QStringLiteral("No web browser could be started. The home page is at\n\n%1")
                        .arg(HomePageAddress));
    });
}
