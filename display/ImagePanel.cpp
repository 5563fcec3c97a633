/*
 * Lays out, scrolls and paints a picture in a widget that draws its own border and manages its own
 * two scroll bars. A change of picture or display mode goes through PictureChanged, which fits the
 * widget, resets the scrolling and asks for a repaint; a resize, border or style change goes
 * through clientResized. CalcScrollBars and ImageRect compute the layout from the current sizes
 * each time, and both the bars and DrawPicture read it from there. A scroll request only moves a
 * bar's FPosition, which the next paint subtracts from the picture's place.
 */
#include "display/ImagePanel.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <qdrawutil.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <exception>

#include "document/PictureBitmap.h"

namespace {

// Scaled sizes stay far enough from the int limits that adding a margin or multiplying two of
// them in 64 bits cannot overflow.
constexpr long double ScaledLimit = 1 << 30;

// Rounds to the nearest integer, halves to the even neighbour (the default rounding mode).
int roundHalfEven(long double value)
{
    // Clamping comes first because converting an out-of-range floating value to int is undefined.
    // 2.5 gives 2 and 3.5 gives 4.
    return static_cast<int>(std::nearbyint(std::clamp(value, -ScaledLimit, ScaledLimit)));
}

// a * b / c truncated toward zero, in 64 bits, kept within int.
int mulDiv(long long a, long long b, long long c)
{
    return static_cast<int>(std::clamp<long long>(a * b / c, INT_MIN, INT_MAX));
}

// Small pictures can vanish: 1 pixel at 40 percent gives 0, and DrawPicture then paints only the
// panel colour.
int scaled(int size, int scale) { return roundHalfEven(size * 0.01L * scale); }

// The picture pixel under a client offset at a scale in percent.
int unscaled(int offset, int scale)
{
    // The inverse of scaled: offset 300 at 200 percent is picture pixel 150. A scale of 0 must not
    // get here; DrawPicture returns before that, since such a picture has no scaled size.
    return roundHalfEven(static_cast<long double>(offset) / scale * 100);
}

// Runs a callable when the scope ends, by return or by exception, so flags and bound pointers are
// put back on each way out. Copying is deleted because a copy would run it twice.
template <typename Undo>
class Finally {
public:
    explicit Finally(Undo undo) : undo_(std::move(undo)) {}
    ~Finally() { undo_(); }
    Finally(const Finally&) = delete;
    Finally& operator=(const Finally&) = delete;

private:
    Undo undo_;
};

bool isArrowKey(int key)
{
    return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
}

}  // namespace

// ---- TSpecScrollBar ----

TSpecScrollBar::TSpecScrollBar(TCustomSpecImagePanel& panel, display::ScrollBarKind kind)
    : FPanel(panel),
      FKind(kind),
      FControl(new QScrollBar(
          kind == display::ScrollBarKind::Horizontal ? Qt::Horizontal : Qt::Vertical, &panel))
{
    FControl->setFocusPolicy(Qt::NoFocus);
    FControl->setTracking(FTracking);
    FControl->setRange(0, 0);
    FControl->hide();
    // actionTriggered comes before Qt takes over the new value, which lets controlAction decide
    // the position. The bar's value changes are not connected, so the setValue calls of this class
    // do not come back here.
    QObject::connect(FControl, &QAbstractSlider::actionTriggered, FControl,
                     [this](int action) { controlAction(action); });
}

void TSpecScrollBar::SetIncrement(int value)
{
    FIncrement = std::clamp(value, 1, 32767);
    FControl->setSingleStep(FIncrement);  // the wheel over the bar scrolls by it too
}

void TSpecScrollBar::SetPosition(int value)
{
    // FMaxPosition is never below 0, so the result lies in 0..FMaxPosition; with nothing to scroll
    // it is 0.
    const int p = value > FMaxPosition ? FMaxPosition : std::max(value, 0);
    if (p != FPosition) {
        FPosition = p;
        FPanel.update();
    }
    if (FControl->value() != FPosition)
        FControl->setValue(FPosition);
}

