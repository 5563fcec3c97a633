/*
 * Checks platform::MappedFile against real files in a temporary folder and a few system paths. A
 * test writes or makes a file, constructs a MappedFile on its name, and then reads isOpen(),
 * bytes(), changed() and errorString(). The truncation and growth cases alter the file while the
 * mapping is held, so there the order of steps is the test: map, change the file, then read. The
 * death test changes the file beneath a second mapping made with plain mmap.
 */
#include "platform/MappedFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <numeric>

#include "platform/FileNames.h"

namespace {

// The truncation cases count in whole pages: touching a mapped page that lies wholly past the end
// of its file raises SIGBUS, while the tail of a partly filled last page simply reads as zeros.
constexpr std::size_t Page = 4096;

class MappedFileTest : public ::testing::Test {
protected:
    // The local QFile is closed as the function returns, which flushes its buffer, so callers can
    // map the file at once. A failed open is only recorded, because the ASSERT macros need a
    // function returning void.
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString file = dir_.filePath(name);
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return file;
    }
    static QByteArray encoded(const QString& file) { return QFile::encodeName(file); }

    // Each test gets a fixture, and so a folder, of its own; it is removed after the mappings
    // local to the test body are gone.
    QTemporaryDir dir_;
};

// Sums every byte, touching every page of the mapping.
unsigned long sumOf(std::span<const std::uint8_t> bytes)
{
    return std::accumulate(bytes.begin(), bytes.end(), 0ul);
}

TEST_F(MappedFileTest, GivesTheBytesOfARegularFile)
{
    // Three pages and five bytes, 12293 in all, end inside a page, so a length rounded up to whole
    // pages would fail the size check.
    const QByteArray content(3 * Page + 5, 'x');
    const platform::MappedFile file(write("picture", content));
    ASSERT_TRUE(file.isOpen()) << file.errorString().toStdString();
    ASSERT_EQ(file.bytes().size(), std::size_t(content.size()));
    EXPECT_TRUE(std::equal(file.bytes().begin(), file.bytes().end(), content.begin()));
    EXPECT_FALSE(file.changed());

    // mmap refuses a length of zero, so an empty file is a case of its own: open, without an
    // error, and with no bytes.
    const platform::MappedFile empty(write("empty", QByteArray()));
    EXPECT_TRUE(empty.isOpen());
    EXPECT_TRUE(empty.bytes().empty());
}

TEST_F(MappedFileTest, OpensAFileByTheBytesOfANameThatIsNotUtf8)
{
    // Neither 0xe9 before a space nor 0xff is valid UTF-8. The file is therefore made through the
    // raw call, and decodeFileName has to carry both bytes through a QString and back.
    const QByteArray name = encoded(dir_.path()) + "/caf\xe9 \xff.png";
    const int fd = ::open(name.constData(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "picture", 7), 7);
    ::close(fd);
    const platform::MappedFile file(platform::decodeFileName(name));
    ASSERT_TRUE(file.isOpen()) << file.errorString().toStdString();
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(file.bytes().data()),
                         qsizetype(file.bytes().size())),
              "picture");
}

// `cp` over a file truncates it in place while the viewer may be decoding it.
TEST_F(MappedFileTest, AFileTruncatedUnderTheMappingReadsAsZerosAndCountsAsChanged)
{
    const QString name = write("shrinks", QByteArray(64 * Page, char(0xab)));
    const platform::MappedFile file(name);
    ASSERT_TRUE(file.isOpen());
    EXPECT_EQ(file.bytes()[10 * Page], 0xab);
    // The mapping still spans 64 pages but the file now has one, so reading any of the other 63
    // faults.
    ASSERT_EQ(::truncate(encoded(name).constData(), Page), 0);
    // Only the first page adds to the sum: 171 * 4096 = 700416. Reaching this line at all shows
    // that the faults were survived.
    EXPECT_EQ(sumOf(file.bytes()), 0xabul * Page);
    EXPECT_EQ(file.bytes()[0], 0xab);
    EXPECT_EQ(file.bytes()[10 * Page], 0);
    EXPECT_TRUE(file.changed());
    EXPECT_EQ(platform::MappedFile::changedText(), "The file changed while it was read");

    // The next mapping of the same file is sound again.
    const platform::MappedFile again(name);
    EXPECT_EQ(again.bytes().size(), Page);
    EXPECT_FALSE(again.changed());
}

