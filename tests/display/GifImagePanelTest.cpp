/*
 * Checks how a TgImagePanel plays and paints GIF pictures, using files built in memory from small
 * frame layouts. The fixture shows a panel, records its events in a list and counters, and loads a
 * layout by way of writeGif, LoadFromBytes and the panel's Picture. Tests then choose a frame with
 * SetFrameIndex or call TimerTick themselves, so the outcome doesn't hang on the clock, and read
 * single client pixels to see what was composed. One test leaves the stepping to the real timer.
 * The last parts cover paint counts, destruction, damaged files and two panels on one document.
 */
#include "display/GifImagePanel.h"

#include <gtest/gtest.h>

#include <QTest>

#include <vector>

#include "tests/display/PanelFixtures.h"
#include "tests/support/GifWriter.h"

namespace {

// A TColor keeps red in its lowest byte, so 0x00203040 is red 0x40, green 0x30, blue 0x20, which
// PanelRgb spells out in Qt's order.
constexpr TColor PanelColor = 0x00203040;
const QRgb PanelRgb = qRgb(0x40, 0x30, 0x20);

// Indexes into FourColors, in the same order. Frame pixels hold these numbers and not colours, so
// a change of order must be made in both places.
constexpr std::uint8_t R = 0, G = 1, B = 2, W = 3;
const QRgb Red = qRgb(255, 0, 0);
const QRgb Green = qRgb(0, 255, 0);
const QRgb Blue = qRgb(0, 0, 255);
const QRgb White = qRgb(255, 255, 255);
const std::vector<image::Rgb> FourColors{Red, Green, Blue, White};

// The delay counts hundredths of a second, as GIF files do, while the timer runs in milliseconds:
// a delay of 10 is expected as an interval of 100, and a delay of 0 as 1.
GifFrameLayout frame(const QRect& bounds, std::uint8_t index, int disposal = 0, int delay = 0)
{
    GifFrameLayout f = solidFrame(bounds, index);
    f.disposal = disposal;
    f.delay = delay;
    return f;
}

// Three full-screen frames, red, green, blue, with the given delays.
GifLayout threeFrames(int delay0 = 10, int delay1 = 0, int delay2 = 30)
{
    // Each frame covers the whole 8 x 4 screen, so one pixel tells which frame is shown. The
    // background index W is a colour that none of the three frames uses.
    const QRect screen(0, 0, 8, 4);
    return {
        8,
        4,
        FourColors,
        W,
        true,
        {frame(screen, R, 1, delay0), frame(screen, G, 1, delay1), frame(screen, B, 1, delay2)}};
}

class GifPanel : public ::testing::Test {
protected:
    void SetUp() override
    {
        panel.SetColor(PanelColor);
        panel.resize(200, 200);
        panel.show();
        // The index is read from the sender while the signal is being handled, so the list holds
        // the frame just switched to, not the one left.
        QObject::connect(&panel, &TgImagePanel::OnFrameChanged,
                         [this](TgImagePanel* sender) { frames.push_back(sender->FrameIndex()); });
        QObject::connect(&panel, &TgImagePanel::OnStart, [this] { ++starts; });
        QObject::connect(&panel, &TgImagePanel::OnStop, [this] { ++stops; });
        QObject::connect(&panel, &TgImagePanel::OnChange, [this] { ++changes; });
    }

    // Sets the image's own frame before the panel receives it, because that is the frame the panel
    // starts on. The reference is taken before the move, which leaves gif null.
    TGIFImage& Load(const GifLayout& layout, int imageFrame = 0)
    {
        auto gif = std::make_unique<TGIFImage>();
        gif->LoadFromBytes(writeGif(layout));
        gif->SetFrameIndex(imageFrame);
        TGIFImage& image = *gif;
        panel.Picture()->adoptGraphic(std::move(gif));
        return image;
    }

    QRgb At(int x, int y) { return clientPixels(panel).pixel(x, y); }
    // The colour expected where a composed animation frame has nothing painted. It is looked up in
    // the panel's palette because clWindow depends on the desktop's colours.
    QRgb WindowRgb() const { return ColorToRGB(clWindow, panel.palette()).rgb(); }

