// tessel-tool run as a black box: the built executable, real files, exit codes and output.

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <tiffio.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "tests/support/ToolRun.h"

namespace {

// The path is built from TESSELLA_SOURCE_DIR, which whoever starts the tests has to set. With the
// variable unset, qgetenv returns an empty array and the result begins at /fuzz/seeds, so the
// tests fail on files that cannot be opened.
QString seed(const QString& relative)
{
    return QString::fromLocal8Bit(qgetenv("TESSELLA_SOURCE_DIR")) + "/fuzz/seeds/" + relative;
}

// Both figures are on the 0 to 255 scale of one colour channel. Alpha takes no part.
struct Difference {
    int largest = 0;  // of any colour channel of any pixel
    double mean = 0;  // over all channels of all pixels
};

// Walks the size of a and reads b at the same coordinates, so both pictures must be non-empty and
// of equal size. The caller asserts the sizes first.
Difference differenceOf(const QImage& a, const QImage& b)
{
    Difference difference;
    double sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            for (const int d : {std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q))}) {
                difference.largest = std::max(difference.largest, d);
                sum += d;
            }
        }
    }
    // Each pixel adds three values to the sum. In a picture of 2 x 1 pixels with one channel off
    // by 6, the mean is 6 / (3 * 2 * 1) = 1. Starting with 3.0 keeps the whole product in floating
    // point.
    difference.mean = sum / (3.0 * a.width() * a.height());
    return difference;
}

// Returns 0 for a file that libtiff cannot open. None of the COMPRESSION_ constants the tests
// compare with is 0, so such a file shows up as a mismatch.
std::uint16_t compressionOf(const QString& file)
{
    TIFF* tiff = TIFFOpen(file.toUtf8().constData(), "r");
    if (!tiff)
        return 0;
    std::uint16_t tag = 0;
    // TIFFGetField takes variable arguments, so the compiler does not check the pointer. The
    // variable must have the 16-bit type libtiff stores for this tag.
    TIFFGetField(tiff, TIFFTAG_COMPRESSION, &tag);
    TIFFClose(tiff);
    return tag;
}

// Counts the directories of the file, one for each page. 0 means that the file could not be
// opened, since an opened one has at least one page.
int pagesOf(const QString& file)
{
    TIFF* tiff = TIFFOpen(file.toUtf8().constData(), "r");
    if (!tiff)
        return 0;
    const int pages = TIFFNumberOfDirectories(tiff);
    TIFFClose(tiff);
    return pages;
}

// googletest builds a new fixture for each test, so every test starts with an empty folder of its
// own, and QTemporaryDir deletes it with its contents afterwards.
class Tool : public ::testing::Test {
protected:
    // Only composes a name inside the folder. Nothing is created, which lets tests use it for
    // files that must be missing.
    QString path(const QString& name) const { return dir_.filePath(name); }
    QTemporaryDir dir_;
};

}  // namespace

// Each pattern asks for the format's number, its name, the bits per pixel and a detail text that
// starts with a visible character and ends in a newline. TGA is among the formats info can read,
// although convert refuses to write it.
TEST_F(Tool, InfoPrintsCodeNameBitsAndDetail)
{
    const std::pair<const char*, const char*> cases[] = {
        {"png/rgb.png", "^3 PNG 24 \\S.*\n$"},  {"gif/pal.gif", "^1 GIF 8 \\S.*\n$"},
        {"bmp/mono.bmp", "^0 BMP 1 \\S.*\n$"},  {"jpg/gray.jpg", "^2 JPEG 8 \\S.*\n$"},
        {"tif/lzw.tif", "^5 TIFF 24 \\S.*\n$"}, {"tga/rgb24.tga", "^6 TGA 24 \\S.*\n$"},
        {"pcx/pal8.pcx", "^4 PCX 8 \\S.*\n$"},
    };
    for (const auto& [file, pattern] : cases) {
        const ToolRun run = tool({"info", seed(file)});
        EXPECT_EQ(run.ExitCode, 0) << file << run.Err.toStdString();
        EXPECT_TRUE(QRegularExpression(pattern).match(run.Out).hasMatch())
            << file << ": " << run.Out.toStdString();
        // Success must leave the error stream empty, so a stray warning fails the test too.
        EXPECT_EQ(run.Err, QString());
    }
}

