// The document: loading by extension into the picture and the file information, the guarded
// load, the hourglass, saving what is shown, cursors drawn on a colour, and the colour texts.

#include "document/Document.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <optional>

#include <sys/inotify.h>
#include <unistd.h>

#include "document/CursorFile.h"
#include "document/PictureReaders.h"
#include "tests/support/GifWriter.h"
#include "tests/support/IconWriter.h"
#include "tests/support/PictureFiles.h"

namespace {

using namespace crtest;
using document::GraphicKind;
using document::LoadOutcome;

// The three channels differ, so a swapped channel or a missing inversion shows in the pixel
// checks.
const QColor Backdrop(0x10, 0x20, 0x30);
const QRgb Red = qRgb(255, 0, 0);
const QRgb Blue = qRgb(0, 0, 255);

// Each test gets a new fixture, so the folder, the document and the options start afresh and a
// test may change them freely. Within one test they carry over from load to load.
class Document : public testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes googletest skip the test body, so no test runs without
        // its folder.
        ASSERT_TRUE(dir.isValid());
        options.CursorColor = Backdrop;
        // The override cursor at each change of the picture, that is, during a load.
        QObject::connect(&document.picture(), &TPicture::OnChange, [this] {
            // Null when no override cursor is set. It is kept as nullopt, so that "no hourglass"
            // cannot be confused with a cursor shape. A later change of the picture overwrites the
            // earlier value.
            const QCursor* cursor = QGuiApplication::overrideCursor();
            CursorDuringLoad = cursor ? std::optional(cursor->shape()) : std::nullopt;
            // Stays true until a test clears it, so a test that looks for the absence of a change
            // must reset it after its setup loads.
            Changed = true;
        });
    }

    QString path(const QString& name) const { return dir.filePath(name); }

    // Returns the path, so that writing and loading fit in one expression. The tests that check
    // for a width of 100 after a failed or refused load rely on the default size.
    QString writtenPng(const QString& name, int width = 100, int height = 50) const
    {
        writeQtImage(path(name), width, height, "PNG");
        return path(name);
    }

    LoadOutcome load(const QString& fileName)
    {
        return LoadImageFile(document, fileName, options, errorText);
    }

    // A width and height of 0 save at the picture's own size. The last argument, 64 by 32, is the
    // size the picture is shown at, which decides the result for a metafile. If no file was
    // written, the returned image is null.
    QImage saved(const QString& name, int width, int height)
    {
        document.SaveToFile(document.fileInfo(), path(name), ifBMP, dcTrueColor, width, height,
                            document::WriterOptions(), Backdrop, QSize(64, 32));
        return QImage(path(name));
    }

    // Declared first and so destroyed last: the folder is removed only after the document is gone.
    QTemporaryDir dir;
    // The member shares its name with the namespace. Before :: the lookup ignores objects, so
    // document::LoadOptions below and document::WriterOptions in the test bodies still find the
    // namespace.
    document::Document document;
    document::LoadOptions options;
    QString errorText;
    std::optional<Qt::CursorShape> CursorDuringLoad;
    bool Changed = false;
};

// One row of the load test: how to write the file, then what the file information and the picture
// must report after loading it.
struct LoadCase {
    const char* Name;
    void (*Write)(const QString& path);
    TCrImageFormat Format;
    const char* FormatName;
    GraphicKind Kind;
    int Width;
};

void writeJpeg(const QString& path) { writeQtImage(path, 64, 48, "JPEG"); }
void writePng(const QString& path) { writeQtImage(path, 64, 48, "PNG"); }
// writeIcon can also take a file size, so this wrapper gives it the one-argument form that
// LoadCase::Write needs.
void writeIconFile(const QString& path) { writeIcon(path); }

