/*
 * Checks the GIF reader against files built in memory, so expected values can be read off the
 * layout that produced them. A test describes frames in a GifLayout, writeGif turns it into bytes,
 * and load puts those into a fresh TGIFImage to be questioned. Damage is done to the finished
 * bytes by cutting them, changing one or inserting a block, which is why several tests count
 * offsets into the file. Others follow the current frame through change notices, copies and
 * drawing.
 */
#include "document/GIFImage.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QTemporaryDir>

#include <random>

#include "tests/support/GifWriter.h"

namespace {

const image::Rgb Red = image::rgb(255, 0, 0);
const image::Rgb Green = image::rgb(0, 255, 0);
const image::Rgb Blue = image::rgb(0, 0, 255);
const image::Rgb White = image::rgb(255, 255, 255);
// The position in this table is the pixel value: 0 is red, 1 green, 2 blue and 3 white.
const std::vector<image::Rgb> FourColors{Red, Green, Blue, White};

// Two frames over an 8 x 4 screen: a full green one, then a blue 2 x 3 one at (5, 1) with its own
// two-colour table, interlaced, transparent index 1.
GifLayout twoFrames()
{
    GifLayout layout{8, 4, FourColors, 2, true, {}};
    GifFrameLayout first = solidFrame(QRect(0, 0, 8, 4), 1);
    // Delays are written in hundredths of a second, so 7 comes back from DelayTime as 70.
    first.delay = 7;
    first.disposal = 1;
    GifFrameLayout second = solidFrame(QRect(5, 1, 2, 3), 0);
    // Pixels are listed row by row, two to a row here, so entry 1 is the right pixel of the top
    // row, (6, 1) on the screen. It is the frame's one transparent pixel.
    second.pixels[1] = 1;
    second.delay = 0;
    second.disposal = 3;
    second.transparent = 1;
    second.interlaced = true;
    second.localTable = {Blue, image::rgb(10, 20, 30)};
    layout.frames = {first, second};
    return layout;
}

TGIFImage load(const QByteArray& bytes)
{
    TGIFImage image;
    image.LoadFromBytes(bytes);
    return image;
}

QByteArray withByte(QByteArray bytes, int at, char value)
{
    // The parameter is a copy, so the caller's array keeps its content and calls can be nested to
    // change two bytes.
    bytes[at] = value;
    return bytes;
}

// Bytes of a screen descriptor and one image descriptor, written by hand where the encoder would
// refuse the sizes.
QByteArray handMadeGif(int screenWidth, int screenHeight, int frameWidth, int frameHeight)
{
    QByteArray bytes("GIF89a");
    // GIF stores 16-bit numbers with the low byte first: 258 becomes 2, 1.
    auto put16 = [&bytes](int value) {
        bytes.append(char(value & 0xff));
        bytes.append(char((value >> 8) & 0xff));
    };
    put16(screenWidth);
    put16(screenHeight);
    // The length is passed because the literal holds zero bytes, where append would otherwise
    // stop.
    bytes.append("\x80\x00\x00", 3);  // a global table of two colours
    bytes.append("\x00\x00\x00\xff\xff\xff", 6);
    bytes.append(',');
    put16(0);
    put16(0);
    put16(frameWidth);
    put16(frameHeight);
    bytes.append('\0');
    // One short data block whatever the descriptor says, so the file stays at 35 bytes even when
    // it declares 65535 x 65535 pixels.
    bytes.append("\x02\x02\x4c\x01\x00;", 6);
    return bytes;
}

}  // namespace

