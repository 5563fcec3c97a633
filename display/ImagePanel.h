#pragma once
// The scrollable image panel: it shows a document's picture laid out in a display mode (natural
// size, scaled, centred, stretched, fitted, tiled), with its own two scroll bars when the laid-out
// picture is larger than the panel, and a paint that covers every client pixel once. The picture
// belongs to the document; several panels may show one document, each with its own layout.

#include <QScrollBar>
#include <QWidget>

#include <memory>

#include "document/Color.h"
#include "document/Document.h"
#include "widgets/BorderStyle.h"

namespace display {

enum class ScrollBarKind { Horizontal, Vertical };

// Scroll requests, numbered as the scroll bar messages number them.
enum ScrollCode {
    SB_LINEUP = 0,
    SB_LINEDOWN = 1,
    SB_PAGEUP = 2,
    SB_PAGEDOWN = 3,
    SB_THUMBPOSITION = 4,
    SB_THUMBTRACK = 5,
    SB_TOP = 6,
    SB_BOTTOM = 7,
    SB_ENDSCROLL = 8,
};

// What CalcScrollBars finds: which bars the picture needs and the area left for it.
struct ScrollBarsNeed {
    bool Horizontal = false;
    bool Vertical = false;
    int AvailableWidth = 0;
    int AvailableHeight = 0;
};

}  // namespace display

class TCustomSpecImagePanel;

// The settings of one of the panel's scroll bars and the Qt scroll bar that shows them.
class TSpecScrollBar {
public:
    TSpecScrollBar(TCustomSpecImagePanel& panel, display::ScrollBarKind kind);
    TSpecScrollBar(const TSpecScrollBar&) = delete;
    TSpecScrollBar& operator=(const TSpecScrollBar&) = delete;

    display::ScrollBarKind kind() const { return FKind; }
    int Increment() const { return FIncrement; }
    void SetIncrement(int value);  // kept within 1..32767
    int Position() const { return FPosition; }
    void SetPosition(int value);  // clamped to 0..MaxPosition
    int Range() const { return FRange; }
    void SetRange(int value);  // below 0 becomes 0
    int MaxPosition() const { return FMaxPosition; }
    int Margin() const { return FMargin; }
    void SetMargin(int value);  // kept within 0..65535
    bool Visible() const { return FVisible; }
    void SetVisible(bool value);
    bool Tracking() const { return FTracking; }
    void SetTracking(bool value);

    // The visible extent in this direction.
    int PageSize() const;
    // The scaled picture size in this direction when the bar is needed, else 0.
    int ContentSize() const;
    void AutoRange();
    void UpdateBar();
    void ScrollMessage(int code, int thumbPosition);
    // Copies Visible, Range, Position (through their setters) and Increment.
    void Assign(const TSpecScrollBar& source);

    QScrollBar* control() const { return FControl; }
    // The Qt bar is on screen (it shows only while there is something to scroll).
    bool shown() const { return !FControl->isHidden(); }

private:
    friend class TCustomSpecImagePanel;

    void controlAction(int action);
    void handToControl(int page);

    TCustomSpecImagePanel& FPanel;
    display::ScrollBarKind FKind;
    QScrollBar* FControl;  // a child of the panel
    int FIncrement = 8;
    int FPosition = 0;
    int FRange = 0;
    int FMaxPosition = 0;
    int FMargin = 0;
    bool FVisible = true;
    bool FTracking = false;
};

class TCustomSpecImagePanel : public QWidget {
    Q_OBJECT

public:
    // Shows a new, empty document until showDocument gives it another.
    explicit TCustomSpecImagePanel(QWidget* parent = nullptr);
    ~TCustomSpecImagePanel() override;

    // The document shown; the panel shares it with whoever else holds it.
    const std::shared_ptr<document::Document>& shownDocument() const { return FDocument; }
    // Shows document (a picture change to it): laid out afresh, scrolled to the top-left corner.
    void showDocument(std::shared_ptr<document::Document> document);

