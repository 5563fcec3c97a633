/*
 * Draws the sample pictures with QPainter, from painted scenes to flat bars and line art.
 * Positions and most lengths are fractions of the requested size, so one scene works as a
 * thumbnail or as a photograph of many megapixels. Each public function starts from a filled
 * canvas and paints back to front, later layers covering earlier ones. The landscape is built by
 * several helpers that share a horizon fraction and take their scatter from seeded Grain
 * sequences, so the order of the random draws is part of the picture.
 */
#include "samples/Scenes.h"

#include <QConicalGradient>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <cstdint>
#include <numbers>

namespace samples {

namespace {

QImage canvas(QSize size, const QColor& background)
{
    // A new QImage holds uninitialised pixels, so the fill is needed even where a scene later
    // covers everything. RGB32 carries no transparency.
    QImage image(size, QImage::Format_RGB32);
    image.fill(background);
    return image;
}

// A deterministic pseudo-random sequence (xorshift), so the samples are the same on every build.
class Grain {
public:
    // Zero is replaced because shifts and XORs of zero give zero again, and the sequence would
    // never leave it.
    explicit Grain(std::uint32_t seed) : state_(seed ? seed : 1u) {}
    std::uint32_t Next()
    {
        // From state 1 the first step gives 8193, the second changes nothing, and the third gives
        // 270369, which is the first value returned.
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    // Takes the low 24 bits over 2 to the 24th, so the result is at least 0 and always below 1;
    // 270369 gives about 0.016.
    double Unit() { return (Next() & 0xffffffu) / double(0x1000000); }

private:
    std::uint32_t state_;
};

QFont fontOfHeight(int pixels, bool bold = true)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    // The minimum keeps the size positive and the text drawable in tiny pictures: a height of 40
    // would otherwise give a label of 4 pixels.
    font.setPixelSize(std::max(pixels, 6));
    font.setBold(bold);
    return font;
}

// The area between a ridge line across the picture (a sum of sines at baseline, a fraction of
// the height) and the horizon below it.
QPainterPath ridge(QSize size, double horizon, double baseline, double amplitude, double phase)
{
    // The three sine weights add up to 1, so the line stays within amplitude of baseline: 0.50 and
    // 0.10 keep it between 0.40 and 0.60 of the height. Y grows downwards, hence the minus sign to
    // turn a positive sum into a peak. The fixed count of 96 steps gives the same outline at every
    // size.
    const double w = size.width();
    const double h = size.height();
    QPainterPath path(QPointF(0, h * horizon));
    constexpr int Steps = 96;
    for (int i = 0; i <= Steps; ++i) {
        const double x = w * i / Steps;
        const double t = double(i) / Steps * 2 * std::numbers::pi;
        const double y = h * (baseline - amplitude * (0.6 * std::sin(2 * t + phase) +
                                                      0.3 * std::sin(5 * t + 2 * phase) +
                                                      0.1 * std::sin(13 * t + phase)));
        path.lineTo(x, y);
    }
    path.lineTo(w, h * horizon);
    path.closeSubpath();
    return path;
}

void paintSky(QPainter& painter, QSize size, double horizon)
{
    QLinearGradient sky(0, 0, 0, size.height() * horizon);
    sky.setColorAt(0, QColor(24, 40, 92));
    sky.setColorAt(0.55, QColor(210, 110, 90));
    sky.setColorAt(1, QColor(252, 196, 120));
    painter.fillRect(QRectF(0, 0, size.width(), size.height() * horizon), sky);

    // The 0.68 is repeated in paintLake, where it puts the glitter under the sun; change both
    // together. At 640x480 with a horizon of 0.62 the sun sits near (435, 244) with a radius of
    // 24. Its glow reaches 144 pixels out, past the horizon at about 298, so the lake must be
    // painted afterwards to cover the spill.
    const QPointF sun(size.width() * 0.68, size.height() * horizon * 0.82);
    const double radius = size.height() * 0.05;
    QRadialGradient glow(sun, radius * 6);
    glow.setColorAt(0, QColor(255, 240, 200, 200));
    // Zero alpha at the rim lets the glow fade into the sky without a visible edge.
    glow.setColorAt(1, QColor(255, 200, 140, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(glow);
    painter.drawEllipse(sun, radius * 6, radius * 6);
    painter.setBrush(QColor(255, 244, 214));
    painter.drawEllipse(sun, radius, radius);
}

void paintLake(QPainter& painter, QSize size, double horizon)
{
    const double top = size.height() * horizon;
    QLinearGradient water(0, top, 0, size.height());
    water.setColorAt(0, QColor(236, 170, 120));
    water.setColorAt(0.3, QColor(70, 84, 120));
    water.setColorAt(1, QColor(16, 26, 52));
    painter.fillRect(QRectF(0, top, size.width(), size.height() - top), water);
    // The sun's glitter path on the water, below the sun.
    const double sunX = size.width() * 0.68;
    // Runs across the picture only and is transparent at both ends, so the band has soft sides. At
    // a width of 640 it spans about 397 to 474.
    QLinearGradient glitter(sunX - size.width() * 0.06, 0, sunX + size.width() * 0.06, 0);
    glitter.setColorAt(0, QColor(255, 220, 160, 0));
    glitter.setColorAt(0.5, QColor(255, 220, 160, 110));
    glitter.setColorAt(1, QColor(255, 220, 160, 0));
    painter.fillRect(
        QRectF(sunX - size.width() * 0.06, top, size.width() * 0.12, size.height() - top), glitter);
    // Ripples: thin light strokes that get longer and further apart towards the viewer.
    Grain grain(7);
    // One pixel is the minimum width; a picture 4000 high gets strokes of about 2.7 pixels.
    painter.setPen(QPen(QColor(255, 220, 170, 90), std::max(1.0, size.height() / 1500.0)));
    for (int i = 0; i < 400; ++i) {
        const double depth = grain.Unit();
        // Squaring crowds the ripples towards the horizon: a depth of 0.5 lands a quarter of the
        // way down. The same depth sets the length, here 0.025 of the width, so lower strokes are
        // longer.
        const double y = top + (size.height() - top) * depth * depth;
        const double x = size.width() * grain.Unit();
        const double length = size.width() * (0.005 + 0.04 * depth);
        painter.drawLine(QPointF(x, y), QPointF(x + length, y));
    }
}

void paintHills(QPainter& painter, QSize size, double horizon)
{
    // Listed from the most distant range to the nearest, because each one is painted over the one
    // before. Baselines sink towards the horizon, which leaves the higher ranges showing behind.
    const struct {
        double baseline, amplitude, phase;
        QColor near, far;
    } layers[] = {
        {0.50, 0.10, 0.3, QColor(96, 80, 120), QColor(150, 110, 130)},
        {0.56, 0.08, 1.7, QColor(52, 70, 72), QColor(90, 96, 100)},
        {0.60, 0.05, 4.1, QColor(26, 48, 34), QColor(54, 76, 58)},
    };
    painter.setPen(Qt::NoPen);
    for (const auto& layer : layers) {
        // The gradient starts at the highest point the ridge can reach and ends at the horizon, so
        // the far colour tints the peaks and the near colour the foot.
        QLinearGradient shade(0, size.height() * (layer.baseline - layer.amplitude), 0,
                              size.height() * horizon);
        shade.setColorAt(0, layer.far);
        shade.setColorAt(1, layer.near);
        painter.setBrush(shade);
        painter.drawPath(ridge(size, horizon, layer.baseline, layer.amplitude, layer.phase));
    }
}

void paintTrees(QPainter& painter, QSize size, double horizon)
{
    Grain grain(11);
    painter.setPen(Qt::NoPen);
    const double ground = size.height() * horizon;
    for (int i = 0; i < 240; ++i) {
        const double x = size.width() * grain.Unit();
        // Between 2 and 7 percent of the picture height, so 9.6 to 33.6 pixels at 480. The crowns
        // stand on the horizon line and overlap the hills already painted there.
        const double height = size.height() * (0.02 + 0.05 * grain.Unit());
        const double width = height * 0.35;
        // Yields 30 to 69, since Unit stays below 1.
        const int green = 30 + int(40 * grain.Unit());
        painter.setBrush(QColor(12, green, 20));
        const QPointF crown[] = {
            {x, ground - height}, {x - width / 2, ground}, {x + width / 2, ground}};
        painter.drawPolygon(crown, 3);
    }
}

// Adds a faint grain of up to +-amount to every channel.
void addGrain(QImage& image, int amount)
{
    Grain grain(3);
    for (int y = 0; y < image.height(); ++y) {
        // Treating a row as QRgb needs a format of 32 bits per pixel, which canvas provides.
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // With an amount of 3 this is a remainder of 0 to 6 minus 3, so -3 to 3. The cast
            // comes before the subtraction because the remainder is unsigned and would wrap
            // instead of going negative.
            const int d = int(grain.Next() % (2 * amount + 1)) - amount;
            const QRgb p = line[x];
            // One offset serves all three channels, so the grain shifts brightness rather than
            // hue; clamping stops a channel from wrapping at 0 or 255.
            line[x] = qRgb(std::clamp(qRed(p) + d, 0, 255), std::clamp(qGreen(p) + d, 0, 255),
                           std::clamp(qBlue(p) + d, 0, 255));
        }
    }
}

void paintLabel(QPainter& painter, const QRect& area, const QString& label, const QColor& colour)
{
    painter.setFont(fontOfHeight(area.height() / 10));
    painter.setPen(colour);
    // Insets the text from the left and bottom edges: an area of 640x360 gives 16 and 9 pixels,
    // with a font of 36.
    painter.drawText(area.adjusted(area.width() / 40, 0, 0, -area.height() / 40),
                     Qt::AlignLeft | Qt::AlignBottom, label);
}

}  // namespace

QImage landscape(QSize size)
{
    QImage image = canvas(size, Qt::black);
    {
        // The inner block ends the painter before addGrain edits the pixels directly.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        constexpr double Horizon = 0.62;
        paintSky(painter, size, Horizon);
        paintLake(painter, size, Horizon);
        paintHills(painter, size, Horizon);
        paintTrees(painter, size, Horizon);
    }
    addGrain(image, 3);
    return image;
}

QImage colourWheel(QSize size)
{
    QImage image = canvas(size, Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient ramp(0, 0, size.width(), 0);
    ramp.setColorAt(0, Qt::black);
    ramp.setColorAt(1, Qt::white);
    painter.fillRect(image.rect(), ramp);

    const QPointF centre(size.width() / 2.0, size.height() / 2.0);
    const double radius = std::min(size.width(), size.height()) * 0.45;
    // Seven stops, 60 degrees of hue apart. The last wraps from 360 to 0, so the circle closes on
    // the red it started with and shows no seam.
    QConicalGradient hues(centre, 0);
    for (int i = 0; i <= 6; ++i)
        hues.setColorAt(i / 6.0, QColor::fromHsv((i * 60) % 360, 255, 255));
    painter.setPen(Qt::NoPen);
    painter.setBrush(hues);
    painter.drawEllipse(centre, radius, radius);
    // Opaque white at the centre fades to nothing at the rim, so the hues beneath gain saturation
    // outwards.
    QRadialGradient white(centre, radius);
    white.setColorAt(0, QColor(255, 255, 255, 255));
    white.setColorAt(1, QColor(255, 255, 255, 0));
    painter.setBrush(white);
    painter.drawEllipse(centre, radius, radius);
    return image;
}

QImage colourBars(QSize size, const QString& label)
{
    static const QColor bars[16] = {
        Qt::black,    Qt::darkRed,   Qt::darkGreen, Qt::darkYellow, Qt::darkBlue, Qt::darkMagenta,
        Qt::darkCyan, Qt::lightGray, Qt::darkGray,  Qt::red,        Qt::green,    Qt::yellow,
        Qt::blue,     Qt::magenta,   Qt::cyan,      Qt::white,
    };
    QImage image = canvas(size, Qt::white);
    QPainter painter(&image);
    const int barsHeight = size.height() * 3 / 4;
    for (int i = 0; i < 16; ++i) {
        // Both edges come from the same formula, so neighbouring bars meet even when the width
        // does not divide by 16: at 100 pixels the first four edges are 0, 6, 12 and 18, and the
        // last bar ends at 100.
        const int left = size.width() * i / 16;
        const int right = size.width() * (i + 1) / 16;
        painter.fillRect(QRect(left, 0, right - left, barsHeight), bars[i]);
    }
    constexpr int Steps = 8;
    for (int i = 0; i < Steps; ++i) {
        const int left = size.width() * i / Steps;
        const int right = size.width() * (i + 1) / Steps;
        // Dividing by one less than the count makes the last step pure white: 0, 36, 72, 109, 145,
        // 182, 218, 255.
        const int grey = 255 * i / (Steps - 1);
        painter.fillRect(QRect(left, barsHeight, right - left, size.height() - barsHeight),
                         QColor(grey, grey, grey));
    }
    paintLabel(painter, QRect(0, 0, size.width(), barsHeight), label, Qt::white);
    return image;
}

QImage shapes(QSize size)
{
    QImage image = canvas(size, Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient background(0, 0, size.width(), size.height());
    background.setColorAt(0, QColor(240, 244, 255));
    background.setColorAt(1, QColor(200, 220, 240));
    painter.fillRect(image.rect(), background);

    // A tenth of the shorter side, 48 at 640x480. The circle and the square are placed from the
    // left edge and the star from the right, so in a square picture the star overlaps the rounded
    // square and, being painted later, lies on top.
    const double unit = std::min(size.width(), size.height()) / 10.0;
    painter.setPen(QPen(QColor(40, 40, 60), unit / 12));
    painter.setBrush(QColor(230, 80, 60));
    painter.drawEllipse(QPointF(unit * 2.5, unit * 3), unit * 1.8, unit * 1.8);
    painter.setBrush(QColor(60, 160, 90));
    painter.drawRoundedRect(QRectF(unit * 4.5, unit * 1.2, unit * 3.5, unit * 3.5), unit / 2,
                            unit / 2);
    QPainterPath star;
    const QPointF centre(size.width() - unit * 2.5, unit * 3);
    for (int i = 0; i < 10; ++i) {
        // Starts straight up and turns 36 degrees per point, alternating between radii of 2 and
        // 0.8 units, which makes five tips.
        const double angle = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
        const double r = (i % 2 ? 0.8 : 2.0) * unit;
        const QPointF point(centre.x() + r * std::cos(angle), centre.y() + r * std::sin(angle));
        i == 0 ? star.moveTo(point) : star.lineTo(point);
    }
    star.closeSubpath();
    painter.setBrush(QColor(250, 200, 40));
    painter.drawPath(star);

    painter.setFont(fontOfHeight(int(unit * 1.6)));
    painter.setPen(QColor(30, 50, 110));
    painter.drawText(QRectF(0, unit * 6, size.width(), unit * 3), Qt::AlignCenter,
                     QStringLiteral("Tessella"));
    return image;
}

QImage lineArt(QSize size, const QString& label)
{
    QImage image = canvas(size, Qt::white);
    QPainter painter(&image);
    // At a height of 480 a cell is 30 pixels, giving 8 rows in the upper half. The minimum of 4
    // also keeps the loops below advancing in very small pictures, where a cell of 0 would never
    // end them.
    const int cell = std::max(4, size.height() / 16);
    for (int y = 0; y * cell < size.height() / 2; ++y)
        for (int x = 0; x * cell < size.width(); ++x)
            if ((x + y) % 2 == 0)
                painter.fillRect(QRect(x * cell, y * cell, cell, cell), Qt::black);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(Qt::black, 2));
    for (int i = 0; i < 12; ++i) {
        const int y = size.height() / 2 + cell + i * 3;
        painter.drawLine(size.width() / 20, y, size.width() * (19 - i) / 20, y);
    }
    painter.setFont(fontOfHeight(size.height() / 8, false));
    painter.drawText(QRect(0, size.height() * 3 / 4, size.width(), size.height() / 4),
                     Qt::AlignCenter, label);
    return image;
}

// Needs a frames value above zero, since the position is frame divided by frames.
QImage bouncingBall(QSize size, int frame, int frames)
{
    QImage image = canvas(size, QColor(250, 250, 240));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const int floor = size.height() * 4 / 5;
    // The minimum keeps the loop step above zero when the width is below 12.
    const int stripe = std::max(2, size.width() / 12);
    for (int x = 0; x < size.width(); x += 2 * stripe)
        painter.fillRect(QRect(x, floor, stripe, size.height() - floor), QColor(120, 160, 200));
    painter.fillRect(QRect(0, floor, size.width(), 2), QColor(40, 60, 90));

    const double t = double(frame) / frames;
    const double radius = size.height() / 10.0;
    // Keeps the whole ball inside the picture, from touching the left edge at frame 0 towards the
    // right edge, which it never quite reaches because t stays below 1 for frames 0 to frames - 1.
    const double x = radius + (size.width() - 2 * radius) * t;
    // The absolute sine makes two hops per loop. At 240x160 the floor is 128 and the radius 16:
    // frame 0 of 24 rests at y 112, and frame 6 peaks at y 32, one radius clear of the top edge.
    const double bounce = std::abs(std::sin(t * 2 * std::numbers::pi));
    const double y = floor - radius - (floor - 3 * radius) * bounce;
    // Centring the highlight up and to the left of the ball makes the flat circle look round.
    QRadialGradient shine(QPointF(x - radius / 3, y - radius / 3), radius * 1.4);
    shine.setColorAt(0, QColor(255, 230, 230));
    shine.setColorAt(1, QColor(200, 30, 40));
    painter.setPen(Qt::NoPen);
    painter.setBrush(shine);
    painter.drawEllipse(QPointF(x, y), radius, radius);
    return image;
}

}  // namespace samples