TEST_F(Document, LoadsEachKindByItsExtension)
{
    const LoadCase cases[] = {
        // The upper-case extension is not in the table: the codec reads it by content.
        {"photo.JPEG", writeJpeg, ifJPEG, "JPEG", GraphicKind::Bitmap, 64},
        {"plain.png", writePng, ifPNG, "PNG", GraphicKind::Bitmap, 64},
        {"no_extension", writePng, ifPNG, "PNG", GraphicKind::Bitmap, 64},
        {"anim.gif", writeThreeFrameGif, ifGIF, "GIF", GraphicKind::GIFImage, 8},
        {"icon.ico", writeIconFile, ifICO, "ICO", GraphicKind::Icon, 32},
        {"drawing.wmf", writeWmf, ifWMF, "WMF", GraphicKind::Metafile, 96},
        {"pointer.cur", writeCursor, ifCUR, "CUR", GraphicKind::Bitmap, 32},
        {"busy.ani", writeAnimatedCursor, ifANI, "ANI", GraphicKind::Bitmap, 24},
    };
    // The same document takes all the files in turn, so each load must also replace a picture of
    // another kind, for example the metafile after the icon. Cursors end as bitmaps, because they
    // are drawn when loaded.
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString name = path(QString::fromLatin1(c.Name));
        c.Write(name);
        ASSERT_EQ(load(name), LoadOutcome::Loaded) << qPrintable(errorText);
        const TImageFileInfo& info = document.fileInfo();
        EXPECT_EQ(info.FileName, name);
        EXPECT_EQ(info.Format, c.Format);
        EXPECT_EQ(info.FormatName, QString::fromLatin1(c.FormatName));
        EXPECT_TRUE(document.picture().holds(c.Kind));
        EXPECT_EQ(document.picture().Width(), c.Width);
    }
}

TEST_F(Document, IconsMetafilesAndCursorsReport24BitsAndNoDetail)
{
    writeIcon(path("a.ico"));
    ASSERT_EQ(load(path("a.ico")), LoadOutcome::Loaded);
    EXPECT_EQ(document.fileInfo().Format, ifICO);
    EXPECT_EQ(document.fileInfo().BitsPerPixel, 24);
    EXPECT_EQ(document.fileInfo().FormatName, QStringLiteral("ICO"));
    EXPECT_TRUE(document.fileInfo().DetailText.isEmpty());
}

// Reads the facts separately with GetImageFileInfo and requires the load to report the same ones,
// so the two ways cannot drift apart.
TEST_F(Document, GifAndCodecFilesTakeTheirFactsFromTheFileInformation)
{
    for (const QString& name : {path("anim.gif"), path("photo.jpg")}) {
        SCOPED_TRACE(qPrintable(name));
        if (name.endsWith(QLatin1String("gif")))
            writeThreeFrameGif(name);
        else
            writeJpeg(name);
        TCrImageFormat format = ifUnknown;
        QString formatName;
        QString detail;
        int bits = 0;
        ASSERT_TRUE(GetImageFileInfo(name, format, formatName, detail, bits));
        ASSERT_EQ(load(name), LoadOutcome::Loaded);
        EXPECT_EQ(document.fileInfo().Format, format);
        EXPECT_EQ(document.fileInfo().FormatName, formatName);
        EXPECT_EQ(document.fileInfo().BitsPerPixel, bits);
        EXPECT_EQ(document.fileInfo().DetailText, detail);
    }
}

// What this process has had read() hand it so far, from any file (mapped pages do not count),
// including this reading of the counters.
qint64 bytesReadSoFar()
{
    QFile io(QStringLiteral("/proc/self/io"));
    // The -1 for an unreadable counter file is caught by the ASSERT_GE in the test that uses it.
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    // The line has the form "rchar: 1234": mid(6) drops the six characters of the label and
    // trimmed() the space after it.
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    return -1;
}

