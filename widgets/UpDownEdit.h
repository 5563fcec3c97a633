#pragma once
// An edit with an up-down control, as dialogs pair them for a number: the edit takes any text
// (the dialog tests it when it needs the number, so an out-of-range or misspelt value can be
// typed and then refused with the dialog's own message); the arrows and the Up and Down keys
// step the number the text holds by the increment, within minimum..maximum and without
// wrapping around. Unlike QSpinBox it never rewrites what was typed.

#include <QAbstractSpinBox>

class QLineEdit;

namespace widgets {

class UpDownEdit : public QAbstractSpinBox {
    Q_OBJECT

public:
    explicit UpDownEdit(QWidget* parent = nullptr);

    // The edit part, for its object name, label buddies and tests.
    QLineEdit* edit() const { return lineEdit(); }
    void setText(const QString& text);

    int minimum() const { return minimum_; }
    int maximum() const { return maximum_; }
    void setRange(int minimum, int maximum);
    int increment() const { return increment_; }
    void setIncrement(int value) { increment_ = value; }
    // The number the arrows last stepped to or were set to; the text shows it as a plain
    // decimal number. Kept within the range.
    int position() const { return position_; }
    void setPosition(int value);

    // Wide enough for the range's longest number.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    void stepBy(int steps) override;
    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;

protected:
    StepEnabled stepEnabled() const override;

private:
    // The number the text holds, or the position when it holds none.
    int current() const;

    int minimum_ = 0;
    int maximum_ = 100;
    int increment_ = 1;
    int position_ = 0;
};

}  // namespace widgets
