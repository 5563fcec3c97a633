#include "widgets/Splitter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include <algorithm>
#include <utility>

namespace {

// Drawn over whatever lies below it with the difference of white, so the line shows on any
// background, as the inverting line of a classic splitter does.
class InvertedLine : public QWidget {
public:
    explicit InvertedLine(QWidget* parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setObjectName(QStringLiteral("SplitterLine"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setCompositionMode(QPainter::CompositionMode_Difference);
        painter.fillRect(rect(), Qt::white);
    }
};

// The bar between the panes: it draws the bound lines and runs the drag.
class SplitterBar : public QSplitterHandle {
public:
    SplitterBar(Qt::Orientation orientation, TaSplitter* splitter)
        : QSplitterHandle(orientation, splitter),
          splitter_(splitter)
    {}
    ~SplitterBar() override { stopSizing(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int along(QPoint point) const
    {
        return orientation() == Qt::Horizontal ? point.x() : point.y();
    }
    // The mouse along the splitter's axis, in the splitter's coordinates.
    int mouseAt(const QMouseEvent& event) const
    {
        return along(mapToParent(event.position().toPoint()));
    }
    void showLineAt(int position);
    void stopSizing();

    TaSplitter* splitter_;
    bool sizing_ = false;
    // Drawn in the splitter's parent: a child of the splitter would become a pane of it.
    QPointer<QWidget> line_;
    QPointer<QWidget> keyHook_;  // the focused control, whose Escape ends the drag
    int downAt_ = 0;
    int newPosition_ = 0;
};

void SplitterBar::paintEvent(QPaintEvent*)
{
    const TSplitterBoundLines lines = splitter_->BoundLines();
    if (lines == 0)
        return;
    const bool raised = splitter_->BoundLinesStyle() == TBoundLinesStyle::lsRaised;
    const QColor highlight = palette().color(QPalette::Light);
    const QColor shadow = palette().color(QPalette::Dark);
    const QColor light = raised ? highlight : shadow;
    const QColor dark = raised ? shadow : highlight;
    // Qt widens a thin bar by a margin for grabbing; the lines belong to the bar itself.
    const QRect r = contentsRect();
    QPainter painter(this);
    if (lines & boundLine(TSplitterBoundLinesValues::blTop))
        painter.fillRect(r.left(), r.top(), r.width(), 1, light);
    if (lines & boundLine(TSplitterBoundLinesValues::blLeft))
        painter.fillRect(r.left(), r.top(), 1, r.height(), light);
    if (lines & boundLine(TSplitterBoundLinesValues::blBottom))
        painter.fillRect(r.left(), r.bottom(), r.width(), 1, dark);
    if (lines & boundLine(TSplitterBoundLinesValues::blRight))
        painter.fillRect(r.right(), r.top(), 1, r.height(), dark);
}

void SplitterBar::showLineAt(int position)
{
    newPosition_ = splitter_->clampedPosition(position);
    // The bar's own rectangle, without the margin Qt adds around a thin bar for grabbing it.
    if (!line_)
        return;
    const QRect room = splitter_->contentsRect();
    const int width = splitter_->handleWidth();
    const QRect bar = orientation() == Qt::Horizontal
                          ? QRect(newPosition_, room.top(), width, room.height())
                          : QRect(room.left(), newPosition_, room.width(), width);
    line_->setGeometry(bar.translated(splitter_->pos()));
    line_->raise();
    line_->show();
}

void SplitterBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || sizing_) {
        event->ignore();
        return;
    }
    sizing_ = true;
    downAt_ = mouseAt(*event);
    if (QWidget* canvas = splitter_->parentWidget())
        line_ = new InvertedLine(canvas);
    keyHook_ = QApplication::focusWidget();
    if (keyHook_)
        keyHook_->installEventFilter(this);
    showLineAt(splitter_->barPosition());
}

void SplitterBar::mouseMoveEvent(QMouseEvent* event)
{
    if (sizing_)
        showLineAt(splitter_->barPosition() + mouseAt(*event) - downAt_);
}

void SplitterBar::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !sizing_)
        return;
    const int position = newPosition_;
    stopSizing();
    moveSplitter(position);
    emit splitter_->OnMoved(splitter_);
}

bool SplitterBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == keyHook_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        stopSizing();
        emit splitter_->OnMoved(splitter_);
        return true;
    }
    return QSplitterHandle::eventFilter(watched, event);
}

