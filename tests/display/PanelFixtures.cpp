/*
 * Grabs a panel's client area as RGB32 pixels and asks a widget's own style for its scroll bar
 * width.
 */
#include "tests/display/PanelFixtures.h"

#include <QStyle>

QImage clientPixels(TCustomSpecImagePanel& panel)
{
    return panel.grab(panel.ClientRect()).toImage().convertToFormat(QImage::Format_RGB32);
}

int scrollBarExtent(const QWidget& widget)
{
    return widget.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &widget);
}
