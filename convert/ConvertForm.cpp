/*
 * Builds and runs the modal conversion dialog, in which the chosen target format decides which
 * colour depths can be picked. ShowConvertDialog creates the form on the stack, preselects the
 * caller's values, and copies the choices back only after OK. Inside the form the combo boxes hold
 * the state: the format is the index of its item, and the depth code travels as item data.
 * Whenever the format changes, the depth list is rebuilt and its selection starts over. The
 * percentage stays as text until it is read, and one parser serves both the check on OK and the
 * final value.
 */
#include "convert/ConvertForm.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>
#include <span>

#include "platform/IniFile.h"
#include "widgets/MessageDialogs.h"
#include "widgets/UpDownEdit.h"

namespace {

// One entry of the depth list: the caption is what the user sees, the code is stored with the item
// and handed back by DepthChoice.
struct DepthItem {
    const char* caption;
    TCrDepthChoice code;
};

constexpr DepthItem Automatic{"Automatic, from image source", dcAutomatic};
constexpr DepthItem TrueColor{"16,7 million (24 bit)", dcTrueColor};
constexpr DepthItem Colors256{"256 colors (8 bit)", dc256Colors};
constexpr DepthItem Colors16{"16 colors (4 bit)", dc16Colors};
constexpr DepthItem BlackWhite{"Black & White", dcBlackWhite};
// Shares its code with BlackWhite, so a depth choice of dcBlackWhite can only be understood
// together with the format.
constexpr DepthItem JpegGray{"JPEG grayscale (8 bit)", dcBlackWhite};

// Each list starts with Automatic, because FormatComboChange selects index 0 after filling the
// combo box.
constexpr std::array<DepthItem, 5> BmpTiffDepths{Automatic, TrueColor, Colors256, Colors16,
                                                 BlackWhite};
constexpr std::array<DepthItem, 3> GifDepths{Automatic, Colors256, Colors16};
constexpr std::array<DepthItem, 3> JpegDepths{Automatic, TrueColor, JpegGray};
constexpr std::array<DepthItem, 4> PngDepths{Automatic, TrueColor, Colors256, Colors16};
constexpr std::array<DepthItem, 4> PcxDepths{Automatic, Colors256, Colors16, BlackWhite};

// The target formats in the order of their codes.
constexpr std::array<const char*, ifTIFF + 1> FormatCaptions{
    "Windows BMP", "Compuserve GIF", "JPEG image", "PNG image", "ZSoft PCX", "TIFF image"};

// The returned span points into the constant arrays above, which live as long as the program, so
// the caller may keep it. An unlisted format gives an empty span and so an empty depth list.
std::span<const DepthItem> depthItemsOf(TCrImageFormat format)
{
    switch (format) {
    case ifBMP:
    case ifTIFF:
        return BmpTiffDepths;
    case ifGIF:
        return GifDepths;
    case ifJPEG:
        return JpegDepths;
    case ifPNG:
        return PngDepths;
    case ifPCX:
        return PcxDepths;
    default:
        return {};
    }
}

// These limits serve both the up-down control and PercentOfText. The error message in accept
// spells out the same numbers and has to be changed with them.
constexpr int MinPercent = 1;
constexpr int MaxPercent = 100;
constexpr TCrImageFormat DefaultFormat = ifJPEG;

}  // namespace