void TSpecScrollBar::SetRange(int value)
{
    FRange = std::max(value, 0);
    FPanel.UpdateScrollBars();
}

void TSpecScrollBar::SetMargin(int value) { FMargin = std::clamp(value, 0, 65535); }

void TSpecScrollBar::SetVisible(bool value)
{
    // Visible is a permission: without it FMaxPosition becomes 0 and the bar hides, with it the
    // bar shows only when there is something to scroll.
    FVisible = value;
    FPanel.UpdateScrollBars();
}

void TSpecScrollBar::SetTracking(bool value)
{
    FTracking = value;
    FControl->setTracking(value);
}

int TSpecScrollBar::PageSize() const
{
    return FKind == display::ScrollBarKind::Vertical ? FPanel.AvailableHeight()
                                                     : FPanel.AvailableWidth();
}

int TSpecScrollBar::ContentSize() const
{
    const display::ScrollBarsNeed need = FPanel.CalcScrollBars();
    if (FKind == display::ScrollBarKind::Vertical)
        return need.Vertical ? FPanel.ScaledHeight() : 0;
    return need.Horizontal ? FPanel.ScaledWidth() : 0;
}

void TSpecScrollBar::AutoRange()
{
    if (FPanel.AutoScroll())
        SetRange(ContentSize() + FMargin);
}

void TSpecScrollBar::UpdateBar()
{
    FMaxPosition = 0;
    // With a content of 900, no margin and a page of 600, FMaxPosition becomes 300; a position of
    // 400 from an earlier layout is then cut to 300 by SetPosition.
    FRange = ContentSize() + FMargin;
    const int page = PageSize();
    if (FVisible)
        FMaxPosition = std::max(FRange - page, 0);
    handToControl(page);
    SetPosition(FPosition);
}

// The Qt bar scrolls over exactly MaxPosition and hides when there is nothing to scroll.
void TSpecScrollBar::handToControl(int page)
{
    FControl->setRange(0, FMaxPosition);
    FControl->setPageStep(std::max(page, 1));
    FControl->setSingleStep(FIncrement);
    FControl->setValue(FPosition);
    const bool show = FMaxPosition > 0;
    // Only a real change is reported, since the report lays the panel out again and would
    // otherwise do so on every update.
    if (show != shown()) {
        FControl->setVisible(show);
        FPanel.scrollBarShownChanged();
    }
}

void TSpecScrollBar::ScrollMessage(int code, int thumbPosition)
{
    switch (code) {
    case display::SB_LINEUP:
        SetPosition(FPosition - FIncrement);
        break;
    case display::SB_LINEDOWN:
        SetPosition(FPosition + FIncrement);
        break;
    case display::SB_PAGEUP:
        SetPosition(FPosition - PageSize());
        break;
    case display::SB_PAGEDOWN:
        SetPosition(FPosition + PageSize());
        break;
    case display::SB_THUMBPOSITION:
        SetPosition(thumbPosition);
        break;
    case display::SB_THUMBTRACK:
        if (FTracking)
            SetPosition(thumbPosition);
        break;
    case display::SB_TOP:
        SetPosition(0);
        break;
    case display::SB_BOTTOM:
        SetPosition(FMaxPosition);
        break;
    default:
        break;
    }
}

// A user action on the Qt bar becomes the scroll request it stands for; Qt's own idea of the new
// value is then replaced by Position.
void TSpecScrollBar::controlAction(int action)
{
    int code = display::SB_ENDSCROLL;
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
        code = display::SB_LINEUP;
        break;
    case QAbstractSlider::SliderSingleStepAdd:
        code = display::SB_LINEDOWN;
        break;
    case QAbstractSlider::SliderPageStepSub:
        code = display::SB_PAGEUP;
        break;
    case QAbstractSlider::SliderPageStepAdd:
        code = display::SB_PAGEDOWN;
        break;
    case QAbstractSlider::SliderToMinimum:
        code = display::SB_TOP;
        break;
    case QAbstractSlider::SliderToMaximum:
        code = display::SB_BOTTOM;
        break;
    case QAbstractSlider::SliderMove:
        // SliderMove covers both a drag and a jump without a held thumb, such as the wheel's; the
        // latter must move the picture even when tracking is off.
        code = FControl->isSliderDown() ? display::SB_THUMBTRACK : display::SB_THUMBPOSITION;
        break;
    default:
        break;
    }
    if (FVisible)
        ScrollMessage(code, FControl->sliderPosition());
    FPanel.update();
    // This sets the slider back too, so the value Qt takes over after this handler is the clamped
    // FPosition.
    FControl->setValue(FPosition);
}

