/*
 * Paints a push button with its current colour and lets the user replace that colour through a
 * popup or a full colour dialog. A click creates a ColorPalettePopup, whose signals lead either
 * straight to SetValue or to chooseOtherColor, which calls SetValue when its dialog is accepted.
 * The value may be a system colour, so it is turned into RGB with the widget's palette only where
 * it is drawn or handed to the dialog.
 */
#include "options/ColorButton.h"

#include <QColorDialog>
#include <QGridLayout>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QToolButton>

#include "widgets/MessageDialogs.h"

namespace options {
namespace {

constexpr int CellSize = 18;

QIcon swatch(const QColor& color, const QColor& frame)
{
    QPixmap pixmap(CellSize - 4, CellSize - 4);
    pixmap.fill(color);
    QPainter painter(&pixmap);
    painter.setPen(frame);
    // A one-pixel pen draws the right and bottom edges just outside the rectangle, so it is shrunk
    // by one to keep the frame inside the 14 x 14 pixmap.
    painter.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
    return QIcon(pixmap);
}

}  // namespace

ColorButton::ColorButton(QWidget* parent) : QPushButton(parent)
{
    setAutoDefault(false);
    customColors_.fill(Qt::white);
    connect(this, &QPushButton::clicked, this, [this] { showPalette(); });
}

void ColorButton::SetValue(TColor value)
{
    value_ = value;
    update();
}

QSize ColorButton::sizeHint() const { return QPushButton::sizeHint().expandedTo({60, 0}); }

void ColorButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    painter.drawControl(QStyle::CE_PushButton, option);

    const QRect contents = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    // For contents 20 high this gives 14: the face ends 14 pixels before the right edge, and the
    // arrow takes 10 pixels starting 3 past the face's last column.
    const int arrowWidth = contents.height() / 2 + 4;
    QRect face = contents.adjusted(2, 2, -arrowWidth, -2);
    painter.fillRect(face, ColorToRGB(value_, palette()));
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.drawRect(face.adjusted(0, 0, -1, -1));

    QStyleOption arrow;
    arrow.initFrom(this);
    arrow.rect = QRect(face.right() + 3, contents.top(), arrowWidth - 4, contents.height());
    painter.drawPrimitive(QStyle::PE_IndicatorArrowDown, arrow);
}

void ColorButton::showPalette()
{
    auto* popup = new ColorPalettePopup(this);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    connect(popup, &ColorPalettePopup::colorChosen, this,
            [this](TColor color) { SetValue(color); });
    // Queued, so that the modal dialog starts after the popup's click handler has returned and not
    // inside it. A direct call would run the dialog's event loop while the closing popup is still
    // on the call stack.
    connect(
        popup, &ColorPalettePopup::otherChosen, this, [this] { chooseOtherColor(); },
        Qt::QueuedConnection);
    popup->adjustSize();
    popup->move(mapToGlobal(rect().bottomLeft()));
    popup->show();
}

void ColorButton::chooseOtherColor()
{
    QColorDialog dialog(ColorToRGB(value_, palette()), window());
    dialog.setObjectName(QStringLiteral("ColorDialog"));
    // The dialog's own widgets, since the desktop's would not show our custom slots.
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    // QColorDialog keeps its custom colours in one set for the whole application. Loading this
    // button's slots before the dialog runs and reading them back afterwards keeps each button's
    // set apart.
    for (int i = 0; i < CustomColorCount; ++i)
        QColorDialog::setCustomColor(i, customColors_[i]);
    const bool chosen = widgets::runModal(dialog) == QDialog::Accepted;
    // Read back after Cancel as well, so custom colours defined in a cancelled dialog are kept
    // while the button's value stays.
    for (int i = 0; i < CustomColorCount; ++i)
        customColors_[i] = QColorDialog::customColor(i);
    if (chosen)
        SetValue(document::colorFromRgb(dialog.currentColor()));
}

ColorPalettePopup::ColorPalettePopup(QWidget* parent) : QFrame(parent, Qt::Popup)
{
    setObjectName(QStringLiteral("ColorPalette"));
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    auto* grid = new QGridLayout(this);
    grid->setSpacing(1);
    grid->setContentsMargins(3, 3, 3, 3);
    const QColor frame = palette().color(QPalette::Shadow);
    for (int i = 0; i < int(PaletteColors.size()); ++i) {
        const TColor color = PaletteColors[i];
        auto* cell = new QToolButton(this);
        cell->setObjectName(QStringLiteral("PaletteColor%1").arg(i));
        cell->setAutoRaise(true);
        cell->setFocusPolicy(Qt::StrongFocus);
        cell->setFixedSize(CellSize, CellSize);
        cell->setIcon(swatch(ColorToRGB(color, palette()), frame));
        grid->addWidget(cell, i / PaletteColumns, i % PaletteColumns);
        connect(cell, &QToolButton::clicked, this, [this, color] {
            // Closing only schedules the deletion asked for by WA_DeleteOnClose, so the popup
            // still exists when it emits the signal on the next line.
            close();
            emit colorChosen(color);
        });
    }
    auto* other = new QPushButton(QStringLiteral("&Other"), this);
    other->setObjectName(QStringLiteral("OtherBtn"));
    other->setAutoDefault(false);
    // The 20 colours fill rows 0 to 3, so 20 / 5 puts this button in row 4, across all five
    // columns.
    grid->addWidget(other, int(PaletteColors.size()) / PaletteColumns, 0, 1, PaletteColumns);
    connect(other, &QPushButton::clicked, this, [this] {
        close();
        emit otherChosen();
    });
}

}  // namespace options
