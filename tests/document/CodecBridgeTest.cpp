/*
 * Tests the functions that turn image files or bytes into TBitmaps and back. Pictures are built in
 * memory, saved through the fixture's write into a temporary folder, then examined by the bridge
 * itself or by libtiff. Failure tests pass in targets and out parameters that already hold known
 * values, so what a failed call leaves alone can be seen. The tests of tables, texts and
 * transforms need no files, but the screen depth test needs a running Qt GUI application, the open
 * counts need inotify, and the seed pictures are found through TESSELLA_SOURCE_DIR.
 */
#include "document/CodecBridge.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <tiffio.h>

#include <filesystem>
#include <memory>
#include <string>

#include "codeclib/Result.h"
#include "document/Bitmap.h"

namespace {

// Sets only the handle; a palette needs its own SetPalette call, as in share.
TBitmap bitmapOf(image::SharedBitmap handle)
{
    TBitmap bitmap;
    bitmap.SetHandle(std::move(handle));
    return bitmap;
}

// A 24-bit picture with a different colour in every pixel.
TBitmap gradient(int width, int height)
{
    auto bitmap = std::make_shared<image::Bitmap>(width, height, 24);
    for (int y = 0; y < height; ++y) {
        // Red grows with x and green with y. In a 40 by 30 picture the last pixel gets red 39 *
        // 255 / 40 = 248 and green 29 * 255 / 30 = 246.
        for (int x = 0; x < width; ++x)
            bitmap->rgbLine(y)[x] = image::rgb(x * 255 / width, y * 255 / height, (x + y) * 4);
    }
    return bitmapOf(bitmap);
}

// A 1-bit picture of stripes.
TBitmap stripes(int width, int height)
{
    auto bitmap = std::make_shared<image::Bitmap>(width, height, 1);
    bitmap->setColorTable(image::grayTable(1));
    for (int y = 0; y < height; ++y) {
        // Stripes are three pixels wide: columns 0 to 2 get index 0, 3 to 5 get index 1, and so
        // on, one byte per pixel.
        for (int x = 0; x < width; ++x)
            bitmap->scanLine(y)[x] = static_cast<std::uint8_t>((x / 3) % 2);
    }
    return bitmapOf(bitmap);
}

// Makes target hold source's very picture and palette (a copy of a bitmap copies its pixels).
void share(TBitmap& target, const TBitmap& source)
{
    // Afterwards both bitmaps return the same Handle() pointer, which lets a test see whether a
    // failed call replaced the picture, even by an equal one.
    target.SetHandle(source.Handle());
    target.SetPalette(source.Palette());
}

QByteArray contentsOf(const QString& file)
{
    // A file that cannot be opened gives an empty array, just as an empty file does.
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

// The span only borrows the array's storage, so the QByteArray must outlive it and stay unchanged
// meanwhile.
std::span<const std::uint8_t> bytesOf(const QByteArray& bytes)
{
    return {reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size())};
}

// Counts the opens of one file while it lives, through inotify: what the file itself sees.
class OpenCounter {
public:
    // Members are initialised in the order of their declaration, so fd_ must stay declared before
    // watch_, which uses it. IN_NONBLOCK lets opens() empty the queue and return instead of
    // waiting for the next event.
    explicit OpenCounter(const QString& file)
        : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)),
          watch_(inotify_add_watch(fd_, QFile::encodeName(file).constData(), IN_OPEN))
    {}
    // Closing the inotify descriptor drops its watch too.
    ~OpenCounter() { ::close(fd_); }
    // A copy would close the same descriptor a second time.
    OpenCounter(const OpenCounter&) = delete;
    OpenCounter& operator=(const OpenCounter&) = delete;

    // False when either inotify call failed. Tests assert this first, because a counter without a
    // watch would just report no opens.
    bool watching() const { return watch_ >= 0; }
    // Returns the total since construction, not since the last call: it adds the events queued
    // meanwhile to opens_. A test that opens the file once, asks, opens it again and asks gets 1
    // and then 2.
    int opens()
    {
        // The records are read in place through a cast pointer, so the buffer needs the alignment
        // of inotify_event.
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t got = ::read(fd_, buffer, sizeof buffer);
            // An empty queue makes read return -1, which is the normal way out of the loop.
            if (got <= 0)
                return opens_;
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                // The kernel may queue events that were not asked for, such as IN_IGNORED when the
                // watched file is gone, so the mask is tested.
                opens_ += (event->mask & IN_OPEN) != 0;
                // Records vary in length: len counts the bytes of an optional name that follows
                // the fixed part.
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
    }

private:
    int fd_;
    int watch_;
    int opens_ = 0;
};

// With the variable unset the path starts at /fuzz/seeds.
QString seed(const char* relative)
{
    return QString::fromLocal8Bit(qgetenv("TESSELLA_SOURCE_DIR")) + "/fuzz/seeds/" + relative;
}

// The texts "unset" and the depth -1 are values that no successful call should give, so an
// untouched out parameter can be told from a written one.
struct Info {
    bool ok = false;
    TCrImageFormat format = ifUnknown;
    QString name = QStringLiteral("unset");
    QString detail = QStringLiteral("unset");
    int bits = -1;
};

