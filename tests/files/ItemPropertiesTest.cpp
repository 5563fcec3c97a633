/*
 * Checks that ShowFileProperties first asks a file manager on the session bus and opens a
 * PropertiesDialog of its own when none answers. The fixture saves a small picture before each
 * test, and a FileManagerService plays the file manager for as long as it is in scope. The tests
 * then compare the requests it recorded with the dialogs found under the owner widget.
 */
#include <QGuiApplication>
#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

#include "files/ItemProperties.h"
#include "files/PropertiesDialog.h"
#include "platform/FileNames.h"
#include "tests/files/FileManagerService.h"
#include "tests/support/TempFolder.h"

using files::PropertiesDialog;
using filestest::FileManagerService;

namespace {

class Properties : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running without the private bus.
        ASSERT_FALSE(filestest::privateSessionBus().isEmpty()) << "dbus-daemon did not start";
        QImage picture(8, 6, QImage::Format_RGB32);
        picture.fill(Qt::red);
        ASSERT_TRUE(picture.save(file, "PNG"));
    }
    QList<PropertiesDialog*> ownWindows() const { return owner.findChildren<PropertiesDialog*>(); }

    TempFolder folder;
    // Built from folder, so it must stay declared after it.
    QString file = folder.Path(QStringLiteral("holiday photo.png"));
    QWidget owner;
};

}  // namespace

TEST(FileUri, KeepsTheNamesBytesPercentEncoded)
{
    // The last two paths hold an accented letter as UTF-8 and as one byte that is not valid UTF-8;
    // both must keep their bytes, giving %C3%A9 and %E9.
    const struct {
        QByteArray path;
        const char* uri;
    } cases[] = {
        {"/pictures/holiday.png", "file:///pictures/holiday.png"},
        {"/pictures/holiday photo#1.png", "file:///pictures/holiday%20photo%231.png"},
        {"/bilder/caf\xc3\xa9.png", "file:///bilder/caf%C3%A9.png"},
        {"/bilder/caf\xe9.png", "file:///bilder/caf%E9.png"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(files::fileUri(platform::decodeFileName(c.path)), QByteArray(c.uri)) << c.uri;
}

TEST_F(Properties, AFileManagerOnTheBusShowsItsSheetAndNoWindowOfOursOpens)
{
    FileManagerService fileManager;
    ASSERT_TRUE(fileManager.registered());
    EXPECT_TRUE(ShowFileProperties(file, &owner));
    ASSERT_EQ(fileManager.requests().size(), 1u);
    EXPECT_EQ(fileManager.requests()[0].uris,
              QStringList{QString::fromLatin1(files::fileUri(file))});
    EXPECT_EQ(fileManager.requests()[0].startupId, QString());
    EXPECT_TRUE(ownWindows().isEmpty());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the hourglass is gone";
}

TEST_F(Properties, WithoutAFileManagerOurOwnWindowShowsTheFile)
{
    EXPECT_TRUE(ShowFileProperties(file, &owner));
    const QList<PropertiesDialog*> windows = ownWindows();
    ASSERT_EQ(windows.size(), 1);
    EXPECT_TRUE(windows[0]->isVisible());
    EXPECT_FALSE(windows[0]->isModal()) << "the program goes on while it is open";
    EXPECT_EQ(windows[0]->windowTitle(), QStringLiteral("holiday photo.png Properties"));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(Properties, AFileManagerThatNeverAnswersIsGivenUpAndOurWindowShows)
{
    // It owns its bus name and records the request, yet our window must open: delivery alone does
    // not count as success.
    FileManagerService hungFileManager(false);
    ASSERT_TRUE(hungFileManager.registered());
    EXPECT_TRUE(ShowFileProperties(file, &owner));
    EXPECT_EQ(hungFileManager.requests().size(), 1u);
    EXPECT_EQ(ownWindows().size(), 1);
}

TEST_F(Properties, AFileThatCannotBeDescribedShowsNothing)
{
    EXPECT_FALSE(ShowFileProperties(folder.Path(QStringLiteral("gone.png")), &owner));
    EXPECT_TRUE(ownWindows().isEmpty());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}
