#include "widgets/Splitter.h"

#include <QApplication>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr char AlignProperty[] = "tessellaAlign";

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

bool AlongX(TAlign align) { return align == TAlign::alLeft || align == TAlign::alRight; }
bool AlongY(TAlign align) { return align == TAlign::alTop || align == TAlign::alBottom; }

// Items before the stretching one sit at the start of the box, items after it at the end.
TAlign BoxItemAlign(const QBoxLayout& box, int index)
{
    const bool horizontal =
        box.direction() == QBoxLayout::LeftToRight || box.direction() == QBoxLayout::RightToLeft;
    if (box.stretch(index) > 0)
        return TAlign::alClient;
    bool afterClient = false;
    for (int i = 0; i < index; ++i)
        afterClient = afterClient || box.stretch(i) > 0;
    if (horizontal)
        return afterClient ? TAlign::alRight : TAlign::alLeft;
    return afterClient ? TAlign::alBottom : TAlign::alTop;
}

QLayout* LayoutHolding(const QWidget* control)
{
    QWidget* parent = control->parentWidget();
    if (parent == nullptr || parent->layout() == nullptr)
        return nullptr;
    return parent->layout()->indexOf(control) >= 0 ? parent->layout() : nullptr;
}

}  // namespace

void SetControlAlign(QWidget* control, TAlign align)
{
    control->setProperty(AlignProperty, static_cast<int>(align));
}

TAlign ControlAlign(const QWidget* control)
{
    const QVariant given = control->property(AlignProperty);
    if (given.isValid())
        return static_cast<TAlign>(given.toInt());
    if (const auto* splitter = qobject_cast<const TaSplitter*>(control))
        return splitter->Align();
    if (const auto* box = qobject_cast<const QBoxLayout*>(LayoutHolding(control)))
        return BoxItemAlign(*box, box->indexOf(control));
    return TAlign::alNone;
}

TaSplitter::TaSplitter(QWidget* parent) : QWidget(parent)
{
    resize(3, height());
    setCursor(Qt::SplitHCursor);
}

TaSplitter::~TaSplitter()
{
    if (FKeyHookControl)
        FKeyHookControl->removeEventFilter(this);
    delete FLine;
}

void TaSplitter::SetAlign(TAlign Value)
{
    FAlign = Value;
    setCursor(AlongY(Value) ? Qt::SplitVCursor : Qt::SplitHCursor);
}

void TaSplitter::SetTopLeftLimit(int Value)
{
    FTopLeftLimit = std::max(1, Value);
    if (FAlign == TAlign::alTop || FAlign == TAlign::alLeft)
        FMinSize = FTopLeftLimit;
}

void TaSplitter::SetBottomRightLimit(int Value)
{
    FBottomRightLimit = std::max(1, Value);
    if (FAlign == TAlign::alBottom || FAlign == TAlign::alRight)
        FMinSize = FBottomRightLimit;
}

void TaSplitter::SetBoundLines(TSplitterBoundLines Value)
{
    if (Value == FBoundLines)
        return;
    FBoundLines = Value;
    update();
}

void TaSplitter::SetBoundLinesStyle(TBoundLinesStyle Value)
{
    if (Value == FBoundLinesStyle)
        return;
    FBoundLinesStyle = Value;
    update();
}

bool TaSplitter::Horizontal() const { return AlongX(FAlign); }

int TaSplitter::SizeOf(const QWidget* control) const
{
    return Horizontal() ? control->width() : control->height();
}

QWidget* TaSplitter::FindSizedControl() const
{
    QWidget* parent = parentWidget();
    if (parent == nullptr)
        return nullptr;
    const QRect bounds = geometry();
    QPoint probe = bounds.topLeft();
    switch (FAlign) {
    case TAlign::alTop:
        probe.ry() -= 1;
        break;
    case TAlign::alBottom:
        probe.ry() += bounds.height();
        break;
    case TAlign::alLeft:
        probe.rx() -= 1;
        break;
    case TAlign::alRight:
        probe.rx() += bounds.width();
        break;
    case TAlign::alNone:
    case TAlign::alClient:
        return nullptr;
    }
    for (QObject* child : parent->children()) {
        auto* control = qobject_cast<QWidget*>(child);
        if (control != nullptr && control != this && control != FLine && !control->isWindow() &&
            control->isVisibleTo(parent) && control->geometry().contains(probe))
            return control;
    }
    return nullptr;
}

int TaSplitter::ComputeMaxSize() const
{
    const QWidget* parent = parentWidget();
    const int other =
        (FAlign == TAlign::alTop || FAlign == TAlign::alLeft) ? FBottomRightLimit : FTopLeftLimit;
    const QRect client =
        parent->layout() ? parent->layout()->contentsRect() : parent->contentsRect();
    int size = (Horizontal() ? client.width() : client.height()) - other;
    for (QObject* child : parent->children()) {
        const auto* control = qobject_cast<const QWidget*>(child);
        if (control == nullptr || control->isWindow() || !control->isVisibleTo(parent))
            continue;
        const TAlign align = ControlAlign(control);
        if (Horizontal() ? AlongX(align) : AlongY(align))
            size -= SizeOf(control);
    }
    return size + SizeOf(FSizedControl);
}

