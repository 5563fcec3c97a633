// The main window over names as they are on disk: names that are not UTF-8 are listed, opened,
// started from the command line and kept in the settings file by their bytes, and shown with
// U+FFFD; on this machine's volumes, which keep letter case, no name is capitalised.

#include <QDir>
#include <QTest>

#include "app/LongFileName.h"
#include "browser/DirectoryListAndDriveBox.h"
#include "browser/QuickFileList.h"
#include "display/CodecImagePanel.h"
#include "platform/FileNames.h"
#include "tests/app/ViewFixture.h"
#include "tests/support/ByteNames.h"
#include "widgets/RecentListManager.h"

using namespace apptest;
using platform::decodeFileName;
using platform::displayFileName;
using platform::encodeFileName;

namespace {

// The pictures folder itself is named "dcafé" in Latin-1.
class FileNameBytes : public ViewFixture {
protected:
    // Runs after the base fixture, whose dir the new path starts from, and then points pictures at
    // the new folder. Pictures the tests write and the windows they open are therefore inside a
    // folder whose own name is not UTF-8.
    void SetUp() override
    {
        ViewFixture::SetUp();
        // The path is joined as bytes because the é is the single byte E9 here, which is not valid
        // UTF-8. Going through an ordinary text conversion would turn it into U+FFFD and lose the
        // name.
        folderBytes = bytenames::bytesOf(dir.path()) + "/d" + bytenames::Latin1Cafe;
        bytenames::makeFolder(folderBytes);
        pictures = decodeFileName(folderBytes);
        cafe = decodeFileName(bytenames::Latin1Cafe + ".png");
        never = decodeFileName(bytenames::NeverUtf8 + ".png");
        // The widths differ by one pixel so that the status line can tell the two files apart,
        // since their shown names both contain U+FFFD.
        writePicture(picture(cafe), 20, 12, ifPNG);
        writePicture(picture(never), 21, 12, ifPNG);
    }

    // Finds a row by the decoded name. A miss is reported in hex, as the bytes cannot be printed
    // as text, and the negative row is still returned because EXPECT does not stop.
    int rowOf(const QString& name) const
    {
        const int row = list()->IndexOfName(name);
        EXPECT_GE(row, 0) << encodeFileName(name).toHex().toStdString();
        return row;
    }

    // The folder's path exactly as on disk. Decoded paths are encoded back and compared with it.
    QByteArray folderBytes;
    QString cafe, never;
};

TEST_F(FileNameBytes, PicturesAreListedOpenedAndNamedWithReplacementCharacters)
{
    // The writer kept the bytes.
    EXPECT_EQ(bytenames::entries(folderBytes), (QList<QByteArray>{"caf\xe9.png", "\xff.png"}));
    openWindow();
    QStringList shown;
    for (int i = 0; i < list()->ItemCount(); ++i)
        shown << list()->model()->index(i, 0).data().toString();
    // Sorting makes the check independent of the list's order; "c" sorts before U+FFFD, so the
    // café picture comes first.
    shown.sort();
    EXPECT_EQ(shown, (QStringList{"caf\uFFFD.png", "\uFFFD.png"}));

    for (const QString& name : {cafe, never}) {
        SCOPED_TRACE(encodeFileName(name).toHex().toStdString());
        clickRow(rowOf(name));
        EXPECT_TRUE(hasImage());
        EXPECT_NE(status(0), QStringLiteral("Error loading image"));
        EXPECT_TRUE(status(0).startsWith(name == cafe ? "20x12" : "21x12"))
            << status(0).toStdString();
        EXPECT_EQ(status(1), QStringLiteral("PNG"));
        EXPECT_EQ(form->windowTitle(), "Tessella - " + displayFileName(picture(name)));
        EXPECT_TRUE(form->windowTitle().contains(u'\uFFFD'));
    }
    // The loop ended on the name made of FF, so the caption holds two replacement characters, one
    // from the folder and one from the file.
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Tessella - ") + displayFileName(pictures) +
                                       QStringLiteral("/\uFFFD.png"));
}

