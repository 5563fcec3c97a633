/*
 * Checks that file names of any bytes can be held as text and turned back into the same bytes.
 * Bytes that are not valid UTF-8 are kept in the text in a form of their own, which displaying
 * turns into U+FFFD and storing turns into a percent-encoded file URL. A table covers the edges of
 * UTF-8 and a random run covers arbitrary strings; the other tests deal with display, text from
 * elsewhere, a real folder's listing and stored paths.
 */
#include "platform/FileNames.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <random>

using platform::decodeFileName;
using platform::displayFileName;
using platform::encodeFileName;
using platform::holdsKeptBytes;

namespace {

// One name and what decoding must find in it. The text in what becomes part of the test's name, so
// it has to stay unique after its punctuation is replaced.
struct NameCase {
    const char* what;
    QByteArray bytes;
    bool kept;  // holds a byte that is not UTF-8
};

// A surrogate that is not half of a pair: what no font can show.
bool holdsLoneSurrogate(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A high surrogate followed by a low one is a pair, and the extra step passes over its
        // second half. For D83D DCF7 the index moves by two and nothing is found; a DCE9 on its
        // own fails this condition and is caught by the next one.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            return true;
    }
    return false;
}

class FileNameBytes : public testing::TestWithParam<NameCase> {};

TEST_P(FileNameBytes, SurviveTheRoundTrip)
{
    const NameCase& name = GetParam();
    const QString text = decodeFileName(name.bytes);
    EXPECT_EQ(encodeFileName(text), name.bytes);
    EXPECT_EQ(holdsKeptBytes(text), name.kept);
    // For other names fromUtf8 would put U+FFFD in place of the bad bytes, so the two texts could
    // not agree.
    if (!name.kept) {
        EXPECT_EQ(text, QString::fromUtf8(name.bytes)) << "valid UTF-8 reads as Qt reads it";
    }
    EXPECT_FALSE(holdsLoneSurrogate(displayFileName(text))) << "no lone surrogate is ever shown";
}

