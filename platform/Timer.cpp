/*
 * Keeps a child QTimer in step with the properties: the constructor and every changed property go
 * through UpdateTimer.
 */
#include "platform/Timer.h"

TTimer::TTimer(QObject* parent) : QObject(parent), FTimer(new QTimer(this))
{
    connect(FTimer, &QTimer::timeout, this, [this] { emit OnTimer(this); });
    UpdateTimer();
}

void TTimer::SetEnabled(bool value)
{
    // Setting the same value again returns early, so a running count is not restarted.
    if (value == FEnabled)
        return;
    FEnabled = value;
    UpdateTimer();
}

void TTimer::SetInterval(int value)
{
    if (value == FInterval)
        return;
    FInterval = value;
    UpdateTimer();
}

void TTimer::UpdateTimer()
{
    FTimer->stop();
    if (FEnabled && FInterval > 0)
        FTimer->start(FInterval);
}