// Counts the opens of one file through inotify: mapping a file opens it as reading does. The
// folder is watched too, so that its events stand between the file's, which inotify would
// otherwise fold into one when they follow each other unread.
class OpenCounter {
public:
    // IN_NONBLOCK lets opens() end: on an empty queue read() returns -1 at once, where a blocking
    // descriptor would wait for ever.
    explicit OpenCounter(const QString& fileName) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        // The watch needs an existing file and sees only later opens, so the counter has to be
        // made after the file is written and before it is loaded.
        fileWatch_ = inotify_add_watch(fd_, QFile::encodeName(fileName).constData(), IN_OPEN);
        inotify_add_watch(fd_, QFile::encodeName(QFileInfo(fileName).path()).constData(), IN_OPEN);
    }
    ~OpenCounter() { close(fd_); }
    // A copy would close the same descriptor a second time.
    OpenCounter(const OpenCounter&) = delete;
    OpenCounter& operator=(const OpenCounter&) = delete;

    // Reading takes the events out of the queue, so a second call counts only the opens since the
    // first.
    int opens() const
    {
        int count = 0;
        // The events are read in place through a cast, hence the alignment. The size leaves room
        // for an event with the longest file name, without which read() would fail.
        alignas(inotify_event) char buffer[4096];
        for (ssize_t n; (n = read(fd_, buffer, sizeof buffer)) > 0;)
            for (char* at = buffer; at < buffer + n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                // One open of the file raises an event on both watches; comparing the watch
                // descriptor leaves the folder's out of the count.
                count += event->wd == fileWatch_ && (event->mask & IN_OPEN) ? 1 : 0;
                // Events differ in length: the folder's carry the file name after the fixed part,
                // with len giving its padded size.
                at += sizeof(inotify_event) + event->len;
            }
        return count;
    }

private:
    int fd_;
    int fileWatch_ = -1;
};

TEST_F(Document, ALoadOpensAndReadsItsFileOnce)
{
    QImage noise(600, 400, QImage::Format_RGB32);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, qRgb((x * 37 + y * 11) & 0xff, (x * y) & 0xff, (x ^ y) & 0xff));
    ASSERT_TRUE(noise.save(path("noise.jpg"), "JPEG", 95));
    ASSERT_TRUE(noise.save(path("noise.png"), "PNG"));
    writeThreeFrameGif(path("anim.gif"));
    writeIcon(path("icon.ico"));
    writeWmf(path("drawing.wmf"));
    writeAnimatedCursor(path("busy.ani"));
    for (const char* name :
         {"noise.jpg", "noise.png", "anim.gif", "icon.ico", "drawing.wmf", "busy.ani"}) {
        SCOPED_TRACE(name);
        const QString file = path(QString::fromLatin1(name));
        const OpenCounter counter(file);
        // Two readings in a row show what one reading of the counters costs. If they give 5000 and
        // 5100, a reading costs 100; after a load of 2000 bytes the next gives 7200, and 7200 -
        // 5100 - 100 leaves 2000.
        const qint64 counting = bytesReadSoFar();
        const qint64 before = bytesReadSoFar();
        ASSERT_GE(counting, 0);
        ASSERT_EQ(load(file), LoadOutcome::Loaded) << qPrintable(errorText);
        // Taken before opens() is called, since that calls read() itself and would add to the
        // counter.
        const qint64 read = bytesReadSoFar() - before - (before - counting);
        EXPECT_EQ(counter.opens(), 1);
        // At most the file's size, not exactly it, because a reader that maps the file adds
        // nothing to the counter.
        EXPECT_LE(read, QFile(file).size());
    }
}

TEST_F(Document, CodecFilesAreReadForTheGivenScreenDepth)
{
    const QString name = writtenPng("colour.png");
    // The depth applies to the bitmap made from the file, while the file information keeps the 24
    // bits found in the file.
    options.ScreenDepth = 8;
    ASSERT_EQ(load(name), LoadOutcome::Loaded);
    EXPECT_EQ(image::bitmapDepth(document.picture().asBitmap()->Handle()), 8);
    EXPECT_EQ(document.fileInfo().BitsPerPixel, 24) << "the file's own depth";
}