// The names marked true are ones that strict UTF-8 rejects, among them C0 AF, a two-byte form of
// the slash, and F4 90 80 80, the first value past U+10FFFF. The overlong name is split into two
// literals because a b directly after \xaf would be read as a further hex digit.
INSTANTIATE_TEST_SUITE_P(Names, FileNameBytes,
                         testing::Values(NameCase{"ascii", "holiday.jpg", false},
                                         NameCase{"two-byte", "caf\xc3\xa9.jpg", false},
                                         NameCase{"three-byte", "\xe5\x86\x99\xe7\x9c\x9f.png",
                                                  false},
                                         NameCase{"four-byte", "\xf0\x9f\x93\xb7.gif", false},
                                         NameCase{"latin-1 byte", "caf\xe9.jpg", true},
                                         NameCase{"cut sequence at the end", "a\xe2\x82", true},
                                         NameCase{"cut sequence inside", "a\xe2\x82z", true},
                                         NameCase{"overlong slash",
                                                  "a\xc0\xaf"
                                                  "b",
                                                  true},
                                         NameCase{"encoded surrogate", "\xed\xa0\x80x", true},
                                         NameCase{"beyond U+10FFFF", "\xf4\x90\x80\x80", true},
                                         NameCase{"bytes never in UTF-8", "\xff\xfe", true},
                                         NameCase{"kept byte after a four-byte character",
                                                  "\xf0\x9f\x93\xb7\xa9", true}),
                         [](const testing::TestParamInfo<NameCase>& param) {
                             // googletest takes only letters, digits and underscores here, so "cut
                             // sequence inside" becomes cut_sequence_inside.
                             std::string name = param.param.what;
                             for (char& c : name)
                                 if (!isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

TEST(FileNames, EveryByteStringSurvives)
{
    // The fixed seed makes a failure repeatable. Bytes start at 1 because a file name cannot hold
    // a zero byte, and a length of 0 allows the empty name.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> length(0, 12);
    std::uniform_int_distribution<int> byte(1, 255);
    for (int round = 0; round < 20000; ++round) {
        QByteArray bytes;
        for (int i = length(random); i > 0; --i)
            bytes += char(byte(random));
        ASSERT_EQ(encodeFileName(decodeFileName(bytes)), bytes) << bytes.toHex().toStdString();
    }
}

TEST(FileNames, KeptBytesShowAsReplacementCharacters)
{
    // E9 would begin a three-byte sequence, but the dot does not continue it, so that one byte
    // shows as one U+FFFD. C3 A9 is a complete character and shows as itself.
    EXPECT_EQ(displayFileName(decodeFileName("caf\xe9.jpg")), QStringLiteral("caf\uFFFD.jpg"));
    EXPECT_EQ(displayFileName(decodeFileName("caf\xc3\xa9.jpg")), QStringLiteral("caf\u00e9.jpg"));
}

TEST(FileNames, TextThatCameFromElsewhereEncodesAsUtf8)
{
    EXPECT_EQ(encodeFileName(QStringLiteral("caf\u00e9")), QByteArray("caf\xc3\xa9"));
    // A lone surrogate that stands for no kept byte has no bytes of its own.
    EXPECT_EQ(encodeFileName(QString(QChar(0xD800)) + u'x'), QByteArray("\xef\xbf\xbdx"));
}

TEST(FileNames, AFileWithANameThatIsNotUtf8OpensByItsListedName)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QByteArray folderBytes = encodeFileName(folder.path());
    const QByteArray nameBytes("caf\xe9 \xff.jpg");
    // The file is made from raw bytes, so its name on disk does not depend on the decoding that
    // the listing below puts to the test.
    const int fd = ::open((folderBytes + '/' + nameBytes).constData(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);

    QString listed;
    DIR* dir = ::opendir(folderBytes.constData());
    ASSERT_NE(dir, nullptr);
    while (const dirent* entry = ::readdir(dir)) {
        // Passes over the entries "." and "..", which leaves the one file made above.
        if (entry->d_name[0] != '.')
            listed = decodeFileName(QByteArray(entry->d_name));
    }
    ::closedir(dir);

    // Folder and name are joined as text and encoded together, so the kept bytes must survive
    // being part of a longer string.
    const QString path = folder.path() + u'/' + listed;
    const int opened = ::open(encodeFileName(path).constData(), O_RDONLY);
    EXPECT_GE(opened, 0) << "the listed name names the file";
    if (opened >= 0)
        ::close(opened);
    EXPECT_EQ(displayFileName(listed), QStringLiteral("caf\uFFFD \uFFFD.jpg"));
}

TEST(FileNames, PathsThatAreNotUtf8AreStoredInTextAsFileUrlsAndComeBack)
{
    // Valid UTF-8 is stored unchanged, even a bare percent sign. Only a path with kept bytes
    // becomes a URL, and there the percent sign itself must be escaped: "50%" turns into "50%25",
    // or reading it back could take it for the start of an escape.
    struct Case {
        QByteArray path;
        QString stored;
    } cases[] = {
        {"/home/me/Pictures", QStringLiteral("/home/me/Pictures")},
        {"/home/me/caf\xc3\xa9 50%", QStringLiteral("/home/me/caf\u00e9 50%")},
        {"/home/me/caf\xe9 50%/\xff", QStringLiteral("file:///home/me/caf%E9%2050%25/%FF")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toHex().toStdString());
        const QString path = decodeFileName(c.path);
        EXPECT_EQ(platform::fileNameAsText(path), c.stored);
        EXPECT_EQ(encodeFileName(platform::fileNameFromText(c.stored)), c.path);
        EXPECT_EQ(platform::fileNameAsText(path).toUtf8(), c.stored.toUtf8())
            << "the stored text is valid UTF-8";
    }
    // A file URL written by hand or another program reads as the path it names.
    EXPECT_EQ(platform::fileNameFromText(QStringLiteral("file:///tmp/My%20Pictures")),
              QStringLiteral("/tmp/My Pictures"));
}

}  // namespace