    TgImagePanel panel;
    std::vector<int> frames;
    int starts = 0;
    int stops = 0;
    int changes = 0;
};

}  // namespace

TEST_F(GifPanel, StartsStoppedWithLoopAndTransparencyOn)
{
    TgImagePanel fresh;
    EXPECT_FALSE(fresh.Animate());
    EXPECT_EQ(fresh.FrameIndex(), 0);
    EXPECT_TRUE(fresh.Loop());
    EXPECT_TRUE(fresh.GifTransparent());
    EXPECT_FALSE(fresh.frameTimer()->isActive());
    EXPECT_EQ(fresh.FrameDelay(), 0);
}

// Frame 2 over frame 1 (disposed as the case says) over a kept green frame 0.
TEST_F(GifPanel, ComposesEachDisposalMethod)
{
    // An underFrame1 of 0 stands for the window colour. It can't be mistaken for a real entry,
    // since qRgb sets alpha to 255 and so never gives 0.
    const struct {
        int disposal;
        QRgb underFrame1;
    } cases[] = {{0, Blue}, {1, Blue}, {2, 0}, {3, Green}, {5, Green}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.disposal);
        Load({8,
              4,
              FourColors,
              W,
              true,
              {frame(QRect(0, 0, 8, 4), G, 1), frame(QRect(0, 0, 4, 4), B, c.disposal),
               frame(QRect(6, 0, 2, 2), W)}});
        // Frame 1 covers columns 0 to 3 and frame 2 columns 6 and 7 of the top two rows. So (1, 1)
        // and (3, 3) show what frame 1's disposal left, (5, 1) and (7, 3) show frame 0, and column
        // 8 is already outside the picture.
        panel.SetFrameIndex(2);
        EXPECT_EQ(At(1, 1), c.underFrame1 ? c.underFrame1 : WindowRgb());
        EXPECT_EQ(At(3, 3), c.underFrame1 ? c.underFrame1 : WindowRgb());
        EXPECT_EQ(At(5, 1), Green);
        EXPECT_EQ(At(7, 1), White);
        EXPECT_EQ(At(7, 3), Green);
        EXPECT_EQ(At(8, 1), PanelRgb);
    }
}

TEST_F(GifPanel, FullScreenFrameRestoredToBackgroundHidesEverythingBeforeIt)
{
    Load({8,
          4,
          FourColors,
          W,
          true,
          {frame(QRect(0, 0, 8, 4), G, 1), frame(QRect(0, 0, 8, 4), B, 2),
           frame(QRect(0, 0, 2, 2), W, 1), frame(QRect(6, 0, 2, 2), R)}});
    // Frame 1 is cleared before frame 2 is drawn, and as it filled the screen nothing of green
    // frame 0 may come back: (5, 2) has the window colour, while white frame 2 is kept under red
    // frame 3.
    panel.SetFrameIndex(3);
    EXPECT_EQ(At(1, 1), White);
    EXPECT_EQ(At(5, 2), WindowRgb());
    EXPECT_EQ(At(7, 1), Red);
    // Stepping back shows frame 1 itself, still blue: its disposal takes effect only for the
    // frames after it.
    panel.SetFrameIndex(1);
    EXPECT_EQ(At(5, 2), Blue);
}

TEST_F(GifPanel, TransparentPixelsShowTheFramesBelowOnlyWhileGifTransparent)
{
    // Columns 0 and 1 of the blue frame get the red index, which is then declared transparent;
    // columns 2 and 3 stay blue.
    GifFrameLayout top = frame(QRect(0, 0, 4, 4), B);
    for (int y = 0; y < 4; ++y)
        top.pixels[std::size_t(y * 4)] = top.pixels[std::size_t(y * 4 + 1)] = R;
    top.transparent = R;
    Load({8, 4, FourColors, W, true, {frame(QRect(0, 0, 8, 4), G, 1), top}});
    panel.SetFrameIndex(1);
    EXPECT_EQ(At(0, 1), Green);
    EXPECT_EQ(At(3, 1), Blue);
    panel.SetGifTransparent(false);
    EXPECT_EQ(panel.FrameIndex(), 0);  // a change of the picture's look returns to its own frame
    // The frame has to be chosen again before its pixels are read, since the flag change has put
    // the panel back on frame 0.
    panel.SetFrameIndex(1);
    EXPECT_EQ(At(0, 1), Red);
    EXPECT_EQ(At(3, 1), Blue);
    EXPECT_EQ(At(6, 1), Green);
}