TEST_F(Document, DamagedFilesGiveAFailedLoadNamingTheFileAndKeepThePicture)
{
    const QString good = writtenPng("good.png");
    for (const char* extension : {"gif", "ico", "wmf", "emf", "cur", "ani", "jpg", "bmp", "tif"}) {
        SCOPED_TRACE(extension);
        // Loaded again in each round, because the failed load before it has emptied the file
        // information. Each failure thus starts from a filled document with a picture 100 wide.
        ASSERT_EQ(load(good), LoadOutcome::Loaded);
        const QString name = path(QStringLiteral("damaged.") + QLatin1String(extension));
        writeFile(name, QByteArray("this is not a picture at all, just words").repeated(4));
        EXPECT_EQ(load(name), LoadOutcome::Failed);
        // The information counts as empty although it holds the name of the failed file, so
        // IsEmpty() cannot be used to tell whether a name is set.
        EXPECT_TRUE(document.fileInfo().IsEmpty());
        EXPECT_EQ(document.fileInfo().FileName, name);
        EXPECT_FALSE(errorText.isEmpty());
        // Wrapped in QByteArray to compare the text; == on two char pointers would compare
        // addresses.
        if (QByteArray(extension) == "cur" || QByteArray(extension) == "ani") {
            EXPECT_EQ(errorText, QStringLiteral("Error loading cursor!"));
        }
        // Picture-layer readers leave the picture; a failed codec read leaves the bitmap it held.
        EXPECT_EQ(document.picture().Width(), 100);
    }
}

TEST_F(Document, MissingFilesAreRefusedWithoutTouchingPictureOrInformation)
{
    const QString good = writtenPng("good.png");
    ASSERT_EQ(load(good), LoadOutcome::Loaded);
    // An empty name, a name without a file, and a folder, which exists but is not a file. Unlike a
    // failed load, a refused one keeps the information of the picture before it.
    for (const QString& name : {QString(), path("missing.png"), dir.path()}) {
        // The load of the good file has set this.
        Changed = false;
        EXPECT_EQ(load(name), LoadOutcome::Refused);
        EXPECT_EQ(errorText, QStringLiteral("File not found"));
        EXPECT_EQ(document.fileInfo().FileName, good);
        EXPECT_EQ(document.fileInfo().Format, ifPNG);
        EXPECT_FALSE(Changed);
        EXPECT_EQ(document.picture().Width(), 100);
    }
}

