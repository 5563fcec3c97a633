#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QStatusBar>
#include <QTest>

#include "app/LongFileName.h"
#include "tests/app/AppFixture.h"

using MainForm = AppFixture;

TEST_F(MainForm, StartsEmptyWithTheProgramCaptionAndABoldEmptyStatus)
{
    auto form = Create();
    EXPECT_EQ(form->windowTitle(), "Tessella");
    for (QLabel* panel : form->StatusPanels) {
        EXPECT_TRUE(panel->text().isEmpty());
        EXPECT_TRUE(panel->font().bold());
    }
    EXPECT_FALSE(form->FApplying);
    EXPECT_TRUE(form->FFileInfo->IsEmpty());
}

TEST_F(MainForm, CommandLineSwitchesCompareExactly)
{
    struct Case {
        QStringList parameters;
        bool noSave, fullScreen, maximized;
    } cases[] = {
        {{"/ds"}, true, false, false},
        {{"/fs"}, false, true, false},
        {{"/m"}, false, false, true},
        {{"/FS", "/DS", "/M"}, false, false, false},
        {{"picture.png", "/m", "/ds"}, true, false, true},
    };
    for (const Case& c : cases) {
        auto form = Create(c.parameters);
        EXPECT_EQ(form->FNoSave, c.noSave) << c.parameters.join(' ').toStdString();
        EXPECT_EQ(form->FFullScreenStart, c.fullScreen) << c.parameters.join(' ').toStdString();
        EXPECT_EQ(form->windowState().testFlag(Qt::WindowMaximized), c.maximized)
            << c.parameters.join(' ').toStdString();
        form->FNoSave = true;  // keep the folder clean between cases
    }
}

TEST_F(MainForm, EscapeClosesTheWindowOnlyWhileCloseOnEscapeIsOn)
{
    for (bool closeOnEscape : {true, false}) {
        auto form = Create({"/ds"});
        form->FCloseOnEscape = closeOnEscape;
        form->show();
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : form.get(),
                        Qt::Key_Escape);
        EXPECT_EQ(form->isVisible(), !closeOnEscape);
    }
}

TEST_F(MainForm, LongNameTakesTheSpellingStoredOnDisk)
{
    QDir(dir.path()).mkpath("Holiday/Pictures");
    QFile(dir.path() + "/Holiday/Pictures/Beach.JPG").open(QIODevice::WriteOnly);
    const QString base = dir.path();
    EXPECT_EQ(LongName(base + "/holiday/PICTURES/beach.jpg"), base + "/Holiday/Pictures/Beach.JPG");
    EXPECT_EQ(LongName(base + "/Holiday/missing/beach.jpg"), base + "/Holiday/missing/beach.jpg");
    EXPECT_EQ(LongName(base + "/Holiday/"), base + "/Holiday/");
}
