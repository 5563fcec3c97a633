#pragma once
// The tool button of the tool panels: a small square button with a glyph and a hint. Flat
// buttons show no frame until the mouse is over them; others always show a raised frame. A button
// with a group index other than 0 is a toggle: it stays pressed (Down) while its mode is on. Of
// the buttons of one parent that share a group index at most one is down; AllowAllUp lets a click
// raise the down one again, so a group of one is a plain on/off switch.

#include <QAbstractButton>
#include <QIcon>

#include <functional>

class TToolbarButton97 : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int DefaultSize = 25;

    explicit TToolbarButton97(QWidget* parent = nullptr);

    const QIcon& Glyph() const { return FGlyph; }
    void SetGlyph(const QIcon& glyph);

    // The tooltip text.
    QString Hint() const { return toolTip(); }
    void SetHint(const QString& hint) { setToolTip(hint); }

    bool Flat() const { return FFlat; }
    void SetFlat(bool value);

    int GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int value);
    bool AllowAllUp() const { return FAllowAllUp; }
    void SetAllowAllUp(bool value);

    // The pressed state of a toggle button. Setting it true raises the other down button of the
    // group; a plain button (group index 0) never stays down.
    bool Down() const { return FDown; }
    void SetDown(bool value);

    bool MouseInControl() const { return FMouseInControl; }

    QSize sizeHint() const override { return {DefaultSize, DefaultSize}; }

    // Fired after every click, by mouse or by click(); a toggle button has already taken its new
    // Down state.
    std::function<void(TToolbarButton97& sender)> OnClick;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void Click();
    void RaiseGroupSiblings();
    void SetMouseInControl(bool value);
    // The frame the button shows now: none, raised or sunken.
    enum class TFrame { frNone, frRaised, frSunken };
    TFrame FrameNow() const;

    QIcon FGlyph;
    bool FFlat = false;
    int FGroupIndex = 0;
    bool FAllowAllUp = false;
    bool FDown = false;
    bool FMouseInControl = false;
};

// The glyph ":/toolbar/<name>.svg" from the program's resources (browse, copy, stretch, autosize,
// tile, animate, prev, next, slideshow, fullscreen, options); a null icon for an unknown name.
QIcon ToolbarGlyph(const QString& name);