TEST_F(FileNameBytes, TheCommandLineOpensSuchAFileInItsFolder)
{
    form = create({picture(cafe), "/ds"});
    EXPECT_TRUE(hasImage());
    EXPECT_EQ(image()->Picture()->Width(), 20);
    // Compared as bytes, since the displayed form would be equal for two names that differ in an
    // invalid byte.
    EXPECT_EQ(encodeFileName(part<TaDirListBox>("DirListBox")->Directory()), folderBytes);
    EXPECT_GE(list()->IndexOfName(cafe), 0);

    // The spelling on disk is found through the bytes too.
    const QString typed = decodeFileName(bytenames::bytesOf(dir.path()) + "/D\xe9/CAF\xe9.PNG");
    // The typed path differs from this one in the case of its ASCII letters, D against d and CAF
    // against caf, while the byte E9 is the same in both. longName has to return the lower-case
    // spelling found on disk.
    bytenames::makeFolder(bytenames::bytesOf(dir.path()) + "/d\xe9");
    bytenames::writeFile(bytenames::bytesOf(dir.path()) + "/d\xe9/caf\xe9.png", "x");
    EXPECT_EQ(encodeFileName(app::longName(typed)),
              bytenames::bytesOf(dir.path()) + "/d\xe9/caf\xe9.png");
}

TEST_F(FileNameBytes, TheLastFolderAndTheBookmarksKeepTheirBytesInTheSettingsFile)
{
    openWindow({});
    auto* bookmarks = form->findChild<TMRUManager*>(QStringLiteral("BmManager"));
    ASSERT_NE(bookmarks, nullptr);
    bookmarks->Add(pictures);
    // Destroying the window is what writes the settings, so it has to come before the file is
    // read. The bookmarks pointer dies with it.
    form.reset();

    const QByteArray ini = readIni();
    // Slashes are kept and the byte E9 becomes the three characters %E9, so the stored address is
    // plain ASCII.
    const QByteArray stored = "file://" + folderBytes.toPercentEncoding("/");
    EXPECT_TRUE(ini.contains("LastDir=" + stored + "\n")) << ini.constData();
    EXPECT_TRUE(ini.contains("Item_0=" + stored + "\n")) << ini.constData();
    EXPECT_TRUE(stored.endsWith("/dcaf%E9")) << stored.constData();
    // A raw E9 in the file would decode to U+FFFD and encode again as three other bytes, so this
    // round trip would not give the same content.
    EXPECT_EQ(QString::fromUtf8(ini).toUtf8(), ini) << "the settings file stays UTF-8";

    // No folder is passed this time, so it can come from the settings file alone.
    form = create({"/ds"});
    EXPECT_EQ(encodeFileName(part<TaDirListBox>("DirListBox")->Directory()), folderBytes);
    EXPECT_EQ(encodeFileName(list()->Directory()), folderBytes + '/');
    EXPECT_EQ(list()->FileCount(), 2);
    auto* restored = form->findChild<TMRUManager*>(QStringLiteral("BmManager"));
    ASSERT_EQ(restored->Count(), 1);
    EXPECT_EQ(encodeFileName(restored->Strings()[0]), folderBytes);
}

using NamesAsOnDisk = ViewFixture;

TEST_F(NamesAsOnDisk, ACaseSensitiveFolderShowsEveryNameUnchanged)
{
    // Two names that differ only in case; both must appear as separate rows, neither
    // recapitalised.
    for (const char* folder : {"/Photos", "/photos"})
        ASSERT_TRUE(QDir().mkpath(pictures + QLatin1String(folder)));
    writePicture(picture("UPPER.JPG"), 8, 8, ifJPEG);
    openWindow();
    EXPECT_EQ(list()->model()->index(list()->IndexOfName("UPPER.JPG"), 0).data().toString(),
              QStringLiteral("UPPER.JPG"));
    auto* folders = part<TaDirListBox>("DirListBox");
    QStringList texts;
    // Starts at the current row, the opened folder, so the rows above it do not enter the
    // comparison.
    for (int i = folders->currentRow(); i < folders->count(); ++i)
        texts << folders->item(i)->text();
    EXPECT_EQ(texts, (QStringList{"pictures", "Photos", "photos"}));
}

}  // namespace
