#include "widgets/ToolbarButton97.h"

#include <QAction>
#include <QFile>
#include <QPainter>
#include <qdrawutil.h>

#include <algorithm>

// Qt's resource initialiser has to be named outside any namespace.
static void initResources() { Q_INIT_RESOURCE(tessella_resources); }

namespace {

constexpr int GlyphSize = 16;

}  // namespace

TToolbarButton97::TToolbarButton97(QWidget* parent) : QToolButton(parent)
{
    resize(DefaultSize, DefaultSize);
    // Tool buttons act on the focused control; they never take the focus from it.
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QAbstractButton::toggled, this, [this](bool down) {
        if (down)
            raiseGroupSiblings();
    });
}

void TToolbarButton97::SetGlyph(const QIcon& glyph)
{
    FGlyph = glyph;
    update();
}

void TToolbarButton97::SetGroupIndex(int value)
{
    FGroupIndex = value;
    if (defaultAction() == nullptr)
        setCheckable(FGroupIndex != 0);
    if (isChecked())
        raiseGroupSiblings();
}

void TToolbarButton97::SetDown(bool value)
{
    if (QAction* action = defaultAction())
        action->setChecked(value);
    else
        setChecked(value && isCheckable());
}

void TToolbarButton97::nextCheckState()
{
    // Without AllowAllUp, a click on the down button of a group leaves it down.
    if (defaultAction() == nullptr && isChecked() && !FAllowAllUp)
        return;
    QToolButton::nextCheckState();
}

void TToolbarButton97::raiseGroupSiblings()
{
    if (FGroupIndex == 0 || defaultAction() != nullptr || parentWidget() == nullptr)
        return;
    const auto siblings =
        parentWidget()->findChildren<TToolbarButton97*>(Qt::FindDirectChildrenOnly);
    for (TToolbarButton97* sibling : siblings) {
        if (sibling != this && sibling->FGroupIndex == FGroupIndex)
            sibling->setChecked(false);
    }
}

void TToolbarButton97::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect area = rect();
    const bool sunken = isChecked() || isDown();
    const bool raised = !autoRaise() || (underMouse() && isEnabled());

    // A flat button lets its panel show through; a framed one has the button face.
    if (!autoRaise())
        painter.fillRect(area, palette().button());
    // A toggle that stays down gets the checked face of a pressed switch, unless the mouse holds
    // it down right now.
    if (isChecked() && !isDown())
        painter.fillRect(area.adjusted(1, 1, -1, -1),
                         QBrush(palette().color(QPalette::Light), Qt::Dense4Pattern));
    if (sunken || raised)
        qDrawShadePanel(&painter, area, palette(), sunken, 1);

    const int side = std::min({GlyphSize, area.width() - 4, area.height() - 4});
    if (FGlyph.isNull() || side <= 0)
        return;
    QRect glyphRect(0, 0, side, side);
    glyphRect.moveCenter(area.center());
    if (sunken)
        glyphRect.translate(1, 1);
    FGlyph.paint(&painter, glyphRect, Qt::AlignCenter,
                 isEnabled() ? QIcon::Normal : QIcon::Disabled);
}

QIcon widgets::toolbarGlyph(const QString& name)
{
    initResources();
    const QString path = QStringLiteral(":/toolbar/%1.svg").arg(name);
    return QFile::exists(path) ? QIcon(path) : QIcon();
}