TEST_F(GifPanel, TransparentStillShowsThePanelColourOrItsTransparentColour)
{
    // The frame starts at column 2 of the screen, so its own first column, the transparent one, is
    // client column 2, and column 0 lies outside the frame.
    GifFrameLayout only = frame(QRect(2, 0, 4, 4), B);
    for (int y = 0; y < 4; ++y)
        only.pixels[std::size_t(y * 4)] = R;
    only.transparent = R;
    Load({8, 4, FourColors, W, true, {only}});
    EXPECT_EQ(At(0, 0), PanelRgb);  // outside the frame
    EXPECT_EQ(At(2, 1), PanelRgb);  // a transparent pixel
    EXPECT_EQ(At(4, 1), Blue);
    EXPECT_EQ(changes, 1);
    panel.SetGifTransparent(false);
    EXPECT_EQ(changes, 2);
    // With transparency off, the uncovered area takes the colour of the transparent index, red,
    // and not the file's background colour, which is white here.
    EXPECT_EQ(At(0, 0), Red);
    EXPECT_EQ(At(2, 1), Red);
    EXPECT_EQ(At(4, 1), Blue);
}

TEST_F(GifPanel, OpaquePixelOfTheTransparentColourStaysPainted)
{
    // Entries 0 and 1 of the table are both red, but only index 0 is transparent. Keying by colour
    // value would also remove pixel (1, 0), so this case shows that the index decides.
    GifFrameLayout only = frame(QRect(0, 0, 4, 4), B);
    only.pixels[0] = 0;
    only.pixels[1] = 1;
    only.transparent = 0;
    Load({4, 4, {Red, Red, Blue, White}, 3, true, {only}});
    EXPECT_EQ(At(0, 0), PanelRgb);
    EXPECT_EQ(At(1, 0), Red);
}

TEST_F(GifPanel, TwoColourTransparentStillIsDrawnAsItStands)
{
    // With a table of only two colours the transparent index isn't applied: pixel (0, 0) shows its
    // red entry and not the panel's colour.
    GifFrameLayout only = frame(QRect(0, 0, 4, 4), 1);
    only.pixels[0] = 0;
    only.transparent = 0;
    Load({4, 4, {Red, Green}, 1, true, {only}});
    EXPECT_EQ(At(0, 0), Red);
    EXPECT_EQ(At(1, 0), Green);
}

TEST_F(GifPanel, OpaqueStillIsDrawnDirectlyAndNeverTicks)
{
    // The single frame carries a delay of 50, yet FrameDelay and the interval stay 0, because one
    // frame leaves nothing to step to. Animate and OnStart still behave as for a real run.
    Load({8, 4, FourColors, W, true, {frame(QRect(2, 0, 4, 4), B, 0, 50)}});
    panel.SetAnimate(true);
    EXPECT_TRUE(panel.Animate());
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(panel.FrameDelay(), 0);
    EXPECT_EQ(panel.frameTimer()->interval(), 0);
    EXPECT_FALSE(panel.frameTimer()->isActive()) << "an interval of 0 is never started";
    EXPECT_EQ(At(0, 0), White);  // the file's background colour
    EXPECT_EQ(At(3, 1), Blue);
    panel.TimerTick();
    EXPECT_TRUE(frames.empty());
}

