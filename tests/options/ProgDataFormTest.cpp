// The entry dialog of a run-with program: OK only while both texts hold more than blanks, the
// texts handed back as typed, Cancel leaving them, and the "..." chooser that lists every file
// but takes only one that may be executed.

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "options/ProgDataForm.h"
#include "tests/options/DialogPlay.h"

using namespace optionstest;
using options::TProgDataForm;

namespace {

// The cast is unchecked, so this is only for a dialog that a script received under the name
// "ProgDataForm".
TProgDataForm& form(QDialog& dialog) { return static_cast<TProgDataForm&>(dialog); }

// The mode is set explicitly after the file is written and closed, so the umask does not decide
// whether the file may be executed. The open is checked with EXPECT because ASSERT cannot be used
// in a function that returns a value.
QString writeFile(const QTemporaryDir& dir, const QString& name, QFile::Permissions permissions)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n");
    file.close();
    file.setPermissions(permissions);
    return path;
}

}  // namespace

TEST(ProgDataForm, HasItsCaptionsAndOkFollowsBothTrimmedTextsAsTheyAreTyped)
{
    TProgDataForm dialog;
    EXPECT_EQ(dialog.NameLabel->text(), "&Name in menu:");
    EXPECT_EQ(dialog.CmdLabel->text(), "&Command line:");
    EXPECT_EQ(dialog.OpenBtn->text(), "...");
    EXPECT_EQ(dialog.OKBtn->text(), "OK");
    EXPECT_EQ(dialog.CancelBtn->text(), "Cancel");
    EXPECT_TRUE(dialog.OKBtn->isDefault());
    EXPECT_FALSE(dialog.OKBtn->isEnabled()) << "disabled at creation";

    const struct {
        const char *name, *commandLine;
        bool enabled;
    } cases[] = {
        {"", "", false},           {"Edit", "", false},
        {"", "/usr/bin/x", false}, {"   ", "/usr/bin/x", false},
        {"Edit", " \t ", false},   {"Edit", "/usr/bin/x", true},
        {" Edit ", " x ", true},
    };
    // One dialog serves all rows, so the steps between rows count too. Going from the fourth row
    // to the fifth, the name becomes "Edit" while "/usr/bin/x" is still there, which makes both
    // texts good for a moment; the blank command line must then turn OK off again. setText emits
    // textChanged but not textEdited, so the form has to follow the former.
    for (const auto& c : cases) {
        dialog.NameEdit->setText(c.name);
        dialog.FileNameEdit->setText(c.commandLine);
        EXPECT_EQ(dialog.OKBtn->isEnabled(), c.enabled) << c.name << "|" << c.commandLine;
    }
}

TEST(ProgDataForm, OkHandsBackTheTextsAsTypedAndCancelLeavesThem)
{
    widgets::DialogResponder responder;
    DialogScript script(responder);
    // Starts as the opposite of what is expected, so the check after the call fails if the script
    // never ran.
    bool okAtStart = true;
    // The script has to be registered before EditProgramEntry, which returns only once the dialog
    // has ended. The typing names no widget: it relies on the name box having the focus at first
    // and on Tab leading to the command line.
    script.on("ProgDataForm", [&](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Add");
        okAtStart = form(dialog).OKBtn->isEnabled();
        typeText("  Image editor|GIMP ");
        typeKey(Qt::Key_Tab);
        typeText(" /usr/bin/gimp  ");
        typeKey(Qt::Key_Return);
    });
    QString name;
    QString commandLine;
    ASSERT_TRUE(options::EditProgramEntry("Add", name, commandLine));
    EXPECT_FALSE(okAtStart) << "an empty entry starts with OK disabled";
    EXPECT_EQ(name, "  Image editor|GIMP ");
    EXPECT_EQ(commandLine, " /usr/bin/gimp  ");

    // The strings filled by the first call are passed in again, so this dialog must open with them
    // and with OK enabled.
    script.on("ProgDataForm", [&](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Edit");
        EXPECT_EQ(form(dialog).NameEdit->text(), name);
        okAtStart = form(dialog).OKBtn->isEnabled();
        // The name is changed before Escape; otherwise an unchanged string afterwards would not
        // show that the edit was dropped.
        retype("Other");
        typeKey(Qt::Key_Escape);
    });
    EXPECT_FALSE(options::EditProgramEntry("Edit", name, commandLine));
    EXPECT_TRUE(okAtStart) << "a filled entry starts with OK enabled";
    EXPECT_EQ(name, "  Image editor|GIMP ");

    // Three blanks trim to nothing, so OK goes off and Return must not accept the dialog, though
    // the command line is still filled.
    script.on("ProgDataForm", [&](QDialog&) {
        retype("   ");
        typeKey(Qt::Key_Return);
    });
    EXPECT_FALSE(options::EditProgramEntry("Edit", name, commandLine)) << "Return with OK off";
    EXPECT_EQ(name, "  Image editor|GIMP ");
}