TConvertForm::TConvertForm(std::function<void(QWidget*)> showOptions, QWidget* parent)
    : QDialog(parent),
      showOptions_(std::move(showOptions))
{
    setObjectName(QStringLiteral("ConvertForm"));
    setWindowTitle(QStringLiteral("Convert"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);

    FormatLabel = new QLabel(QStringLiteral("&Format:"), this);
    FormatCombo = new QComboBox(this);
    // The item index must equal the format code, since SetFormat and Format convert between the
    // two without a lookup.
    for (const char* caption : FormatCaptions)
        FormatCombo->addItem(QString::fromLatin1(caption));
    ColorLabel = new QLabel(QStringLiteral("Color &depth"), this);
    ColorDepthCombo = new QComboBox(this);
    Label1 = new QLabel(QStringLiteral("Percent of source size:"), this);
    PercentUpDown = new widgets::UpDownEdit(this);
    PercentUpDown->setRange(MinPercent, MaxPercent);
    PercentEdit = PercentUpDown->edit();
    OptionsBtn = new QPushButton(QStringLiteral("Options..."), this);
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);

    const std::pair<QObject*, const char*> names[] = {{FormatLabel, "FormatLabel"},
                                                      {FormatCombo, "FormatCombo"},
                                                      {ColorLabel, "ColorLabel"},
                                                      {ColorDepthCombo, "ColorDepthCombo"},
                                                      {Label1, "Label1"},
                                                      {PercentEdit, "PercentEdit"},
                                                      {PercentUpDown, "PercentUpDown"},
                                                      {OptionsBtn, "OptionsBtn"},
                                                      {OKBtn, "OKBtn"},
                                                      {CancelBtn, "CancelBtn"}};
    for (const auto& [object, name] : names)
        object->setObjectName(QString::fromLatin1(name));
    FormatLabel->setBuddy(FormatCombo);
    ColorLabel->setBuddy(ColorDepthCombo);
    Label1->setBuddy(PercentEdit);

    auto* fields = new QGridLayout;
    fields->addWidget(FormatLabel, 0, 0);
    fields->addWidget(FormatCombo, 0, 1);
    fields->addWidget(ColorLabel, 1, 0);
    fields->addWidget(ColorDepthCombo, 1, 1);
    fields->addWidget(Label1, 2, 0);
    fields->addWidget(PercentUpDown, 2, 1, Qt::AlignLeft);
    fields->setColumnStretch(1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(OptionsBtn);
    buttons->addStretch(1);
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    auto* column = new QVBoxLayout(this);
    column->addLayout(fields);
    column->addSpacing(8);
    column->addLayout(buttons);
    // Ties the dialog to the size its layout asks for, so the user cannot resize it.
    column->setSizeConstraint(QLayout::SetFixedSize);

    // The activated signal comes only from a choice by the user, not from setCurrentIndex;
    // SetFormat therefore has to call FormatComboChange itself.
    connect(FormatCombo, &QComboBox::activated, this, [this] { FormatComboChange(); });
    connect(OptionsBtn, &QPushButton::clicked, this, [this] {
        // Calling an empty std::function would throw, so without a callback the button does
        // nothing.
        if (showOptions_)
            showOptions_(this);
    });
    // accept is virtual, so this connection reaches the override below and its percentage check.
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    // Needs both combo boxes to exist and also fills the depth list for the first time.
    SetFormat(DefaultFormat);
    widgets::centreOnScreen(*this);
}

void TConvertForm::SetFormat(TCrImageFormat format)
{
    // Codes up to ifTIFF are used directly as the index; a larger one selects JPEG.
    FormatCombo->setCurrentIndex(format <= ifTIFF ? format : DefaultFormat);
    FormatComboChange();
}

TCrImageFormat TConvertForm::Format() const
{
    return static_cast<TCrImageFormat>(FormatCombo->currentIndex());
}

TCrDepthChoice TConvertForm::DepthChoice() const
{
    return static_cast<TCrDepthChoice>(ColorDepthCombo->currentData().toInt());
}

// Text that is no valid percentage gives 0, a value outside the permitted range.
int TConvertForm::Percent() const { return PercentOfText(PercentEdit->text()).value_or(0); }

void TConvertForm::SetPercent(int percent) { PercentUpDown->setPosition(percent); }

void TConvertForm::FormatComboChange()
{
    // The old items must go first, or the depths of two formats would mix. A depth picked earlier
    // is not carried over: changing from PNG to GIF returns the choice to Automatic.
    ColorDepthCombo->clear();
    for (const DepthItem& item : depthItemsOf(Format()))
        ColorDepthCombo->addItem(QString::fromLatin1(item.caption), int(item.code));
    ColorDepthCombo->setCurrentIndex(0);
}

void TConvertForm::accept()
{
    // Returning before QDialog::accept leaves the dialog running, with the focus in the field to
    // correct.
    if (!PercentOfText(PercentEdit->text())) {
        MessageDlg(QStringLiteral("Percent of source size must be an integer between 1 and 100"),
                   mtError, mbOK);
        PercentEdit->setFocus();
        return;
    }
    QDialog::accept();
}

std::optional<int> PercentOfText(const QString& text)
{
    // The view only refers to the characters of text, so skipping spaces copies nothing; "  75" is
    // parsed as "75". Only the space character is skipped here, not tabs.
    QStringView digits(text);
    while (digits.startsWith(u' '))
        digits = digits.mid(1);
    const std::optional<int> value = parseProfileInteger(digits);
    // Both limits are included: 1 and 100 pass, while 0 and 101 give no value, just like text that
    // does not parse.
    if (!value || *value < MinPercent || *value > MaxPercent)
        return std::nullopt;
    return value;
}

bool ShowConvertDialog(TCrImageFormat& format, TCrDepthChoice& depthChoice, int& percent,
                       const std::function<void(QWidget*)>& showOptions, QWidget* parent)
{
    TConvertForm form(showOptions, parent);
    form.SetFormat(format);
    form.SetPercent(percent);
    if (widgets::runModal(form) != QDialog::Accepted)
        return false;
    // Reached only after OK, so the percentage has passed the check in accept. The values must be
    // read here, before the form is destroyed on return.
    format = form.Format();
    depthChoice = form.DepthChoice();
    percent = form.Percent();
    return true;
}