TEST(GifImage, ReadsTheFactsOfEveryFrame)
{
    const QByteArray bytes = writeGif(twoFrames());
    const TGIFImage image = load(bytes);

    EXPECT_EQ(image.kind(), document::GraphicKind::GIFImage);
    EXPECT_EQ(image.Width(), 8);
    EXPECT_EQ(image.Height(), 4);
    EXPECT_EQ(image.Version(), gv89a);
    EXPECT_EQ(image.FrameCount(), 2);
    EXPECT_EQ(image.FrameIndex(), 0);
    EXPECT_EQ(image.ColorCount(), 4);
    EXPECT_EQ(image.BitsPerPixel(), 2);
    EXPECT_EQ(image.BackgroundColor(), clBlue);
    // Frame 0, the current one, has no transparent index; the one in frame 1 is enough for a yes.
    EXPECT_TRUE(image.HasTransparency());
    EXPECT_TRUE(image.Transparent());
    // Frame 1 is interlaced, but the image does not report that while frame 0 is current.
    EXPECT_FALSE(image.Interlaced());
    EXPECT_FALSE(image.Truncated());
    EXPECT_EQ(image.Bytes(), bytes);
    ASSERT_TRUE(image.Palette());
    EXPECT_EQ(image.Palette()->entries(), FourColors);

    const TGIFFrame& first = image.Frame(0);
    EXPECT_EQ(first.Bounds(), QRect(0, 0, 8, 4));
    EXPECT_EQ(first.DelayTime(), 70);
    EXPECT_EQ(first.Disposal(), 1);
    EXPECT_EQ(first.TransparentIndex(), -1);
    EXPECT_EQ(first.TransparentColor(), clNone);
    EXPECT_FALSE(first.LocalColorTable());
    EXPECT_EQ(first.ColorTable(), FourColors);

    const TGIFFrame& second = image.Frame(1);
    EXPECT_EQ(second.Left(), 5);
    EXPECT_EQ(second.Top(), 1);
    EXPECT_EQ(second.Width(), 2);
    EXPECT_EQ(second.Height(), 3);
    EXPECT_EQ(second.DelayTime(), 0);
    EXPECT_EQ(second.Disposal(), 3);
    EXPECT_EQ(second.TransparentIndex(), 1);
    // TColor keeps red in the lowest byte and blue in the highest, so rgb(10, 20, 30), or 0a 14
    // 1e, reads as 0x1e140a.
    EXPECT_EQ(second.TransparentColor(), TColor(0x1e140a));
    EXPECT_TRUE(second.Interlaced());
    EXPECT_TRUE(second.LocalColorTable());
    EXPECT_EQ(second.ColorTable(), (std::vector<image::Rgb>{Blue, image::rgb(10, 20, 30)}));
    // Three interlaced rows are stored in the order 0, 2, 1; Pixels gives them back from top to
    // bottom.
    EXPECT_EQ(second.Pixels(), (std::vector<std::uint8_t>{0, 1, 0, 0, 0, 0}));
}

TEST(GifImage, TellsTheVersionFromTheHeader)
{
    GifLayout old = twoFrames();
    old.gif89 = false;
    EXPECT_EQ(load(writeGif(old)).Version(), gv87a);
    EXPECT_EQ(load(writeGif(old)).Frame(1).TransparentIndex(), -1);
    // Byte 4 is the 9 of GIF89a. With GIF88a there the file still loads, its version unknown.
    EXPECT_EQ(load(withByte(writeGif(twoFrames()), 4, '8')).Version(), gvUnknown);
}

TEST(GifImage, PutsInterlacedRowsInDisplayOrder)
{
    // Eleven rows give all four interlace passes something to carry: rows 0 and 8, then 4, then 2,
    // 6 and 10, then the odd ones. Three rows would leave the second pass empty.
    GifLayout layout{3, 11, FourColors, 0, true, {}};
    GifFrameLayout frame;
    frame.bounds = QRect(0, 0, 3, 11);
    frame.interlaced = true;
    // Row 0 is 0 1 2 and row 1 is 1 2 3, so neighbouring rows that changed places would show.
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 3; ++x)
            frame.pixels.push_back(std::uint8_t((y + x) % 4));
    layout.frames = {frame};
    const TGIFImage image = load(writeGif(layout));
    EXPECT_TRUE(image.Interlaced());
    EXPECT_EQ(image.Frame(0).Pixels(), frame.pixels);
}