void TaSplitter::UpdateSize(const QPoint& position)
{
    FSplit = Horizontal() ? position.x() - FDownPos.x() : position.y() - FDownPos.y();
    const bool far = FAlign == TAlign::alBottom || FAlign == TAlign::alRight;
    const int size = SizeOf(FSizedControl) + (far ? -FSplit : FSplit);
    FNewSize = size < FMinSize ? FMinSize : std::min(size, FMaxSize);
    if (FNewSize != size)
        FSplit += far ? size - FNewSize : FNewSize - size;
}

QRect TaSplitter::LineRect() const
{
    if (!FLineVisible)
        return {};
    return geometry().translated(Horizontal() ? QPoint(FSplit, 0) : QPoint(0, FSplit));
}

void TaSplitter::DrawLine()
{
    FLineVisible = !FLineVisible;
    if (!FLine)
        return;
    if (FLineVisible) {
        FLine->setGeometry(LineRect());
        FLine->raise();
        FLine->show();
    } else {
        FLine->hide();
    }
}

void TaSplitter::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    FSizedControl = FindSizedControl();
    FDownPos = event->position().toPoint();
    if (!FSizedControl)
        return;
    event->accept();
    FMaxSize = ComputeMaxSize();
    UpdateSize(FDownPos);
    FLine = new InvertedLine(parentWidget());
    FKeyHookControl = QApplication::focusWidget();
    if (FKeyHookControl)
        FKeyHookControl->installEventFilter(this);
    DrawLine();
}

void TaSplitter::mouseMoveEvent(QMouseEvent* event)
{
    QWidget::mouseMoveEvent(event);
    if (!FSizedControl)
        return;
    event->accept();
    DrawLine();
    UpdateSize(event->position().toPoint());
    DrawLine();
}

void TaSplitter::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || !FSizedControl)
        return;
    event->accept();
    DrawLine();
    ApplyNewSize();
    StopSizing();
}

void TaSplitter::ApplyNewSize()
{
    QWidget* control = FSizedControl;
    if (LayoutHolding(control) != nullptr) {
        // The layout places the neighbour; its fixed size is what it keeps.
        if (Horizontal())
            control->setFixedWidth(FNewSize);
        else
            control->setFixedHeight(FNewSize);
        return;
    }
    const QRect r = control->geometry();
    switch (FAlign) {
    case TAlign::alTop:
        control->resize(r.width(), FNewSize);
        break;
    case TAlign::alLeft:
        control->resize(FNewSize, r.height());
        break;
    case TAlign::alBottom:
        control->setGeometry(r.left(), r.top() + r.height() - FNewSize, r.width(), FNewSize);
        break;
    case TAlign::alRight:
        control->setGeometry(r.left() + r.width() - FNewSize, r.top(), FNewSize, r.height());
        break;
    case TAlign::alNone:
    case TAlign::alClient:
        break;
    }
}

void TaSplitter::StopSizing()
{
    if (FSizedControl) {
        if (FLineVisible)
            DrawLine();
        FSizedControl = nullptr;
        delete FLine;
        if (FKeyHookControl)
            FKeyHookControl->removeEventFilter(this);
        FKeyHookControl = nullptr;
    }
    if (FOnMoved)
        FOnMoved(*this);
}

bool TaSplitter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FKeyHookControl && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        StopSizing();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TaSplitter::paintEvent(QPaintEvent*)
{
    if (FBoundLines == 0)
        return;
    const bool raised = FBoundLinesStyle == TBoundLinesStyle::lsRaised;
    const QColor highlight = palette().color(QPalette::Light);
    const QColor shadow = palette().color(QPalette::Dark);
    const QColor light = raised ? highlight : shadow;
    const QColor dark = raised ? shadow : highlight;
    const QRect r = rect();
    QPainter painter(this);
    if (FBoundLines & BoundLine(TSplitterBoundLinesValues::blTop))
        painter.fillRect(r.left(), r.top(), r.width(), 1, light);
    if (FBoundLines & BoundLine(TSplitterBoundLinesValues::blLeft))
        painter.fillRect(r.left(), r.top(), 1, r.height(), light);
    if (FBoundLines & BoundLine(TSplitterBoundLinesValues::blBottom))
        painter.fillRect(r.left(), r.bottom(), r.width(), 1, dark);
    if (FBoundLines & BoundLine(TSplitterBoundLinesValues::blRight))
        painter.fillRect(r.right(), r.top(), 1, r.height(), dark);
}