TEST_F(Document, TheHourglassShowsOnlyForFilesAbove30000Bytes)
{
    // The sizes lie on either side of the limit: exactly 30000 bytes shows no hourglass, one byte
    // more does.
    writeIcon(path("small.ico"), 30000);
    writeIcon(path("large.ico"), 30001);
    ASSERT_EQ(QFile(path("small.ico")).size(), 30000);
    ASSERT_EQ(load(path("small.ico")), LoadOutcome::Loaded);
    // Without this check the missing cursor below could also mean that the handler never ran.
    EXPECT_TRUE(Changed);
    EXPECT_FALSE(CursorDuringLoad.has_value());
    ASSERT_EQ(load(path("large.ico")), LoadOutcome::Loaded);
    EXPECT_EQ(CursorDuringLoad, Qt::WaitCursor);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(Document, TheHourglassGoesAlsoWhenALargeLoadFails)
{
    // 40000 bytes is above the hourglass limit, so the failing path has an override cursor to take
    // back.
    writeFile(path("large.jpg"), QByteArray(40000, 'x'));
    EXPECT_EQ(load(path("large.jpg")), LoadOutcome::Failed);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(Document, CursorsAreDrawnOnTheGivenColour)
{
    writeCursor(path("mono.cur"));
    ASSERT_EQ(load(path("mono.cur")), LoadOutcome::Loaded);
    // The cursor is already drawn into a plain bitmap on the CursorColor that SetUp put in the
    // options, so the colour is part of its pixels.
    const TBitmap* bitmap = document.picture().asBitmap();
    ASSERT_NE(bitmap, nullptr);
    const QImage image = bitmap->image();
    EXPECT_EQ(image.size(), QSize(32, 32));
    EXPECT_EQ(image.pixel(4, 4), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(28, 4), Backdrop.rgb());
    // The inverting pixels show the colour inverted.
    EXPECT_EQ(image.pixel(28, 28), qRgb(0xff - 0x10, 0xff - 0x20, 0xff - 0x30));
}

TEST(CursorBitmap, AnUnreadableCursorRaisesTheCursorError)
{
    try {
        // Cutting the data after 100 bytes leaves the beginning of a cursor without its end.
        document::cursorBitmap(monochromeCursorBytes().left(100), Qt::white);
        FAIL() << "no error raised";
    } catch (const ECurException& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Error loading cursor!"));
    }
}

TEST_F(Document, SavesAtItsOwnSizeOrStretched)
{
    ASSERT_EQ(load(writtenPng("source.png", 120, 80)), LoadOutcome::Loaded);
    const QImage own = saved("own.bmp", 0, 0);
    EXPECT_EQ(own.size(), QSize(120, 80));
    EXPECT_EQ(own.pixel(10, 10), Red);
    EXPECT_EQ(own.pixel(110, 70), Blue);
    // The two sides are scaled separately, so the proportions may change: 120 by 80 becomes 50 by
    // 40. The pixel at (48, 38) then stands for about (115, 76) in the source, still in the blue
    // part.
    const QImage stretched = saved("small.bmp", 50, 40);
    EXPECT_EQ(stretched.size(), QSize(50, 40));
    EXPECT_EQ(stretched.pixel(2, 2), Red);
    EXPECT_EQ(stretched.pixel(48, 38), Blue);
}

TEST_F(Document, SavesIconsAndMetafilesAsShownOnTheColour)
{
    writeIcon(path("a.ico"));
    ASSERT_EQ(load(path("a.ico")), LoadOutcome::Loaded);
    const QImage icon = saved("icon.bmp", 0, 0);
    EXPECT_EQ(icon.size(), QSize(32, 32));
    EXPECT_EQ(icon.pixel(4, 4), Red);
    // The icon is clear here, so the colour given to SaveToFile shows through.
    EXPECT_EQ(icon.pixel(28, 4), Backdrop.rgb());
    writeWmf(path("drawing.wmf"));
    ASSERT_EQ(load(path("drawing.wmf")), LoadOutcome::Loaded);
    const QImage metafile = saved("drawing.bmp", 0, 0);
    // The loaded drawing has a width of 96 in the picture, yet the file takes the shown size that
    // saved() passes.
    EXPECT_EQ(metafile.size(), QSize(64, 32)) << "the size it is shown at";
    EXPECT_EQ(metafile.pixel(32, 16), Red);
}

// A GIF is written as the codec reads it: what its frame leaves transparent or uncovered is white,
// not the transparent index's own colour or the background colour.
TEST_F(Document, SavesAGifFrameOnWhite)
{
    // The frame covers two of the three pixels across. Index 0 is green and transparent, index 1
    // is red, so the row holds one transparent, one red and one uncovered pixel.
    GifFrameLayout frame = solidFrame(QRect(0, 0, 2, 1), 1);
    frame.pixels = {0, 1};
    frame.transparent = 0;
    writeGifFile(path("clear.gif"), {3, 1, {qRgb(0, 255, 0), Red}, 0, true, {frame}});
    ASSERT_EQ(load(path("clear.gif")), LoadOutcome::Loaded);
    const QImage image = saved("clear.bmp", 0, 0);
    ASSERT_EQ(image.size(), QSize(3, 1));
    EXPECT_EQ(image.pixel(0, 0), qRgb(255, 255, 255)) << "transparent, not green";
    EXPECT_EQ(image.pixel(1, 0), Red);
    EXPECT_EQ(image.pixel(2, 0), qRgb(255, 255, 255)) << "uncovered, not the background";
}

TEST_F(Document, SavingAnEmptyPictureWritesNothing)
{
    // The returned image is null and not needed. An empty picture is no error: nothing is raised,
    // and only the missing file shows that nothing was saved.
    saved("nothing.bmp", 0, 0);
    EXPECT_FALSE(QFile::exists(path("nothing.bmp")));
}

TEST_F(Document, AFailedWriteRaisesTheCodecsText)
{
    ASSERT_EQ(load(writtenPng("source.png")), LoadOutcome::Loaded);
    try {
        // The folder does not exist and is not created for the save, so the write fails.
        document.SaveToFile(document.fileInfo(), path("no/such/folder/out.bmp"), ifBMP, dcAutomatic,
                            0, 0, document::WriterOptions(), Backdrop, QSize());
        FAIL() << "no error raised";
    } catch (const ECrException& error) {
        EXPECT_FALSE(error.Message().isEmpty());
    }
}

TEST(WriterOptions, AreTheImagePanelsDefaults)
{
    // The saving tests pass a default WriterOptions too, so they run with these values.
    const document::WriterOptions options;
    EXPECT_EQ(options.JPEGQuality, 80);
    EXPECT_EQ(options.JPEGSmooth, 0);
    EXPECT_FALSE(options.PNGInterlaced);
    EXPECT_EQ(options.TIFFCompression, coLZW);
    EXPECT_FALSE(options.TIFFAppend);
    EXPECT_TRUE(document::LoadOptions().Dither);
}

TEST(PictureReaders, PickTheReaderByTheExtensionsFormat)
{
    using document::PictureReader;
    const struct {
        const char* Extension;
        PictureReader Reader;
        // Whether clear parts show the panel's colour. It is false for GIF, whose clear pixels are
        // saved as white.
        bool DrawnOnPanelColor;
    } cases[] = {
        {"gif", PictureReader::GIFImage, false}, {"ico", PictureReader::Icon, true},
        {"wmf", PictureReader::Metafile, true},  {"EMF", PictureReader::Metafile, true},
        {"cur", PictureReader::Cursor, true},    {"ani", PictureReader::Cursor, true},
        {"bmp", PictureReader::Codec, false},    {"jpeg", PictureReader::Codec, false},
        {"", PictureReader::Codec, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Extension);
        // The choice takes two steps, extension to format and format to reader. An empty extension
        // ends at the codec.
        const TCrImageFormat format = FormatOfExtension(QString::fromLatin1(c.Extension));
        EXPECT_EQ(document::pictureReaderOf(format), c.Reader);
        EXPECT_EQ(document::drawnOnPanelColor(format), c.DrawnOnPanelColor);
    }
}

TEST(ColorCount, CountsAndTextsByDepth)
{
    const struct {
        int Bits;
        qint64 Count;
        const char* Text;
    } cases[] = {
        {0, 0, "0 colors"},           {1, 2, "2 colors"},           {4, 16, "16 colors"},
        {8, 256, "256 colors"},       {16, 65536, "65536 colors"},  {24, 16777216, "True color"},
        {32, 16777216, "True color"}, {48, 16777216, "True color"}, {-1, 0, "0 colors"}};
    // The count is 2 to the power of the depth, for example 65536 for 16 bits, but stops at
    // 16777216 from 24 bits on, so 48 bits gives no larger number. A depth of 0 or below gives 0,
    // not 1. The text depends on the count alone, so 24, 32 and 48 bits read the same.
    for (const auto& c : cases) {
        TImageFileInfo info;
        info.BitsPerPixel = c.Bits;
        EXPECT_EQ(info.ColorCount(), c.Count);
        EXPECT_EQ(ColorCountText(info.ColorCount()), QString::fromLatin1(c.Text));
    }
}

TEST(ConversionSize, RoundsHalvesToEvenAndKeepsTheSizeWhenNothingChanges)
{
    const struct {
        int Width, Height, Percent;
        QSize Expected;
    } cases[] = {
        {200, 100, 50, {100, 50}}, {3, 5, 50, {2, 2}},       {5, 7, 90, {4, 6}},
        {200, 100, 100, {0, 0}},   {1, 100, 40, {0, 0}},     {1, 1, 99, {0, 0}},
        {150, 250, 1, {2, 2}},     {101, 99, 99, {100, 98}},
    };
    // 3 by 5 at 50 percent is 1.5 by 2.5, and both halves go to the even 2. A result of 0 by 0
    // means keeping the size, as SaveToFile takes it. It comes when rounding changes nothing, as
    // with 1 by 1 at 99 percent, and when a side would vanish, as with 1 by 100 at 40 percent,
    // where 0.4 rounds to 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Width << "x" << c.Height << " at " << c.Percent);
        EXPECT_EQ(ConversionSize(c.Width, c.Height, c.Percent), c.Expected);
    }
}

}  // namespace
