/*
 * Checks that a new track bar is horizontal, runs from 0 to 10 and ticks below at every step.
 */
#include "widgets/TrackBar.h"

#include <gtest/gtest.h>

namespace {

TEST(TrackBar, HasTheClassicTrackBarDefaults)
{
    TnsTrackBar bar;
    EXPECT_EQ(bar.orientation(), Qt::Horizontal);
    EXPECT_EQ(bar.minimum(), 0);
    EXPECT_EQ(bar.maximum(), 10);
    EXPECT_EQ(bar.pageStep(), 2);
    EXPECT_EQ(bar.tickPosition(), QSlider::TicksBelow);
    EXPECT_EQ(bar.tickInterval(), 1);
}

}  // namespace
