/*
 * Presets a horizontal QSlider at construction; the inherited setters can still change it.
 */
#include "widgets/TrackBar.h"

TnsTrackBar::TnsTrackBar(QWidget* parent) : QSlider(Qt::Horizontal, parent)
{
    setRange(0, 10);
    setSingleStep(1);
    setPageStep(2);
    setTickPosition(QSlider::TicksBelow);
    setTickInterval(1);
}
