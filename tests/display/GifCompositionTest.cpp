#include "display/GifComposition.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/GifWriter.h"

namespace {

constexpr int ScreenWidth = 24;
constexpr int ScreenHeight = 16;

const std::vector<image::Rgb> Colors{qRgb(255, 0, 0),     qRgb(0, 255, 0),  qRgb(0, 0, 255),
                                     qRgb(255, 255, 255), qRgb(0, 0, 0),    qRgb(255, 255, 0),
                                     qRgb(0, 255, 255),   qRgb(128, 64, 32)};

class Random {
public:
    explicit Random(std::uint32_t seed) : state_(seed * 2654435761u + 1) {}
    int below(int n)
    {
        state_ = state_ * 1664525u + 1013904223u;
        return int((state_ >> 8) % std::uint32_t(n));
    }

private:
    std::uint32_t state_;
};

// A frame somewhere on or off the screen: inside it, reaching past its right and bottom edges,
// wholly outside it, or full-screen (also shifted, so it restores only part of the screen).
QRect placeOf(Random& random)
{
    switch (random.below(6)) {
    case 0:
        return QRect(0, 0, ScreenWidth, ScreenHeight);
    case 1:
        return QRect(random.below(4), random.below(4), ScreenWidth, ScreenHeight);
    case 2:
        return QRect(ScreenWidth - 3, ScreenHeight - 2, 6, 5);
    case 3:
        return QRect(ScreenWidth + 2, 1, 4, 4);
    default:
        return QRect(random.below(ScreenWidth - 4), random.below(ScreenHeight - 4),
                     1 + random.below(10), 1 + random.below(8));
    }
}

// Frames of every disposal method 0-7, each with or without a transparent index, over a first
// frame that covers the screen (when `fullFirst`) or only a patch of it.
GifLayout animation(std::uint32_t seed, int frameCount, bool fullFirst)
{
    Random random(seed);
    GifLayout layout{ScreenWidth, ScreenHeight, Colors, 3, true, {}};
    for (int i = 0; i < frameCount; ++i) {
        GifFrameLayout frame;
        frame.bounds =
            i == 0 && fullFirst ? QRect(0, 0, ScreenWidth, ScreenHeight) : placeOf(random);
        frame.disposal = i == 0 ? random.below(2) : random.below(8);
        frame.transparent = random.below(3) == 0 ? -1 : random.below(int(Colors.size()));
        for (int p = 0; p < frame.bounds.width() * frame.bounds.height(); ++p)
            frame.pixels.push_back(std::uint8_t(random.below(int(Colors.size()))));
        layout.frames.push_back(std::move(frame));
    }
    return layout;
}

TGIFImage loaded(const GifLayout& layout)
{
    TGIFImage image;
    image.LoadFromBytes(writeGif(layout));
    return image;
}

// Frame n composed from the start, as a composition that keeps nothing makes it.
QImage fromStart(const TGIFImage& image, int n, bool transparent, QRgb background)
{
    display::GifComposition fresh;
    return fresh.compose(image, n, transparent, background);
}

struct Look {
    bool transparent;
    QRgb background;
};
// The background of a transparent frame (alpha 0) and an opaque one, transparency on and off.
const Look Looks[] = {{true, qRgba(1, 2, 3, 0)},
                      {false, qRgba(1, 2, 3, 0)},
                      {true, qRgb(9, 8, 7)},
                      {false, qRgb(9, 8, 7)}};

}  // namespace

// Playback's order (every frame forward, then round again) and a walk of steps back and jumps
// each give, at every frame, the pixels that composing that frame from the start gives.
TEST(GifComposition, KeptCompositionEqualsComposingFromTheStart)
{
    for (std::uint32_t seed = 1; seed <= 24; ++seed) {
        const int frameCount = 12 + int(seed % 5) * 6;
        const TGIFImage image = loaded(animation(seed, frameCount, seed % 3 != 0));
        ASSERT_EQ(image.FrameCount(), frameCount);
        Random walk(seed);
        std::vector<int> order;
        for (int round = 0; round < 2; ++round)
            for (int n = 0; n < frameCount; ++n)
                order.push_back(n);
        for (int i = 0; i < frameCount; ++i)
            order.push_back(walk.below(3) == 0 ? walk.below(frameCount) : order.back() + 1);
        for (const Look& look : Looks) {
            display::GifComposition kept;
            for (const int n : order) {
                SCOPED_TRACE("seed " + std::to_string(seed) + ", frame " + std::to_string(n) +
                             (look.transparent ? ", transparent" : ", opaque") +
                             (qAlpha(look.background) ? "" : " over a keyed background"));
                const QImage composed = kept.compose(image, n, look.transparent, look.background);
                ASSERT_EQ(composed, fromStart(image, n, look.transparent, look.background));
            }
        }
    }
}

// A change of the transparency flag or of the background composes afresh, also forward.
TEST(GifComposition, AnotherLookIsComposedAfresh)
{
    const TGIFImage image = loaded(animation(5, 6, true));
    display::GifComposition kept;
    for (int n = 0; n < 4; ++n)
        (void)kept.compose(image, n, true, qRgb(9, 8, 7));
    EXPECT_EQ(kept.compose(image, 4, false, qRgb(9, 8, 7)),
              fromStart(image, 4, false, qRgb(9, 8, 7)));
    EXPECT_EQ(kept.compose(image, 5, false, qRgb(0, 0, 0)),
              fromStart(image, 5, false, qRgb(0, 0, 0)));
}