// Offsets in the good file: 13 bytes of header and screen descriptor, 12 for the four global
// colours, 8 for the first frame's control extension, then its 10-byte descriptor. The screen
// width lies at bytes 6 and 7, the height at 8 and 9. For the pixel limit, 65535 x 65535 is
// 4,294,836,225 pixels, more than a signed 32-bit product holds.
TEST(GifImage, RefusesDamagedFilesAndKeepsWhatItHeld)
{
    const QByteArray good = writeGif(twoFrames());
    GifLayout noFrame = twoFrames();
    noFrame.frames.clear();
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"empty file", QByteArray()},
        {"not a GIF", QByteArray("\x89PNG\r\n\x1a\n plus some more bytes", 28)},
        {"cut in the screen descriptor", good.left(9)},
        {"cut in the global table", good.left(15)},
        {"cut before the first frame", good.left(13 + 12)},
        {"cut in the first frame's descriptor", good.left(13 + 12 + 8 + 5)},
        {"zero-width screen", withByte(withByte(good, 6, 0), 7, 0)},
        {"zero-height screen", withByte(withByte(good, 8, 0), 9, 0)},
        {"no frame", writeGif(noFrame)},
        {"screen beyond the pixel limit", handMadeGif(65535, 65535, 1, 1)},
        {"frame beyond the pixel limit", handMadeGif(1, 1, 65535, 65535)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TGIFImage image = load(good);
        // Frame 1 and not the default 0, so a refused load that reset the index would be noticed.
        image.SetFrameIndex(1);
        try {
            image.LoadFromBytes(c.bytes);
            ADD_FAILURE() << "loaded";
        } catch (const EInvalidGraphic& e) {
            EXPECT_FALSE(e.Message().isEmpty());
        }
        EXPECT_EQ(image.FrameCount(), 2);
        EXPECT_EQ(image.FrameIndex(), 1);
        EXPECT_EQ(image.Bytes(), good);
    }
}

TEST(GifImage, RefusesMoreFramesThanTheLimit)
{
    GifLayout layout{1, 1, {Red, Green}, 0, false, {}};
    layout.frames.assign(std::size_t(TGIFImage::MaxFrames) + 1, solidFrame(QRect(0, 0, 1, 1), 1));
    EXPECT_THROW(load(writeGif(layout)), EInvalidGraphic);
    layout.frames.pop_back();
    EXPECT_EQ(load(writeGif(layout)).FrameCount(), TGIFImage::MaxFrames);
}

TEST(GifImage, KeepsTheFramesDecodedBeforeTheDamage)
{
    // Noise, so the compressed data spans many of the file's 255-byte blocks.
    GifLayout layout{64, 64, FourColors, 0, true, {}};
    GifFrameLayout frame;
    frame.bounds = QRect(0, 0, 64, 64);
    std::uint32_t noise = 12345;
    for (int i = 0; i < 64 * 64; ++i) {
        noise = noise * 1103515245u + 12345u;
        // The low bits of such a generator repeat after a few steps, the lowest one just
        // alternates, so higher bits are taken.
        frame.pixels.push_back(std::uint8_t((noise >> 16) % 4));
    }
    layout.frames = {frame, frame, frame};
    const QByteArray whole = writeGif(layout);
    // Takes off the header, the global table and the trailer byte. The three frames are equal, so
    // each fills a third of the rest.
    const int frameBytes = (whole.size() - 13 - 12 - 1) / 3;

    // Ends halfway through the second frame. That frame still counts, with what was decoded of it;
    // its first row of 64 pixels lies well before the cut.
    const TGIFImage cutInSecond = load(whole.left(13 + 12 + frameBytes + frameBytes / 2));
    EXPECT_TRUE(cutInSecond.Truncated());
    ASSERT_EQ(cutInSecond.FrameCount(), 2);
    EXPECT_EQ(cutInSecond.Frame(0).Pixels(), frame.pixels);
    EXPECT_EQ(std::vector<std::uint8_t>(cutInSecond.Frame(1).Pixels().begin(),
                                        cutInSecond.Frame(1).Pixels().begin() + 64),
              std::vector<std::uint8_t>(frame.pixels.begin(), frame.pixels.begin() + 64));

    // Half of the first frame's data is enough to load, whereas a file that ends in that frame's
    // descriptor is refused.
    const TGIFImage cutInFirst = load(whole.left(13 + 12 + frameBytes / 2));
    EXPECT_TRUE(cutInFirst.Truncated());
    EXPECT_EQ(cutInFirst.FrameCount(), 1);

    EXPECT_FALSE(load(whole).Truncated());
}