Info infoOf(const QString& file)
{
    Info info;
    info.ok = GetImageFileInfo(file, info.format, info.name, info.detail, info.bits);
    return info;
}

// GoogleTest builds a new fixture for each test, so each gets its own folder, which QTemporaryDir
// removes with its contents at the end.
class CodecFiles : public ::testing::Test {
protected:
    // Only composes the name; nothing is created on disk.
    QString path(const QString& name) const { return dir_.filePath(name); }

    // Writes the image and fails the test when the writer does.
    QString write(const QString& name, const TBitmap& image, TCrImageFormat format,
                  TCrDepthChoice choice, TCrTIFFCompression compression = coLZW)
    {
        // Starts non-empty so that the check below proves a successful write clears the text.
        QString error = QStringLiteral("unset");
        const QString file = path(name);
        // The source depth is taken from the picture itself, and the last flag, false here, is the
        // one that asks for appending a TIFF page. EXPECT is used because the ASSERT macros cannot
        // stand in a function that returns a value.
        EXPECT_TRUE(WriteImage(image, file, format, choice, BitmapDepth(image.Handle()), 90, 0,
                               false, compression, false, error))
            << name.toStdString() << ": " << error.toStdString();
        EXPECT_EQ(error, QString());
        return file;
    }

    QTemporaryDir dir_;
};

}  // namespace

TEST(CodecTables, FormatOfExtensionIgnoresCaseButKnowsOnlyTheTableExtensions)
{
    // The whole extension must match, without a dot or spaces. So "jpeg" and "tiff" are unknown
    // although "JPG" and "tif" are found, and "---", the extension given for ifUnknown, leads back
    // to ifUnknown.
    const std::pair<const char*, TCrImageFormat> cases[] = {
        {"bmp", ifBMP},      {"JPG", ifJPEG},     {"Png", ifPNG},  {"tif", ifTIFF},
        {"pcd", ifPCD},      {"ICO", ifICO},      {"ani", ifANI},  {"jpeg", ifUnknown},
        {"jpe", ifUnknown},  {"tiff", ifUnknown}, {"", ifUnknown}, {"---", ifUnknown},
        {".bmp", ifUnknown}, {"bmp ", ifUnknown},
    };
    for (const auto& [extension, format] : cases)
        EXPECT_EQ(FormatOfExtension(QString::fromLatin1(extension)), format) << extension;
}

TEST(CodecTables, ExtensionAndFilterOfEachCode)
{
    EXPECT_EQ(FormatExtension(ifJPEG), "jpg");
    EXPECT_EQ(FormatExtension(ifTIFF), "tif");
    EXPECT_EQ(FormatExtension(ifUnknown), "---");
    EXPECT_EQ(FormatFilter(ifGIF), "Compuserve GIF (*.gif)|*.gif");
    EXPECT_EQ(FormatFilter(ifEMF), "Enhanced Metafiles (*.emf)|*.emf");
    EXPECT_EQ(FormatFilter(ifUnknown), "All files|*.*");
    // Relies on the codes running without gaps from ifBMP up to ifUnknown. The round trip from
    // code to extension and back also means that no two formats may share an extension.
    for (int code = ifBMP; code < ifUnknown; ++code) {
        const auto format = static_cast<TCrImageFormat>(code);
        EXPECT_EQ(FormatOfExtension(FormatExtension(format)), format);
        EXPECT_TRUE(FormatFilter(format).endsWith("|*." + FormatExtension(format)));
    }
}

TEST(CodecTables, DepthOfChoice)
{
    EXPECT_EQ(DepthOfChoice(dcBlackWhite), 1);
    // 0 means no usable depth; a write with dcNone is refused further down.
    EXPECT_EQ(DepthOfChoice(dcNone), 0);
    EXPECT_EQ(DepthOfChoice(dc16Colors), 4);
    EXPECT_EQ(DepthOfChoice(dc256Colors), 8);
    EXPECT_EQ(DepthOfChoice(dcTrueColor), 24);
}

TEST(CodecTables, AutoDepthPerFormatAndSourceDepth)
{
    struct Case {
        int source;
        int bmp, gif, jpeg, png, pcx, tiff;
    };
    // Each row gives the source depth, then the expected depth per format in field order.
    // In-between depths go up to the next one in use, as 5 to 8 and 2 to 4. GIF is held between 4
    // and 8, JPEG widens all but 1 to 24, PNG raises 1 to 4, and an unknown source of 0 stays 0
    // everywhere.
    const Case cases[] = {
        {24, 24, 8, 24, 24, 24, 24}, {16, 24, 8, 24, 24, 24, 24}, {8, 8, 8, 24, 8, 8, 8},
        {5, 8, 8, 24, 8, 8, 8},      {4, 4, 4, 24, 4, 4, 4},      {2, 4, 4, 24, 4, 4, 4},
        {1, 1, 4, 1, 4, 1, 1},       {0, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AutoDepth(ifBMP, c.source), c.bmp) << c.source;
        EXPECT_EQ(AutoDepth(ifGIF, c.source), c.gif) << c.source;
        EXPECT_EQ(AutoDepth(ifJPEG, c.source), c.jpeg) << c.source;
        EXPECT_EQ(AutoDepth(ifPNG, c.source), c.png) << c.source;
        EXPECT_EQ(AutoDepth(ifPCX, c.source), c.pcx) << c.source;
        EXPECT_EQ(AutoDepth(ifTIFF, c.source), c.tiff) << c.source;
    }
    // Formats that are not written keep the source depth.
    EXPECT_EQ(AutoDepth(ifTGA, 24), 24);
    EXPECT_EQ(AutoDepth(ifUnknown, 7), 7);
    EXPECT_EQ(AutoDepth(ifPCD, 0), 0);
}

