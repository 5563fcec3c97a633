/*
 * Paints a bevelled panel from the outside in and keeps its layout margins equal to the painted
 * frame. Setters that alter the frame's thickness go through frameChanged(), which renews the
 * margins and schedules a repaint. paintEvent() draws outer bevel, border and inner bevel, each
 * handing a smaller rectangle to the next, then fills the rest and writes the caption.
 * frameWidth() has to add up the same layers, or children would overlap the frame.
 */
#include "widgets/Panel.h"

#include <QPainter>

#include <algorithm>
#include <utility>

namespace {

// Rings of a 3-D frame, the outermost first: the left column and top row in the top colour, the
// right column and bottom row in the bottom colour. Answers the rectangle inside the frame.
QRect frame3D(QPainter& painter, QRect r, const QColor& top, const QColor& bottom, int rings)
{
    // The top and left strips stop one pixel short, so the top-right and bottom-left corners take
    // the bottom colour. A 10 by 6 rectangle at the origin becomes 8 by 4 at (1, 1) after one
    // ring. Drawing ends early once no area is left.
    for (int i = 0; i < rings && r.width() > 0 && r.height() > 0; ++i) {
        const int l = r.left(), t = r.top(), rt = r.right(), b = r.bottom();
        painter.fillRect(l, t, 1, b - t, top);
        painter.fillRect(l, t, rt - l, 1, top);
        painter.fillRect(rt, t, 1, b - t + 1, bottom);
        painter.fillRect(l, b, rt - l + 1, 1, bottom);
        r.adjust(1, 1, -1, -1);
    }
    return r;
}

Qt::Alignment textAlignment(TAlignment alignment)
{
    switch (alignment) {
    case TAlignment::taLeftJustify:
        return Qt::AlignLeft;
    case TAlignment::taRightJustify:
        return Qt::AlignRight;
    case TAlignment::taCenter:
        break;
    }
    return Qt::AlignHCenter;
}

}  // namespace

// The palette is read once here, so a later palette change leaves these colours as they are.
TnfPanel::TnfPanel(QWidget* parent)
    : QWidget(parent),
      FHighlightBevelInnerColor(palette().color(QPalette::Light)),
      FShadowBevelInnerColor(palette().color(QPalette::Dark)),
      FHighlightBevelOuterColor(palette().color(QPalette::Light)),
      FShadowBevelOuterColor(palette().color(QPalette::Dark)),
      FColor(palette().color(QPalette::Button))
{
    // The panel paints every pixel itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    frameChanged();
}

void TnfPanel::SetEraseBackground(bool Value)
{
    if (Value == FEraseBackground)
        return;
    FEraseBackground = Value;
    update();
}

void TnfPanel::setBevelColor(QColor& color, const QColor& value, TPanelBevel bevel)
{
    if (value == color)
        return;
    color = value;
    // The colour of a hidden bevel is only stored; switching that bevel on repaints through
    // frameChanged() and then shows it.
    if (bevel != TPanelBevel::bvNone)
        update();
}

void TnfPanel::SetHighlightBevelInnerColor(const QColor& Value)
{
    setBevelColor(FHighlightBevelInnerColor, Value, FBevelInner);
}

void TnfPanel::SetShadowBevelInnerColor(const QColor& Value)
{
    setBevelColor(FShadowBevelInnerColor, Value, FBevelInner);
}

void TnfPanel::SetHighlightBevelOuterColor(const QColor& Value)
{
    setBevelColor(FHighlightBevelOuterColor, Value, FBevelOuter);
}

void TnfPanel::SetShadowBevelOuterColor(const QColor& Value)
{
    setBevelColor(FShadowBevelOuterColor, Value, FBevelOuter);
}

void TnfPanel::SetBevelInner(TPanelBevel Value)
{
    FBevelInner = Value;
    frameChanged();
}

void TnfPanel::SetBevelOuter(TPanelBevel Value)
{
    FBevelOuter = Value;
    frameChanged();
}

void TnfPanel::SetBevelWidth(int Value)
{
    FBevelWidth = std::max(1, Value);
    frameChanged();
}

void TnfPanel::SetBorderWidth(int Value)
{
    FBorderWidth = std::max(0, Value);
    frameChanged();
}

void TnfPanel::SetAlignment(TAlignment Value)
{
    FAlignment = Value;
    update();
}

void TnfPanel::SetCaption(const QString& Value)
{
    FCaption = Value;
    update();
}

void TnfPanel::SetColor(const QColor& Value)
{
    FColor = Value;
    update();
}

int TnfPanel::frameWidth() const
{
    // A border of 2 and both bevels at width 3 give 2 + 3 + 3 = 8 on each side.
    int b = FBorderWidth;
    if (FBevelOuter != TPanelBevel::bvNone)
        b += FBevelWidth;
    if (FBevelInner != TPanelBevel::bvNone)
        b += FBevelWidth;
    return b;
}

void TnfPanel::frameChanged()
{
    const int b = frameWidth();
    setContentsMargins(b, b, b, b);
    update();
}

void TnfPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QRect r = rect();
    const auto bevel = [&](TPanelBevel kind, QColor highlight, QColor shadow) {
        if (kind == TPanelBevel::bvNone)
            return;
        // The colours arrive by value, so the swap leaves the panel's fields untouched.
        if (kind == TPanelBevel::bvLowered)
            std::swap(highlight, shadow);
        r = frame3D(painter, r, highlight, shadow, FBevelWidth);
    };
    bevel(FBevelOuter, FHighlightBevelOuterColor, FShadowBevelOuterColor);
    r = frame3D(painter, r, FColor, FColor, FBorderWidth);
    bevel(FBevelInner, FHighlightBevelInnerColor, FShadowBevelInnerColor);
    painter.fillRect(r, FColor);
    if (FCaption.isEmpty())
        return;
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    const int textHeight = fontMetrics().height();
    // A strip one text line high, centred vertically: with r running from 1 to 38 and a text
    // height of 16, the centre is 19 and the strip starts at 11.
    const QRect line(r.left(), r.center().y() - textHeight / 2, r.width(), textHeight);
    painter.drawText(line, textAlignment(FAlignment) | Qt::AlignVCenter | Qt::TextExpandTabs,
                     FCaption);
}
