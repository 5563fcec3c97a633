/*
 * Checks that a TTimer runs only while it is enabled and its interval is above zero. The tests
 * watch both its OnTimer signal and the QTimer it keeps as a child; the signal needs an event
 * loop, which qWait() and wait() run for the test.
 */
#include "platform/Timer.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A timer without a QTimer child counts as not running.
bool QtTimerRunning(const TTimer& timer)
{
    const QTimer* qtTimer = timer.findChild<QTimer*>();
    return qtTimer && qtTimer->isActive();
}

TEST(Timer, IntervalZeroOrBelowNeverFires)
{
    for (const int interval : {0, -5}) {
        TTimer timer;
        timer.SetInterval(interval);
        timer.SetEnabled(true);
        QSignalSpy fired(&timer, &TTimer::OnTimer);
        EXPECT_FALSE(QtTimerRunning(timer));
        QTest::qWait(50);
        EXPECT_EQ(fired.count(), 0) << interval;
    }
}

TEST(Timer, FiresWithItselfAsSenderWhileEnabled)
{
    TTimer timer;
    EXPECT_TRUE(timer.Enabled());
    EXPECT_EQ(timer.Interval(), 1000);
    QSignalSpy fired(&timer, &TTimer::OnTimer);
    // No SetEnabled() is needed: a new timer is already enabled, at 1000 ms, and takes up the new
    // interval at once.
    timer.SetInterval(10);
    ASSERT_TRUE(fired.wait(5000));
    EXPECT_EQ(fired.first().first().value<TTimer*>(), &timer);
}

TEST(Timer, DisablingOrZeroingStopsIt)
{
    TTimer timer;
    timer.SetInterval(10);
    EXPECT_TRUE(QtTimerRunning(timer));
    timer.SetEnabled(false);
    EXPECT_FALSE(QtTimerRunning(timer));
    timer.SetEnabled(true);
    EXPECT_TRUE(QtTimerRunning(timer));
    timer.SetInterval(0);
    EXPECT_FALSE(QtTimerRunning(timer));
}

}  // namespace
