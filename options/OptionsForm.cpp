/*
 * Runs the options dialog from filling its four pages to applying what the user accepted.
 * RunOptionsDialog gives the form its values, association marks and program list, shows it
 * modally, and reads everything back only after OK. The OK button asks FormCloseQuery first, so an
 * accepted form has a valid interval. The page open at the last accepted run is remembered in
 * LastOptionsPage for callers that ask for the last page.
 */
#include "options/OptionsForm.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "options/AssociationsPage.h"
#include "options/ColorButton.h"
#include "options/ConversionPage.h"
#include "options/GeneralPage.h"
#include "options/ProgramsPage.h"
#include "platform/IniFile.h"
#include "widgets/MessageDialogs.h"
#include "widgets/UpDownEdit.h"

namespace options {

OptionsPage LastOptionsPage = OptionsPage::General;

// The value Last asks for the remembered page, and if that is Last too, General is used. So
// (Programs, Conversion) gives Programs, (Last, Conversion) gives Conversion and (Last, Last)
// gives General.
OptionsPage StartPage(OptionsPage requested, OptionsPage last)
{
    const OptionsPage page = requested == OptionsPage::Last ? last : requested;
    return page == OptionsPage::Last ? OptionsPage::General : page;
}

// Skips leading blanks, then leaves the number to parseProfileInteger, after refusing what that
// function accepts but this field does not.
std::optional<int> ReadIntervalText(QStringView text)
{
    while (text.startsWith(u' '))
        text = text.mid(1);
    // The profile reading also takes "0x" for hexadecimal; this one takes "$" only.
    const QStringView digits = text.startsWith(u'-') || text.startsWith(u'+') ? text.mid(1) : text;
    // The sign is skipped for this test alone, so "-0x10" is refused like "0x10", while the parser
    // still receives the sign.
    if (digits.startsWith(u"0x", Qt::CaseInsensitive))
        return std::nullopt;
    return parseProfileInteger(text);
}

TOptionsForm::TOptionsForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("OptionsForm"));
    setWindowTitle(QStringLiteral("Options"));
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    GeneralSheet = new GeneralPage(PageControl);
    ConversionSheet = new ConversionPage(PageControl);
    AssociationsSheet = new AssociationsPage(PageControl);
    ProgramsSheet = new ProgramsPage(PageControl);
    PageControl->addTab(GeneralSheet, QStringLiteral("General"));
    PageControl->addTab(ConversionSheet, QStringLiteral("Conversion"));
    PageControl->addTab(AssociationsSheet, QStringLiteral("Associations"));
    PageControl->addTab(ProgramsSheet, QStringLiteral("Programs"));

    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    // Keeps OK as the default button even while Cancel has the focus, so Enter in the dialog means
    // OK.
    CancelBtn->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    auto* column = new QVBoxLayout(this);
    column->addWidget(PageControl);
    column->addLayout(buttons);
    // The dialog takes the size its layout asks for and cannot be resized by the user.
    column->setSizeConstraint(QLayout::SetFixedSize);

    // Only this path checks the input. Cancel, Escape and the title bar's close button reject the
    // dialog, so a wrong interval never keeps the user from leaving.
    connect(OKBtn, &QPushButton::clicked, this, [this] {
        if (FormCloseQuery())
            accept();
    });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

bool TOptionsForm::FormCloseQuery()
{
    const std::optional<int> interval = ReadIntervalText(GeneralSheet->IntervalEdit->text());
    // Both ends are allowed, so a typed 0 or 50 passes although the arrows stop at 100. Text that
    // is not a number gives no value and falls through to the warning.
    if (interval && *interval >= 0 && *interval <= MaxSlideShowInterval) {
        if (ConversionSheet->validate())
            return true;
        PageControl->setCurrentWidget(ConversionSheet);
        return false;
    }
    // The page comes to the front before its edit gets the focus, since a widget on a hidden page
    // cannot take it. The message comes last, so the user returns to the field to correct.
    PageControl->setCurrentWidget(GeneralSheet);
    GeneralSheet->IntervalEdit->setFocus();
    MessageDlg(QStringLiteral("Slide show interval must be an integer between 0 and 10000"),
               mtWarning, mbOK);
    return false;
}

