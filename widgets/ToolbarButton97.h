#pragma once
// TToolbarButton97: the tool button of the tool panels, a small square button with a glyph and a
// hint. Flat buttons show no frame until the mouse is over them; others always show a raised
// frame; a button that is down looks sunken.
//
// A button that shows an action (setDefaultAction) is that command on the panel: hint, enabled
// and toggle state are the action's, so a checkable action keeps the button down while it is
// checked. The glyph is the button's own, so menus that show the action show no picture. A button
// of its own with a group index other than 0 is a toggle: it stays down while its mode is on; of
// the buttons of one parent that share a group index at most one is down, and AllowAllUp lets a
// click raise the down one again, so a group of one is a plain on/off switch.

#include <QIcon>
#include <QToolButton>

class TToolbarButton97 : public QToolButton {
    Q_OBJECT

public:
    static constexpr int DefaultSize = 25;

    explicit TToolbarButton97(QWidget* parent = nullptr);

    const QIcon& Glyph() const { return FGlyph; }
    void SetGlyph(const QIcon& glyph);
    // The tooltip text.
    QString Hint() const { return toolTip(); }
    void SetHint(const QString& hint) { setToolTip(hint); }
    bool Flat() const { return autoRaise(); }
    void SetFlat(bool value) { setAutoRaise(value); }

    int GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int value);
    bool AllowAllUp() const { return FAllowAllUp; }
    void SetAllowAllUp(bool value) { FAllowAllUp = value; }
    // The pressed state of a toggle. Setting it true raises the other down button of the group; a
    // plain button never stays down.
    bool Down() const { return isChecked(); }
    void SetDown(bool value);

    QSize sizeHint() const override { return {DefaultSize, DefaultSize}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void nextCheckState() override;

private:
    void raiseGroupSiblings();

    QIcon FGlyph;
    int FGroupIndex = 0;
    bool FAllowAllUp = false;
};

// The glyph ":/toolbar/<name>.svg" from the program's resources (browse, copy, stretch, autosize,
// tile, animate, prev, next, slideshow, fullscreen, options); a null icon for an unknown name.
namespace widgets {

QIcon toolbarGlyph(const QString& name);

}  // namespace widgets
