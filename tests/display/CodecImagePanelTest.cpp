// The codec-backed image panel: loading by extension into the picture and the file information,
// the guarded load, the hourglass, saving what is shown, and the colour texts.

#include "display/CodecImagePanel.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <optional>

#include "tests/support/IconWriter.h"
#include "tests/support/PictureFiles.h"

namespace {

using namespace crtest;

constexpr TColor PanelColor = 0x00302010;
const QRgb PanelRgb = qRgb(0x10, 0x20, 0x30);
const QRgb Red = qRgb(255, 0, 0);
const QRgb Blue = qRgb(0, 0, 255);

// Notes the override cursor each time the picture changes, that is, during a load.
class ObservedPanel : public TCrImagePanel {
public:
    std::optional<Qt::CursorShape> CursorDuringLoad;
    bool Changed = false;

protected:
    void PictureChanged() override
    {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        CursorDuringLoad = cursor ? std::optional(cursor->shape()) : std::nullopt;
        Changed = true;
        TCrImagePanel::PictureChanged();
    }
};

class CrPanel : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        panel.SetColor(PanelColor);
        panel.resize(200, 150);
        panel.show();
    }

    QString path(const QString& name) const { return dir.filePath(name); }

    QString writtenPng(const QString& name, int width = 100, int height = 50) const
    {
        writeQtImage(path(name), width, height, "PNG");
        return path(name);
    }

    QTemporaryDir dir;
    ObservedPanel panel;
    TImageFileInfo info;
};

TEST_F(CrPanel, StartsWithTheWriterDefaults)
{
    EXPECT_TRUE(panel.Dither());
    EXPECT_EQ(panel.JPEGQuality(), 80);
    EXPECT_EQ(panel.JPEGSmooth(), 0);
    EXPECT_FALSE(panel.PNGInterlaced());
    EXPECT_EQ(panel.TIFFCompression(), coLZW);
    EXPECT_FALSE(panel.TIFFAppend());
}

struct LoadCase {
    const char* Name;
    void (*Write)(const QString& path);
    TCrImageFormat Format;
    const char* FormatName;
    TGraphicKind Kind;
    int Width;
};

void writeJpeg(const QString& path) { writeQtImage(path, 64, 48, "JPEG"); }
void writePng(const QString& path) { writeQtImage(path, 64, 48, "PNG"); }
void writeIconFile(const QString& path) { writeIcon(path); }

TEST_F(CrPanel, LoadsEachKindByItsExtension)
{
    const LoadCase cases[] = {
        // The upper-case extension is not in the table: the codec reads it by content.
        {"photo.JPEG", writeJpeg, ifJPEG, "JPEG", gkBitmap, 64},
        {"plain.png", writePng, ifPNG, "PNG", gkBitmap, 64},
        {"no_extension", writePng, ifPNG, "PNG", gkBitmap, 64},
        {"anim.gif", writeThreeFrameGif, ifGIF, "GIF", gkGIFImage, 8},
        {"icon.ico", writeIconFile, ifICO, "ICO", gkIcon, 32},
        {"drawing.wmf", writeWmf, ifWMF, "WMF", gkMetafile, 96},
        {"pointer.cur", writeCursor, ifCUR, "CUR", gkBitmap, 32},
        {"busy.ani", writeAnimatedCursor, ifANI, "ANI", gkBitmap, 24},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString name = path(QString::fromLatin1(c.Name));
        c.Write(name);
        ASSERT_TRUE(LoadImageFile(panel, name, info));
        EXPECT_EQ(info.FileName, name);
        EXPECT_EQ(info.Format, c.Format);
        EXPECT_EQ(info.FormatName, QString::fromLatin1(c.FormatName));
        EXPECT_TRUE(panel.Picture()->Holds(c.Kind));
        EXPECT_EQ(panel.Picture()->Width(), c.Width);
    }
}

TEST_F(CrPanel, IconsMetafilesAndCursorsReport24BitsAndNoDetail)
{
    writeIcon(path("a.ico"));
    ASSERT_TRUE(LoadImageFile(panel, path("a.ico"), info));
    EXPECT_EQ(info.Format, ifICO);
    EXPECT_EQ(info.BitsPerPixel, 24);
    EXPECT_EQ(info.FormatName, QStringLiteral("ICO"));
    EXPECT_TRUE(info.DetailText.isEmpty());
}