TEST_F(GifPanel, NonLoopingRunShowsEachFrameThenStopsOnTheFirst)
{
    Load(threeFrames());
    panel.SetLoop(false);
    panel.SetAnimate(true);
    EXPECT_EQ(starts, 1);
    EXPECT_TRUE(panel.frameTimer()->isActive());
    EXPECT_EQ(panel.frameTimer()->interval(), 100);

    // Each interval belongs to the frame just shown, not the one left: the tick to frame 1 sets 1,
    // from its delay of 0, and the tick to frame 2 sets 300.
    const struct {
        int frame;
        int interval;
        QRgb color;
    } steps[] = {{1, 1, Green}, {2, 300, Blue}, {0, 100, Red}};
    for (const auto& step : steps) {
        panel.TimerTick();
        EXPECT_EQ(panel.FrameIndex(), step.frame);
        EXPECT_EQ(panel.frameTimer()->interval(), step.interval);
        EXPECT_EQ(At(1, 1), step.color);
    }
    // The run ends on the third tick, which goes back to frame 0 and reports that frame before
    // playing stops; it doesn't halt on frame 2.
    EXPECT_EQ(frames, (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(panel.Animate());
    EXPECT_FALSE(panel.frameTimer()->isActive());
}

TEST_F(GifPanel, LoopingRunGoesOnPastTheLastFrame)
{
    Load(threeFrames());
    panel.SetAnimate(true);
    for (int i = 0; i < 4; ++i)
        panel.TimerTick();
    EXPECT_EQ(frames, (std::vector<int>{1, 2, 0, 1}));
    EXPECT_TRUE(panel.Animate());
    EXPECT_EQ(stops, 0);
}

TEST_F(GifPanel, FrameTimerPlaysANonLoopingRunToItsEnd)
{
    Load(threeFrames(1, 1, 1));
    panel.SetLoop(false);
    panel.SetAnimate(true);
    // Three steps at 10 ms need only a moment. The 10 seconds are just an upper limit for a slow
    // machine, as qWaitFor returns once the condition holds.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !panel.Animate(); }, 10000));
    EXPECT_EQ(frames, (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(At(1, 1), Red);
}

TEST_F(GifPanel, HiddenPanelDoesNotStep)
{
    Load(threeFrames());
    panel.SetAnimate(true);
    panel.hide();
    panel.TimerTick();
    EXPECT_EQ(panel.FrameIndex(), 0);
    EXPECT_TRUE(frames.empty());
}

TEST_F(GifPanel, FrameIndexAcceptsOnlyAnotherExistingFrame)
{
    const QRect screen(0, 0, 300, 300);
    Load({300,
          300,
          FourColors,
          W,
          true,
          {frame(screen, R, 1), frame(screen, G, 1, 20), frame(screen, B)}});
    // One below the range, one past the last of three frames, and the frame already shown: none of
    // them may raise OnFrameChanged.
    for (int ignored : {-1, 3, 0})
        panel.SetFrameIndex(ignored);
    EXPECT_TRUE(frames.empty());
    EXPECT_EQ(panel.FrameIndex(), 0);

    panel.HorzScrollBar()->SetPosition(50);
    // Asserted so that the check for position 0 further down proves a reset, and doesn't pass
    // because the bar never moved.
    ASSERT_EQ(panel.HorzScrollBar()->Position(), 50);
    panel.SetFrameIndex(1);
    EXPECT_EQ(frames, std::vector<int>{1});
    EXPECT_EQ(panel.frameTimer()->interval(), 200);
    EXPECT_EQ(panel.HorzScrollBar()->Position(), 0);
    EXPECT_EQ(At(10, 10), Green);
}

TEST_F(GifPanel, StoppingReturnsToTheImagesOwnFrameAndTheTopLeftCorner)
{
    const QRect screen(0, 0, 300, 300);
    Load({300,
          300,
          FourColors,
          W,
          true,
          {frame(screen, R, 1), frame(screen, G, 1), frame(screen, B)}});
    // Two ticks lead to frame 2, so the return to frame 0 on stopping is a real change, as is the
    // vertical position going from 30 to 0.
    panel.SetAnimate(true);
    panel.TimerTick();
    panel.TimerTick();
    panel.VertScrollBar()->SetPosition(30);
    panel.SetAnimate(false);
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(panel.FrameIndex(), 0);
    EXPECT_EQ(panel.VertScrollBar()->Position(), 0);
    EXPECT_EQ(At(10, 10), Red);
}

TEST_F(GifPanel, NewPictureStartsAtTheImagesOwnFrameWithItsDelay)
{
    Load(threeFrames(), 2);
    EXPECT_EQ(panel.FrameIndex(), 2);
    EXPECT_EQ(panel.frameTimer()->interval(), 300);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(At(1, 1), Blue);
}

TEST_F(GifPanel, OtherPicturesShowAsThePlainPanelShowsThem)
{
    Load(threeFrames());
    panel.SetAnimate(true);
    panel.Picture()->adoptGraphic(solidBitmap(6, 6, QColor(Green)));
    // The one change counted is the GIF's own load; putting a plain bitmap in its place adds none.
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(panel.frameTimer()->isActive()) << "nothing to play";
    panel.SetFrameIndex(1);
    EXPECT_TRUE(frames.empty());
    EXPECT_EQ(panel.FrameDelay(), 0);
    EXPECT_EQ(At(1, 1), Green);
    EXPECT_EQ(At(7, 1), PanelRgb);
    EXPECT_FALSE(panel.GetPalette());
}

TEST_F(GifPanel, PaletteIsTheImagesGlobalTable)
{
    Load(threeFrames());
    ASSERT_TRUE(panel.GetPalette());
    EXPECT_EQ(panel.GetPalette()->entries(), FourColors);
}

TEST_F(GifPanel, FrameReachingBeyondTheScreenIsClippedToIt)
{
    Load(
        {8, 4, FourColors, W, true, {frame(QRect(0, 0, 8, 4), G, 1), frame(QRect(6, 2, 4, 4), B)}});
    // Frame 1 covers columns 6 to 9 and rows 2 to 5 of an 8 x 4 screen, so only columns 6 and 7 in
    // rows 2 and 3 may be painted.
    panel.SetFrameIndex(1);
    EXPECT_EQ(At(5, 3), Green);
    EXPECT_EQ(At(7, 3), Blue);
    EXPECT_EQ(At(8, 3), PanelRgb);
}

// Playback keeps the frame it composed; a new picture, even one made where the old one was,
// shows its own frames.
TEST_F(GifPanel, NewPictureIsNeverShownThroughTheOldComposition)
{
    GifLayout layout = threeFrames();
    Load(layout);
    panel.SetAnimate(true);
    panel.TimerTick();
    EXPECT_EQ(At(1, 1), Green);
    // Screen size, frame count and frame numbers stay the same, so a kept composition matched by
    // these alone would wrongly be used again. The pixels of frame 2 are cut to 4 to match its new
    // 2 x 2 bounds.
    layout.frames[1].pixels.assign(layout.frames[1].pixels.size(), W);
    layout.frames[2].bounds = QRect(0, 0, 2, 2);
    layout.frames[2].pixels.resize(4);
    Load(layout);
    panel.TimerTick();
    EXPECT_EQ(At(1, 1), White);
    panel.TimerTick();
    EXPECT_EQ(At(1, 1), Blue);
    // Outside the small frame 2 lies the new frame 1, which is white; green here would come from
    // the old picture.
    EXPECT_EQ(At(5, 1), White);
}

namespace {

// Counts the paints that reach the panel's drawing.
class CountingPanel : public TgImagePanel {
public:
    // Goes up by one with each call of GetDrawGraphic, before the base class does its work.
    int paints = 0;

protected:
    TGraphic* GetDrawGraphic() override
    {
        ++paints;
        return TgImagePanel::GetDrawGraphic();
    }
};

}  // namespace

TEST(GifPanelPaint, TickPaintsTheNewFrameAtOnce)
{
    CountingPanel shown;
    shown.resize(100, 100);
    shown.show();
    // A window not yet exposed gets no paint on screen, and its first paint could otherwise fall
    // into the count.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown));
    auto gif = std::make_unique<TGIFImage>();
    gif->LoadFromBytes(writeGif(threeFrames()));
    shown.Picture()->adoptGraphic(std::move(gif));
    shown.SetAnimate(true);
    const int before = shown.paints;
    shown.TimerTick();
    // No event loop runs between the tick and this check, so the tick itself must have painted,
    // exactly once; an update merely queued would leave the count unchanged.
    EXPECT_EQ(shown.paints, before + 1);
}

TEST_F(GifPanel, DestroyingAPlayingPanelFiresNothing)
{
    // The counter outlives the panel, so a stop signal sent from the destructor would still be
    // counted.
    int stopped = 0;
    auto playing = std::make_unique<TgImagePanel>();
    QObject::connect(playing.get(), &TgImagePanel::OnStop, [&stopped] { ++stopped; });
    auto gif = std::make_unique<TGIFImage>();
    gif->LoadFromBytes(writeGif(threeFrames()));
    playing->Picture()->adoptGraphic(std::move(gif));
    playing->SetAnimate(true);
    playing.reset();
    EXPECT_EQ(stopped, 0);
}

// Every cut and every single damaged byte of an animation either loads (and then paints each of
// its frames) or raises EInvalidGraphic; nothing else escapes, and sanitizers watch every access.
TEST_F(GifPanel, DamagedFilesLoadOrRaiseAndWhatLoadsPaints)
{
    GifLayout layout = threeFrames();
    // Gives the decoder more paths to go wrong in: a partial frame, interlaced rows and a
    // transparent index. Its 15 pixels match the 5 x 3 bounds.
    layout.frames[1].bounds = QRect(2, 1, 5, 3);
    layout.frames[1].pixels.resize(15, W);
    layout.frames[1].interlaced = true;
    layout.frames[1].transparent = W;
    layout.frames[2].disposal = 2;
    const QByteArray whole = writeGif(layout);
    std::vector<QByteArray> damaged;
    for (int n = 0; n < whole.size(); ++n)
        damaged.push_back(whole.left(n));
    // Values equal to the byte already there are skipped, so each entry differs from the whole
    // file.
    for (int i = 0; i < whole.size(); ++i)
        for (char value : {'\x00', '\x7f', '\xff'})
            if (whole[i] != value) {
                damaged.push_back(whole);
                damaged.back()[i] = value;
            }
    int loaded = 0;
    for (const QByteArray& bytes : damaged) {
        auto image = std::make_unique<TGIFImage>();
        try {
            image->LoadFromBytes(bytes);
        } catch (const EInvalidGraphic&) {
            continue;
        }
        ++loaded;
        // The count is read first, because the image is moved into the panel on the next line.
        const int count = image->FrameCount();
        panel.Picture()->adoptGraphic(std::move(image));
        for (int f = 0; f < count; ++f) {
            panel.SetFrameIndex(f);
            clientPixels(panel);
        }
    }
    // Some inputs must load and some must be refused; otherwise a loader that takes everything, or
    // nothing, would pass.
    EXPECT_GT(loaded, 0);
    EXPECT_LT(loaded, int(damaged.size()));
}

// Two panels showing one document play on their own: each has its frame, its timer and its
// events, and the image object's own frame stays as the file set it.
TEST(GifSharedDocument, EachPanelPlaysItsOwnFrames)
{
    auto shared = std::make_shared<document::Document>();
    TgImagePanel playing;
    TgImagePanel still;
    playing.showDocument(shared);
    still.showDocument(shared);
    playing.show();
    still.show();
    std::vector<int> stillFrames;
    // Only the panel that doesn't play is listened to: a step of the other one must not reach it
    // through the shared picture.
    QObject::connect(&still, &TgImagePanel::OnFrameChanged,
                     [&](TgImagePanel* sender) { stillFrames.push_back(sender->FrameIndex()); });
    auto gif = std::make_unique<TGIFImage>();
    gif->LoadFromBytes(writeGif(threeFrames()));
    shared->picture().adoptGraphic(std::move(gif));

    playing.SetAnimate(true);
    playing.TimerTick();
    playing.TimerTick();
    EXPECT_EQ(playing.FrameIndex(), 2);
    EXPECT_EQ(still.FrameIndex(), 0);
    EXPECT_FALSE(still.frameTimer()->isActive());
    EXPECT_TRUE(stillFrames.empty());
    EXPECT_EQ(clientPixels(playing).pixel(1, 1), Blue);
    EXPECT_EQ(clientPixels(still).pixel(1, 1), Red);
    ASSERT_NE(still.gifImage(), nullptr);
    EXPECT_EQ(still.gifImage()->FrameIndex(), 0);
}