TEST(ProgDataForm, TheChooserStartsBesideTheProgramListsAllFilesAndTakesOnlyExecutables)
{
    QTemporaryDir dir;
    // The two files differ in what matters here: this one has the owner's execute bit, the notes
    // have no execute bit at all.
    const QString program = writeFile(
        dir, "edit-it", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup);
    const QString notes = writeFile(dir, "notes.txt", QFile::ReadOwner | QFile::WriteOwner);
    widgets::DialogResponder responder;
    DialogScript script(responder);
    QStringList refused;
    script.on("ProgDataForm", [&](QDialog& dialog) {
        typeKey(Qt::Key_Tab);
        // The command line names a file in the temporary folder before the chooser opens, since
        // that is where the chooser takes its starting folder from.
        retype(notes);
        // The chooser script runs inside this click, so the next line already sees the outcome.
        QTest::mouseClick(form(dialog).OpenBtn, Qt::LeftButton);
        EXPECT_EQ(form(dialog).FileNameEdit->text(), program);
        QTest::mouseClick(form(dialog).OpenBtn, Qt::LeftButton);
        EXPECT_EQ(form(dialog).FileNameEdit->text(), program)
            << "a cancelled choice changes nothing";
        typeKey(Qt::Key_Return);
    });
    int chooserRuns = 0;
    script.on("OpenDialog", [&](QDialog& dialog) {
        // This cast and the search for "fileNameEdit" below need Qt's own file dialog; a native
        // one has no such child widget.
        auto& chooser = static_cast<QFileDialog&>(dialog);
        ++chooserRuns;
        if (chooserRuns == 1) {
            EXPECT_EQ(chooser.directory().absolutePath(), dir.path()) << "beside the named file";
            EXPECT_EQ(chooser.nameFilters(), QStringList("Program files (*)"));
            EXPECT_EQ(chooser.fileMode(), QFileDialog::ExistingFile);
            // The refused file first, then the program, each put in the name box and confirmed
            // with Return.
            auto* nameBox = chooser.findChild<QLineEdit*>("fileNameEdit");
            // A failed ASSERT leaves only this lambda, not the test.
            ASSERT_NE(nameBox, nullptr);
            nameBox->setText(QFileInfo(notes).fileName());
            typeKey(Qt::Key_Return);
            EXPECT_TRUE(chooser.isVisible()) << "a file that may not be executed is refused";
            // Taken between the two attempts, so it holds just what the refusal showed.
            refused = responder.messageTexts();
            nameBox->setText(QFileInfo(program).fileName());
            typeKey(Qt::Key_Return);
        } else {
            chooser.reject();
        }
    });
    // The name is already filled, so the chosen command line alone is enough to let the final
    // Return accept the entry.
    QString name = "Edit";
    QString commandLine;
    ASSERT_TRUE(options::EditProgramEntry("Add", name, commandLine));
    // Only the bare name was typed into the chooser, yet the message is expected to give the full
    // path.
    EXPECT_EQ(refused, QStringList("'" + notes + "' is not a program"));
    EXPECT_EQ(commandLine, program);
    // A third run would mean that the last Return pressed "..." again instead of OK.
    EXPECT_EQ(chooserRuns, 2);
}
