#pragma once
// TaSplitter: a thin bar between two neighbours that the user drags to resize one of them, with a
// smallest size on each side. While the left button is held an inverted line shows where the
// edge will go; Escape ends the drag without resizing.
//
// The splitter's Align says which neighbour it sizes: the one just above (top), below (bottom),
// left of (left) or right of (right) it, which must touch it. Neighbours laid out by a box layout
// of the parent keep their new size as a fixed size; neighbours placed by hand are moved and
// resized. For the room left to the far side, every visible sibling that sits along the
// splitter's axis counts: one given an alignment with SetControlAlign, a splitter, or an item of
// the parent's box layout along that axis that does not stretch.

#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <functional>

enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

// The alignment a control takes part in the parent's layout with (see above).
void SetControlAlign(QWidget* control, TAlign align);
TAlign ControlAlign(const QWidget* control);

enum class TSplitterBoundLinesValues { blTop, blBottom, blLeft, blRight };
// Bits 0 to 3, in the order of TSplitterBoundLinesValues.
using TSplitterBoundLines = unsigned;
constexpr TSplitterBoundLines BoundLine(TSplitterBoundLinesValues value)
{
    return 1u << static_cast<unsigned>(value);
}

enum class TBoundLinesStyle { lsLowered, lsRaised };

class TaSplitter : public QWidget {
    Q_OBJECT

public:
    using TNotifyEvent = std::function<void(TaSplitter& Sender)>;

    // Left-aligned, 3 pixels wide, both limits 20.
    explicit TaSplitter(QWidget* parent = nullptr);
    ~TaSplitter() override;

    TAlign Align() const { return FAlign; }
    // Keeps MinSize; the next limit set decides it again.
    void SetAlign(TAlign Value);
    int TopLeftLimit() const { return FTopLeftLimit; }
    int BottomRightLimit() const { return FBottomRightLimit; }
    // Natural numbers: values below 1 count as 1.
    void SetTopLeftLimit(int Value);
    void SetBottomRightLimit(int Value);
    TSplitterBoundLines BoundLines() const { return FBoundLines; }
    void SetBoundLines(TSplitterBoundLines Value);
    TBoundLinesStyle BoundLinesStyle() const { return FBoundLinesStyle; }
    void SetBoundLinesStyle(TBoundLinesStyle Value);
    void SetOnMoved(TNotifyEvent Handler) { FOnMoved = std::move(Handler); }

    // State of the drag.
    int MinSize() const { return FMinSize; }
    int MaxSize() const { return FMaxSize; }
    QWidget* SizedControl() const { return FSizedControl; }
    QPoint DownPos() const { return FDownPos; }
    int Split() const { return FSplit; }
    int NewSize() const { return FNewSize; }
    bool LineVisible() const { return FLineVisible; }
    // The drag line while it is shown (in the parent's coordinates); for tests and tools.
    QRect LineRect() const;

    // The neighbour this splitter sizes, or none.
    QWidget* FindSizedControl() const;
    // Ends a running drag without resizing; fires OnMoved in every case.
    void StopSizing();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool Horizontal() const;  // sizes along x (left or right aligned)
    int SizeOf(const QWidget* control) const;
    int ComputeMaxSize() const;
    void UpdateSize(const QPoint& position);
    void DrawLine();
    void ApplyNewSize();

    TAlign FAlign = TAlign::alLeft;
    int FTopLeftLimit = 20;
    int FBottomRightLimit = 20;
    TSplitterBoundLines FBoundLines = 0;
    TBoundLinesStyle FBoundLinesStyle = TBoundLinesStyle::lsLowered;
    TNotifyEvent FOnMoved;

    int FMinSize = 20;
    int FMaxSize = 0;
    int FSplit = 0;
    int FNewSize = 0;
    QPoint FDownPos;
    QPointer<QWidget> FSizedControl;
    bool FLineVisible = false;
    QPointer<QWidget> FLine;  // the inverted line, a child of the parent during a drag
    QPointer<QWidget> FKeyHookControl;
};