TEST(CodecTables, ScreenDepthCountsSixteenAndDeepDisplaysAsTrueColour)
{
    // 15 is kept as it is, while 16 and everything deeper in the list count as 24.
    const std::pair<int, int> cases[] = {{1, 1},   {4, 4},   {8, 8},   {15, 15},
                                         {16, 24}, {24, 24}, {30, 24}, {32, 24}};
    for (const auto& [raw, depth] : cases)
        EXPECT_EQ(ScreenDepthOfRaw(raw), depth) << raw;
    // The next line dereferences the screen, so a missing one must end the test here.
    ASSERT_NE(QGuiApplication::primaryScreen(), nullptr);
    EXPECT_EQ(ScreenDepth(), ScreenDepthOfRaw(QGuiApplication::primaryScreen()->depth()));
}

TEST(CodecTables, TIFFCompressionTags)
{
    // These numbers are stored in TIFF files, so they must not follow a reordering of the
    // enumerators.
    EXPECT_EQ(TIFFCompressionTag(coNone), 1);
    EXPECT_EQ(TIFFCompressionTag(coCCITT), 2);
    EXPECT_EQ(TIFFCompressionTag(coFaxCCITT3), 3);
    EXPECT_EQ(TIFFCompressionTag(coFaxCCITT4), 4);
    EXPECT_EQ(TIFFCompressionTag(coLZW), 5);
    EXPECT_EQ(TIFFCompressionTag(coPackBits), 32773);
}

TEST(CodecErrors, TextsOfStatuses)
{
    // Status 1 is success and has no text; 0 and codes the library does not know share one general
    // message.
    EXPECT_EQ(CodecErrorText(1), QString());
    EXPECT_EQ(CodecErrorText(12345), "Reading bad image");
    EXPECT_EQ(CodecErrorText(0), "Reading bad image");
    const int damaged = int(codeclib::ErrorCode::BadData);
    const QString text = CodecErrorText(damaged);
    // A code the library knows must pass its own text through, distinct from the general message.
    EXPECT_EQ(text, QString::fromUtf8(codeclib::errorText(damaged)));
    EXPECT_FALSE(text.isEmpty());
    EXPECT_NE(text, "Reading bad image");
}

TEST(CodecErrors, LongLibraryTextsAreCutToNinetyNineCharacters)
{
    const std::string longText(150, 'x');
    // 150 characters are cut to 99, while a text of exactly 99 stays whole. Without a text the
    // general message steps in.
    EXPECT_EQ(CodecErrorTextFrom(-6, longText.c_str()), QString(99, QLatin1Char('x')));
    EXPECT_EQ(CodecErrorTextFrom(-6, std::string(99, 'y').c_str()), QString(99, QLatin1Char('y')));
    EXPECT_EQ(CodecErrorTextFrom(-6, nullptr), "Reading bad image");
    // The success status wins over a text that is passed along with it.
    EXPECT_EQ(CodecErrorTextFrom(1, "not an error"), QString());
    // Characters, not bytes: a cut never splits a UTF-8 sequence.
    EXPECT_EQ(CodecErrorTextFrom(-6, std::string(120, 'a').append("\xc3\xa9").c_str()).size(), 99);
}

TEST(CodecErrors, ExceptionCarriesItsMessage)
{
    try {
        // Caught by its base class to prove that a general handler sees it; the cast then gets
        // back to Message(), where the accented letter must have survived.
        throw ECrException(QStringLiteral("Bild \u00e9 kaputt"));
    } catch (const std::exception& error) {
        const auto* codecError = dynamic_cast<const ECrException*>(&error);
        ASSERT_NE(codecError, nullptr);
        EXPECT_EQ(codecError->Message(), QStringLiteral("Bild \u00e9 kaputt"));
    }
}

