// tessel-samples run as a black box into a fresh folder: every file it writes reads back with the
// format, depth and size it was written with.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

#include <gif_lib.h>

#include <cstring>

#include "document/Bitmap.h"
#include "document/CodecBridge.h"
#include "document/CursorFile.h"
#include "document/FileBytes.h"
#include "document/Icon.h"
#include "document/Metafile.h"

namespace {

// The starting value of -1 lies apart from the statuses 0, 1 and 2 that the tests expect.
struct SamplesRun {
    int exitCode = -1;
    QString err;
};

// Runs the generator to its end and gathers its result. The program is looked for below
// TESSELLA_BINARY_DIR, so the tests need that variable set. The wait is at most 300000 ms, five
// minutes, and a run that crashed is given as -1 instead of its exit code.
SamplesRun Samples(const QStringList& arguments)
{
    QProcess process;
    process.start(QString::fromLocal8Bit(qgetenv("TESSELLA_BINARY_DIR")) +
                      "/samples-generator/tessel-samples",
                  arguments);
    EXPECT_TRUE(process.waitForFinished(300000));
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardError())};
}

// A row serves two tests: its name belongs to the exact list of files, and its other fields are
// compared with what the readers report. A new sample therefore needs a row here or a name in
// OtherSamples.
struct CodecSample {
    const char* name;
    TCrImageFormat format;
    int bitsPerPixel;
    const char* detail;
    QSize size;
};

constexpr QSize Picture(640, 480);
// Has to agree with the 300x200 passed to --photo-size in SetUpTestSuite().
constexpr QSize Photo(300, 200);

const CodecSample CodecSamples[] = {
    {"bmp-1bit.bmp", ifBMP, 1, "none", Picture},
    {"bmp-4bit.bmp", ifBMP, 4, "none", Picture},
    {"bmp-8bit.bmp", ifBMP, 8, "none", Picture},
    {"bmp-24bit.bmp", ifBMP, 24, "none", Picture},
    {"gif-still.gif", ifGIF, 8, "none", Picture},
    {"gif-animated.gif", ifGIF, 8, "none", QSize(240, 160)},
    {"jpeg-colour.jpg", ifJPEG, 24, "Baseline", Picture},
    {"jpeg-grey.jpg", ifJPEG, 8, "Baseline", Picture},
    {"photo-300x200.jpg", ifJPEG, 24, "Baseline", Photo},
    {"png-24bit.png", ifPNG, 24, "none", Picture},
    {"png-8bit.png", ifPNG, 8, "none", Picture},
    {"png-interlaced.png", ifPNG, 24, "Interlaced", Picture},
    {"pcx-8bit.pcx", ifPCX, 8, "RLE", Picture},
    {"pcx-24bit.pcx", ifPCX, 24, "RLE", Picture},
    {"tiff-lzw.tif", ifTIFF, 24, "LZW", Picture},
    {"tiff-packbits.tif", ifTIFF, 8, "PackBits", Picture},
    {"tiff-fax.tif", ifTIFF, 1, "Fax CCITT4", Picture},
    {"targa.tga", ifTGA, 24, "none", Picture},
    {"postscript.eps", ifEPS, 24, "PostScript", QSize()},  // size as Ghostscript renders it
    {"photocd.pcd", ifPCD, 24, "Photo CD", QSize(768, 512)},
};
// Not read by the codec test; the icon, cursor and metafile tests below open these.
const char* const OtherSamples[] = {"icon.ico", "cursor.cur", "cursor-animated.ani", "metafile.emf",
                                    "metafile.wmf"};

