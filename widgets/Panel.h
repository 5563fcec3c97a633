#pragma once
// TnfPanel: a panel with bevels, a border, a caption and four bevel colours of its own. The
// classic panel's switches against flicker (FullRepaint off, no background erasing, no copy of
// old bits on a move) are kept as properties: Qt paints double-buffered, so they have nothing to
// prevent here and the panel always paints whole.

#include <QColor>
#include <QWidget>

enum class TPanelBevel { bvNone, bvLowered, bvRaised };
enum class TAlignment { taLeftJustify, taRightJustify, taCenter };

class TnfPanel : public QWidget {
    Q_OBJECT

public:
    // Outer bevel raised, inner none, bevel width 1, border 0, caption centred, FullRepaint on,
    // the bevel colours those of the button face's highlight and shadow.
    explicit TnfPanel(QWidget* parent = nullptr);

    bool NoCopyBitsWhenPosChanging() const { return FNoCopyBitsWhenPosChanging; }
    void SetNoCopyBitsWhenPosChanging(bool Value) { FNoCopyBitsWhenPosChanging = Value; }
    bool EraseBackground() const { return FEraseBackground; }
    void SetEraseBackground(bool Value);

    QColor HighlightBevelInnerColor() const { return FHighlightBevelInnerColor; }
    QColor ShadowBevelInnerColor() const { return FShadowBevelInnerColor; }
    QColor HighlightBevelOuterColor() const { return FHighlightBevelOuterColor; }
    QColor ShadowBevelOuterColor() const { return FShadowBevelOuterColor; }
    void SetHighlightBevelInnerColor(const QColor& Value);
    void SetShadowBevelInnerColor(const QColor& Value);
    void SetHighlightBevelOuterColor(const QColor& Value);
    void SetShadowBevelOuterColor(const QColor& Value);

    bool FullRepaint() const { return FFullRepaint; }
    void SetFullRepaint(bool Value) { FFullRepaint = Value; }
    TPanelBevel BevelInner() const { return FBevelInner; }
    TPanelBevel BevelOuter() const { return FBevelOuter; }
    void SetBevelInner(TPanelBevel Value);
    void SetBevelOuter(TPanelBevel Value);
    int BevelWidth() const { return FBevelWidth; }
    void SetBevelWidth(int Value);
    int BorderWidth() const { return FBorderWidth; }
    void SetBorderWidth(int Value);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    const QString& Caption() const { return FCaption; }
    void SetCaption(const QString& Value);
    QColor Color() const { return FColor; }
    void SetColor(const QColor& Value);

    // Width of border and bevels on each side; children are laid out inside it.
    int frameWidth() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void setBevelColor(QColor& color, const QColor& value, TPanelBevel bevel);
    void frameChanged();

    bool FNoCopyBitsWhenPosChanging = false;
    bool FEraseBackground = true;
    QColor FHighlightBevelInnerColor, FShadowBevelInnerColor;
    QColor FHighlightBevelOuterColor, FShadowBevelOuterColor;
    bool FFullRepaint = true;
    TPanelBevel FBevelInner = TPanelBevel::bvNone;
    TPanelBevel FBevelOuter = TPanelBevel::bvRaised;
    int FBevelWidth = 1;
    int FBorderWidth = 0;
    TAlignment FAlignment = TAlignment::taCenter;
    QString FCaption;
    QColor FColor;
};