void TSpecScrollBar::Assign(const TSpecScrollBar& source)
{
    if (&source == this)
        return;
    SetVisible(source.FVisible);
    SetRange(source.FRange);
    SetPosition(source.FPosition);
    FIncrement = source.FIncrement;
}

// ---- TCustomSpecImagePanel ----

TCustomSpecImagePanel::TCustomSpecImagePanel(QWidget* parent)
    : QWidget(parent),
      FHorzScrollBar(std::make_unique<TSpecScrollBar>(*this, display::ScrollBarKind::Horizontal)),
      FVertScrollBar(std::make_unique<TSpecScrollBar>(*this, display::ScrollBarKind::Vertical))
{
    // The panel paints every pixel itself: no background erase before its paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::ClickFocus);
    resize(185, 100);
    showDocument(std::make_shared<document::Document>());
}

TCustomSpecImagePanel::~TCustomSpecImagePanel()
{
    FDestroying = true;
    // The document is shared and may outlive the panel. QObject would cut the connections only in
    // its own destructor, after this class's members are gone.
    disconnect(FPictureConnection);
    disconnect(FPixelsConnection);
}

void TCustomSpecImagePanel::showDocument(std::shared_ptr<document::Document> document)
{
    disconnect(FPictureConnection);
    disconnect(FPixelsConnection);
    FDocument = std::move(document);
    FPictureConnection =
        connect(Picture(), &TPicture::OnChange, this, [this] { PictureChanged(); });
    // Full pixels that arrive change nothing but the detail: one repaint, no new layout.
    FPixelsConnection = connect(Picture(), &TPicture::OnPixelsArrived, this, [this] { update(); });
    PictureChanged();
}

void TCustomSpecImagePanel::SetBorderStyle(TBorderStyle value)
{
    if (value == FBorderStyle)
        return;
    FBorderStyle = value;
    borderChanged();
}

void TCustomSpecImagePanel::SetCtl3D(bool value)
{
    if (value == FCtl3D)
        return;
    FCtl3D = value;
    if (FBorderStyle == bsSingle)
        borderChanged();
}

// A new border takes the place of the window re-creation: the client area changes.
void TCustomSpecImagePanel::borderChanged()
{
    layoutScrollBars();
    clientResized();
}

void TCustomSpecImagePanel::SetColor(TColor value)
{
    if (value == FColor)
        return;
    FColor = value;
    update();
}

void TCustomSpecImagePanel::SetTabStop(bool value)
{
    setFocusPolicy(value ? Qt::StrongFocus : Qt::ClickFocus);
}

void TCustomSpecImagePanel::SetAutoSize(bool value)
{
    FAutoSize = value;
    PictureChanged();
}

void TCustomSpecImagePanel::setDisplayMode(bool& field, bool value)
{
    if (field == value)
        return;
    field = value;
    PictureChanged();
}

void TCustomSpecImagePanel::SetStretch(bool value) { setDisplayMode(FStretch, value); }
void TCustomSpecImagePanel::SetCenter(bool value) { setDisplayMode(FCenter, value); }
void TCustomSpecImagePanel::SetTile(bool value) { setDisplayMode(FTile, value); }
void TCustomSpecImagePanel::SetFit(bool value) { setDisplayMode(FFit, value); }

void TCustomSpecImagePanel::SetScale(int value)
{
    if (value == FScale)
        return;
    FScale = value;
    PictureChanged();
}