// Covers two ways of failing: a file that does not exist, and one whose name ends in .png while
// its content is plain text. The second shows that the extension alone does not make a file an
// image.
TEST_F(Tool, InfoOfWhatIsNoImageFailsWithTheCodecText)
{
    QFile text(path("letter.png"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("Dear reader,\n");
    // Closing flushes the text to disk before the tool, a separate process, reads it.
    text.close();
    for (const QString& file : {path("missing.png"), text.fileName()}) {
        const ToolRun run = tool({"info", file});
        EXPECT_EQ(run.ExitCode, 1);
        EXPECT_EQ(run.Out, QString());
        EXPECT_TRUE(run.Err.startsWith("tessel-tool: " + file + ": ")) << run.Err.toStdString();
        // The prefix ends in a space that trimmed() would remove if no reason followed. For a file
        // named f the prefix has 16 characters and a bare message trims to 15, so being longer
        // than the prefix proves that some reason was printed.
        EXPECT_GT(run.Err.trimmed().size(), QString("tessel-tool: " + file + ": ").size());
    }
}

TEST_F(Tool, ConvertRoundTripsKeepThePixels)
{
    const QImage original(seed("png/rgb.png"));
    ASSERT_FALSE(original.isNull());
    // Lossless formats keep every pixel; the lossy ones stay close on average (the picture is
    // tiny and sharp-edged, so single pixels of a JPEG may differ a lot).
    struct Case {
        // Passed to --format and also used as the extension of the written file.
        const char* format;
        // The trailing space closes the depth field, so that 24 cannot match the start of a longer
        // number.
        const char* infoStart;
        // Upper limit for the mean channel difference. The value 0 marks a lossless format and
        // also turns on the check of the largest difference below.
        double meanTolerance;
    };
    const Case cases[] = {{"bmp", "0 BMP 24 ", 0},   {"png", "3 PNG 24 ", 0},
                          {"pcx", "4 PCX 24 ", 0},   {"tif", "5 TIFF 24 ", 0},
                          {"jpg", "2 JPEG 24 ", 16}, {"gif", "1 GIF 8 ", 4}};
    for (const Case& c : cases) {
        const QString written = path(QStringLiteral("out.%1").arg(c.format));
        const ToolRun convert =
            tool({"convert", seed("png/rgb.png"), written, "--format", c.format});
        ASSERT_EQ(convert.ExitCode, 0) << c.format << convert.Err.toStdString();
        // A successful convert is silent on both streams. Joining them checks both at once.
        EXPECT_EQ(convert.Out + convert.Err, QString());
        EXPECT_TRUE(tool({"info", written}).Out.startsWith(c.infoStart)) << c.format;

        // The tool itself turns the written file back into a PNG, so QImage needs no reader for
        // formats such as PCX. The 24-bit depth gives the GIF, written with 8 bits, the same kind
        // of pixels as the original.
        const QString back = path(QStringLiteral("back-%1.png").arg(c.format));
        ASSERT_EQ(tool({"convert", written, back, "--format", "png", "--depth", "24"}).ExitCode, 0);
        const QImage result(back);
        // Must be fatal, because differenceOf reads the second picture at the coordinates of the
        // first.
        ASSERT_EQ(result.size(), original.size()) << c.format;
        const Difference difference = differenceOf(original, result);
        EXPECT_LE(difference.mean, c.meanTolerance) << c.format;
        // On failure this prints the worst single deviation, which a mean over the whole picture
        // would hide.
        if (c.meanTolerance == 0) {
            EXPECT_EQ(difference.largest, 0) << c.format;
        }
    }
}

// Each row converts the same 24-bit seed and lets info report what was written. The depth asked
// for is not always the depth stored: a JPEG asked for 1 bit comes out with 8, and a BMP read at
// 32 bits is written with 24.
TEST_F(Tool, ConvertDepthsAndReadDepth)
{
    const struct {
        QStringList options;
        // A row ending after the format name, as in "3 PNG ", leaves the stored depth open.
        const char* infoStart;
    } cases[] = {
        {{"--format", "bmp", "--depth", "1"}, "0 BMP 1 "},
        {{"--format", "bmp", "--depth", "4"}, "0 BMP 4 "},
        {{"--format", "png", "--depth", "8"}, "3 PNG 8 "},
        {{"--format", "jpg", "--depth", "1"}, "2 JPEG 8 "},
        {{"--format", "gif", "--depth", "auto"}, "1 GIF 8 "},
        {{"--format", "png", "--read-depth", "1", "--depth", "1"}, "3 PNG "},
        {{"--format", "bmp", "--read-depth", "32"}, "0 BMP 24 "},
    };
    int n = 0;
    for (const auto& c : cases) {
        // The files are named d0, d1 and so on without an extension, so --format alone has to
        // decide what is written, and info has to recognise the file without help from its name.
        const QString written = path(QStringLiteral("d%1").arg(n++));
        const ToolRun run = tool(QStringList{"convert", seed("png/rgb.png"), written} + c.options);
        ASSERT_EQ(run.ExitCode, 0) << c.options.join(' ').toStdString() << run.Err.toStdString();
        const ToolRun info = tool({"info", written});
        EXPECT_TRUE(info.Out.startsWith(c.infoStart))
            << c.options.join(' ').toStdString() << ": " << info.Out.toStdString();
    }
}

// Checks that each writer option reaches the file, by looking at the written bytes or tags instead
// of trusting the exit code.
TEST_F(Tool, ConvertWriterOptions)
{
    const QString source = seed("png/rgb.png");
    const std::pair<const char*, std::uint16_t> compressions[] = {
        {"none", COMPRESSION_NONE}, {"lzw", COMPRESSION_LZW}, {"packbits", COMPRESSION_PACKBITS}};
    for (const auto& [name, tag] : compressions) {
        const QString written = path(QStringLiteral("%1.tif").arg(name));
        ASSERT_EQ(tool({"convert", source, written, "--format", "tif", "--tiff-compression", name})
                      .ExitCode,
                  0);
        EXPECT_EQ(compressionOf(written), tag) << name;
    }
    // Fax compression encodes black and white only, hence the monochrome seed and the 1-bit depth.
    const QString fax = path("fax.tif");
    ASSERT_EQ(tool({"convert", seed("bmp/mono.bmp"), fax, "--format", "tif", "--depth", "1",
                    "--tiff-compression", "fax4"})
                  .ExitCode,
              0);
    EXPECT_EQ(compressionOf(fax), COMPRESSION_CCITTFAX4);

    // The first run creates the file with one page and the second adds one from another picture,
    // so 1 + 1 = 2. A count of 1 would mean that the second run had replaced the file.
    const QString pages = path("pages.tif");
    ASSERT_EQ(tool({"convert", source, pages, "--format", "tif"}).ExitCode, 0);
    ASSERT_EQ(
        tool({"convert", seed("gif/pal.gif"), pages, "--format", "tif", "--tiff-append"}).ExitCode,
        0);
    EXPECT_EQ(pagesOf(pages), 2);

    const QString interlaced = path("interlaced.png");
    ASSERT_EQ(tool({"convert", source, interlaced, "--format", "png", "--interlaced"}).ExitCode, 0);
    QFile png(interlaced);
    ASSERT_TRUE(png.open(QIODevice::ReadOnly));
    // The offset is 8 bytes of signature, 4 of chunk length, 4 of chunk type, 8 of width and
    // height, then four single bytes before this one: 8 + 4 + 4 + 8 + 4 = 28. Hence 29 bytes are
    // read.
    EXPECT_EQ(png.read(29).at(28), 1);  // the interlace method byte of the header chunk

    // The two qualities lie far apart and only the order of the sizes is compared, because exact
    // sizes depend on the encoder. Quality 100 and smoothing 0 are accepted here, while the next
    // test has 101 and -1 refused.
    const QString low = path("low.jpg");
    const QString high = path("high.jpg");
    ASSERT_EQ(tool({"convert", source, low, "--format", "jpg", "--quality", "5"}).ExitCode, 0);
    ASSERT_EQ(
        tool({"convert", source, high, "--format", "jpg", "--quality", "100", "--smooth", "0"})
            .ExitCode,
        0);
    EXPECT_LT(QFile(low).size(), QFile(high).size());
}

// Exit code 2 stands for a command line that cannot be carried out, as opposed to 1 for a file
// that cannot be read or written.
TEST_F(Tool, WrongCommandLinesExitWithTwoAndSayWhy)
{
    // The input is a readable seed, so only the arguments can be the reason for a refusal.
    const QString in = seed("png/rgb.png");
    const QString out = path("never.bmp");
    const struct {
        QStringList arguments;
        // A fragment looked for anywhere in the error output, so further text around it does not
        // matter. The -1 after --smooth must be taken as that option's value for its row to get
        // this message.
        const char* says;
    } cases[] = {
        {{}, "no command"},
        {{"show", in}, "unknown command 'show'"},
        {{"info"}, "info takes 1 file"},
        {{"info", in, in}, "info takes 1 file"},
        {{"info", in, "--quality", "5"}, "info takes no option --quality"},
        {{"convert", in}, "convert takes 2 file"},
        {{"convert", in, out}, "convert needs --format"},
        {{"convert", in, out, "--format", "tga"},
         "--format must be one of bmp|gif|jpg|png|pcx|tif"},
        {{"convert", in, out, "--format", "bmp", "--depth", "16"}, "--depth must be one of"},
        {{"convert", in, out, "--format", "bmp", "--read-depth", "7"}, "--read-depth must be"},
        {{"convert", in, out, "--format", "jpg", "--quality", "101"},
         "--quality must be an integer between 0 and 100, not '101'"},
        {{"convert", in, out, "--format", "jpg", "--smooth", "-1"}, "--smooth must be an integer"},
        {{"convert", in, out, "--format", "jpg", "--quality", "high"}, "--quality must be"},
        {{"convert", in, out, "--format", "tif", "--tiff-compression", "zip"},
         "--tiff-compression must be one of none|ccitt|fax3|fax4|lzw|packbits"},
        {{"convert", in, out, "--format", "bmp", "--colour"}, "Unknown option 'colour'"},
    };
    for (const auto& c : cases) {
        const ToolRun run = tool(c.arguments);
        EXPECT_EQ(run.ExitCode, 2) << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(run.Err.contains(QString::fromUtf8(c.says)))
            << c.arguments.join(' ').toStdString() << ": " << run.Err.toStdString();
    }
    // One check after the loop covers every row, since all rows naming an output use the same
    // path.
    EXPECT_FALSE(QFile::exists(out));
}

// The message names the file at fault: the input when it cannot be read, the output when it cannot
// be written.
TEST_F(Tool, CodecFailuresExitWithOneAndWriteNothing)
{
    const QString out = path("out.png");
    const ToolRun missing = tool({"convert", path("missing.jpg"), out, "--format", "png"});
    EXPECT_EQ(missing.ExitCode, 1);
    EXPECT_TRUE(missing.Err.startsWith("tessel-tool: " + path("missing.jpg") + ": "));
    EXPECT_FALSE(QFile::exists(out));

    // Neither folder in this path exists, so the output cannot be created although the input is
    // good.
    const QString nowhere = path("no/folder/out.png");
    const ToolRun unwritable = tool({"convert", seed("png/rgb.png"), nowhere, "--format", "png"});
    EXPECT_EQ(unwritable.ExitCode, 1);
    EXPECT_TRUE(unwritable.Err.startsWith("tessel-tool: " + nowhere + ": "));
}

TEST_F(Tool, ConvertAndRenderSayWhyTheyCannotRead)
{
    // A BMP header declaring 100000 x 100000 pixels.
    QByteArray huge(
        "BM\0\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0\xa0\x86\x01\0\xa0\x86\x01\0\x01\0\x18\0", 30);
    // Fills the data up to 30 + 24 = 54 bytes. At one byte per pixel the declared picture would
    // already need 10 GB, so the tool has to refuse it by its declared size.
    huge.append(24, '\0');
    QFile file(path("huge.bmp"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(huge) == huge.size());
    file.close();
    const QStringList commands[] = {
        {"convert", file.fileName(), path("out.png"), "--format", "png"},
        {"render", file.fileName(), path("out.png"), "--size", "100x100"},
    };
    for (const QStringList& arguments : commands) {
        const ToolRun run = tool(arguments);
        EXPECT_EQ(run.ExitCode, 1);
        // The whole message is compared, so convert and render must report the same cause in the
        // same words.
        EXPECT_EQ(run.Err, "tessel-tool: " + file.fileName() + ": The image is too large\n")
            << arguments[0].toStdString();
    }
}

// A FIFO, a socket or a device where the output should go stays what it is; a replaced file
// keeps its mode and, where the user may give it, its owner.
TEST_F(Tool, WritesOnlyRegularFilesAndKeepsTheirModeAndOwner)
{
    const QString fifo = path("fifo.png");
    // Nothing reads from this FIFO, and an ordinary blocking open for writing would wait for a
    // reader. A tool that opened it before checking its type would hang the test.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    const QString socketPath = path("socket.png");
    const int socketFd = socket(AF_UNIX, SOCK_STREAM, 0);
    // Zeroed first, so that the path copied in below ends with a zero byte. The strict comparison
    // before the copy keeps room for at least one, and a temporary folder with too long a path
    // fails there.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray encoded = QFile::encodeName(socketPath);
    ASSERT_LT(std::size_t(encoded.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, encoded.constData(), std::size_t(encoded.size()));
    // Binding is what creates the socket entry in the folder.
    ASSERT_EQ(bind(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const QString in = seed("png/rgb.png");
    for (const QString& out : {fifo, socketPath}) {
        for (const QStringList& arguments : {QStringList{"convert", in, out, "--format", "png"},
                                             QStringList{"render", in, out, "--size", "50x50"}}) {
            const ToolRun run = tool(arguments);
            EXPECT_EQ(run.ExitCode, 1) << arguments.join(' ').toStdString();
            EXPECT_TRUE(run.Err.contains("is not a regular file")) << run.Err.toStdString();
        }
        // lstat looks at the entry itself without following a link, so it shows whether the FIFO
        // or socket was replaced.
        struct stat status {};
        ASSERT_EQ(lstat(QFile::encodeName(out).constData(), &status), 0);
        EXPECT_FALSE(S_ISREG(status.st_mode)) << out.toStdString();
    }
    close(socketFd);

    const QString replaced = path("kept.png");
    QFile old(replaced);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.close();
    // 0640 differs from what a newly created file usually gets: 0666 under the common umask 022
    // gives 0644. Keeping 0640 therefore means that the tool carried the mode over.
    ASSERT_EQ(chmod(QFile::encodeName(replaced).constData(), 0640), 0);
    ASSERT_EQ(tool({"convert", in, replaced, "--format", "png"}).ExitCode, 0);
    struct stat status {};
    ASSERT_EQ(stat(QFile::encodeName(replaced).constData(), &status), 0);
    // The mask removes the file type bits that st_mode also holds.
    EXPECT_EQ(status.st_mode & 0777, 0640u);
    // The file was empty before the run, so a readable picture proves that its content was
    // replaced.
    EXPECT_FALSE(QImage(replaced).isNull());

    // An administrator writing someone else's file leaves it theirs.
    if (geteuid() == 0) {
        // Giving a file away needs root, so this part runs only then. The owner differs from the
        // running user 0, and a newly created file left as it is would belong to 0.
        constexpr uid_t Nobody = 65534;
        ASSERT_EQ(chown(QFile::encodeName(replaced).constData(), Nobody, Nobody), 0);
        ASSERT_EQ(tool({"convert", in, replaced, "--format", "png"}).ExitCode, 0);
        ASSERT_EQ(stat(QFile::encodeName(replaced).constData(), &status), 0);
        EXPECT_EQ(status.st_uid, Nobody);
        EXPECT_EQ(status.st_gid, Nobody);
    }
}

// Needs no files, hence no fixture. Help that was asked for goes to standard output with exit code
// 0, unlike the usage errors.
TEST(ToolHelp, DocumentsBothCommands)
{
    const ToolRun run = tool({"--help"});
    EXPECT_EQ(run.ExitCode, 0);
    for (const char* text :
         {"info FILE", "convert IN OUT", "--format", "--depth", "--read-depth", "--quality",
          "--smooth", "--interlaced", "--tiff-compression", "--tiff-append"})
        EXPECT_TRUE(run.Out.contains(QString::fromUtf8(text))) << text;
}
