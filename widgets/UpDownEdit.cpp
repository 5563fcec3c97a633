/*
 * Steps a number kept in free text. stepBy and stepEnabled read the text through current; stepBy
 * then hands the result to setPosition, which clamps it and rewrites the text. Typing alone leaves
 * position_ unchanged.
 */
#include "widgets/UpDownEdit.h"

#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionSpinBox>

#include <algorithm>

namespace widgets {

UpDownEdit::UpDownEdit(QWidget* parent) : QAbstractSpinBox(parent)
{
    setWrapping(false);
    setAccelerated(true);
    setPosition(minimum_);
}

void UpDownEdit::setText(const QString& text) { lineEdit()->setText(text); }

// The text is left alone, so it can differ from position_ until the next setPosition. std::clamp
// needs ordered bounds, hence the raised maximum.
void UpDownEdit::setRange(int minimum, int maximum)
{
    minimum_ = minimum;
    maximum_ = std::max(minimum, maximum);
    position_ = std::clamp(position_, minimum_, maximum_);
}

void UpDownEdit::setPosition(int value)
{
    position_ = std::clamp(value, minimum_, maximum_);
    setText(QString::number(position_));
}

QSize UpDownEdit::sizeHint() const
{
    ensurePolished();
    const QFontMetrics metrics = fontMetrics();
    // A blank after the digits and room for the blinking cursor, as spin boxes measure.
    const int digits = std::max(metrics.horizontalAdvance(QString::number(minimum_) + u' '),
                                metrics.horizontalAdvance(QString::number(maximum_) + u' '));
    QStyleOptionSpinBox option;
    initStyleOption(&option);
    const QSize content(digits + 2, lineEdit()->sizeHint().height());
    return style()->sizeFromContents(QStyle::CT_SpinBox, &option, content, this);
}

void UpDownEdit::stepBy(int steps)
{
    // long long keeps the sum from overflowing int. In 0..100 with increment 1, a typed 500
    // stepped down gives 499, stored as 100.
    const long long stepped =
        static_cast<long long>(current()) + static_cast<long long>(steps) * increment_;
    setPosition(static_cast<int>(std::clamp<long long>(stepped, minimum_, maximum_)));
    lineEdit()->selectAll();
}

QValidator::State UpDownEdit::validate(QString&, int&) const { return QValidator::Acceptable; }

void UpDownEdit::fixup(QString&) const {}

QAbstractSpinBox::StepEnabled UpDownEdit::stepEnabled() const
{
    const int value = current();
    StepEnabled enabled = StepNone;
    if (value < maximum_)
        enabled |= StepUpEnabled;
    if (value > minimum_)
        enabled |= StepDownEnabled;
    return enabled;
}

// Empty or misspelt text, or a number too big for int, makes toInt fail, so stepping starts from
// position_.
int UpDownEdit::current() const
{
    bool ok = false;
    const int typed = text().trimmed().toInt(&ok);
    return ok ? typed : position_;
}

}  // namespace widgets