class SamplesTest : public ::testing::Test {
protected:
    // The generator runs once for the whole suite, and the tests only read what it wrote, so they
    // do not depend on their order.
    static void SetUpTestSuite()
    {
        folder = new QTemporaryDir;
        ASSERT_TRUE(folder->isValid());
        const SamplesRun run = Samples({QStringLiteral("--quiet"), QStringLiteral("--photo-size"),
                                        QStringLiteral("300x200"), folder->path()});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    }
    static void TearDownTestSuite()
    {
        // Deleting the QTemporaryDir also removes the samples from disk.
        delete folder;
        folder = nullptr;
    }
    static QString PathOf(const char* name) { return QDir(folder->path()).filePath(name); }
    // A file that cannot be opened gives an empty array, so callers check the size before they
    // read at fixed offsets.
    static QByteArray BytesOf(const char* name)
    {
        QFile file(PathOf(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // PathOf() dereferences this, so it may be used only between suite set-up and tear-down.
    static QTemporaryDir* folder;
};
QTemporaryDir* SamplesTest::folder = nullptr;

TEST_F(SamplesTest, WritesExactlyTheListedFilesAndNoTemporaryOnes)
{
    QStringList expected;
    for (const CodecSample& sample : CodecSamples)
        expected << QString::fromLatin1(sample.name);
    for (const char* name : OtherSamples)
        expected << QString::fromLatin1(name);
    // Hidden files are listed too, so a temporary file with a leading dot would show up. Comparing
    // whole sorted lists catches missing files as well as extra ones.
    QStringList written = QDir(folder->path()).entryList(QDir::Files | QDir::Hidden);
    expected.sort();
    written.sort();
    EXPECT_EQ(written, expected);
}

TEST_F(SamplesTest, EveryCodecSampleReadsBackWithItsFormatDepthAndSize)
{
    for (const CodecSample& sample : CodecSamples) {
        SCOPED_TRACE(sample.name);
        TCrImageFormat format = ifUnknown;
        QString formatName, detail, errorText;
        int bits = 0;
        // The file is read twice: first for what it says about its format and depth, then for its
        // pixels, which give the size.
        ASSERT_TRUE(
            GetImageFileInfo(PathOf(sample.name), format, formatName, detail, bits, errorText))
            << errorText.toStdString();
        EXPECT_EQ(format, sample.format);
        EXPECT_EQ(bits, sample.bitsPerPixel);
        EXPECT_EQ(detail, QLatin1String(sample.detail));

        TBitmap image;
        ASSERT_TRUE(ReadImageForScreen(PathOf(sample.name), 24, image, false, errorText))
            << errorText.toStdString();
        ASSERT_TRUE(image.Handle());
        // A default QSize is invalid and marks a row whose size is not fixed, as for the EPS file;
        // that one only has to decode.
        if (sample.size.isValid()) {
            EXPECT_EQ(QSize(image.Width(), image.Height()), sample.size);
        }
    }
}

TEST_F(SamplesTest, AnimatedGifHasItsFramesAndLoopsForEver)
{
    int error = 0;
    GifFileType* gif =
        DGifOpenFileName(PathOf("gif-animated.gif").toLocal8Bit().constData(), &error);
    ASSERT_NE(gif, nullptr);
    // Opening reads only the header; the frame count and the saved images are complete only after
    // this call.
    ASSERT_EQ(DGifSlurp(gif), GIF_OK);
    EXPECT_EQ(gif->ImageCount, 24);
    bool loops = false;
    const SavedImage& first = gif->SavedImages[0];
    // The loop mark spans two neighbouring blocks: the 11-byte name NETSCAPE2.0, then three bytes
    // holding 1 and a 16-bit repeat count, where 0 means without end. The loop stops one short so
    // that a next block always exists.
    for (int i = 0; i + 1 < first.ExtensionBlockCount; ++i) {
        const ExtensionBlock& block = first.ExtensionBlocks[i];
        const ExtensionBlock& next = first.ExtensionBlocks[i + 1];
        loops |= block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
                 std::memcmp(block.Bytes, "NETSCAPE2.0", 11) == 0 && next.ByteCount == 3 &&
                 next.Bytes[0] == 1 && next.Bytes[1] == 0 && next.Bytes[2] == 0;
    }
    GraphicsControlBlock control{};
    EXPECT_EQ(DGifSavedExtensionToGCB(gif, 1, &control), GIF_OK);
    // GIF delays count hundredths of a second, so 6 is 60 ms. Index 1 is the second frame.
    EXPECT_EQ(control.DelayTime, 6);
    DGifCloseFile(gif, &error);
    EXPECT_TRUE(loops);
}

// The format is named rather than detected, and the same reader takes icons and cursors. A failed
// read returns a null image of size 0x0, so the callers' comparison with 32x32 fails.
QImage ReadIcon(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "ico");
    return reader.read();
}

// Reads at a byte offset without a bounds check; the caller has to know that offset + 2 lies
// within the bytes. LE32 likewise needs four.
quint16 LE16(const QByteArray& bytes, int offset)
{
    return qFromLittleEndian<quint16>(bytes.constData() + offset);
}
quint32 LE32(const QByteArray& bytes, int offset)
{
    return qFromLittleEndian<quint32>(bytes.constData() + offset);
}

TEST_F(SamplesTest, IconAndCursorAreIconFilesOfTheirTypes)
{
    const QByteArray icon = BytesOf("icon.ico");
    const QByteArray cursor = BytesOf("cursor.cur");
    // 22 bytes are the 6-byte file header and one 16-byte directory entry, enough for the offsets
    // read below.
    ASSERT_GE(icon.size(), 22);
    ASSERT_GE(cursor.size(), 22);
    // The type field at offset 2 is 1 for an icon and 2 for a cursor. The fields at 10 and 12,
    // inside the first entry, hold the hot spot in a cursor only.
    EXPECT_EQ(LE16(icon, 2), 1);
    EXPECT_EQ(LE16(cursor, 2), 2);
    EXPECT_EQ(LE16(cursor, 10), 2) << "hot spot x";
    EXPECT_EQ(LE16(cursor, 12), 2) << "hot spot y";
    EXPECT_EQ(ReadIcon(icon).size(), QSize(32, 32));
    EXPECT_EQ(ReadIcon(cursor).size(), QSize(32, 32));
}

TEST_F(SamplesTest, AnimatedCursorIsARiffOfCursorFrames)
{
    const QByteArray ani = BytesOf("cursor-animated.ani");
    // 12 bytes of RIFF header, then the anih chunk: 8 bytes of tag and length and 36 of data, 44
    // together.
    ASSERT_GE(ani.size(), 12 + 44);
    EXPECT_EQ(ani.left(4), "RIFF");
    // The length in a RIFF header leaves out the tag and the length field itself, hence the 8.
    EXPECT_EQ(LE32(ani, 4), static_cast<quint32>(ani.size() - 8));
    EXPECT_EQ(ani.mid(8, 4), "ACON");
    EXPECT_EQ(ani.mid(12, 4), "anih");
    EXPECT_EQ(LE32(ani, 16), 36u);
    // The frame count is the second field of the anih data: 12 + 8 + 4 = 24.
    const quint32 frames = LE32(ani, 24);
    EXPECT_EQ(frames, 8u);

    // Offset 56, the first byte after the anih chunk, where the list of frames must begin.
    int at = 12 + 8 + 36;
    ASSERT_EQ(ani.mid(at, 4), "LIST");
    ASSERT_EQ(ani.mid(at + 8, 4), "fram");
    // Steps over the list's tag, length and type to the first frame at 68.
    at += 12;
    quint32 seen = 0;
    // Goes on while a chunk header of 8 bytes still fits. Each chunk up to the end of the file
    // must be a frame, so anything after the list would fail too.
    while (at + 8 <= ani.size()) {
        ASSERT_EQ(ani.mid(at, 4), "icon");
        const quint32 size = LE32(ani, at + 4);
        const QByteArray frame = ani.mid(at + 8, static_cast<qsizetype>(size));
        EXPECT_EQ(LE16(frame, 2), 2) << "each frame is a cursor";
        EXPECT_EQ(ReadIcon(frame).size(), QSize(32, 32));
        // RIFF chunks are padded to an even length that their size field does not count: a size of
        // 5 moves on by 8 + 5 + 1 = 14.
        at += 8 + static_cast<int>(size + size % 2);
        ++seen;
    }
    EXPECT_EQ(seen, frames);
}

TEST_F(SamplesTest, ProgramsOwnIconAndCursorReadersTakeThem)
{
    TIcon icon;
    ASSERT_NO_THROW(icon.LoadFromFile(PathOf("icon.ico")));
    EXPECT_EQ(QSize(icon.Width(), icon.Height()), QSize(32, 32));
    for (const char* name : {"cursor.cur", "cursor-animated.ani"}) {
        SCOPED_TRACE(name);
        document::IconImage cursor;
        // One call takes both the plain and the animated file and gives a single image to check.
        ASSERT_NO_THROW(cursor = document::readCursorBytes(document::readFileBytes(PathOf(name))));
        EXPECT_EQ(QSize(cursor.width(), cursor.height()), QSize(32, 32));
        EXPECT_EQ(cursor.HotSpot, QPoint(2, 2));
        EXPECT_EQ(qAlpha(cursor.Opaque.pixel(2, 2)), 255) << "the arrow's tip is at the hot spot";
    }
}

TEST_F(SamplesTest, MetafilesPlayTheSameDrawing)
{
    // Both formats have to play to the same colours; Enhanced() tells which of the two was loaded.
    for (const auto& [name, enhanced] :
         {std::pair{"metafile.emf", true}, {"metafile.wmf", false}}) {
        SCOPED_TRACE(name);
        TMetafile metafile;
        ASSERT_NO_THROW(metafile.LoadFromFile(PathOf(name)));
        EXPECT_EQ(metafile.Enhanced(), enhanced);
        ASSERT_EQ(QSize(metafile.Width(), metafile.Height()), QSize(640, 480));
        // As large as the metafile, so the points checked below are also positions in the drawing.
        QImage played(640, 480, QImage::Format_RGB32);
        // None of the expected colours is black, so a part left unpainted fails.
        played.fill(Qt::black);
        {
            // The painter is destroyed before the pixels are read, which ends painting on the
            // image.
            QPainter painter(&played);
            metafile.Draw(painter, played.rect());
        }
        EXPECT_EQ(played.pixelColor(520, 90), QColor(255, 210, 60)) << "the sun";
        EXPECT_EQ(played.pixelColor(20, 20), QColor(170, 210, 240)) << "the sky";
        EXPECT_EQ(played.pixelColor(20, 460), QColor(90, 170, 80)) << "the meadow";
    }
}

TEST(SamplesCommandLine, WrongArgumentsAreRefusedWithUsageStatus)
{
    QTemporaryDir folder;
    // Status 2 stands for wrong usage: no folder here, and two folders in the next call.
    EXPECT_EQ(Samples({}).exitCode, 2);
    EXPECT_EQ(Samples({folder.path(), folder.path()}).exitCode, 2);
    // In turn: a width of zero, no height, no width, a negative height and a width of six digits.
    for (const char* size : {"0x10", "10", "x10", "10x-1", "123456x2"})
        EXPECT_EQ(
            Samples({QStringLiteral("--photo-size"), QLatin1String(size), folder.path()}).exitCode,
            2)
            << size;
    // A refused size must be noticed before anything is written to the folder.
    EXPECT_TRUE(QDir(folder.path()).isEmpty());
}

TEST(SamplesCommandLine, FolderThatCannotBeMadeFailsWithAMessage)
{
    QTemporaryDir folder;
    // A plain file stands where the parent folder would have to be, so file/samples cannot be made
    // whatever the user's permissions.
    QFile blocker(folder.filePath("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const SamplesRun run = Samples({folder.filePath("file/samples")});
    // The arguments are well formed here, so the status is 1 and not the 2 of wrong usage.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("cannot create"))) << run.err.toStdString();
}

}  // namespace
