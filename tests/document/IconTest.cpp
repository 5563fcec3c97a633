// The icon and cursor readers on files written by the tests: which image is shown, how the mask,
// the XOR bits and alpha are drawn, and damaged files.

#include <gtest/gtest.h>

#include <functional>

#include "document/CursorFile.h"
#include "document/Icon.h"
#include "tests/support/IconWriter.h"

namespace {

const QRgb Red = qRgb(255, 0, 0);
const QRgb Green = qRgb(0, 255, 0);
const QRgb Blue = qRgb(0, 0, 255);
// Three different channel values, so inversion can be checked channel by channel: inverted, this
// colour is (245, 155, 55).
const QRgb Background = qRgb(10, 100, 200);

// The image drawn at its own size on the background colour.
QImage drawnOnBackground(const document::IconImage& image)
{
    QImage surface(image.width(), image.height(), QImage::Format_RGB32);
    surface.fill(Background);
    QPainter painter(&surface);
    image.draw(painter, surface.rect());
    return surface;
}

// Left half solid colour, right half: top hidden (transparent black), bottom inverting (hidden
// white).
QImage maskedImage(int size, QRgb color)
{
    // With size 32, columns from 16 on are hidden in rows 0 to 15 and inverting in rows 16 to 31.
    // Both have alpha 0 and differ in colour: where the mask keeps the surface, XOR with black
    // changes nothing and XOR with white flips every bit.
    QImage image = filledImage(size, size, color);
    for (int y = 0; y < size; ++y)
        for (int x = size / 2; x < size; ++x)
            image.setPixel(x, y, y < size / 2 ? qRgba(0, 0, 0, 0) : qRgba(255, 255, 255, 0));
    return image;
}

TIcon loadedIcon(const QByteArray& bytes)
{
    TIcon icon;
    icon.LoadFromBytes(bytes);
    return icon;
}

TEST(IconChoice, PrefersThe32By32ImageWithTheMostColours)
{
    // Each entry gives an image, its bits per pixel, where 0 asks for a PNG, and a hot spot. The
    // wanted entry is neither first, last nor largest, so choosing by position or size alone would
    // fail.
    const QByteArray bytes = iconFileBytes({{filledImage(16, 16, Red), 8, {}},
                                            {filledImage(32, 32, Green), 4, {}},
                                            {filledImage(32, 32, Blue), 24, {}},
                                            {filledImage(48, 48, Red), 0, {}}});
    const TIcon icon = loadedIcon(bytes);
    EXPECT_EQ(icon.Width(), 32);
    EXPECT_EQ(icon.Height(), 32);
    EXPECT_EQ(icon.image()->BitsPerPixel, 24);
    EXPECT_EQ(drawnOnBackground(*icon.image()).pixel(5, 5), Blue);
    EXPECT_EQ(icon.bytes(), bytes);
}

TEST(IconChoice, WithoutA32By32ImageTakesTheNearestSizeAndReadsPng)
{
    // The distances from 32 are 16, 8 and 224, so 40 is nearest.
    const QByteArray bytes = iconFileBytes({{filledImage(16, 16, Red), 8, {}},
                                            {filledImage(40, 40, Green), 0, {}},
                                            {filledImage(256, 256, Blue), 0, {}}});
    const TIcon icon = loadedIcon(bytes);
    EXPECT_EQ(icon.Width(), 40);
    EXPECT_EQ(drawnOnBackground(*icon.image()).pixel(20, 20), Green);
}

TEST(IconChoice, AmongEqualDistancesTheLargerWins)
{
    // 16 and 48 are both 16 away from 32.
    const TIcon icon = loadedIcon(
        iconFileBytes({{filledImage(16, 16, Red), 24, {}}, {filledImage(48, 48, Green), 24, {}}}));
    EXPECT_EQ(icon.Width(), 48);
}

class IconDepth : public testing::TestWithParam<int> {};

// Every BMP depth draws the shown half in its colour, the hidden half on the surface and the
// inverting quarter as the surface inverted.
TEST_P(IconDepth, MaskAndXorBitsDrawAsTheScreenWouldShowThem)
{
    const int bpp = GetParam();
    // One bit per pixel leaves room for two colours, and maskedImage already needs black and white
    // for its right half, so the shown half has to be white.
    const QRgb color = bpp == 1 ? qRgb(255, 255, 255) : Red;
    const TIcon icon = loadedIcon(iconFileBytes({{maskedImage(32, color), bpp, {}}}));
    ASSERT_EQ(icon.image()->BitsPerPixel, bpp);
    const QImage drawn = drawnOnBackground(*icon.image());
    // (3, 3) lies in the shown half, (20, 3) in the hidden quarter and (20, 28) in the inverting
    // one.
    EXPECT_EQ(drawn.pixel(3, 3), color);
    EXPECT_EQ(drawn.pixel(20, 3), Background);
    EXPECT_EQ(drawn.pixel(20, 28), qRgb(255 - 10, 255 - 100, 255 - 200));
}

// 32 bits are left out because alpha can decide there instead of the mask; the IconAlpha tests
// cover that depth.
INSTANTIATE_TEST_SUITE_P(Depths, IconDepth, testing::Values(1, 4, 8, 24));

TEST(IconAlpha, ThirtyTwoBitImagesBlendThroughTheirAlpha)
{
    QImage image = filledImage(32, 32, qRgba(255, 255, 255, 255));
    image.setPixel(1, 1, qRgba(0, 0, 0, 0));
    // Alpha 128 of 255 mixes about half and half: red goes from 10 to about 133, within 2 of the
    // expected 132.
    image.setPixel(2, 2, qRgba(255, 255, 255, 128));
    const TIcon icon = loadedIcon(iconFileBytes({{image, 32, {}}}));
    const QImage drawn = drawnOnBackground(*icon.image());
    EXPECT_EQ(drawn.pixel(5, 5), qRgb(255, 255, 255));
    EXPECT_EQ(drawn.pixel(1, 1), Background);
    EXPECT_NEAR(qRed(drawn.pixel(2, 2)), (10 + 255) / 2, 2);
}

TEST(IconAlpha, ThirtyTwoBitImagesWithoutAlphaUseTheirMask)
{
    // Alpha bytes all zero: the AND mask decides, and here it hides every pixel, so the surface
    // is XOR-ed with the red of the XOR bits.
    const TIcon icon =
        loadedIcon(iconFileBytes({{filledImage(32, 32, qRgba(255, 0, 0, 0)), 32, {}}}));
    // 255 ^ 10 gives 245 in red; green and blue are XOR-ed with 0 and stay.
    EXPECT_EQ(drawnOnBackground(*icon.image()).pixel(4, 4), qRgb(255 ^ 10, 100, 200));
}

TEST(IconDraw, StretchesIntoTheRectangle)
{
    const TIcon icon = loadedIcon(iconFileBytes({{filledImage(16, 16, Green), 24, {}}}));
    QImage surface(64, 64, QImage::Format_RGB32);
    surface.fill(Background);
    QPainter painter(&surface);
    icon.Draw(painter, QRect(0, 0, 64, 64));
    painter.end();
    EXPECT_EQ(surface.pixel(60, 60), Green);
    EXPECT_TRUE(icon.clone()->isIcon());
    EXPECT_EQ(icon.clone()->Width(), 16);
}

TEST(IconDraw, InvertingPixelsInvertAlsoWhenStretched)
{
    // At four times the size, the points checked below, (4, 4), (60, 4) and (60, 60), fall on the
    // pixels (1, 1), (15, 1) and (15, 15): shown, hidden and inverting.
    const TIcon icon = loadedIcon(iconFileBytes({{maskedImage(16, Red), 4, {}}}));
    QImage surface(64, 64, QImage::Format_RGB32);
    surface.fill(Background);
    QPainter painter(&surface);
    icon.Draw(painter, surface.rect());
    painter.end();
    EXPECT_EQ(surface.pixel(4, 4), Red);
    EXPECT_EQ(surface.pixel(60, 4), Background);
    EXPECT_EQ(surface.pixel(60, 60), qRgb(255 - 10, 255 - 100, 255 - 200));
}

// Every single-byte change and every truncation of a small file either loads or is refused;
// none may crash, hang or read outside the data (the sanitizers watch).
void expectRobust(const QByteArray& file, const std::function<void(const QByteArray&)>& read)
{
    // Only a refusal is swallowed; an exception of another type leaves the function and fails the
    // test.
    const auto survive = [&](const QByteArray& bytes) {
        try {
            read(bytes);
        } catch (const EInvalidGraphic&) {
        }
    };
    for (int at = 0; at < file.size(); ++at) {
        for (char value : {'\0', '\x7f', '\xff'}) {
            QByteArray changed = file;
            changed[at] = value;
            survive(changed);
        }
        survive(file.left(at));
    }
}

TEST(IconDamage, NoChangedOrCutByteBreaksTheReaders)
{
    // The images are tiny because each byte of the file costs four reads. One entry is a bitmap
    // and one a PNG, so both kinds meet the damage.
    const QByteArray icon =
        iconFileBytes({{maskedImage(8, Red), 4, {}}, {filledImage(4, 4, Green), 0, {}}});
    expectRobust(icon, [](const QByteArray& bytes) { TIcon().LoadFromBytes(bytes); });
    const QByteArray cursor =
        iconFileBytes({{maskedImage(8, qRgb(255, 255, 255)), 1, {2, 2}}}, ikCursor);
    expectRobust(aniFileBytes({cursor, cursor}, {1, 0}),
                 [](const QByteArray& bytes) { document::readCursorBytes(bytes); });
}

QByteArray withByte(QByteArray bytes, int at, char value)
{
    bytes[at] = value;
    return bytes;
}

QByteArray withU32(QByteArray bytes, int at, std::uint32_t value)
{
    // Icon files store numbers with the low byte first: 0x7fffffff is written as ff ff ff 7f.
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char((value >> (8 * i)) & 0xff);
    return bytes;
}

struct DamagedCase {
    const char* Name;
    QByteArray Bytes;
};

// Offsets with one image: type at byte 2, count at 4, data size at 14, data offset at 18, and the
// image from 22. In a bitmap header the width is at +4, the height at +8, the depth at +14 and the
// compression at +16. That height counts colour and mask rows together, so 200000 goes with a
// width of 100000. A PNG has its width at +16, high byte first, so 0x00ffffff written here is read
// as 0xffffff00.
std::vector<DamagedCase> damagedIcons()
{
    const QByteArray good = iconFileBytes({{filledImage(32, 32, Red), 24, {}}});
    const QByteArray png = iconFileBytes({{filledImage(32, 32, Red), 0, {}}});
    return {
        {"empty", QByteArray()},
        {"short header", good.left(4)},
        {"cursor type", withByte(good, 2, 2)},
        {"no image", withByte(good, 4, 0)},
        {"directory cut", good.left(12)},
        {"offset past end", withU32(good, 18, 0x7fffffff)},
        {"size past end", withU32(good, 14, std::uint32_t(good.size()))},
        {"pixels cut", good.left(good.size() - 2000)},
        {"16 bits", withByte(good, 22 + 14, 16)},
        {"compressed", withByte(good, 22 + 16, 1)},
        {"huge", withU32(withU32(good, 22 + 4, 100000), 22 + 8, 200000)},
        {"zero width", withU32(good, 22 + 4, 0)},
        {"png damaged", png.left(22 + 33) + QByteArray(png.size() - 22 - 33, 'x')},
        {"png huge", withU32(png, 22 + 16, 0x00ffffff)},
    };
}

TEST(IconDamage, EveryDamagedFileIsRefusedAndTheIconKept)
{
    for (const DamagedCase& damaged : damagedIcons()) {
        SCOPED_TRACE(damaged.Name);
        // The icon held before is 16 wide and the damaged files are made from 32 x 32 images, so
        // width 16 means the old picture stayed.
        TIcon icon = loadedIcon(iconFileBytes({{filledImage(16, 16, Green), 24, {}}}));
        EXPECT_THROW(icon.LoadFromBytes(damaged.Bytes), EInvalidGraphic);
        EXPECT_EQ(icon.Width(), 16);
    }
}

TEST(IconDamage, AnUnreadableEntryIsPassedOverWhenAnotherCanBeShown)
{
    QByteArray bytes =
        iconFileBytes({{filledImage(32, 32, Red), 24, {}}, {filledImage(16, 16, Green), 24, {}}});
    // 6 + 12 is the offset field of the first entry, whose image would be preferred if it could be
    // read.
    bytes = withU32(bytes, 6 + 12, 0x7fffffff);  // the 32 x 32 entry points past the end
    const TIcon icon = loadedIcon(bytes);
    EXPECT_EQ(icon.Width(), 16);
}

TEST(IconDamage, MissingFileIsRefused)
{
    TIcon icon;
    EXPECT_THROW(icon.LoadFromFile(QStringLiteral("/nonexistent/x.ico")), EInvalidGraphic);
    EXPECT_TRUE(icon.Empty());
}

QByteArray cursorBytes(QRgb color, QPoint hotSpot)
{
    return iconFileBytes({{maskedImage(32, color), 4, hotSpot}}, ikCursor);
}

TEST(CursorFile, CurFilesGiveTheirImageAndHotSpot)
{
    const document::IconImage cursor = document::readCursorBytes(cursorBytes(Red, QPoint(7, 9)));
    EXPECT_EQ(cursor.HotSpot, QPoint(7, 9));
    EXPECT_EQ(cursor.width(), 32);
    EXPECT_EQ(drawnOnBackground(cursor).pixel(2, 2), Red);
    // As a screen cursor, inverting pixels show black and hidden ones nothing.
    const QImage composed = cursor.composed();
    EXPECT_EQ(composed.pixel(20, 28), qRgb(0, 0, 0));
    EXPECT_EQ(qAlpha(composed.pixel(20, 3)), 0);
}

TEST(CursorFile, AnimatedCursorsShowTheFirstStep)
{
    // Hot spot or size tells which frame was taken. The optional list names the frame for each
    // step: {1, 0, 2} starts with frame 1, and without a list frame 0 comes first. The last frame
    // is an icon file, which an animation may contain.
    const std::vector<QByteArray> frames{cursorBytes(Red, {1, 1}), cursorBytes(Green, {2, 2}),
                                         iconFileBytes({{filledImage(24, 24, Blue), 8, {}}})};
    EXPECT_EQ(document::readCursorBytes(aniFileBytes(frames)).HotSpot, QPoint(1, 1));
    EXPECT_EQ(document::readCursorBytes(aniFileBytes(frames, {1, 0, 2})).HotSpot, QPoint(2, 2));
    const document::IconImage icon = document::readCursorBytes(aniFileBytes(frames, {2, 1}));
    EXPECT_EQ(icon.width(), 24);
    EXPECT_EQ(drawnOnBackground(icon).pixel(3, 3), Blue);
}

TEST(CursorFile, DamagedCursorsAreRefused)
{
    const QByteArray cursor = cursorBytes(Red, {1, 1});
    const QByteArray ani = aniFileBytes({cursor});
    // In the animated file the form type is at byte 8, the first chunk's id at 12 and its length
    // at 16. An icon file is refused on its own here, though it passes as an animation's frame.
    const std::vector<DamagedCase> cases{
        {"icon type in a cur", iconFileBytes({{filledImage(32, 32, Red), 24, {}}})},
        {"not ACON", withByte(ani, 8, 'X')},
        {"raw frames", aniFileBytes({cursor}, {}, 0)},
        {"step beyond frames", aniFileBytes({cursor}, {3})},
        {"no frame", aniFileBytes({})},
        {"no header", withByte(ani, 12, 'x')},
        {"chunk past end", withU32(ani, 16, 0x7ffffff0)},
        {"frame cut", ani.left(ani.size() - 100)},
        {"damaged frame", aniFileBytes({cursor.left(30)})},
    };
    for (const DamagedCase& damaged : cases) {
        SCOPED_TRACE(damaged.Name);
        EXPECT_THROW(document::readCursorBytes(damaged.Bytes), EInvalidGraphic);
    }
}

}  // namespace
