/*
 * Checks the conversion page through its public controls, without showing it. One test reads the
 * captions, list entries and ranges of a fresh page; the other sends writer options through
 * load(), changes the controls as a user would, and compares what store() writes back.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <gtest/gtest.h>

#include "options/ConversionPage.h"
#include "widgets/TrackBar.h"

using options::ConversionPage;

TEST(ConversionPage, ControlsCarryTheirCaptionsListsAndRanges)
{
    const ConversionPage page;
    EXPECT_EQ(page.objectName(), QStringLiteral("ConversionSheet"));
    QStringList groups;
    for (const QGroupBox* group : page.findChildren<QGroupBox*>())
        groups << group->title();
    EXPECT_EQ(groups, (QStringList{" PNG ", " TIFF ", " JPEG "}));
    EXPECT_EQ(page.InterlacedCheck->text(), QStringLiteral("&Interlaced"));
    EXPECT_EQ(page.CompressionLabel->text(), QStringLiteral("&Compression type:"));
    EXPECT_EQ(page.CompressionLabel->buddy(), page.CompressionCombo);
    QStringList compressions;
    for (int i = 0; i < page.CompressionCombo->count(); ++i)
        compressions << page.CompressionCombo->itemText(i);
    // The order matters as well as the wording, since the other test selects an entry by using a
    // compression constant as its index.
    EXPECT_EQ(compressions,
              (QStringList{"None", "CCITT", "FaxCCITT3", "FaxCCITT4", "LZW", "PackBits"}));
    for (const TnsTrackBar* bar : {page.QualityTrackBar, page.SmoothTrackBar}) {
        EXPECT_EQ(bar->minimum(), 0);
        EXPECT_EQ(bar->maximum(), 100);
        EXPECT_EQ(bar->tickInterval(), 10);
        EXPECT_EQ(bar->tickPosition(), QSlider::TicksBelow);
    }
}

TEST(ConversionPage, LoadShowsTheValuesAndStoreHandsBackWhatTheControlsHold)
{
    ConversionPage page;
    document::WriterOptions given;
    given.PNGInterlaced = true;
    given.TIFFCompression = coPackBits;
    given.JPEGQuality = 75;
    // Qt sends no change signal when a slider is set to the value it already has, so a bar already
    // at 0 would not refresh its label through the signal alone.
    given.JPEGSmooth = 0;
    given.TIFFAppend = true;
    page.load(given);
    EXPECT_TRUE(page.InterlacedCheck->isChecked());
    EXPECT_EQ(page.CompressionCombo->currentText(), QStringLiteral("PackBits"));
    EXPECT_EQ(page.QualityLabel->text(), QStringLiteral("Quality: 75"));
    EXPECT_EQ(page.SmoothLabel->text(), QStringLiteral("Smooth: 0"));

    // The labels follow the bars as they move.
    page.QualityTrackBar->setValue(40);
    // A page step goes through the slider's own action handling. Moving from 0 to 10 also pins the
    // page step at 10.
    page.SmoothTrackBar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(page.QualityLabel->text(), QStringLiteral("Quality: 40"));
    EXPECT_EQ(page.SmoothLabel->text(), QStringLiteral("Smooth: 10"));
    page.InterlacedCheck->setChecked(false);
    page.CompressionCombo->setCurrentIndex(coCCITT);

    EXPECT_TRUE(page.validate());
    // Starting from the given options makes each check telling: the four values on the page have
    // all changed since load(), so a field that store() skipped would still hold its old value.
    document::WriterOptions stored = given;
    page.store(stored);
    EXPECT_FALSE(stored.PNGInterlaced);
    EXPECT_EQ(stored.TIFFCompression, coCCITT);
    EXPECT_EQ(stored.JPEGQuality, 40);
    EXPECT_EQ(stored.JPEGSmooth, 10);
    EXPECT_TRUE(stored.TIFFAppend) << "not on the page, so left as it was";
}