    // The shown document's picture; writing it copies the given picture into the document's.
    TPicture* Picture() const { return &FDocument->picture(); }
    void SetPicture(const TPicture& picture) { Picture()->Assign(picture); }
    TSpecScrollBar* HorzScrollBar() const { return FHorzScrollBar.get(); }
    void SetHorzScrollBar(const TSpecScrollBar& bar) { FHorzScrollBar->Assign(bar); }
    TSpecScrollBar* VertScrollBar() const { return FVertScrollBar.get(); }
    void SetVertScrollBar(const TSpecScrollBar& bar) { FVertScrollBar->Assign(bar); }

    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle value);
    // With a single border: a sunken two-pixel edge when on, a one-pixel line when off.
    bool Ctl3D() const { return FCtl3D; }
    void SetCtl3D(bool value);
    TColor Color() const { return FColor; }
    void SetColor(TColor value);
    bool TabStop() const { return (focusPolicy() & Qt::TabFocus) != 0; }
    void SetTabStop(bool value);

    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool value);
    bool Stretch() const { return FStretch; }
    void SetStretch(bool value);
    bool Center() const { return FCenter; }
    void SetCenter(bool value);
    bool Tile() const { return FTile; }
    void SetTile(bool value);
    bool Fit() const { return FFit; }
    void SetFit(bool value);
    int Scale() const { return FScale; }
    void SetScale(int value);
    bool AutoScroll() const { return FAutoScroll; }
    void SetAutoScroll(bool value);

    bool Drawing() const { return FDrawing; }
    bool UpdatingBars() const { return FUpdatingBars; }

    void UpdateScrollBars();
    void ResetScroll();
    void AdjustSize();
    display::ScrollBarsNeed CalcScrollBars() const;
    int AvailableWidth() const { return CalcScrollBars().AvailableWidth; }
    int AvailableHeight() const { return CalcScrollBars().AvailableHeight; }
    int ScaledWidth() const;
    int ScaledHeight() const;
    // Where the picture goes in client coordinates, before scrolling.
    QRect ImageRect() const;
    // The client area in widget coordinates: inside the border, without the shown scroll bars.
    QRect ClientRect() const;
    // The panel colour as painted (system colours resolved against the panel's palette).
    QColor paintColor() const { return ColorToRGB(FColor, palette()); }

    // An icon or metafile picture rendered opaque on the panel colour as it is shown (the
    // metafile at the size of ImageRect); none for any other picture. Errors while drawing pass
    // on.
    std::unique_ptr<TBitmap> CreatePictureBitmap() const;
    // The palette the picture would realise, or none.
    virtual image::SharedPalette GetPalette() const;
    // Palettes are realised only on palette screens; Qt's screens are true colour, so nothing is
    // ever realised.
    bool DoPaletteChange() const { return false; }

signals:
    // After every change of the panel's position or size.
    void OnResize(TCustomSpecImagePanel* sender);

protected:
    virtual void PictureChanged();
    virtual TGraphic* GetDrawGraphic();
    virtual void ReleaseDrawGraphic();
    virtual void DrawGraphic(const QRect& rect, TGraphic& graphic, bool partial);
    virtual void DrawPicture();
    virtual void Paint();
    virtual void Resize();

    // The painter of the paint in progress, in client coordinates.
    QPainter& Canvas() const;
    void DrawVisiblePart(const QRect& rect, const TBitmap& bitmap);
    bool destroying() const { return FDestroying; }

    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    friend class TSpecScrollBar;

    int scrollBarExtent() const;
    int frameWidth() const;
    int borderOverlap() const;
    int fullWidth() const;
    int fullHeight() const;
    void layoutScrollBars();
    void borderChanged();
    void clientResized();
    void scrollBarShownChanged();
    void setDisplayMode(bool& field, bool value);
    void paintFrame(QPainter& painter) const;
    void fillBand(int left, int top, int right, int bottom);

    std::shared_ptr<document::Document> FDocument;
    QMetaObject::Connection FPictureConnection;
    QMetaObject::Connection FPixelsConnection;
    std::unique_ptr<TSpecScrollBar> FHorzScrollBar;
    std::unique_ptr<TSpecScrollBar> FVertScrollBar;
    std::unique_ptr<TBitmap> FDrawBitmap;
    QPainter* FCanvas = nullptr;
    TBorderStyle FBorderStyle = bsNone;
    bool FCtl3D = true;
    TColor FColor = clBtnFace;
    bool FDrawing = false;
    bool FAutoSize = false;
    bool FStretch = false;
    bool FCenter = false;
    bool FTile = false;
    bool FFit = false;
    int FScale = 100;
    bool FAutoScroll = true;
    bool FUpdatingBars = false;
    bool FDestroying = false;
};

// The panel as forms place it; no behaviour of its own.
class TSpecImagePanel : public TCustomSpecImagePanel {
    Q_OBJECT

public:
    using TCustomSpecImagePanel::TCustomSpecImagePanel;
};