void TOptionsForm::setValues(const OptionValues& values)
{
    // Kept as the base for values(), which starts from this copy. Fields without a control thus
    // come back unchanged.
    given_ = values;
    GeneralPage& general = *GeneralSheet;
    // The position first, then the text: an interval outside the arrows' range shows unchanged.
    general.UpDown->setPosition(values.SlideShowInterval);
    general.IntervalEdit->setText(QString::number(values.SlideShowInterval));
    general.RepeatCB->setChecked(values.RepeatSlideShow);
    general.CenterImageCB->setChecked(values.CenterImage);
    general.CloseOnEscapeCB->setChecked(values.CloseOnEscape);
    general.FlatButtonsCB->setChecked(values.FlatButtons);
    general.ShowHiddensCB->setChecked(values.ShowHS);
    general.BkColorBtn->SetValue(values.BkColor);
    general.FullScreenBtn->SetValue(values.FsColor);
    general.ExtEdit->setText(values.Exts);
    // The list's start in sight, where a long list of types begins.
    general.ExtEdit->setCursorPosition(0);
    ConversionSheet->load(values.Writer);
}

OptionValues TOptionsForm::values() const
{
    OptionValues values = given_;
    const GeneralPage& general = *GeneralSheet;
    // Blanks are removed first, so " 250" gives 250. The given interval stands in when the text is
    // no number, which can happen when values() is called without FormCloseQuery having passed.
    values.SlideShowInterval = ReadIntervalText(general.IntervalEdit->text().remove(u' '))
                                   .value_or(given_.SlideShowInterval);
    values.RepeatSlideShow = general.RepeatCB->isChecked();
    values.BkColor = general.BkColorBtn->Value();
    values.FsColor = general.FullScreenBtn->Value();
    values.CenterImage = general.CenterImageCB->isChecked();
    values.CloseOnEscape = general.CloseOnEscapeCB->isChecked();
    values.FlatButtons = general.FlatButtonsCB->isChecked();
    values.ShowHS = general.ShowHiddensCB->isChecked();
    values.Exts = general.ExtEdit->text();
    // Works on the copied Writer settings, so those the Conversion page does not show keep their
    // given values.
    ConversionSheet->store(values.Writer);
    return values;
}

// Maps a page to its tab widget. Last names no tab and gives null, which showPage takes as a
// request to leave the current tab alone.
QWidget* TOptionsForm::sheet(OptionsPage page) const
{
    switch (page) {
    case OptionsPage::General:
        return GeneralSheet;
    case OptionsPage::Conversion:
        return ConversionSheet;
    case OptionsPage::Associations:
        return AssociationsSheet;
    case OptionsPage::Programs:
        return ProgramsSheet;
    case OptionsPage::Last:
        break;
    }
    return nullptr;
}

OptionsPage TOptionsForm::activePage() const
{
    for (const OptionsPage page : {OptionsPage::General, OptionsPage::Conversion,
                                   OptionsPage::Associations, OptionsPage::Programs}) {
        if (sheet(page) && PageControl->currentWidget() == sheet(page))
            return page;
    }
    // Reached when no known sheet is current. StartPage later turns this value into General.
    return OptionsPage::Last;
}

void TOptionsForm::showPage(OptionsPage page)
{
    if (QWidget* shown = sheet(page))
        PageControl->setCurrentWidget(shown);
}

bool RunOptionsDialog(OptionsPage startPage, OptionValues& values, const OptionsTargets& targets,
                      QWidget* parent)
{
    TOptionsForm form(parent);
    form.setValues(values);
    // Kept until after the dialog, because applyAssociationChanges compares the final marks with
    // these to find the ones the user changed.
    const AssociationMarks remembered = readAssociationMarks(targets.ProgramFile);
    form.AssociationsSheet->SetMarks(remembered);
    form.ProgramsSheet->LoadPrograms(targets.ProgramList);
    form.showPage(StartPage(startPage, LastOptionsPage));
    widgets::centreOnScreen(form);
    // Returning here leaves the caller's values, the associations, the program list and the
    // remembered page as they were.
    if (widgets::runModal(form) != QDialog::Accepted)
        return false;
    values = form.values();
    // The callback runs only when at least one mark changed. By then values already holds the new
    // settings, but the program list is still the old one.
    if (applyAssociationChanges(remembered, form.AssociationsSheet->Marks(), targets.ProgramFile))
        targets.AssociationsChanged();
    targets.ProgramList = form.ProgramsSheet->ProgramEntries();
    // The form is closed but not destroyed, so its current tab can still be read.
    LastOptionsPage = form.activePage();
    return true;
}

}  // namespace options