TEST_F(CrPanel, GifAndCodecFilesTakeTheirFactsFromTheFileInformation)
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
        ASSERT_TRUE(LoadImageFile(panel, name, info));
        EXPECT_EQ(info.Format, format);
        EXPECT_EQ(info.FormatName, formatName);
        EXPECT_EQ(info.BitsPerPixel, bits);
        EXPECT_EQ(info.DetailText, detail);
    }
}

TEST_F(CrPanel, DamagedFilesGiveAFailedLoadNamingTheFile)
{
    const QString good = writtenPng("good.png");
    for (const char* extension : {"gif", "ico", "wmf", "emf", "cur", "ani", "jpg", "bmp", "tif"}) {
        SCOPED_TRACE(extension);
        ASSERT_TRUE(LoadImageFile(panel, good, info));
        const QString name = path(QStringLiteral("damaged.") + QLatin1String(extension));
        writeFile(name, QByteArray("this is not a picture at all, just words").repeated(4));
        QString error;
        EXPECT_FALSE(LoadImageFile(panel, name, info, error));
        EXPECT_TRUE(info.IsEmpty());
        EXPECT_EQ(info.FileName, name);
        EXPECT_FALSE(error.isEmpty());
        if (QByteArray(extension) == "cur" || QByteArray(extension) == "ani") {
            EXPECT_EQ(error, QStringLiteral("Error loading cursor!"));
        }
        // Platform loaders leave the picture; a failed codec read leaves the bitmap it held.
        EXPECT_EQ(panel.Picture()->Width(), 100);
    }
}

TEST_F(CrPanel, MissingFilesAreRefusedWithoutTouchingPictureOrInformation)
{
    const QString good = writtenPng("good.png");
    ASSERT_TRUE(LoadImageFile(panel, good, info));
    for (const QString& name : {QString(), path("missing.png"), dir.path()}) {
        panel.Changed = false;
        QString error;
        EXPECT_FALSE(LoadImageFile(panel, name, info, error));
        EXPECT_EQ(error, QStringLiteral("File not found"));
        EXPECT_EQ(info.FileName, good);
        EXPECT_EQ(info.Format, ifPNG);
        EXPECT_FALSE(panel.Changed);
        EXPECT_EQ(panel.Picture()->Width(), 100);
    }
}

