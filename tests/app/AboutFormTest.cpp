// The About box built off screen: its texts, the credits that a double click on the icon starts
// and stops, their scrolling, and its modal run through the dialog seam.

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "app/AboutForm.h"
#include "app/Version.h"
#include "widgets/MessageDialogs.h"

namespace {

TEST(AboutForm, NamesTheProgramItsVersionAndEveryFormat)
{
    TAboutForm form;
    EXPECT_EQ(form.ProductName->text(), QStringLiteral("Tessella"));
    EXPECT_EQ(app::VersionText, QStringLiteral("1.72")) << "the design's version";
    EXPECT_TRUE(form.Version->text().contains(app::VersionText));
    for (const char* format : {"BMP", "ICO", "CUR", "ANI", "WMF", "EMF", "GIF (animated)", "JPEG",
                               "PNG", "PCX", "TGA", "EPS", "PCD", "TIFF"})
        EXPECT_TRUE(form.ReadFormats->text().contains(QLatin1String(format))) << format;
    // The written formats are compared as a whole text, so an extra format fails here too, whereas
    // the read formats are only searched for.
    EXPECT_EQ(form.WrittenFormats->text(),
              QStringLiteral("Writes: BMP, GIF, JPEG, PNG, PCX, TIFF"));
    EXPECT_EQ(form.OKButton->text(), QStringLiteral("OK"));
    EXPECT_FALSE(form.ProgramIcon->pixmap().isNull()) << "the program icon is compiled in";
}

TEST(AboutForm, CreditsNameEveryLibraryWithItsLicence)
{
    // The credits are expected in pairs: a line that starts with the library's name, then a line
    // that names its licence.
    const QStringList lines = app::creditLines();
    for (const char* library : {"Qt", "libjpeg-turbo", "libpng", "giflib", "libtiff",
                                "GraphicsMagick", "libimagequant", "Ghostscript"}) {
        const auto at = std::find_if(lines.begin(), lines.end(), [&](const QString& line) {
            return line.startsWith(QLatin1String(library));
        });
        ASSERT_NE(at, lines.end()) << library;
        // A name on the very last line has to end the test here, before at + 1 is dereferenced.
        ASSERT_NE(at + 1, lines.end()) << library;
        EXPECT_TRUE((at + 1)->contains(QStringLiteral("licence")) ||
                    (at + 1)->contains(QStringLiteral("GPL")))
            << library << ": " << (at + 1)->toStdString();
    }
}

TEST(AboutForm, DoubleClickOnTheIconStartsAndStopsTheCredits)
{
    TAboutForm form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_FALSE(form.Credits->active());
    QTest::mouseDClick(form.ProgramIcon, Qt::LeftButton);
    EXPECT_TRUE(form.Credits->active());
    QTest::mouseDClick(form.ProgramIcon, Qt::LeftButton);
    EXPECT_FALSE(form.Credits->active());
    // The credits are stopped at this point, so a start caused by the wrong label would show.
    QTest::mouseDClick(form.ProductName, Qt::LeftButton);
    EXPECT_FALSE(form.Credits->active()) << "only the icon starts them";
}

// Follows one full round of the offset: it counts up from 0 while the text leaves at the top,
// jumps to minus the panel's height, and climbs back to 0.
TEST(CreditsPanel, ScrollsUpAndComesBackFromBelowAfterTheLastLine)
{
    app::CreditsPanel panel;
    panel.resize(200, 60);
    panel.setLines({QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")});
    const QImage start = panel.grab().toImage();
    panel.scrollStep();
    EXPECT_EQ(panel.offset(), 1);
    EXPECT_NE(panel.grab().toImage(), start) << "the text has moved";

    const int textHeight = 3 * panel.fontMetrics().lineSpacing();
    // The first step has already made the offset 1, so the loop ends only at the jump below zero.
    while (panel.offset() > 0)
        panel.scrollStep();
    EXPECT_EQ(panel.offset(), -panel.height());
    // From below it climbs back to where it started.
    for (int i = 0; i < panel.height(); ++i)
        panel.scrollStep();
    EXPECT_EQ(panel.offset(), 0);
    EXPECT_GT(textHeight, 0);
}

TEST(CreditsPanel, NewLinesStartAgainAtTheTop)
{
    app::CreditsPanel panel;
    panel.setLines({QStringLiteral("a")});
    // Moves the offset away from 0 first; otherwise the check at the end would hold without any
    // reset.
    panel.scrollStep();
    panel.setLines({QStringLiteral("b")});
    EXPECT_EQ(panel.offset(), 0);
}

TEST(ShowAbout, RunsTheBoxModallyAndOkClosesIt)
{
    widgets::DialogResponder responder;
    int runs = 0;
    // Neither Accepted (1) nor Rejected (0), so a handler that never reached the button cannot
    // pass for a result.
    int result = -1;
    // The handler takes the user's place: it runs while showAbout has the box open, clicks OK and
    // keeps the result, because the box is out of reach once showAbout has returned.
    responder.onDialog = [&](QDialog& dialog) {
        ++runs;
        auto* about = dynamic_cast<TAboutForm*>(&dialog);
        EXPECT_NE(about, nullptr);
        // EXPECT_NE records a failure but goes on, so the pointer still needs its own check before
        // use.
        if (about) {
            about->OKButton->click();
            result = about->result();
        }
        return dialog.result();
    };
    app::showAbout(nullptr);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(result, QDialog::Accepted);
}

}  // namespace