TEST_F(MappedFileTest, AFileGrowingWhileItIsHeldCountsAsChanged)
{
    // Growth causes no fault when the mapped page is read, so this change has to be noticed by
    // other means than the truncation above.
    const QString name = write("grows", QByteArray(Page, 'a'));
    const platform::MappedFile file(name);
    ASSERT_TRUE(file.isOpen());
    QFile more(name);
    ASSERT_TRUE(more.open(QIODevice::Append));
    more.write("more");
    more.close();
    EXPECT_TRUE(file.changed());
}

// Only mappings of ours are mended: any other SIGBUS still ends the program.
TEST_F(MappedFileTest, ASigbusOutsideItsMappingsKeepsItsDefaultAction)
{
    // In this style the child process runs the test again from its start, so the file and our
    // mapping are made anew there.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const QString name = write("foreign", QByteArray(8 * Page, 'f'));
    // Held through the death test, so the foreign fault comes while a mapping of ours is alive.
    const platform::MappedFile ours(name);
    ASSERT_TRUE(ours.isOpen());
    EXPECT_DEATH(
        {
            const int fd = ::open(encoded(name).constData(), O_RDWR);
            auto* foreign = static_cast<volatile std::uint8_t*>(
                ::mmap(nullptr, 8 * Page, PROT_READ, MAP_SHARED, fd, 0));
            if (::ftruncate(fd, 0) == 0)
                std::printf("%d\n", foreign[4 * Page]);
        },
        "");
}

TEST_F(MappedFileTest, RefusesWhatIsNoRegularFileWithoutOpeningIt)
{
    const QString fifo = dir_.filePath("pipe.png");
    ASSERT_EQ(::mkfifo(encoded(fifo).constData(), 0600), 0);
    // Opening a FIFO with no writer would wait for one.
    for (const QString& name : {fifo, dir_.path(), QStringLiteral("/dev/zero")}) {
        // A folder can be opened for reading, so a failed open would not be enough to refuse all
        // three names.
        const platform::MappedFile file(name);
        EXPECT_FALSE(file.isOpen()) << name.toStdString();
        EXPECT_EQ(file.errorString(), "Not a regular file");
        EXPECT_TRUE(file.bytes().empty());
        EXPECT_FALSE(file.changed());
    }
    const platform::MappedFile missing(dir_.filePath("missing.jpg"));
    EXPECT_FALSE(missing.isOpen());
    EXPECT_FALSE(missing.errorString().isEmpty());
}

TEST_F(MappedFileTest, RefusesAFileAboveOneGibibyte)
{
    const QString name = write("huge", QByteArray());
    // truncate() extends the empty file to one byte past the limit without writing any data.
    ASSERT_EQ(::truncate(encoded(name).constData(), platform::MappedFile::MaxSize + 1), 0);
    const platform::MappedFile file(name);
    EXPECT_FALSE(file.isOpen());
    EXPECT_EQ(file.errorString(), "The file is larger than 1 GiB");
}

// Files of /proc report a size of 0 and cannot be mapped; their bytes are read.
TEST_F(MappedFileTest, ReadsAFileThatCannotBeMapped)
{
    const platform::MappedFile file(QStringLiteral("/proc/self/status"));
    ASSERT_TRUE(file.isOpen()) << file.errorString().toStdString();
    const std::string text(file.bytes().begin(), file.bytes().end());
    // The content differs between runs, so only a field name that is always there is looked for.
    EXPECT_NE(text.find("Pid:"), std::string::npos);
}

}  // namespace