TEST(GifImage, LoadsFromAFileAndNamesAMissingOne)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("two.gif");
    writeGifFile(path, twoFrames());
    TGIFImage image;
    int changes = 0;
    image.OnChange = [&changes](TGraphic&) { ++changes; };
    image.LoadFromFile(path);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(image.FrameCount(), 2);
    try {
        image.LoadFromFile(dir.filePath("missing.gif"));
        ADD_FAILURE() << "loaded";
    } catch (const EInvalidGraphic& e) {
        EXPECT_TRUE(e.Message().contains("missing.gif"));
    }
}

TEST(GifImage, FrameIndexStaysWithinTheFramesAndTravelsWithACopy)
{
    TGIFImage image = load(writeGif(twoFrames()));
    int changes = 0;
    image.OnChange = [&changes](TGraphic&) { ++changes; };
    // Frames run from 0 to 1, so 2 and -1 are out of range and 0 is already current: no change, no
    // notice.
    image.SetFrameIndex(2);
    image.SetFrameIndex(-1);
    image.SetFrameIndex(0);
    EXPECT_EQ(changes, 0);
    image.SetFrameIndex(1);
    EXPECT_EQ(changes, 1);
    const auto copy = image.clone();
    const auto& gif = dynamic_cast<const TGIFImage&>(*copy);
    EXPECT_EQ(gif.FrameIndex(), 1);
    EXPECT_EQ(gif.FrameCount(), 2);
    EXPECT_FALSE(gif.OnChange);
}

TEST(GifImage, CurrentFrameShowsAloneOnTheBackgroundColour)
{
    TGIFImage image = load(writeGif(twoFrames()));
    image.SetFrameIndex(1);
    // The bitmap covers the whole 8 x 4 screen, with the 2 x 3 frame at (5, 1) on it.
    const QImage shown = image.CurrentFrameBitmap()->image();
    ASSERT_EQ(shown.size(), QSize(8, 4));
    EXPECT_EQ(shown.pixel(0, 0), Blue);  // background index 2, not frame 0's green
    EXPECT_EQ(shown.pixel(5, 1), Blue);  // the frame's own index 0
    EXPECT_EQ(shown.pixel(6, 1), image::rgb(10, 20, 30));  // its transparent index, shown opaque
}

TEST(GifImage, DrawsItsCurrentFrameWithAndWithoutTransparency)
{
    TGIFImage image = load(writeGif(twoFrames()));
    image.SetFrameIndex(1);
    // The target is as large as the GIF's screen, so nothing is scaled. Neither frame contains
    // black, so a black pixel means that nothing was painted there.
    auto drawn = [&image](bool transparent) {
        image.SetTransparent(transparent);
        QImage target(8, 4, QImage::Format_RGB32);
        target.fill(Qt::black);
        QPainter painter(&target);
        image.Draw(painter, target.rect());
        return target;
    };
    const QImage opaque = drawn(false);
    // (1, 1) lies outside the frame: opaque drawing fills it with the background colour,
    // transparent drawing leaves the target as it was.
    EXPECT_EQ(opaque.pixel(1, 1), Blue);
    EXPECT_EQ(opaque.pixel(6, 1), image::rgb(10, 20, 30));
    const QImage transparent = drawn(true);
    EXPECT_EQ(transparent.pixel(1, 1), qRgb(0, 0, 0));
    EXPECT_EQ(transparent.pixel(5, 2), Blue);
    EXPECT_EQ(transparent.pixel(6, 1), qRgb(0, 0, 0));
}

TEST(GifImage, WithoutAGlobalTableCountsTheFirstFramesOwnColours)
{
    GifFrameLayout only = solidFrame(QRect(0, 0, 2, 2), 1);
    // Eight entries but four different colours: the counts go by entries, giving 8 colours and 3
    // bits.
    only.localTable = {Red, Green, Blue, White, Red, Green, Blue, White};
    const TGIFImage image = load(writeGif({2, 2, {}, 0, true, {only}}));
    EXPECT_EQ(image.ColorCount(), 8);
    EXPECT_EQ(image.BitsPerPixel(), 3);
    EXPECT_FALSE(image.Palette());
    EXPECT_EQ(image.BackgroundColor(), clNone);
    EXPECT_FALSE(image.HasTransparency());
    EXPECT_EQ(image.CurrentFrameBitmap()->image().pixel(1, 1), Green);
}

