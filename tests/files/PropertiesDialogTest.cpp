/*
 * Checks the facts readFileFacts gathers about a path, the labels a PropertiesDialog makes of
 * them, and the text form of permission bits. The tests create real files in a temporary folder,
 * read their facts and build the window from these without showing it. A path that does not exist
 * yields no facts at all.
 */
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <memory>

#include "files/PropertiesDialog.h"
#include "platform/FileNames.h"
#include "tests/support/TempFolder.h"

using files::readFileFacts;

namespace {

// An account without a passwd entry is named by its number, and the owner fact is expected to do
// the same.
QString userName()
{
    const passwd* entry = getpwuid(getuid());
    return entry ? QString::fromLocal8Bit(entry->pw_name) : QString::number(getuid());
}

// The search goes down through nested widgets, so labels inside group boxes or layouts count too.
QStringList labelTexts(const QWidget& window)
{
    QStringList texts;
    for (const QLabel* label : window.findChildren<QLabel*>())
        texts << label->text();
    return texts;
}

}  // namespace

TEST(FileFacts, APictureIsDescribedByTheFileSystemAndItsFileInformation)
{
    TempFolder folder;
    const QString path = folder.Path(QStringLiteral("wide.png"));
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(path, "PNG"));
    // Set explicitly, since the umask would otherwise decide the mode: 0400 + 0200 + 0040 gives
    // 0640.
    ASSERT_TRUE(
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));

    const std::optional<files::FileFacts> facts = readFileFacts(path);
    ASSERT_TRUE(facts);
    EXPECT_EQ(facts->name, QStringLiteral("wide.png"));
    EXPECT_EQ(facts->folder, folder.Path());
    EXPECT_EQ(facts->size, QFile(path).size());
    EXPECT_FALSE(facts->typeName.isEmpty());
    EXPECT_EQ(facts->owner, userName());
    EXPECT_EQ(facts->permissions, 0640u);
    EXPECT_TRUE(facts->modified.isValid());
    EXPECT_EQ(facts->pictureSize, QStringLiteral("64x48"));
    EXPECT_FALSE(facts->colors.isEmpty());
    EXPECT_EQ(facts->formatName, QStringLiteral("PNG"));

    const files::PropertiesDialog window(*facts);
    const QStringList texts = labelTexts(window);
    for (const char* shown : {"wide.png", "64x48", "rw-r----- (0640)"})
        EXPECT_TRUE(texts.contains(QString::fromLatin1(shown))) << shown;
}

TEST(FileFacts, FilesThatAreNoPictureHaveNoPictureFacts)
{
    TempFolder folder;
    folder.Write(QStringLiteral("notes.png"), "words, not a picture");
    // A name that is not UTF-8, written by its bytes.
    const QByteArray latin1Name = "caf\xe9.txt";
    // Joined as bytes so that the name reaches open() unchanged. It must also outlive the removal
    // guard below, which keeps a pointer into it.
    const QByteArray latin1Path = QFile::encodeName(folder.Path()) + '/' + latin1Name;
    const int descriptor = ::open(latin1Path.constData(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(descriptor, 0);
    ::close(descriptor);
    // The folder's own clean-up reads names as text and would miss this one.
    const std::unique_ptr<const char, void (*)(const char*)> removal(
        latin1Path.constData(), [](const char* name) { ::unlink(name); });
    // A text file with a picture's extension, a name that is not UTF-8, and the folder itself: the
    // first shows that the content decides, not the extension.
    const struct {
        QString path;
        QString name;
    } cases[] = {
        {folder.Path(QStringLiteral("notes.png")), QStringLiteral("notes.png")},
        {folder.Path(platform::decodeFileName(latin1Name)),
         platform::displayFileName(platform::decodeFileName(latin1Name))},
        {folder.Path(), QFileInfo(folder.Path()).fileName()},
    };
    for (const auto& c : cases) {
        const std::optional<files::FileFacts> facts = readFileFacts(c.path);
        ASSERT_TRUE(facts) << c.path.toStdString();
        EXPECT_EQ(facts->name, c.name);
        EXPECT_TRUE(facts->pictureSize.isEmpty());
        const files::PropertiesDialog window(*facts);
        EXPECT_FALSE(labelTexts(window).contains(QStringLiteral("Picture:")));
    }
    EXPECT_FALSE(readFileFacts(folder.Path(QStringLiteral("gone.png"))));
}

TEST(PermissionText, ShowsTheBitsAsListingsDo)
{
    // A leading 4, 2 or 1 replaces the execute letter of owner, group or others. It is lower case
    // if that execute bit is set too, as in 04755, and upper case if not, as in 04644.
    const struct {
        unsigned bits;
        const char* text;
    } cases[] = {
        {0755, "rwxr-xr-x"},  {0640, "rw-r-----"},  {0, "---------"},     {04755, "rwsr-xr-x"},
        {04644, "rwSr--r--"}, {02755, "rwxr-sr-x"}, {01777, "rwxrwxrwt"}, {01666, "rw-rw-rwT"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(files::permissionText(c.bits), QString::fromLatin1(c.text)) << c.text;
}
