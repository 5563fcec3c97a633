#include "app/ViewerController.h"

#include <QEvent>
#include <QMouseEvent>
#include <QTimer>

#include <utility>

#include "display/CodecImagePanel.h"

namespace app {

ViewerController::ViewerController(TCrImagePanel& panel, ViewerRows rows, QObject* parent)
    : QObject(parent),
      panel_(panel),
      rows_(std::move(rows)),
      timer_(new QTimer(this))
{
    timer_->setObjectName(QStringLiteral("SlideTimer"));
    connect(timer_, &QTimer::timeout, this, &ViewerController::step);
    const document::ImageLoader& loader = panel_.Loader();
    connect(&loader, &document::ImageLoader::finished, this, &ViewerController::resumeAfterLoad);
    connect(&loader, &document::ImageLoader::finished, this, [this](document::LoadOutcome outcome) {
        // Queued: the window puts the picture's row current first, and the picture is painted
        // before the workers start.
        if (outcome == document::LoadOutcome::Loaded)
            QMetaObject::invokeMethod(this, &ViewerController::readAheadNeighbours,
                                      Qt::QueuedConnection);
    });
    connect(&loader, &document::ImageLoader::cancelled, this, &ViewerController::resumeAfterLoad);
    panel_.installEventFilter(this);
}

void ViewerController::previous()
{
    const int row = rows_.current();
    if (rows_.count() > 0 && row > 0)
        rows_.select(row - 1);
}

void ViewerController::next()
{
    const int row = rows_.current();
    if (rows_.count() > 0 && row < rows_.count() - 1)
        rows_.select(row + 1);
}

void ViewerController::readAheadNeighbours()
{
    const int row = rows_.current();
    const QString shown = panel_.shownDocument()->fileInfo().FileName;
    // A load asked for since has the workers to itself.
    if (row < 0 || !rows_.path || rows_.path(row) != shown || panel_.Loader().isLoading())
        return;
    QStringList neighbours;
    for (const int neighbour : {row + 1, row - 1})
        if (neighbour >= 0 && neighbour < rows_.count())
            neighbours.append(rows_.path(neighbour));
    panel_.Loader().readAhead(neighbours, panel_.loadOptions());
}

void ViewerController::setRunning(bool on)
{
    if (on && rows_.path)
        startFile_ = rows_.path(rows_.current());
    setTimerRunning(on);
}

int ViewerController::interval() const { return timer_->interval(); }

void ViewerController::setInterval(int milliseconds)
{
    timer_->setInterval(milliseconds);
    setTimerRunning(running_);
}

void ViewerController::setTimerRunning(bool on)
{
    running_ = on;
    // A QTimer of 0 would fire on every pass of the event loop; the show's 0 means never.
    if (on && timer_->interval() > 0)
        timer_->start();
    else
        timer_->stop();
}

void ViewerController::step()
{
    if (paused_)
        return;
    const int count = rows_.count();
    if (count == 0)
        return;
    const int row = rows_.current();
    const int next = (row == -1 || row + 1 == count) ? 0 : row + 1;
    const bool on = running_;
    setTimerRunning(false);
    if (repeat_ && !repeat_() && rows_.path(next) == startFile_) {
        emit finished();
        return;
    }
    rows_.select(next);
    // Switched off around the load, the timer's next step comes a whole interval after the
    // picture is on screen.
    running_ = on;
    waitingForLoad_ = panel_.Loader().isLoading();
    if (!waitingForLoad_)
        setTimerRunning(on);
}

void ViewerController::resumeAfterLoad()
{
    if (!std::exchange(waitingForLoad_, false))
        return;
    setTimerRunning(running_);
}

bool ViewerController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != &panel_)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        dragging_ = true;
        dragFrom_ = static_cast<QMouseEvent*>(event)->position().toPoint();
        break;
    case QEvent::MouseMove:
        if (dragging_ && panel_.AutoScroll()) {
            // The view moves over the picture with the mouse: dragging to the right shows more
            // of its right side.
            const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
            TSpecScrollBar* horz = panel_.HorzScrollBar();
            TSpecScrollBar* vert = panel_.VertScrollBar();
            horz->SetPosition(horz->Position() + at.x() - dragFrom_.x());
            vert->SetPosition(vert->Position() + at.y() - dragFrom_.y());
            dragFrom_ = at;
        }
        break;
    case QEvent::MouseButtonRelease:
        dragging_ = false;
        break;
    case QEvent::MouseButtonDblClick:
        emit panelDoubleClicked();
        return true;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace app
