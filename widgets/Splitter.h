#pragma once
// TaSplitter: two panes and the bar between them, which the user drags to share the room, with a
// smallest size on each side. While the left button is held an inverted line shows where the bar
// will go; the panes take their new sizes when the button is released, and Escape ends the drag
// without resizing. One pane is the sized one: it keeps its size when the splitter is resized,
// and the other takes the rest.

#include <QSplitter>

enum class TSplitterBoundLinesValues { blTop, blBottom, blLeft, blRight };
// Bits 0 to 3, in the order of TSplitterBoundLinesValues.
using TSplitterBoundLines = unsigned;
constexpr TSplitterBoundLines boundLine(TSplitterBoundLinesValues value)
{
    return 1u << static_cast<unsigned>(value);
}

enum class TBoundLinesStyle { lsLowered, lsRaised };

class TaSplitter : public QSplitter {
    Q_OBJECT

public:
    // Panes side by side (horizontal) or one above the other (vertical), a bar 3 pixels wide,
    // both limits 20.
    explicit TaSplitter(Qt::Orientation orientation, QWidget* parent = nullptr);

    // The two panes, the top or left one first; sizedPane (0 or 1) is the one that keeps its
    // size.
    void setPanes(QWidget* first, QWidget* second, int sizedPane);
    QWidget* sizedPane() const { return widget(sizedPane_); }
    // The sized pane's width (horizontal) or height (vertical), read back at once.
    int sizedPaneSize() const;
    void setSizedPaneSize(int size);

    // The smallest sizes of the top or left pane and of the bottom or right one; natural
    // numbers, values below 1 count as 1.
    int TopLeftLimit() const { return FTopLeftLimit; }
    void SetTopLeftLimit(int Value);
    int BottomRightLimit() const { return FBottomRightLimit; }
    void SetBottomRightLimit(int Value);
    // Edge lines drawn on the bar.
    TSplitterBoundLines BoundLines() const { return FBoundLines; }
    void SetBoundLines(TSplitterBoundLines Value);
    TBoundLinesStyle BoundLinesStyle() const { return FBoundLinesStyle; }
    void SetBoundLinesStyle(TBoundLinesStyle Value);

    // Where the bar's top or left edge stands, in the splitter's coordinates, and the nearest
    // position the limits let it be dragged to.
    int barPosition() const;
    int clampedPosition(int position) const;

signals:
    // A drag ended, with the button's release or with Escape.
    void OnMoved(TaSplitter* Sender);

protected:
    QSplitterHandle* createHandle() override;

private:
    void repaintBars();

    int FTopLeftLimit = 20;
    int FBottomRightLimit = 20;
    TSplitterBoundLines FBoundLines = 0;
    TBoundLinesStyle FBoundLinesStyle = TBoundLinesStyle::lsLowered;
    int sizedPane_ = 0;
};
