#pragma once
// The entry dialog of one run-with program: its name in the menu and its command line, the path
// of the program, which "..." chooses among the executable files.

#include <QDialog>
#include <QFileDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace options {

class TProgDataForm : public QDialog {
    Q_OBJECT

public:
    explicit TProgDataForm(QWidget* parent = nullptr);

    QLabel* NameLabel = nullptr;
    QLineEdit* NameEdit = nullptr;
    QLabel* CmdLabel = nullptr;
    QLineEdit* FileNameEdit = nullptr;
    QPushButton* OpenBtn = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

private:
    // OK only while both texts, without their blanks at either end, hold something.
    void EditorsChange();
    void OpenBtnClick();
};

// The file chooser of "...": it lists every file, since programs here have no extension of their
// own, and takes only a file that may be executed.
class ProgramFileDialog : public QFileDialog {
    Q_OBJECT

public:
    explicit ProgramFileDialog(QWidget* parent = nullptr);

    void accept() override;
};

// Runs the entry dialog with the caption on name and commandLine; on OK both take the texts as
// typed and the result is true, otherwise they are left as they were.
bool EditProgramEntry(const QString& caption, QString& name, QString& commandLine,
                      QWidget* parent = nullptr);

}  // namespace options