void TCustomSpecImagePanel::SetAutoScroll(bool value)
{
    if (value == FAutoScroll)
        return;
    FAutoScroll = value;
    UpdateScrollBars();
}

// ---- layout ----

int TCustomSpecImagePanel::scrollBarExtent() const
{
    return style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
}

int TCustomSpecImagePanel::frameWidth() const
{
    if (FBorderStyle != bsSingle)
        return 0;
    return FCtl3D ? 2 : 1;
}

// A one-pixel line border is shared with the scroll bars: they cover it on their outer side.
int TCustomSpecImagePanel::borderOverlap() const
{
    return FBorderStyle == bsSingle && !FCtl3D ? 1 : 0;
}

// Example with a line border, a bar extent of 17 and the vertical bar shown in a panel 300 wide: f
// is 1, bar is 16 and the client area is 282 wide from x 1. layoutScrollBars then puts the bar at
// 283, and it ends on the last column, over the border.
QRect TCustomSpecImagePanel::ClientRect() const
{
    const int f = frameWidth();
    const int bar = scrollBarExtent() - borderOverlap();
    const int w = width() - 2 * f - (FVertScrollBar->shown() ? bar : 0);
    const int h = height() - 2 * f - (FHorzScrollBar->shown() ? bar : 0);
    return QRect(f, f, std::max(w, 0), std::max(h, 0));
}

// Adds back what a shown bar took, so the result is the same whether the bar shows or not.
// CalcScrollBars starts from it; from the bare client width its answer could flip each time a bar
// came or went.
int TCustomSpecImagePanel::fullWidth() const
{
    return ClientRect().width() +
           (FVertScrollBar->shown() ? scrollBarExtent() - borderOverlap() : 0);
}

int TCustomSpecImagePanel::fullHeight() const
{
    return ClientRect().height() +
           (FHorzScrollBar->shown() ? scrollBarExtent() - borderOverlap() : 0);
}

void TCustomSpecImagePanel::layoutScrollBars()
{
    const QRect client = ClientRect();
    const int e = scrollBarExtent();
    const int right = client.x() + client.width();
    const int bottom = client.y() + client.height();
    FHorzScrollBar->control()->setGeometry(client.x(), bottom, client.width(), e);
    FVertScrollBar->control()->setGeometry(right, client.y(), e, client.height());
}

int TCustomSpecImagePanel::ScaledWidth() const { return scaled(Picture()->Width(), FScale); }
int TCustomSpecImagePanel::ScaledHeight() const { return scaled(Picture()->Height(), FScale); }

display::ScrollBarsNeed TCustomSpecImagePanel::CalcScrollBars() const
{
    display::ScrollBarsNeed need{false, false, fullWidth(), fullHeight()};
    if (!FAutoScroll || FStretch || FFit || FTile)
        return need;
    const int sw = ScaledWidth();
    const int sh = ScaledHeight();
    const int cx = scrollBarExtent();
    const int cy = cx;
    // Each bar takes room from the other direction. In 300 x 200 with bars 17 thick, a 290 x 250
    // picture at first needs only the vertical bar; that leaves 283 of width, so the horizontal
    // one is needed too and 183 of height remain.
    if (need.AvailableWidth < sw && FHorzScrollBar->Visible()) {
        need.Horizontal = true;
        need.AvailableHeight -= cy;
    }
    if (need.AvailableHeight < sh && FVertScrollBar->Visible()) {
        need.Vertical = true;
        need.AvailableWidth -= cx;
        if (!need.Horizontal && need.AvailableWidth < sw && FHorzScrollBar->Visible()) {
            need.Horizontal = true;
            need.AvailableHeight -= cy;
        }
    }
    return need;
}

