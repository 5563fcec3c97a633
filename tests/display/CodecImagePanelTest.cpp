// The codec-backed image panel: its reader and writer options, the windows' guarded load into
// the document it shows, and saving what it shows on its colour, at its layout and frame.

#include "display/CodecImagePanel.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>

#include "tests/display/PanelFixtures.h"
#include "tests/support/IconWriter.h"
#include "tests/support/PictureFiles.h"

namespace {

using namespace crtest;

// TColor keeps red in the lowest byte, so 0x00302010 is red 0x10, green 0x20 and blue 0x30, the
// same colour as PanelRgb. The three values differ, so exchanged channels would show.
constexpr TColor PanelColor = 0x00302010;
const QRgb PanelRgb = qRgb(0x10, 0x20, 0x30);
const QRgb Red = qRgb(255, 0, 0);

// A visible panel of known size and colour. The info member plays the part of the window's own
// record, which is separate from the one the shown document keeps.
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

    // Goes through a true colour BMP, which loses nothing, so single pixels can be compared
    // exactly. The image is null if no readable file was written.
    QImage saved(const QString& name)
    {
        panel.SaveToFile(info, path(name), ifBMP, dcTrueColor, 0, 0);
        return QImage(path(name));
    }

    QTemporaryDir dir;
    TCrImagePanel panel;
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
    // Values out of range are brought to the nearest limit, not refused: 150 becomes 100 and -5
    // becomes 0.
    panel.SetJPEGQuality(150);
    panel.SetJPEGSmooth(-5);
    EXPECT_EQ(panel.JPEGQuality(), 100);
    EXPECT_EQ(panel.JPEGSmooth(), 0);
}

TEST_F(CrPanel, LoadsIntoItsDocumentAndHandsTheInformationOn)
{
    const QString name = writtenPng("good.png");
    ASSERT_TRUE(LoadImageFile(panel, name, info));
    EXPECT_EQ(panel.Picture()->Width(), 100);
    EXPECT_EQ(info.FileName, name);
    EXPECT_EQ(info.Format, ifPNG);
    EXPECT_EQ(panel.shownDocument()->fileInfo().FileName, name);

    const QString damaged = path("damaged.png");
    // The file exists but cannot be decoded, which is a different case from a name that is
    // refused.
    writeFile(damaged, QByteArray("no picture"));
    QString error;
    EXPECT_FALSE(LoadImageFile(panel, damaged, info, error));
    EXPECT_FALSE(error.isEmpty());
    // After a failed read the record is empty but still names the file, so the window can say
    // which one it was.
    EXPECT_TRUE(info.IsEmpty());
    EXPECT_EQ(info.FileName, damaged);
}

// The window's record is its own: a refused name leaves it as the window left it, even when it
// no longer says what the document last loaded.
TEST_F(CrPanel, ARefusedNameLeavesTheWindowsInformationAsItWas)
{
    ASSERT_TRUE(LoadImageFile(panel, writtenPng("good.png"), info));
    // From here the window's record and the document's differ, as the document still knows
    // good.png. Copying the document's record back after the refusal would fill the name in again.
    info.Clear();
    QString error;
    EXPECT_FALSE(LoadImageFile(panel, path("missing.png"), info, error));
    EXPECT_EQ(error, QStringLiteral("File not found"));
    EXPECT_TRUE(info.FileName.isEmpty());
    EXPECT_EQ(panel.Picture()->Width(), 100);
}

TEST_F(CrPanel, CursorsAreDrawnOnThePanelColour)
{
    writeCursor(path("mono.cur"));
    ASSERT_TRUE(LoadImageFile(panel, path("mono.cur"), info));
    const TBitmap* bitmap = panel.Picture()->asBitmap();
    ASSERT_NE(bitmap, nullptr);
    const QImage image = bitmap->image();
    // The three points show the three effects of a cursor's masks: black, transparent and
    // inverted. The last one turns the panel colour (0x10, 0x20, 0x30) into (0xef, 0xdf, 0xcf).
    EXPECT_EQ(image.pixel(4, 4), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(28, 4), PanelRgb);
    EXPECT_EQ(image.pixel(28, 28), qRgb(0xff - 0x10, 0xff - 0x20, 0xff - 0x30));
}

TEST_F(CrPanel, SavesAnIconAsShownOnThePanelColour)
{
    writeIcon(path("a.ico"));
    ASSERT_TRUE(LoadImageFile(panel, path("a.ico"), info));
    const QImage image = saved("icon.bmp");
    EXPECT_EQ(image.size(), QSize(32, 32));
    EXPECT_EQ(image.pixel(4, 4), Red);
    // The transparent half is saved in the panel's colour, just as it appears on screen.
    EXPECT_EQ(image.pixel(28, 4), PanelRgb);
}

TEST_F(CrPanel, SavesAMetafileAtTheSizeItIsShown)
{
    writeWmf(path("drawing.wmf"));
    ASSERT_TRUE(LoadImageFile(panel, path("drawing.wmf"), info));
    // Stretching makes the drawing fill the 200 x 150 panel, so the saved size comes from the
    // layout and not from the metafile.
    panel.SetStretch(true);
    const QImage image = saved("drawing.bmp");
    EXPECT_EQ(image.size(), panel.ImageRect().size());
    EXPECT_EQ(image.size(), QSize(200, 150));
    EXPECT_EQ(image.pixel(100, 75), Red);
}

