/*
 * Builds the controls for slide-show timing, view preferences, background colours and the file
 * mask list, and lays them out in one column. The page has no load or store of its own: the
 * options dialog fills the public controls and reads them back. Its only behaviour is the button
 * that puts the default mask list into the edit. Each control has the page as its Qt parent,
 * directly or through another control, so the pointers own nothing.
 */
#include "options/GeneralPage.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include "options/ColorButton.h"
#include "options/NamedWidget.h"
#include "widgets/ToolbarButton97.h"
#include "widgets/UpDownEdit.h"

namespace options {
namespace {

// An ampersand in the caption marks the letter that works with Alt as the box's shortcut.
QCheckBox* checkBox(const char* caption, const char* name, QWidget* parent)
{
    return named(new QCheckBox(QString::fromLatin1(caption), parent), name);
}

// A label cannot take input, so its shortcut moves the focus to the buddy. The buddy must
// therefore be created before its label, which is why the constructor makes each edit or colour
// button first.
QLabel* label(const char* caption, const char* name, QWidget* buddy, QWidget* parent)
{
    QLabel* label = named(new QLabel(QString::fromLatin1(caption), parent), name);
    label->setBuddy(buddy);
    return label;
}

}  // namespace

GeneralPage::GeneralPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("GeneralSheet"));
    UpDown = named(new widgets::UpDownEdit(this), "UpDown");
    // These limits bind the arrows, which step by 100. The dialog accepts typed intervals down to
    // 0, so it writes the edit's text separately from the position.
    UpDown->setRange(100, 10000);
    UpDown->setIncrement(100);
    // The edit is part of the up-down control. It gets a name and a pointer of its own because the
    // dialog reads and checks its text directly.
    IntervalEdit = named(UpDown->edit(), "IntervalEdit");
    IntervalLabel = label("&Slide show interval:", "IntervalLabel", IntervalEdit, this);
    MillisecondsLabel =
        named(new QLabel(QStringLiteral("milliseconds"), this), "MillisecondsLabel");
    RepeatCB = checkBox("&Repeat slide show", "RepeatCB", this);
    CenterImageCB = checkBox("&Center image", "CenterImageCB", this);
    CloseOnEscapeCB = checkBox("Close program when &Escape pressed", "CloseOnEscapeCB", this);
    FlatButtonsCB = checkBox("&Flat toolbar buttons", "FlatButtonsCB", this);
    ShowHiddensCB = checkBox("S&how hidden/system files/folders", "ShowHiddensCB", this);
    BkColorBtn = named(new ColorButton(this), "BkColorBtn");
    BkColorLabel = label("&Background color:", "BkColorLabel", BkColorBtn, this);
    FullScreenBtn = named(new ColorButton(this), "FullScreenBtn");
    FullScreenLabel = label("&Fullscreen color:", "FullScreenLabel", FullScreenBtn, this);
    ExtEdit = named(new QLineEdit(this), "ExtEdit");
    ExtLabel = label("File &types:", "ExtLabel", ExtEdit, this);
    DefBtn = named(new TToolbarButton97(this), "DefBtn");
    DefBtn->SetGlyph(widgets::toolbarGlyph(QStringLiteral("default")));
    DefBtn->SetHint(QStringLiteral("Set default file types"));
    // Tab can reach the button, but a mouse click on it leaves the focus where it was, for example
    // in the edit.
    DefBtn->setFocusPolicy(Qt::TabFocus);

    auto* interval = new QHBoxLayout;
    interval->addWidget(IntervalLabel);
    interval->addWidget(UpDown);
    interval->addWidget(MillisecondsLabel);
    interval->addStretch(1);

    auto* colors = new QGridLayout;
    colors->addWidget(BkColorLabel, 0, 0);
    colors->addWidget(BkColorBtn, 0, 1);
    colors->addWidget(FullScreenLabel, 1, 0);
    colors->addWidget(FullScreenBtn, 1, 1);
    // Column 2 holds nothing and takes all the spare width, so the colour buttons stay next to
    // their labels.
    colors->setColumnStretch(2, 1);

    auto* types = new QHBoxLayout;
    types->addWidget(ExtEdit, 1);
    types->addWidget(DefBtn);

    auto* column = new QVBoxLayout(this);
    column->addLayout(interval);
    // The order of this list is the order of the boxes on the page.
    for (QCheckBox* box : {RepeatCB, CenterImageCB, CloseOnEscapeCB, FlatButtonsCB, ShowHiddensCB})
        column->addWidget(box);
    column->addSpacing(6);
    column->addLayout(colors);
    column->addSpacing(6);
    column->addWidget(ExtLabel);
    column->addLayout(types);
    column->addStretch(1);

    connect(DefBtn, &QToolButton::clicked, this, [this] { DefBtnClick(); });
}

// Replaces only the text on the page. The list takes effect when the dialog is accepted, and
// Cancel drops it like any other edit.
void GeneralPage::DefBtnClick() { ExtEdit->setText(DefaultExts); }

}  // namespace options