QRect TCustomSpecImagePanel::ImageRect() const
{
    int w = ScaledWidth();
    int h = ScaledHeight();
    const display::ScrollBarsNeed need = CalcScrollBars();
    const int aw = need.AvailableWidth;
    const int ah = need.AvailableHeight;
    if ((FStretch && !FFit) || FTile)
        return QRect(0, 0, aw, ah);
    // A picture without pixels has no aspect ratio to keep.
    const bool sized = w > 0 && h > 0;
    // Reached with Stretch only when Fit is on too: the picture grows until it covers the area,
    // and the Fit step below cuts it back. 100 x 50 in 400 x 100 grows to 400 x 200 and ends as
    // 200 x 100.
    if (FStretch && sized) {
        if (w < aw) {
            h = mulDiv(h, aw, w);
            w = aw;
        }
        if (h < ah) {
            w = mulDiv(ah, w, h);
            h = ah;
        }
    }
    // Fit alone only shrinks: 800 x 600 in 400 x 400 becomes 400 x 300, while a smaller picture
    // keeps its size.
    if (FFit && sized) {
        if (aw < w) {
            h = mulDiv(aw, h, w);
            w = aw;
        }
        if (ah < h && h > 0) {
            w = mulDiv(ah, w, h);
            h = ah;
        }
        // Integer division can take a thin picture to 0: 1000 x 1 in 100 x 100 gets a height of 0,
        // which is raised to 1.
        if (w == 0)
            w = 1;
        if (h == 0)
            h = 1;
    }
    int left = 0;
    int top = 0;
    if (FCenter) {
        // A picture larger than the area starts at 0, since a negative start would lie beyond the
        // reach of the scroll bars.
        left = std::max((aw - w) / 2, 0);
        top = std::max((ah - h) / 2, 0);
    }
    return QRect(left, top, w, h);
}

void TCustomSpecImagePanel::UpdateScrollBars()
{
    // Updating a bar can show or hide it, which leads through clientResized back to here; the
    // guard ends that loop.
    if (FUpdatingBars)
        return;
    FUpdatingBars = true;
    const Finally clear([this] { FUpdatingBars = false; });
    FHorzScrollBar->UpdateBar();
    FVertScrollBar->UpdateBar();
}

void TCustomSpecImagePanel::ResetScroll()
{
    // Both bars are reset with updates off, so they do not flash.
    const bool redraw = updatesEnabled();
    if (redraw)
        setUpdatesEnabled(false);
    const Finally restore([this, redraw] {
        if (redraw)
            setUpdatesEnabled(true);
    });
    FHorzScrollBar->FPosition = 0;
    FVertScrollBar->FPosition = 0;
    FHorzScrollBar->AutoRange();
    FVertScrollBar->AutoRange();
}

void TCustomSpecImagePanel::AdjustSize()
{
    const TGraphic* graphic = Picture()->Graphic();
    if (!FAutoSize || !graphic || graphic->Empty())
        return;
    const int e = FBorderStyle == bsSingle ? 4 : 0;
    // The resize event leads back here through clientResized; that second call asks for the size
    // already set, which Qt ignores.
    resize(ScaledWidth() + e, ScaledHeight() + e);
}

void TCustomSpecImagePanel::clientResized()
{
    AdjustSize();
    update();
    if (FHorzScrollBar->Visible() || FVertScrollBar->Visible())
        UpdateScrollBars();
}

// Showing or hiding a bar changes the client area as a resize would.
void TCustomSpecImagePanel::scrollBarShownChanged()
{
    layoutScrollBars();
    clientResized();
}

void TCustomSpecImagePanel::PictureChanged()
{
    if (FDestroying)
        return;
    AdjustSize();
    ResetScroll();
    // A realised palette would repaint at once during a paint; true-colour screens realise none.
    if (!FDrawing)
        update();
}

image::SharedPalette TCustomSpecImagePanel::GetPalette() const
{
    const TGraphic* graphic = Picture()->Graphic();
    return graphic ? graphic->Palette() : nullptr;
}

void TCustomSpecImagePanel::Resize() { emit OnResize(this); }

// ---- painting ----

QPainter& TCustomSpecImagePanel::Canvas() const
{
    if (!FCanvas)
        throw std::logic_error("the panel's canvas exists only while it paints");
    return *FCanvas;
}

