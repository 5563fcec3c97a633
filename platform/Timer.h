#pragma once
// A component timer: Enabled and Interval (milliseconds) as properties, OnTimer fired every
// Interval while enabled. Changing either restarts the count. An interval of 0 (or below) never
// fires: a QTimer with 0 would fire on every pass of the event loop.

#include <QObject>
#include <QTimer>

class TTimer : public QObject {
    Q_OBJECT

public:
    explicit TTimer(QObject* parent = nullptr);

    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool value);
    int Interval() const { return FInterval; }
    void SetInterval(int value);

signals:
    void OnTimer(TTimer* sender);

private:
    void UpdateTimer();

    QTimer* FTimer;
    bool FEnabled = true;
    int FInterval = 1000;
};
