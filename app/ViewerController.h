#pragma once
// What the main window and the full-screen view share: stepping to the previous or next row,
// the slide show's timed steps, and the hand drag of the picture in their image panel. Each
// window owns one and tells it what its rows are.

#include <QObject>
#include <QPoint>
#include <QString>

#include <functional>

class QTimer;
class TCrImagePanel;

namespace app {

// The rows a viewer steps through, one of them current (-1 for none): the main window's file
// list, or the full-screen view's copy of the names.
struct ViewerRows {
    std::function<int()> count;
    std::function<int()> current;
    // Makes the row current, which shows it.
    std::function<void(int row)> select;
    // A row's full path, which the repeat rule compares with the start file.
    std::function<QString(int row)> path;
};

class ViewerController : public QObject {
    Q_OBJECT

public:
    // Drags the picture of panel; the slide show's timer is a child named "SlideTimer".
    ViewerController(TCrImagePanel& panel, ViewerRows rows, QObject* parent);

    // One row back or on; nothing at either end of the rows. Next with no current row takes the
    // first one.
    void previous();
    void next();

    // The slide show: while it runs, a step comes every interval; an interval of 0 never steps.
    // Starting remembers the current row's path as the start file.
    void setRunning(bool on);
    int interval() const;
    void setInterval(int milliseconds);
    // While paused, the steps that fall due are skipped.
    void setPaused(bool paused) { paused_ = paused; }
    // Asked at each step: without repeat, a step that would come back to the start file ends
    // the show instead. Repeats when not set.
    void setRepeatRule(std::function<bool()> repeat) { repeat_ = std::move(repeat); }

signals:
    // A show without repeat came back to its start file; it has stopped.
    void finished();
    void panelDoubleClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // One step of the show, as the timer takes it: the next row, the first after the last (or
    // when none is current).
    void step();
    void setTimerRunning(bool on);
    // The load a step started is over (shown, failed or cancelled): the show's timer goes on.
    void resumeAfterLoad();
    // Once a picture is shown, its next and previous rows are read ahead.
    void readAheadNeighbours();

    TCrImagePanel& panel_;
    ViewerRows rows_;
    QTimer* timer_;
    bool running_ = false;
    bool paused_ = false;
    bool waitingForLoad_ = false;
    std::function<bool()> repeat_;
    QString startFile_;
    bool dragging_ = false;
    QPoint dragFrom_;
};

}  // namespace app