void TCustomSpecImagePanel::Paint()
{
    const bool wasDrawing = FDrawing;
    FDrawing = true;
    const Finally restore([this, wasDrawing] { FDrawing = wasDrawing; });
    DrawPicture();
}

void TCustomSpecImagePanel::fillBand(int left, int top, int right, int bottom)
{
    // right and bottom are exclusive. Bands turned inside out, as for a picture reaching past the
    // client area, are skipped, so DrawPicture needs no checks of its own.
    if (right > left && bottom > top)
        Canvas().fillRect(QRect(left, top, right - left, bottom - top), Canvas().brush());
}

void TCustomSpecImagePanel::DrawPicture()
{
    QPainter& canvas = Canvas();
    canvas.setBrush(QBrush(paintColor(), Qt::SolidPattern));
    const int sw = ScaledWidth();
    const int sh = ScaledHeight();
    // Besides leaving nothing to draw, a size of 0 would keep the Tile loops below from ever
    // advancing.
    if (sw < 1 || sh < 1) {
        fillBand(0, 0, width(), height());
        return;
    }
    const QRect client = ClientRect();
    const int cw = client.width();
    const int ch = client.height();
    QRect r = ImageRect();
    TGraphic* graphic = GetDrawGraphic();
    // Runs also when drawing throws. The graphic must not be used after it, since a bitmap made
    // for this paint is freed here.
    const Finally release([this] { ReleaseDrawGraphic(); });
    if (!graphic) {
        fillBand(0, 0, cw, ch);
        return;
    }
    // Only a bitmap exceeding the client area in both directions qualifies, because
    // DrawVisiblePart draws over the whole client area, which a picture smaller in one direction
    // does not fill.
    const bool partial = graphic->isBitmap() && !FFit && !FStretch && sw > cw && sh > ch;
    if (FTile) {
        for (int y = 0; y < ch; y += sh)
            for (int x = 0; x < cw; x += sw)
                DrawGraphic(QRect(x, y, sw, sh), *graphic, partial);
        return;
    }
    r.translate(-FHorzScrollBar->Position(), -FVertScrollBar->Position());
    const int left = r.x();
    const int top = r.y();
    const int right = r.x() + r.width();
    const int bottom = r.y() + r.height();
    // The widget gets no background, so the bands and the picture must together cover the client
    // area. 100 x 100 centred in 300 x 200 covers x 100 to 200 and y 50 to 150, and the four bands
    // fill the rest. Uncentred, left and top are never above 0 and need no band.
    if (FCenter) {
        fillBand(0, 0, cw, top);
        fillBand(0, top, left, bottom);
    }
    DrawGraphic(r, *graphic, partial);
    fillBand(right, top, cw, bottom);
    fillBand(0, bottom, cw, ch);
}

TGraphic* TCustomSpecImagePanel::GetDrawGraphic()
{
    FDrawBitmap.reset();
    try {
        FDrawBitmap = CreatePictureBitmap();
    } catch (const std::exception&) {
        // A picture that cannot be rendered shows as a blank square stretched over its place.
        if (!FDrawBitmap)
            FDrawBitmap = std::make_unique<TBitmap>();
        FDrawBitmap->SetSize(20, 20);
        FDrawBitmap->fill(paintColor());
    }
    return FDrawBitmap ? FDrawBitmap.get() : Picture()->Graphic();
}

void TCustomSpecImagePanel::ReleaseDrawGraphic() { FDrawBitmap.reset(); }

void TCustomSpecImagePanel::DrawGraphic(const QRect& rect, TGraphic& graphic, bool partial)
{
    // Pictures are drawn opaque; the bands paint the panel colour around them.
    graphic.SetTransparent(false, document::Notify::Quiet);
    const auto* bitmap = dynamic_cast<const TBitmap*>(&graphic);
    if (partial && bitmap)
        DrawVisiblePart(rect, *bitmap);
    else
        graphic.Draw(Canvas(), rect);
}