TEST_F(CrPanel, TheHourglassShowsOnlyForFilesAbove30000Bytes)
{
    writeIcon(path("small.ico"), 30000);
    writeIcon(path("large.ico"), 30001);
    ASSERT_EQ(QFile(path("small.ico")).size(), 30000);
    ASSERT_TRUE(LoadImageFile(panel, path("small.ico"), info));
    EXPECT_TRUE(panel.Changed);
    EXPECT_FALSE(panel.CursorDuringLoad.has_value());
    ASSERT_TRUE(LoadImageFile(panel, path("large.ico"), info));
    EXPECT_EQ(panel.CursorDuringLoad, Qt::WaitCursor);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(CrPanel, TheHourglassGoesAlsoWhenALargeLoadFails)
{
    writeFile(path("large.jpg"), QByteArray(40000, 'x'));
    EXPECT_FALSE(LoadImageFile(panel, path("large.jpg"), info));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

QImage savedImage(TCrImagePanel& panel, const TImageFileInfo& info, const QString& name, int width,
                  int height)
{
    panel.SaveToFile(info, name, ifBMP, dcTrueColor, width, height);
    return QImage(name);
}

TEST_F(CrPanel, SavesAtItsOwnSizeOrStretched)
{
    ASSERT_TRUE(LoadImageFile(panel, writtenPng("source.png", 120, 80), info));
    const QImage own = savedImage(panel, info, path("own.bmp"), 0, 0);
    EXPECT_EQ(own.size(), QSize(120, 80));
    EXPECT_EQ(own.pixel(10, 10), Red);
    EXPECT_EQ(own.pixel(110, 70), Blue);
    const QImage stretched = savedImage(panel, info, path("small.bmp"), 50, 40);
    EXPECT_EQ(stretched.size(), QSize(50, 40));
    EXPECT_EQ(stretched.pixel(2, 2), Red);
    EXPECT_EQ(stretched.pixel(48, 38), Blue);
}

TEST_F(CrPanel, SavesAnIconAsShownOnThePanelColour)
{
    writeIcon(path("a.ico"));
    ASSERT_TRUE(LoadImageFile(panel, path("a.ico"), info));
    const QImage saved = savedImage(panel, info, path("icon.bmp"), 0, 0);
    EXPECT_EQ(saved.size(), QSize(32, 32));
    EXPECT_EQ(saved.pixel(4, 4), Red);
    EXPECT_EQ(saved.pixel(28, 4), PanelRgb);
}

TEST_F(CrPanel, SavesAMetafileAtTheSizeItIsShown)
{
    writeWmf(path("drawing.wmf"));
    ASSERT_TRUE(LoadImageFile(panel, path("drawing.wmf"), info));
    panel.SetStretch(true);
    const QImage saved = savedImage(panel, info, path("drawing.bmp"), 0, 0);
    EXPECT_EQ(saved.size(), panel.ImageRect().size());
    EXPECT_EQ(saved.size(), QSize(200, 150));
    EXPECT_EQ(saved.pixel(100, 75), Red);
}

TEST_F(CrPanel, SavesTheGifImagesOwnFrameWhateverThePanelShows)
{
    writeThreeFrameGif(path("anim.gif"));
    ASSERT_TRUE(LoadImageFile(panel, path("anim.gif"), info));
    panel.SetFrameIndex(2);
    ASSERT_EQ(panel.FrameIndex(), 2);
    EXPECT_EQ(savedImage(panel, info, path("frame.bmp"), 0, 0).pixel(1, 1), Red);
}

TEST_F(CrPanel, SavingAnEmptyPictureWritesNothing)
{
    panel.SaveToFile(info, path("nothing.bmp"), ifBMP, dcAutomatic, 0, 0);
    EXPECT_FALSE(QFile::exists(path("nothing.bmp")));
}

TEST_F(CrPanel, AFailedWriteRaisesTheCodecsText)
{
    ASSERT_TRUE(LoadImageFile(panel, writtenPng("source.png"), info));
    try {
        panel.SaveToFile(info, path("no/such/folder/out.bmp"), ifBMP, dcAutomatic, 0, 0);
        FAIL() << "no error raised";
    } catch (const ECrException& error) {
        EXPECT_FALSE(error.Message().isEmpty());
    }
}

TEST_F(CrPanel, CursorsAreDrawnOnThePanelColour)
{
    writeCursor(path("mono.cur"));
    panel.LoadCursorFile(path("mono.cur"));
    const TBitmap* bitmap = panel.Picture()->AsBitmap();
    ASSERT_NE(bitmap, nullptr);
    const QImage image = bitmap->Image();
    EXPECT_EQ(image.size(), QSize(32, 32));
    EXPECT_EQ(image.pixel(4, 4), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(28, 4), PanelRgb);
    // The inverting pixels show the panel colour inverted.
    EXPECT_EQ(image.pixel(28, 28), qRgb(0xff - 0x10, 0xff - 0x20, 0xff - 0x30));
}

TEST_F(CrPanel, AnUnreadableCursorRaisesAndKeepsThePicture)
{
    ASSERT_TRUE(LoadImageFile(panel, writtenPng("good.png"), info));
    writeFile(path("bad.cur"), monochromeCursorBytes().left(100));
    try {
        panel.LoadCursorFile(path("bad.cur"));
        FAIL() << "no error raised";
    } catch (const ECurException& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Error loading cursor!"));
    }
    EXPECT_EQ(panel.Picture()->Width(), 100);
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
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Width << "x" << c.Height << " at " << c.Percent);
        EXPECT_EQ(ConversionSize(c.Width, c.Height, c.Percent), c.Expected);
    }
}

}  // namespace