void SplitterBar::stopSizing()
{
    sizing_ = false;
    delete line_;
    if (keyHook_)
        keyHook_->removeEventFilter(this);
    keyHook_ = nullptr;
}

}  // namespace

TaSplitter::TaSplitter(Qt::Orientation orientation, QWidget* parent)
    : QSplitter(orientation, parent)
{
    setHandleWidth(3);
    setChildrenCollapsible(false);
}

QSplitterHandle* TaSplitter::createHandle() { return new SplitterBar(orientation(), this); }

void TaSplitter::setPanes(QWidget* first, QWidget* second, int sizedPane)
{
    addWidget(first);
    addWidget(second);
    sizedPane_ = sizedPane;
    setStretchFactor(sizedPane_, 0);
    setStretchFactor(1 - sizedPane_, 1);
}

int TaSplitter::sizedPaneSize() const
{
    const QWidget* pane = sizedPane();
    return orientation() == Qt::Horizontal ? pane->width() : pane->height();
}

void TaSplitter::setSizedPaneSize(int size)
{
    const bool horizontal = orientation() == Qt::Horizontal;
    const int extent = horizontal ? contentsRect().width() : contentsRect().height();
    QList<int> panes(2);
    panes[sizedPane_] = size;
    panes[1 - sizedPane_] = std::max(0, extent - handleWidth() - size);
    setSizes(panes);
    // The splitter keeps the size for its next layout; the pane takes it now, so that it reads
    // back at once, also before the window is first shown.
    QWidget* pane = sizedPane();
    if (horizontal)
        pane->resize(size, pane->height());
    else
        pane->resize(pane->width(), size);
}

int TaSplitter::barPosition() const
{
    const QRect room = contentsRect();
    return (orientation() == Qt::Horizontal ? room.left() : room.top()) + sizes().value(0);
}

int TaSplitter::clampedPosition(int position) const
{
    const bool horizontal = orientation() == Qt::Horizontal;
    const QRect room = contentsRect();
    const int start = horizontal ? room.left() : room.top();
    const int free = (horizontal ? room.width() : room.height()) - handleWidth();
    // The sized pane's own limit wins when the room is too small for both.
    const int sizedLimit = sizedPane_ == 0 ? FTopLeftLimit : FBottomRightLimit;
    const int otherLimit = sizedPane_ == 0 ? FBottomRightLimit : FTopLeftLimit;
    const int first = position - start;
    int sized = sizedPane_ == 0 ? first : free - first;
    sized = sized < sizedLimit ? sizedLimit : std::min(sized, free - otherLimit);
    return start + (sizedPane_ == 0 ? sized : free - sized);
}

void TaSplitter::SetTopLeftLimit(int Value) { FTopLeftLimit = std::max(1, Value); }

void TaSplitter::SetBottomRightLimit(int Value) { FBottomRightLimit = std::max(1, Value); }

void TaSplitter::SetBoundLines(TSplitterBoundLines Value)
{
    if (std::exchange(FBoundLines, Value) != Value)
        repaintBars();
}

void TaSplitter::SetBoundLinesStyle(TBoundLinesStyle Value)
{
    if (std::exchange(FBoundLinesStyle, Value) != Value)
        repaintBars();
}

void TaSplitter::repaintBars()
{
    for (int i = 0; i < count(); ++i)
        handle(i)->update();
}