// Only the part of the bitmap under the client area is transferred, by nearest neighbour.
void TCustomSpecImagePanel::DrawVisiblePart(const QRect& rect, const TBitmap& bitmap)
{
    const display::ScrollBarsNeed need = CalcScrollBars();
    // The scrolled picture starts at or before the client area's corner, so the absolute value of
    // its offset leads to the first visible pixel. At 200 percent, scrolled by 300 in an area 400
    // wide, source pixels 150 to 349 are drawn. A size that rounds to 0 at very large scales is
    // raised to 1.
    const QRect source(std::abs(unscaled(rect.x(), FScale)), std::abs(unscaled(rect.y(), FScale)),
                       std::max(unscaled(need.AvailableWidth, FScale), 1),
                       std::max(unscaled(need.AvailableHeight, FScale), 1));
    const QRect client = ClientRect();
    bitmap.drawPart(Canvas(), QRect(0, 0, client.width(), client.height()), source);
}

std::unique_ptr<TBitmap> TCustomSpecImagePanel::CreatePictureBitmap() const
{
    // Every paint asks; a bitmap or GIF picture gets its answer before any layout is computed.
    const TGraphic* graphic = Picture()->Graphic();
    if (!graphic || !(graphic->isIcon() || graphic->isMetafile()))
        return nullptr;
    // The leading :: picks the free function, which this method's own name would otherwise hide.
    return ::CreatePictureBitmap(graphic, paintColor(), ImageRect().size());
}

void TCustomSpecImagePanel::paintFrame(QPainter& painter) const
{
    const QRect client = ClientRect();
    const bool both = FHorzScrollBar->shown() && FVertScrollBar->shown();
    if (both) {
        // Where both bars meet, a square belongs to neither bar nor to the client area, so it is
        // filled here.
        const int e = scrollBarExtent();
        painter.fillRect(QRect(client.x() + client.width(), client.y() + client.height(), e, e),
                         palette().color(QPalette::Window));
    }
    if (FBorderStyle != bsSingle)
        return;
    if (FCtl3D)
        qDrawWinPanel(&painter, rect(), palette(), true);
    else {
        painter.setPen(ColorToRGB(clWindowFrame, palette()));
        painter.setBrush(Qt::NoBrush);
        // drawRect with a one-pixel pen reaches one pixel past the given width and height, hence
        // the smaller rectangle.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void TCustomSpecImagePanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The frame is drawn in widget coordinates, so it comes before the clip and the translation
    // that give DrawPicture client coordinates.
    paintFrame(painter);
    const QRect client = ClientRect();
    painter.setClipRect(client);
    painter.translate(client.topLeft());
    FCanvas = &painter;
    // Destroyed before painter, so FCanvas never points to a painter that is gone.
    const Finally unbind([this] { FCanvas = nullptr; });
    // This is where an error of a paint reaches the window system, and Qt lets no exception
    // pass out of a paint event: the panel shows its colour instead of ending the program.
    try {
        Paint();
    } catch (const std::exception&) {
        painter.fillRect(QRect(QPoint(0, 0), client.size()), paintColor());
    }
}

void TCustomSpecImagePanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutScrollBars();
    clientResized();
    Resize();
}

void TCustomSpecImagePanel::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    // A move emits OnResize too, so receivers must not take the signal as proof of a new size.
    Resize();
}

void TCustomSpecImagePanel::changeEvent(QEvent* event)
{
    // System colours follow the palette and the scroll bar thickness follows the style.
    if (event->type() == QEvent::PaletteChange)
        update();
    else if (event->type() == QEvent::StyleChange)
        borderChanged();
    QWidget::changeEvent(event);
}

// Arrow keys belong to the panel's own key handling, never to a shortcut of the window.
bool TCustomSpecImagePanel::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (isArrowKey(key->key())) {
            // Accepting the override makes Qt deliver the key as an ordinary key press instead of
            // triggering a shortcut.
            event->accept();
            return true;
        }
    }
    return QWidget::event(event);
}
