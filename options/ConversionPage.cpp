/*
 * Shows the image writers' settings as a check box, a combo box and two sliders, and copies them
 * from and to a WriterOptions. The constructor builds the controls, connects the sliders to their
 * labels and then loads default options, so the page is consistent before the dialog calls load
 * with the real ones. Until store is called, changes live in the controls alone.
 */
#include "options/ConversionPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "widgets/TrackBar.h"

namespace options {
namespace {

// In the order of TCrTIFFCompression.
const char* const CompressionCaptions[] = {"None",      "CCITT", "FaxCCITT3",
                                           "FaxCCITT4", "LZW",   "PackBits"};

// Both JPEG sliders share the range 0 to 100, with a tick and a page step every 10. QSlider limits
// what it is given to that range, so a loaded 120 would show, and be stored, as 100.
TnsTrackBar* percentTrackBar(QWidget* parent, const char* name)
{
    auto* bar = new TnsTrackBar(parent);
    bar->setObjectName(QString::fromLatin1(name));
    bar->setRange(0, 100);
    bar->setTickInterval(10);
    bar->setPageStep(10);
    bar->setTickPosition(QSlider::TicksBelow);
    bar->setMinimumWidth(200);
    return bar;
}

QLabel* namedLabel(const QString& text, QWidget* parent, const char* name)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

}  // namespace

ConversionPage::ConversionPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ConversionSheet"));

    auto* png = new QGroupBox(QStringLiteral(" PNG "), this);
    InterlacedCheck = new QCheckBox(QStringLiteral("&Interlaced"), png);
    InterlacedCheck->setObjectName(QStringLiteral("InterlacedCheck"));
    (new QVBoxLayout(png))->addWidget(InterlacedCheck);

    auto* tiff = new QGroupBox(QStringLiteral(" TIFF "), this);
    CompressionLabel = namedLabel(QStringLiteral("&Compression type:"), tiff, "CompressionLabel");
    CompressionCombo = new QComboBox(tiff);
    CompressionCombo->setObjectName(QStringLiteral("CompressionCombo"));
    for (const char* caption : CompressionCaptions)
        CompressionCombo->addItem(QString::fromLatin1(caption));
    // The buddy makes the label's Alt+C shortcut move the focus to the combo box, since a label
    // cannot take input itself.
    CompressionLabel->setBuddy(CompressionCombo);
    auto* tiffRow = new QHBoxLayout(tiff);
    tiffRow->addWidget(CompressionLabel);
    tiffRow->addWidget(CompressionCombo, 1);

    auto* jpeg = new QGroupBox(QStringLiteral(" JPEG "), this);
    QualityTrackBar = percentTrackBar(jpeg, "QualityTrackBar");
    QualityLabel = namedLabel(QString(), jpeg, "QualityLabel");
    SmoothTrackBar = percentTrackBar(jpeg, "SmoothTrackBar");
    SmoothLabel = namedLabel(QString(), jpeg, "SmoothLabel");
    // Wide enough for the largest value, so the bars keep their place while they move.
    for (QLabel* label : {QualityLabel, SmoothLabel})
        label->setMinimumWidth(
            label->fontMetrics().horizontalAdvance(QStringLiteral("Smooth: 100")));
    auto* jpegGrid = new QGridLayout(jpeg);
    jpegGrid->addWidget(QualityLabel, 0, 0);
    jpegGrid->addWidget(QualityTrackBar, 0, 1);
    jpegGrid->addWidget(SmoothLabel, 1, 0);
    jpegGrid->addWidget(SmoothTrackBar, 1, 1);
    jpegGrid->setColumnStretch(1, 1);

    auto* column = new QVBoxLayout(this);
    column->addWidget(png);
    column->addWidget(tiff);
    column->addWidget(jpeg);
    column->addStretch(1);

    connect(QualityTrackBar, &QSlider::valueChanged, this, [this] { QualityTrackBarChange(); });
    connect(SmoothTrackBar, &QSlider::valueChanged, this, [this] { SmoothTrackBarChange(); });
    // Comes after the connections and all the controls, because load writes to each of them. It
    // also gives the two labels, created empty, their first text.
    load({});
}

void ConversionPage::load(const document::WriterOptions& options)
{
    InterlacedCheck->setChecked(options.PNGInterlaced);
    // The enum value serves directly as the row number, and store casts the row back.
    // CompressionCaptions must therefore follow the enum's order, with values counting up from 0:
    // row 4, "LZW", stands for the value 4.
    CompressionCombo->setCurrentIndex(options.TIFFCompression);
    QualityTrackBar->setValue(options.JPEGQuality);
    SmoothTrackBar->setValue(options.JPEGSmooth);
    // The labels follow the bars also where a value equals the bar's last one.
    QualityTrackBarChange();
    SmoothTrackBarChange();
}

// Overwrites four fields of the caller's struct and leaves the others as they were. Callers should
// pass the options they loaded, not a fresh struct, to keep settings that have no control here.
void ConversionPage::store(document::WriterOptions& options) const
{
    options.PNGInterlaced = InterlacedCheck->isChecked();
    options.TIFFCompression = static_cast<TCrTIFFCompression>(CompressionCombo->currentIndex());
    options.JPEGQuality = QualityTrackBar->value();
    options.JPEGSmooth = SmoothTrackBar->value();
}

// Takes the number from the slider and not from the signal, so load can call it directly. At 75
// the label reads "Quality: 75".
void ConversionPage::QualityTrackBarChange()
{
    QualityLabel->setText(QStringLiteral("Quality: %1").arg(QualityTrackBar->value()));
}

void ConversionPage::SmoothTrackBarChange()
{
    SmoothLabel->setText(QStringLiteral("Smooth: %1").arg(SmoothTrackBar->value()));
}

}  // namespace options
