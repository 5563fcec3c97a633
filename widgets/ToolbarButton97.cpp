#include "widgets/ToolbarButton97.h"

#include <QEnterEvent>
#include <QFile>
#include <QPainter>
#include <qdrawutil.h>

// Qt's resource initialiser has to be named outside any namespace.
static void InitResources() { Q_INIT_RESOURCE(tessella_resources); }

namespace {

constexpr int GlyphSize = 16;

}  // namespace

TToolbarButton97::TToolbarButton97(QWidget* parent) : QAbstractButton(parent)
{
    resize(DefaultSize, DefaultSize);
    // Tool buttons act on the focused control; they never take the focus from it.
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
    connect(this, &QAbstractButton::clicked, this, &TToolbarButton97::Click);
}

void TToolbarButton97::SetGlyph(const QIcon& glyph)
{
    FGlyph = glyph;
    update();
}

void TToolbarButton97::SetFlat(bool value)
{
    if (FFlat == value)
        return;
    FFlat = value;
    update();
}

void TToolbarButton97::SetGroupIndex(int value)
{
    if (FGroupIndex == value)
        return;
    FGroupIndex = value;
    if (FGroupIndex == 0)
        SetDown(false);
    else if (FDown)
        RaiseGroupSiblings();
}

void TToolbarButton97::SetAllowAllUp(bool value) { FAllowAllUp = value; }

void TToolbarButton97::SetDown(bool value)
{
    if (FGroupIndex == 0)
        value = false;
    if (FDown == value)
        return;
    FDown = value;
    if (FDown)
        RaiseGroupSiblings();
    update();
}

void TToolbarButton97::Click()
{
    if (FGroupIndex != 0) {
        if (!FDown)
            SetDown(true);
        else if (FAllowAllUp)
            SetDown(false);
    }
    if (OnClick)
        OnClick(*this);
}

void TToolbarButton97::RaiseGroupSiblings()
{
    if (!parentWidget())
        return;
    const auto siblings =
        parentWidget()->findChildren<TToolbarButton97*>(Qt::FindDirectChildrenOnly);
    for (TToolbarButton97* sibling : siblings) {
        if (sibling != this && sibling->FGroupIndex == FGroupIndex)
            sibling->SetDown(false);
    }
}

void TToolbarButton97::SetMouseInControl(bool value)
{
    if (FMouseInControl == value)
        return;
    FMouseInControl = value;
    update();
}

void TToolbarButton97::enterEvent(QEnterEvent* event)
{
    SetMouseInControl(true);
    QAbstractButton::enterEvent(event);
}

void TToolbarButton97::leaveEvent(QEvent* event)
{
    SetMouseInControl(false);
    QAbstractButton::leaveEvent(event);
}

void TToolbarButton97::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange)
        update();
    QAbstractButton::changeEvent(event);
}

TToolbarButton97::TFrame TToolbarButton97::FrameNow() const
{
    if (FDown || isDown())
        return TFrame::frSunken;
    if (!FFlat || (FMouseInControl && isEnabled()))
        return TFrame::frRaised;
    return TFrame::frNone;
}

void TToolbarButton97::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect area = rect();
    const TFrame frame = FrameNow();

    // A flat button lets its panel show through; a framed one has the button face.
    if (!FFlat)
        painter.fillRect(area, palette().button());
    // A toggle that stays down gets the checked face of a pressed switch, unless the mouse holds
    // it down right now.
    if (FDown && !isDown())
        painter.fillRect(area.adjusted(1, 1, -1, -1),
                         QBrush(palette().color(QPalette::Light), Qt::Dense4Pattern));
    if (frame != TFrame::frNone)
        qDrawShadePanel(&painter, area, palette(), frame == TFrame::frSunken, 1);

    const int side = std::min({GlyphSize, area.width() - 4, area.height() - 4});
    if (FGlyph.isNull() || side <= 0)
        return;
    QRect glyphRect(0, 0, side, side);
    glyphRect.moveCenter(area.center());
    if (frame == TFrame::frSunken)
        glyphRect.translate(1, 1);
    FGlyph.paint(&painter, glyphRect, Qt::AlignCenter,
                 isEnabled() ? QIcon::Normal : QIcon::Disabled);
}

QIcon ToolbarGlyph(const QString& name)
{
    InitResources();
    const QString path = QStringLiteral(":/toolbar/%1.svg").arg(name);
    return QFile::exists(path) ? QIcon(path) : QIcon();
}