TEST_F(CodecFiles, FileInformationOfEveryWrittenFormat)
{
    struct Case {
        TCrImageFormat format;
        TCrDepthChoice choice;
        const char* name;
        int bits;
    };
    // The last column is the depth the file reports, not the one asked for: a JPEG written with
    // dcBlackWhite, which means 1 bit, reads back as 8.
    const Case cases[] = {
        {ifBMP, dcTrueColor, "BMP", 24},   {ifBMP, dc16Colors, "BMP", 4},
        {ifGIF, dc256Colors, "GIF", 8},    {ifJPEG, dcTrueColor, "JPEG", 24},
        {ifJPEG, dcBlackWhite, "JPEG", 8}, {ifPNG, dcTrueColor, "PNG", 24},
        {ifPNG, dc256Colors, "PNG", 8},    {ifPCX, dcTrueColor, "PCX", 24},
        {ifPCX, dcBlackWhite, "PCX", 1},   {ifTIFF, dcTrueColor, "TIFF", 24},
        {ifTIFF, dcBlackWhite, "TIFF", 1},
    };
    const TBitmap image = gradient(40, 30);
    int n = 0;
    for (const Case& c : cases) {
        // The running number keeps two cases of one format from sharing a file: out0.bmp,
        // out1.bmp, out2.gif.
        const QString file =
            write(QStringLiteral("out%1.%2").arg(n++).arg(FormatExtension(c.format)), image,
                  c.format, c.choice);
        const Info info = infoOf(file);
        EXPECT_TRUE(info.ok) << c.name;
        EXPECT_EQ(info.format, c.format) << c.name;
        EXPECT_EQ(info.name, c.name);
        EXPECT_EQ(info.bits, c.bits) << c.name << " choice " << int(c.choice);
        EXPECT_FALSE(info.detail.isEmpty()) << c.name;
        // The two short queries must agree with the full file information.
        EXPECT_EQ(FileFormat(file), c.format);
        EXPECT_EQ(FileDepth(file), c.bits);
    }
}

TEST_F(CodecFiles, FileInformationOfTheReadOnlyFormats)
{
    // The pictures come from the seed folder, since the bridge does not write these formats.
    const std::pair<const char*, TCrImageFormat> cases[] = {
        {"tga/rgb24.tga", ifTGA}, {"eps/drawn.eps", ifEPS}, {"pcd/flat.pcd", ifPCD}};
    for (const auto& [file, format] : cases) {
        const Info info = infoOf(seed(file));
        EXPECT_TRUE(info.ok) << file;
        EXPECT_EQ(info.format, format) << file;
        // Here the name is the extension in capitals, as in TGA; that does not hold for JPEG,
        // whose extension is jpg.
        EXPECT_EQ(info.name, FormatExtension(format).toUpper());
        EXPECT_GT(info.bits, 0) << file;
    }
}

