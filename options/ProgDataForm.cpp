/*
 * Runs the entry dialog for one program on a name and a command line that the caller passes by
 * reference. EditProgramEntry fills the two edits, waits for the dialog to end and writes the
 * texts back only when it was accepted. Until then every change of either text decides anew
 * whether OK can be pressed. The browse button opens a file chooser that refuses a file without
 * execute permission and stays open.
 */
#include "options/ProgDataForm.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "options/NamedWidget.h"
#include "widgets/MessageDialogs.h"

namespace options {

TProgDataForm::TProgDataForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("ProgDataForm"));
    NameLabel = named(new QLabel(QStringLiteral("&Name in menu:"), this), "NameLabel");
    NameEdit = named(new QLineEdit(this), "NameEdit");
    CmdLabel = named(new QLabel(QStringLiteral("&Command line:"), this), "CmdLabel");
    FileNameEdit = named(new QLineEdit(this), "FileNameEdit");
    OpenBtn = named(new QPushButton(QStringLiteral("..."), this), "OpenBtn");
    OKBtn = named(new QPushButton(QStringLiteral("OK"), this), "OKBtn");
    CancelBtn = named(new QPushButton(QStringLiteral("Cancel"), this), "CancelBtn");
    NameLabel->setBuddy(NameEdit);
    CmdLabel->setBuddy(FileNameEdit);
    OKBtn->setDefault(true);
    // Both edits start empty, and setting an empty text signals no change, so OK has to be off
    // from here; a filled-in entry turns it on through EditorsChange.
    OKBtn->setEnabled(false);
    // Push buttons in a dialog are auto-default, so Enter with the focus here would open the
    // chooser; this way it presses OK.
    OpenBtn->setAutoDefault(false);
    OpenBtn->setFixedWidth(OpenBtn->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 16);
    NameEdit->setMinimumWidth(280);

    auto* grid = new QGridLayout(this);
    grid->addWidget(NameLabel, 0, 0, 1, 2);
    grid->addWidget(NameEdit, 1, 0, 1, 2);
    grid->addWidget(CmdLabel, 2, 0, 1, 2);
    grid->addWidget(FileNameEdit, 3, 0);
    grid->addWidget(OpenBtn, 3, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    grid->addLayout(buttons, 4, 0, 1, 2);
    grid->setSizeConstraint(QLayout::SetFixedSize);

    connect(NameEdit, &QLineEdit::textChanged, this, [this] { EditorsChange(); });
    connect(FileNameEdit, &QLineEdit::textChanged, this, [this] { EditorsChange(); });
    connect(OpenBtn, &QPushButton::clicked, this, [this] { OpenBtnClick(); });
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TProgDataForm::EditorsChange()
{
    OKBtn->setEnabled(!NameEdit->text().trimmed().isEmpty() &&
                      !FileNameEdit->text().trimmed().isEmpty());
}

void TProgDataForm::OpenBtnClick()
{
    ProgramFileDialog chooser(this);
    // The whole text is taken as one path. When it names no existing file, as with an empty edit,
    // the chooser starts in its default folder with nothing preselected.
    const QFileInfo current(FileNameEdit->text());
    if (current.isFile()) {
        chooser.setDirectory(current.absolutePath());
        chooser.selectFile(current.fileName());
    }
    // Setting the text signals a change, so OK is enabled or disabled again without a further
    // call.
    if (widgets::runModal(chooser) == QDialog::Accepted && !chooser.selectedFiles().isEmpty())
        FileNameEdit->setText(chooser.selectedFiles().constFirst());
}

ProgramFileDialog::ProgramFileDialog(QWidget* parent) : QFileDialog(parent)
{
    setObjectName(QStringLiteral("OpenDialog"));
    setFileMode(QFileDialog::ExistingFile);
    setAcceptMode(QFileDialog::AcceptOpen);
    setNameFilter(QStringLiteral("Program files (*)"));
    // The desktop's own dialog would take any file without asking this one.
    setOption(QFileDialog::DontUseNativeDialog);
}

void ProgramFileDialog::accept()
{
    const QStringList chosen = selectedFiles();
    if (chosen.size() == 1) {
        const QFileInfo file(chosen.constFirst());
        // A folder is not a file and goes on to the base class, which enters it. Returning without
        // the base call keeps the chooser open for another choice.
        if (file.isFile() && !file.isExecutable()) {
            MessageDlg(QStringLiteral("'%1' is not a program").arg(file.filePath()), mtWarning,
                       mbOK);
            return;
        }
    }
    QFileDialog::accept();
}

bool EditProgramEntry(const QString& caption, QString& name, QString& commandLine, QWidget* parent)
{
    TProgDataForm form(parent);
    form.setWindowTitle(caption);
    form.NameEdit->setText(name);
    form.FileNameEdit->setText(commandLine);
    if (widgets::runModal(form) != QDialog::Accepted)
        return false;
    name = form.NameEdit->text();
    commandLine = form.FileNameEdit->text();
    return true;
}

}  // namespace options