TEST_F(CrPanel, SavesTheGifImagesOwnFrameWhateverThePanelShows)
{
    writeThreeFrameGif(path("anim.gif"));
    ASSERT_TRUE(LoadImageFile(panel, path("anim.gif"), info));
    // Moves only the panel's view to another frame. The GIF image keeps its own index at the
    // first, red frame, and that is the one saved.
    panel.SetFrameIndex(2);
    ASSERT_EQ(panel.FrameIndex(), 2);
    EXPECT_EQ(saved("frame.bmp").pixel(1, 1), Red);
}

}  // namespace

namespace {

// Gives the largest gap in any one channel: (10, 20, 30) against (12, 15, 30) gives 5. The loops
// follow the size of a, so b must be at least as large.
int largestDifference(const QImage& a, const QImage& b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            for (const int d : {qRed(p) - qRed(q), qGreen(p) - qGreen(q), qBlue(p) - qBlue(q)})
                largest = std::max(largest, std::abs(d));
        }
    return largest;
}

}  // namespace

// The windows read a JPEG only as large as its view fitted into the panel's window needs, in
// device pixels; while the window is maximized or full screen, into the whole screen.
TEST_F(CrPanel, ReadsAJpegToFitItsWindow)
{
    QWidget window;
    window.resize(600, 400);
    TCrImagePanel inner(&window);
    // Smaller than its window, to show that the window's size counts and not the panel's.
    inner.resize(300, 200);
    const qreal ratio = inner.devicePixelRatio();
    // With a device pixel ratio of 2 this would be 1200 x 800.
    EXPECT_EQ(inner.loadOptions().FitInto, (QSizeF(600, 400) * ratio).toSize());
    for (const Qt::WindowState state : {Qt::WindowMaximized, Qt::WindowFullScreen}) {
        window.setWindowState(state);
        EXPECT_EQ(inner.loadOptions().FitInto, (QSizeF(inner.screen()->size()) * ratio).toSize());
    }

    // Three times the wanted size in each direction, so that a reduced read is enough to fill the
    // view.
    const QSize file = panel.loadOptions().FitInto * 3;
    writeDetailedJpeg(path("photo.jpg"), file.width(), file.height());
    ASSERT_TRUE(LoadImageFile(panel, path("photo.jpg"), info));
    const TBitmap* bitmap = panel.Picture()->asBitmap();
    ASSERT_TRUE(bitmap->Reduced());
    // The bitmap reports the file's size even though it holds fewer pixels, so layout and
    // scrolling need not know about the reduction.
    EXPECT_EQ(QSize(bitmap->Width(), bitmap->Height()), file);
    EXPECT_EQ(panel.ScaledWidth(), file.width()) << "laid out at the file's size";
}

// Fitted, the panel shows the reduced pixels as it would show a full load's; at 100 % it shows
// them scaled up until the full pixels arrive, then exactly what a full load shows.
TEST_F(CrPanel, ShowsAReducedJpegFittedAndAt100PercentAsAFullLoad)
{
    const QSize file = panel.loadOptions().FitInto * 3;
    writeDetailedJpeg(path("photo.jpg"), file.width(), file.height());
    // The reference: same colour and size, but showing a document loaded without any limit, so the
    // client areas can be compared pixel by pixel.
    TCrImagePanel fullPanel;
    fullPanel.SetColor(PanelColor);
    fullPanel.resize(panel.size());
    auto full = std::make_shared<document::Document>();
    full->LoadFromFile(path("photo.jpg"), {});
    fullPanel.showDocument(full);
    fullPanel.show();
    ASSERT_TRUE(LoadImageFile(panel, path("photo.jpg"), info));
    // Set up before the switch to 100 %, which is what calls for the full pixels.
    QSignalSpy arrived(panel.Picture(), &TPicture::OnPixelsArrived);

    for (TCrImagePanel* shown : {&panel, &fullPanel})
        shown->SetFit(true);
    // Decoding at a smaller size and scaling down a full picture round differently, so a gap of up
    // to 12 per channel is accepted.
    EXPECT_LE(largestDifference(clientPixels(panel), clientPixels(fullPanel)), 12);
    // Fitting alone must not have brought in the full pixels.
    EXPECT_TRUE(panel.Picture()->asBitmap()->Reduced());

    for (TCrImagePanel* shown : {&panel, &fullPanel}) {
        shown->SetFit(false);
        // Both panels go to the middle of the picture, so they show the same part and a view that
        // jumps back to the corner would be noticed.
        shown->HorzScrollBar()->SetPosition(file.width() / 2);
        shown->VertScrollBar()->SetPosition(file.height() / 2);
    }
    const QImage expected = clientPixels(fullPanel);
    EXPECT_NE(clientPixels(panel), expected) << "the reduced pixels scaled up meanwhile";
    // Runs the event loop until the signal comes, for 20 seconds at most.
    ASSERT_TRUE(arrived.wait(20000));
    // No tolerance this time: with the full pixels there, both panels draw from the same data.
    EXPECT_EQ(clientPixels(panel), expected);
    EXPECT_EQ(panel.HorzScrollBar()->Position(), file.width() / 2) << "the view stays";
}
