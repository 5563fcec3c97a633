#pragma once
// The colour buttons of the options dialog: the button shows its colour; a click opens a palette
// of 4 rows of 5 colours and an "&Other" button, which opens the full colour dialog with the
// button's own 8 x 2 custom colour slots (all white at first). Choosing a colour sets the button's
// value; closing the palette with Escape leaves it.

#include <QColor>
#include <QFrame>
#include <QPushButton>

#include <array>

#include "document/Color.h"

namespace options {

// The palette's colours in palette order, row by row.
inline constexpr std::array<TColor, 20> PaletteColors = {
    0xFFFFFF, 0x0000FF, 0x00FF00, 0xFF0000, 0xBFD7BF, 0x000000, 0x00007F,
    0x007F00, 0x7F0000, 0xEFBF9F, 0xBFBFBF, 0x00FFFF, 0xFFFF00, 0xFF00FF,
    0xEFF7FF, 0x7F7F7F, 0x007F7F, 0x7F7F00, 0x7F007F, 0x9F9F9F};
inline constexpr int PaletteColumns = 5;
inline constexpr int CustomColorCount = 16;

class ColorButton : public QPushButton {
    Q_OBJECT

public:
    explicit ColorButton(QWidget* parent = nullptr);

    // A plain colour or a system colour, kept as it was given until another is chosen.
    TColor Value() const { return value_; }
    void SetValue(TColor value);
    const std::array<QColor, CustomColorCount>& CustomColors() const { return customColors_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showPalette();
    void chooseOtherColor();

    TColor value_ = clBlack;
    std::array<QColor, CustomColorCount> customColors_;
};

// The palette a colour button opens below itself: one button per colour ("PaletteColor0" to
// "PaletteColor19") and "OtherBtn".
class ColorPalettePopup : public QFrame {
    Q_OBJECT

public:
    explicit ColorPalettePopup(QWidget* parent);

signals:
    void colorChosen(TColor color);
    void otherChosen();
};

}  // namespace options