TEST_F(CodecFiles, FailedFileInformationSetsOnlyTheFormat)
{
    QFile text(path("notes.bmp"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("these are not the pixels you are looking for\n");
    text.close();
    // One file does not exist, the other has a picture's extension but holds plain text. Both must
    // end the same way.
    for (const QString& file : {path("missing.png"), text.fileName()}) {
        const Info info = infoOf(file);
        EXPECT_FALSE(info.ok);
        EXPECT_EQ(info.format, ifUnknown);
        EXPECT_EQ(info.name, "unset");
        EXPECT_EQ(info.detail, "unset");
        EXPECT_EQ(info.bits, -1);
        EXPECT_EQ(FileFormat(file), ifUnknown);
        // A depth of 0 is how FileDepth reports failure.
        EXPECT_EQ(FileDepth(file), 0);
    }
}

TEST_F(CodecFiles, ReadImageChoosesTheReaderByContent)
{
    const TBitmap image = gradient(40, 30);
    const QString jpeg = write(QStringLiteral("photo.jpg"), image, ifJPEG, dcTrueColor);
    const QString lying = path("photo.bmp");
    // Renaming after the write leaves JPEG bytes under a BMP name, so a reader chosen by extension
    // would fail.
    ASSERT_TRUE(QFile::rename(jpeg, lying));
    const QString png = write(QStringLiteral("picture.png"), image, ifPNG, dcTrueColor);
    const QString pngAsGif = path("picture.gif");
    ASSERT_TRUE(QFile::rename(png, pngAsGif));

    for (const QString& file : {lying, pngAsGif}) {
        TBitmap target;
        QString error = QStringLiteral("unset");
        // The screen depth is passed in as 24, which keeps the result independent of the display
        // the test runs on.
        ASSERT_TRUE(ReadImageForScreen(file, 24, target, true, error)) << error.toStdString();
        EXPECT_EQ(error, QString());
        ASSERT_NE(target.Handle(), nullptr);
        EXPECT_EQ(target.Width(), 40);
        EXPECT_EQ(target.Height(), 30);
        EXPECT_EQ(BitmapDepth(target.Handle()), 24);
        EXPECT_EQ(target.Palette(), nullptr);
    }
    EXPECT_EQ(FileFormat(lying), ifJPEG);
    EXPECT_EQ(FileFormat(pngAsGif), ifPNG);
}

TEST_F(CodecFiles, ReadImageTakesTheSmallerOfScreenAndFileDepth)
{
    const QString colour =
        write(QStringLiteral("colour.png"), gradient(40, 30), ifPNG, dcTrueColor);
    const QString mono = write(QStringLiteral("mono.bmp"), stripes(40, 30), ifBMP, dcBlackWhite);
    struct Case {
        QString file;
        int screen;
        int bits;
    };
    // The smaller number wins: the 24-bit file gives 8 bits on a screen of 8, and the 1-bit file
    // stays at 1 even on a screen of 24.
    const Case cases[] = {
        {colour, 24, 24}, {colour, 8, 8}, {colour, 4, 4}, {mono, 24, 1}, {mono, 8, 1}};
    for (const Case& c : cases) {
        TBitmap target;
        QString error;
        ASSERT_TRUE(ReadImageForScreen(c.file, c.screen, target, true, error))
            << error.toStdString();
        EXPECT_EQ(BitmapDepth(target.Handle()), c.bits) << c.file.toStdString() << " " << c.screen;
        // An indexed picture travels with its colour table as the palette.
        EXPECT_EQ(target.Palette() != nullptr, c.bits <= 8);
        // True colour results carry no palette, so there is nothing to compare for them.
        if (target.Palette()) {
            EXPECT_EQ(target.Palette()->entries(), target.Handle()->colorTable());
        }
    }
    TBitmap onScreen;
    QString error;
    // ReadImage takes the depth of the actual display, so the expected value has to be worked out
    // from ScreenDepth().
    ASSERT_TRUE(ReadImage(colour, onScreen, true, error));
    EXPECT_EQ(BitmapDepth(onScreen.Handle()), std::min(ScreenDepth(), 24));
}

TEST_F(CodecFiles, FailedReadLeavesTheTargetAsItWas)
{
    QFile text(path("readme.jpg"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("plain text");
    text.close();
    const QString good = write(QStringLiteral("good.jpg"), gradient(64, 48), ifJPEG, dcTrueColor);
    QFile whole(good);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    QFile cut(path("cut.jpg"));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    // Only the first third is kept: the file still begins as a JPEG but ends too early.
    cut.write(whole.read(whole.size() / 3));
    cut.close();

    const TBitmap before = gradient(5, 5);
    struct Case {
        QString file;
        QString error;
    };
    // An empty expected text means that any non-empty message will do; the cut file's text is left
    // open that way.
    const Case cases[] = {{text.fileName(), CodecErrorText(0)},
                          {path("missing.png"), CodecErrorText(0)},
                          {cut.fileName(), QString()}};
    for (const Case& c : cases) {
        TBitmap target;
        // share instead of an assignment, because a copy would have its own pixels and the handle
        // comparison below would fail from the start.
        share(target, before);
        QString error;
        EXPECT_FALSE(ReadImage(c.file, target, true, error)) << c.file.toStdString();
        EXPECT_EQ(target.Handle(), before.Handle());
        EXPECT_EQ(target.Palette(), before.Palette());
        EXPECT_FALSE(error.isEmpty());
        if (!c.error.isEmpty()) {
            EXPECT_EQ(error, c.error);
        }
    }
}

TEST_F(CodecFiles, TIFFWriterGetsTheCompressionTag)
{
    const std::pair<TCrTIFFCompression, int> cases[] = {
        {coNone, COMPRESSION_NONE}, {coLZW, COMPRESSION_LZW}, {coPackBits, COMPRESSION_PACKBITS}};
    for (const auto& [compression, tag] : cases) {
        const QString file = write(QStringLiteral("c%1.tif").arg(tag), gradient(20, 10), ifTIFF,
                                   dcTrueColor, compression);
        // Read through libtiff directly, so the check covers what is in the file and not what the
        // bridge says about it.
        TIFF* tiff = TIFFOpen(file.toUtf8().constData(), "r");
        ASSERT_NE(tiff, nullptr);
        // TIFFGetField writes through an untyped variable argument, so the variable must have the
        // tag's exact 16-bit type.
        std::uint16_t written = 0;
        EXPECT_EQ(TIFFGetField(tiff, TIFFTAG_COMPRESSION, &written), 1);
        EXPECT_EQ(written, tag);
        TIFFClose(tiff);
    }
    // CCITT fax compression works on two-level pictures only, hence the 1-bit stripes.
    const QString fax =
        write(QStringLiteral("fax.tif"), stripes(20, 10), ifTIFF, dcBlackWhite, coFaxCCITT4);
    TIFF* tiff = TIFFOpen(fax.toUtf8().constData(), "r");
    ASSERT_NE(tiff, nullptr);
    std::uint16_t written = 0;
    TIFFGetField(tiff, TIFFTAG_COMPRESSION, &written);
    EXPECT_EQ(written, COMPRESSION_CCITTFAX4);
    TIFFClose(tiff);
}

TEST_F(CodecFiles, WriteImageAutomaticDepthFollowsTheSource)
{
    const TBitmap image = gradient(40, 30);
    QString error;
    // The automatic choice goes by the source depth passed in: 24 becomes 8 for GIF and stays 24
    // for PNG, and 1 becomes 4 for GIF, as in the AutoDepth table.
    ASSERT_TRUE(WriteImage(image, path("auto.gif"), ifGIF, dcAutomatic, 24, 80, 0, false, coLZW,
                           false, error));
    EXPECT_EQ(FileDepth(path("auto.gif")), 8);
    ASSERT_TRUE(WriteImage(image, path("auto.png"), ifPNG, dcAutomatic, 24, 80, 0, false, coLZW,
                           false, error));
    EXPECT_EQ(FileDepth(path("auto.png")), 24);
    ASSERT_TRUE(WriteImage(stripes(8, 8), path("auto1.gif"), ifGIF, dcAutomatic, 1, 80, 0, false,
                           coLZW, false, error));
    EXPECT_EQ(FileDepth(path("auto1.gif")), 4);
}

TEST_F(CodecFiles, WriteImageFailuresGiveTheirText)
{
    const TBitmap image = gradient(8, 8);
    struct Case {
        QString file;
        TCrImageFormat format;
        TCrDepthChoice choice;
        int source;
        QString expected;  // empty: any text
    };
    // Two formats that are refused, a folder that does not exist, and two ways to end at depth 0:
    // dcAutomatic with a source of 0, and dcNone.
    const Case cases[] = {
        {path("out.tga"), ifTGA, dcTrueColor, 24, CodecErrorText(0)},
        {path("out.ico"), ifICO, dcTrueColor, 24, CodecErrorText(0)},
        {path("no/such/folder/out.bmp"), ifBMP, dcTrueColor, 24, QString()},
        {path("unknown.png"), ifPNG, dcAutomatic, 0, QString()},
        {path("zero.bmp"), ifBMP, dcNone, 24, QString()},
    };
    for (const Case& c : cases) {
        QString error;
        EXPECT_FALSE(WriteImage(image, c.file, c.format, c.choice, c.source, 80, 0, false, coLZW,
                                false, error))
            << c.file.toStdString();
        EXPECT_FALSE(error.isEmpty());
        if (!c.expected.isEmpty()) {
            EXPECT_EQ(error, c.expected);
        }
        // A refused write must not leave even an empty file.
        EXPECT_FALSE(QFile::exists(c.file));
    }
    QString error;
    // A bitmap without a handle has its own status, so its text differs from the general one.
    EXPECT_FALSE(WriteImage(TBitmap(), path("empty.bmp"), ifBMP, dcTrueColor, 24, 80, 0, false,
                            coLZW, false, error));
    EXPECT_EQ(error, CodecErrorText(int(codeclib::ErrorCode::NoBitmap)));
}

TEST(CodecTransforms, RotateAndFlipAdoptTheNewPictures)
{
    const TBitmap original = gradient(3, 2);
    // Stays valid while rotated changes, because original keeps its handle and the transform gives
    // rotated a new picture instead of turning the shared pixels in place.
    const image::Bitmap& before = *original.Handle();
    TBitmap rotated;
    share(rotated, original);
    ASSERT_TRUE(RotateBitmap90(rotated, 24));
    ASSERT_NE(rotated.Handle(), original.Handle());
    EXPECT_EQ(rotated.Width(), 2);
    EXPECT_EQ(rotated.Height(), 3);
    // Clockwise: the bottom-left corner comes to the top-left.
    EXPECT_EQ(rotated.Handle()->pixel(0, 0), before.pixel(0, 1));
    // Source (x, y) lands at (height - 1 - y, x), so with a height of 2 the corner (2, 0) goes to
    // (1, 2).
    EXPECT_EQ(rotated.Handle()->pixel(1, 2), before.pixel(2, 0));

    // A second quarter turn must equal one half turn, which the loop checks pixel by pixel.
    ASSERT_TRUE(RotateBitmap90(rotated, 24));
    TBitmap halfTurn(original);
    ASSERT_TRUE(RotateBitmap180(halfTurn, 24));
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            EXPECT_EQ(rotated.Handle()->pixel(x, y), halfTurn.Handle()->pixel(x, y));
            // A half turn reverses both axes: in a 3 by 2 picture (0, 0) receives the old (2, 1).
            EXPECT_EQ(halfTurn.Handle()->pixel(x, y), before.pixel(2 - x, 1 - y));
        }
    }

    TBitmap flipped(original);
    // Two flips cancel out whichever axis is mirrored, so every pixel must be back in its place.
    ASSERT_TRUE(FlipBitmap(flipped, 24));
    ASSERT_TRUE(FlipBitmap(flipped, 24));
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(flipped.Handle()->pixel(x, y), before.pixel(x, y));
    }
}

TEST(CodecTransforms, FailedTransformLeavesTheImage)
{
    // Without a picture the call fails, and the handle stays null.
    TBitmap empty;
    EXPECT_FALSE(RotateBitmap90(empty, 24));
    EXPECT_EQ(empty.Handle(), nullptr);
    const TBitmap original = gradient(3, 2);
    TBitmap image;
    share(image, original);
    // The picture has 24 bits, so a call that says 16 is refused and the very same handle remains.
    EXPECT_FALSE(FlipBitmap(image, 16));
    EXPECT_EQ(image.Handle(), original.Handle());
}

TEST_F(CodecFiles, BitmapObjectAdoptsWhatSucceeds)
{
    TBitmap bitmap;
    int changes = 0;
    bitmap.OnChange = [&](TGraphic&) { ++changes; };
    const QString gif = write(QStringLiteral("pal.gif"), gradient(12, 9), ifGIF, dc256Colors);

    QString error;
    ASSERT_TRUE(ReadImage(gif, bitmap, true, error)) << error.toStdString();
    ASSERT_NE(bitmap.Handle(), nullptr);
    EXPECT_EQ(bitmap.Width(), 12);
    EXPECT_EQ(BitmapDepth(bitmap.Handle()), 8);
    // Any number above zero passes, so a read may notify more than once.
    EXPECT_GT(changes, 0);

    // Holding both pointers keeps the old objects alive, so equal addresses below really mean the
    // same objects and not new ones at a reused address.
    const image::SharedBitmap loaded = bitmap.Handle();
    const image::SharedPalette palette = bitmap.Palette();
    // Cleared so that the count covers the failing read alone.
    changes = 0;
    EXPECT_FALSE(ReadImage(path("missing.png"), bitmap, true, error));
    EXPECT_EQ(error, CodecErrorText(0));
    EXPECT_EQ(bitmap.Handle(), loaded);
    EXPECT_EQ(bitmap.Palette(), palette);
    EXPECT_EQ(changes, 0);

    // The quarter turn swaps 12 by 9 into 9 by 12; the half turn and the flip after it keep that
    // size. The 8 matches the depth of the loaded GIF.
    ASSERT_TRUE(RotateBitmap90(bitmap, 8));
    EXPECT_EQ(bitmap.Width(), 9);
    EXPECT_EQ(bitmap.Height(), 12);
    EXPECT_GT(changes, 0);
    ASSERT_TRUE(RotateBitmap180(bitmap, 8));
    ASSERT_TRUE(FlipBitmap(bitmap, 8));
    EXPECT_EQ(bitmap.Width(), 9);

    ASSERT_TRUE(WriteImage(bitmap, path("back.png"), ifPNG, dcAutomatic, 8, 80, 0, false, coLZW,
                           false, error))
        << error.toStdString();
    const Info info = infoOf(path("back.png"));
    EXPECT_EQ(info.format, ifPNG);
    EXPECT_EQ(info.bits, 8);

    TBitmap empty;
    changes = 0;
    empty.OnChange = [&](TGraphic&) { ++changes; };
    // A failed transform must be silent as well: no handle appears and no change is announced.
    EXPECT_FALSE(FlipBitmap(empty, 24));
    EXPECT_EQ(empty.Handle(), nullptr);
    EXPECT_EQ(changes, 0);
}

TEST_F(CodecFiles, TheBytesServeRecognitionInformationAndDecodingWithoutAFile)
{
    // The name says BMP but the format argument says JPEG, and the argument decides what is
    // written.
    const QByteArray jpeg =
        contentsOf(write(QStringLiteral("photo.bmp"), gradient(40, 30), ifJPEG, dcTrueColor));
    TCrImageFormat format = ifUnknown;
    QString name;
    QString detail;
    int bits = 0;
    ASSERT_TRUE(GetImageFileInfo(bytesOf(jpeg), format, name, detail, bits));
    EXPECT_EQ(format, ifJPEG);
    EXPECT_EQ(name, "JPEG");
    EXPECT_EQ(detail, "Baseline");
    EXPECT_EQ(bits, 24);
    EXPECT_EQ(FileFormat(bytesOf(jpeg)), ifJPEG);
    EXPECT_EQ(FileDepth(bytesOf(jpeg)), 24);
    TBitmap target;
    QString error;
    // The limit by screen depth holds for bytes too: 24-bit data comes out at 8.
    ASSERT_TRUE(ReadImageForScreen(bytesOf(jpeg), 8, target, true, error)) << error.toStdString();
    EXPECT_EQ(BitmapDepth(target.Handle()), 8);

    const QByteArray text("no picture at all");
    EXPECT_FALSE(GetImageFileInfo(bytesOf(text), format, name, detail, bits, error));
    EXPECT_EQ(format, ifUnknown);
    // The same bytes give different texts: the file information names the unknown format, while
    // ReadImage below gives the general message of status 0.
    EXPECT_EQ(error, CodecErrorText(int(codeclib::ErrorCode::UnknownFormat)));
    EXPECT_FALSE(ReadImage(bytesOf(text), target, true, error));
    EXPECT_EQ(error, CodecErrorText(0));
}

// A load opens its file once: the file information and the decode share one mapping (the
// library once read a JPEG four times per load).
TEST_F(CodecFiles, AFileIsOpenedOncePerReadAndPerFileInformation)
{
    // Both files are written before a counter exists, so these opens are not counted.
    const QString jpeg = write(QStringLiteral("photo.jpg"), gradient(64, 48), ifJPEG, dcTrueColor);
    const QString tiff = write(QStringLiteral("pages.tif"), gradient(16, 8), ifTIFF, dcTrueColor);
    {
        OpenCounter counter(jpeg);
        ASSERT_TRUE(counter.watching());
        TBitmap target;
        QString error;
        ASSERT_TRUE(ReadImage(jpeg, target, true, error)) << error.toStdString();
        EXPECT_EQ(counter.opens(), 1);
        TCrImageFormat format = ifUnknown;
        QString name;
        QString detail;
        int bits = 0;
        ASSERT_TRUE(GetImageFileInfo(jpeg, format, name, detail, bits));
        // The total runs on from the read above, so 2 means one further open.
        EXPECT_EQ(counter.opens(), 2);
    }
    // Appending a page reads the old file once and writes the new one beside it.
    OpenCounter counter(tiff);
    ASSERT_TRUE(counter.watching());
    QString error;
    ASSERT_TRUE(
        WriteImage(gradient(5, 5), tiff, ifTIFF, dcTrueColor, 24, 80, 0, false, coLZW, true, error))
        << error.toStdString();
    // The watch belongs to the old file itself and not to its name, so opening the new file
    // written beside it does not count.
    EXPECT_EQ(counter.opens(), 1);
    TIFF* pages = TIFFOpen(tiff.toUtf8().constData(), "r");
    ASSERT_NE(pages, nullptr);
    // Each page is one TIFF directory: the old page and the appended one.
    EXPECT_EQ(TIFFNumberOfDirectories(pages), 2);
    TIFFClose(pages);
}

TEST_F(CodecFiles, AFailedWriteLeavesTheOldFileWhole)
{
    const QString file = write(QStringLiteral("keep.tif"), gradient(10, 10), ifTIFF, dcTrueColor);
    const QByteArray before = contentsOf(file);
    QString error;
    // Three refusals, each aimed at the existing TIFF: no usable depth, then a JPEG with 200 where
    // other calls pass 80 or 90, then a two-level compression for a 24-bit page that is to be
    // appended.
    EXPECT_FALSE(
        WriteImage(gradient(10, 10), file, ifBMP, dcNone, 24, 80, 0, false, coLZW, false, error));
    EXPECT_FALSE(WriteImage(gradient(10, 10), file, ifJPEG, dcTrueColor, 24, 200, 0, false, coLZW,
                            false, error));
    EXPECT_FALSE(WriteImage(gradient(10, 10), file, ifTIFF, dcTrueColor, 24, 80, 0, false, coCCITT,
                            true, error));
    // Compared byte by byte after all three, so one damaging attempt is enough to fail.
    EXPECT_EQ(contentsOf(file), before);

    // Appending to a file that is no TIFF refuses it and leaves it as it was.
    QFile text(path("text.tif"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("hello\n");
    text.close();
    EXPECT_FALSE(WriteImage(gradient(3, 3), text.fileName(), ifTIFF, dcTrueColor, 24, 80, 0, false,
                            coLZW, true, error));
    EXPECT_EQ(error, CodecErrorText(int(codeclib::ErrorCode::BadData)));
    EXPECT_EQ(contentsOf(text.fileName()), "hello\n");
}

TEST_F(CodecFiles, AWriteReplacesTheFileWholeKeepingItsPermissionsAndLinks)
{
    const QString file = write(QStringLiteral("target.png"), gradient(4, 4), ifPNG, dcTrueColor);
    // Sets a known mode that the replaced file has to show again at the end.
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0640), 0);
    const QString link = path("link.png");
    ASSERT_TRUE(QFile::link(file, link));
    QString error;
    // Writes through the link, not to the file's own name.
    ASSERT_TRUE(
        WriteImage(gradient(9, 7), link, ifPNG, dcTrueColor, 24, 80, 0, false, coLZW, false, error))
        << error.toStdString();
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(FileDepth(file), 24);
    // Read by the file's own name: a width of 9 instead of 4 shows that the new picture reached
    // the link's target.
    TBitmap back;
    ASSERT_TRUE(ReadImage(file, back, false, error));
    EXPECT_EQ(back.Width(), 9);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
    // The mask drops the file type bits and keeps the permission bits.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    // Just the picture and the link may remain; a leftover temporary file would make it three.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::System).size(), 2);
}

TEST_F(CodecFiles, AWriteIntoAMissingFolderOrOverAFolderLeavesNothingBehind)
{
    QString error;
    EXPECT_FALSE(WriteImage(gradient(4, 4), path("no/such/folder/x.png"), ifPNG, dcTrueColor, 24,
                            80, 0, false, coLZW, false, error));
    EXPECT_FALSE(error.isEmpty());
    // The folder has something inside, so the check below can tell that it was neither replaced
    // nor emptied.
    ASSERT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral("a-folder/inside")));
    EXPECT_FALSE(WriteImage(gradient(4, 4), path("a-folder"), ifPNG, dcTrueColor, 24, 80, 0, false,
                            coLZW, false, error));
    EXPECT_TRUE(QFileInfo(path("a-folder/inside")).isDir());
    // Hidden and system entries are listed too, so a temporary file with a leading dot would show.
    // Only a-folder may be there, which also means that the first write did not create the missing
    // folders.
    EXPECT_EQ(QDir(dir_.path())
                  .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden)
                  .size(),
              1)
        << "a temporary file was left behind";
}
