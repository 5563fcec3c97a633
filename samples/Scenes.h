#pragma once
// The pictures of the sample folder, drawn procedurally: the same call always gives the same
// pixels, so a rebuilt sample folder holds the same files.

#include <QImage>
#include <QSize>

namespace samples {

// A landscape at dusk: sky and lake gradients, sun, layered hills with grass and trees, and a fine
// grain, so that it compresses like a photograph rather than like a drawing.
QImage landscape(QSize size);
// A hue circle that whitens towards its centre, on a grey ramp.
QImage colourWheel(QSize size);
// Sixteen colour bars over a grey step wedge, with the label of the picture.
QImage colourBars(QSize size, const QString& label);
// Circles, rectangles, a star and the program's name on a soft background.
QImage shapes(QSize size);
// Black text and a checker board on white: a picture that suits one bit per pixel.
QImage lineArt(QSize size, const QString& label);
// Frame `frame` of `frames` of a ball bouncing across a striped floor.
QImage bouncingBall(QSize size, int frame, int frames);

}  // namespace samples
