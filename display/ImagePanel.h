#pragma once
// The scrollable image panel: one picture laid out in a display mode (natural size, scaled,
// centred, stretched, fitted, tiled), its own two scroll bars when the laid-out picture is larger
// than the panel, and a paint that covers every client pixel once.

#include <QScrollBar>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <stdexcept>

#include "document/Color.h"
#include "document/Graphics.h"
#include "widgets/BorderStyle.h"

class ECurException : public std::runtime_error {
public:
    explicit ECurException(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString Message() const { return QString::fromStdString(what()); }
};

enum TScrollBarKind { sbHorizontal, sbVertical };

// Scroll requests, numbered as the scroll bar messages number them.
enum TScrollCode {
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

class TCustomSpecImagePanel;

// The settings of one of the panel's scroll bars and the Qt scroll bar that shows them.
class TSpecScrollBar {
public:
    TSpecScrollBar(TCustomSpecImagePanel& panel, TScrollBarKind kind);
    TSpecScrollBar(const TSpecScrollBar&) = delete;
    TSpecScrollBar& operator=(const TSpecScrollBar&) = delete;

    TScrollBarKind Kind() const { return FKind; }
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

    QScrollBar* Control() const { return FControl; }
    // The Qt bar is on screen (it shows only while there is something to scroll).
    bool Shown() const { return !FControl->isHidden(); }

private:
    friend class TCustomSpecImagePanel;

    void ControlAction(int action);
    void HandToControl(int page);

    TCustomSpecImagePanel& FPanel;
    TScrollBarKind FKind;
    QScrollBar* FControl;  // a child of the panel
    int FIncrement = 8;
    int FPosition = 0;
    int FRange = 0;
    int FMaxPosition = 0;
    int FMargin = 0;
    bool FVisible = true;
    bool FTracking = false;
};

// What CalcScrollBars finds: which bars the picture needs and the area left for it.
struct TScrollBarsNeed {
    bool Horizontal = false;
    bool Vertical = false;
    int AvailableWidth = 0;
    int AvailableHeight = 0;
};

class TCustomSpecImagePanel : public QWidget {
    Q_OBJECT

public:
    explicit TCustomSpecImagePanel(QWidget* parent = nullptr);
    ~TCustomSpecImagePanel() override;

    TPicture* Picture() const { return FPicture.get(); }
    void SetPicture(const TPicture& picture) { FPicture->Assign(picture); }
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

    std::function<void(TCustomSpecImagePanel& sender)> OnResize;

    void UpdateScrollBars();
    void ResetScroll();
    void AdjustSize();
    TScrollBarsNeed CalcScrollBars() const;
    int AvailableWidth() const { return CalcScrollBars().AvailableWidth; }
    int AvailableHeight() const { return CalcScrollBars().AvailableHeight; }
    int ScaledWidth() const;
    int ScaledHeight() const;
    // Where the picture goes in client coordinates, before scrolling.
    QRect ImageRect() const;
    // The client area in widget coordinates: inside the border, without the shown scroll bars.
    QRect ClientRect() const;
    // The panel colour as painted (system colours resolved against the panel's palette).
    QColor PaintColor() const { return ColorToRGB(FColor, palette()); }

    // An icon or metafile picture rendered opaque on the panel colour as it is shown; none for any
    // other picture. Errors while drawing pass on.
    std::unique_ptr<TBitmap> CreatePictureBitmap() const;
    // Makes the picture a bitmap of a .cur or .ani file's image (an animated cursor's first
    // frame) at the cursor's own size, drawn on the panel colour as the screen shows it: pixels
    // the mask hides show the colour, inverting ones the colour inverted. Throws ECurException
    // "Error loading cursor!" (the picture unchanged) when the file cannot be read.
    void LoadCursorFile(const QString& fileName);
    // The palette to realise for the picture, or none.
    virtual image::SharedPalette GetPalette() const;
    // Realises a modified picture palette; true when one was realised. Qt screens are true colour
    // and realise none.
    bool DoPaletteChange();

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
    bool Destroying() const { return FDestroying; }

    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    friend class TSpecScrollBar;

    int ScrollBarExtent() const;
    int FrameWidth() const;
    int BorderOverlap() const;
    int FullWidth() const;
    int FullHeight() const;
    void LayoutScrollBars();
    void BorderChanged();
    void ClientResized();
    void ScrollBarShownChanged();
    void SetDisplayMode(bool& field, bool value);
    void PaintFrame(QPainter& painter) const;
    void FillBand(int left, int top, int right, int bottom);

    std::unique_ptr<TPicture> FPicture;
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