// Frames of many shapes giflib's encoder writes (interlacing, frames reaching beyond the screen,
// a local table of 256 colours, noise that fills the code table many times), read back pixel
// for pixel.
TEST(GifImage, DecodesEveryFrameGiflibEncodes)
{
    // A fixed seed gives the same numbers in each run, so a failure can be repeated.
    std::mt19937 random(11);
    GifLayout layout{40, 30, FourColors, 1, true, {}};
    for (int i = 0; i < 12; ++i) {
        GifFrameLayout frame;
        const int width = 1 + int(random() % 60);
        const int height = 1 + int(random() % 45);
        frame.bounds = QRect(int(random() % 30), int(random() % 20), width, height);
        frame.interlaced = i % 3 == 1;
        frame.delay = i;
        frame.disposal = i % 4;
        // giflib's encoder leaks a local table that another image follows: only the last has one.
        if (i == 11) {
            for (int c = 0; c < 256; ++c)
                frame.localTable.push_back(image::rgb(c, 255 - c, c / 2));
        }
        const unsigned colours = frame.localTable.empty() ? 4 : 256;
        for (int p = 0; p < width * height; ++p)
            frame.pixels.push_back(std::uint8_t(p % 7 == 0 ? 1 : random() % colours));
        layout.frames.push_back(frame);
    }
    const TGIFImage image = load(writeGif(layout));
    ASSERT_EQ(image.FrameCount(), 12);
    // The global table alone would give 2; the 256 colours of the last frame raise the answer,
    // although frame 0 is current.
    EXPECT_EQ(image.BitsPerPixel(), 8);
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        const GifFrameLayout& written = layout.frames[std::size_t(i)];
        EXPECT_EQ(image.Frame(i).Bounds(), written.bounds);
        EXPECT_EQ(image.Frame(i).DelayTime(), written.delay * 10);
        EXPECT_EQ(image.Frame(i).Disposal(), written.disposal);
        EXPECT_EQ(image.Frame(i).Interlaced(), written.interlaced);
        EXPECT_EQ(image.Frame(i).LocalColorTable(), !written.localTable.empty());
        EXPECT_EQ(image.Frame(i).Pixels(), written.pixels);
    }
}

TEST(GifImage, PassesOverAnImageWithoutPixels)
{
    // A 0 x 3 image, with its code size and one block of data, between the two frames.
    QByteArray bytes = writeGif(twoFrames());
    const QByteArray empty("\x2c\x00\x00\x00\x00\x00\x00\x03\x00\x00\x02\x02\x4c\x01\x00", 15);
    // 21 f9 opens a graphic control extension, and the second one belongs to frame 1. Inserting
    // before it keeps that extension next to the image it describes. indexOf gives -1 if nothing
    // is found, which the assertion catches.
    const qsizetype second = bytes.indexOf("\x21\xf9", bytes.indexOf("\x21\xf9") + 1);
    ASSERT_GT(second, 0);
    bytes.insert(second, empty);
    const TGIFImage image = load(bytes);
    ASSERT_EQ(image.FrameCount(), 2);
    EXPECT_FALSE(image.Truncated());
    EXPECT_EQ(image.Frame(1).Bounds(), QRect(5, 1, 2, 3));
    EXPECT_EQ(image.Frame(1).Pixels(), (std::vector<std::uint8_t>{0, 1, 0, 0, 0, 0}));
}

TEST(GifImage, KeepsItsOwnCopyOfTheBytes)
{
    QByteArray bytes = writeGif(twoFrames());
    const QByteArray original = bytes;
    TGIFImage image;
    image.LoadFromBytes(std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                  std::size_t(bytes.size())));
    bytes.fill('\0');
    EXPECT_EQ(image.Bytes(), original);
}
