#pragma once
// The options dialog: the settings the user changes outside the menus, on four pages (General,
// Conversion, Associations, Programs). RunOptionsDialog copies the values in, runs the dialog and,
// when it is confirmed, hands every value back; Cancel changes nothing.

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <optional>

#include "document/Color.h"
#include "document/Document.h"

class QPushButton;
class QTabWidget;

namespace options {

class AssociationsPage;
class ConversionPage;
class GeneralPage;
class ProgramsPage;

// The pages by number; Last stands for the page that was active when the dialog was last
// confirmed.
enum class OptionsPage : quint8 {
    Last = 0,
    General = 1,
    Conversion = 2,
    Associations = 3,
    Programs = 4
};

// The page active when the dialog was last closed with OK (Last when none was); General at start,
// kept in memory only.
extern OptionsPage LastOptionsPage;

// The page a dialog opened at requested shows: Last is replaced by last, and what is then still
// Last shows General.
OptionsPage StartPage(OptionsPage requested, OptionsPage last);

// The slide-show interval the text holds, read as the dialog's close check reads it: leading
// blanks skipped, an optional sign, then decimal digits, or hexadecimal digits after "$", and
// nothing after them. Empty when the text holds no such number; the range is the caller's.
std::optional<int> ReadIntervalText(QStringView text);

inline constexpr int MaxSlideShowInterval = 10000;

// What the dialog edits, in the order it takes them.
struct OptionValues {
    int SlideShowInterval = 3000;
    bool RepeatSlideShow = true;
    TColor BkColor = clBtnFace;
    TColor FsColor = clBlack;
    bool CenterImage = true;
    bool CloseOnEscape = true;
    bool FlatButtons = true;
    bool ShowHS = false;
    QString Exts;
    // PNG interlaced, TIFF compression, JPEG quality and smoothing.
    document::WriterOptions Writer;
};

class TOptionsForm : public QDialog {
    Q_OBJECT

public:
    explicit TOptionsForm(QWidget* parent = nullptr);

    // The check OK makes before the dialog closes: an interval that is no number from 0 to 10000
    // shows the General page and a warning, and keeps the dialog open; so does a page that
    // refuses its values.
    bool FormCloseQuery();

    QTabWidget* PageControl = nullptr;
    GeneralPage* GeneralSheet = nullptr;
    ConversionPage* ConversionSheet = nullptr;
    AssociationsPage* AssociationsSheet = nullptr;
    ProgramsPage* ProgramsSheet = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

    void setValues(const OptionValues& values);
    // The values the controls hold, over those given (for what no control shows); the interval
    // is the edit's text without its blanks.
    OptionValues values() const;
    // The page now active (Last when none of the four is), and making one active.
    OptionsPage activePage() const;
    void showPage(OptionsPage page);

private:
    // The sheet of each page number, General to Programs.
    QWidget* sheet(OptionsPage page) const;

    OptionValues given_;
};

// What the dialog works on besides the values: the run-with programs and the file-type
// associations of the program file, and who refreshes the file list after those changed.
struct OptionsTargets {
    QStringList& ProgramList;
    QString ProgramFile;
    std::function<void()> AssociationsChanged = [] {};
};

// Runs the dialog at startPage on values and the targets. With OK, values and the program list
// take what the dialog holds, the changed associations are applied, LastOptionsPage takes the
// active page, and the result is true; otherwise nothing changes.
bool RunOptionsDialog(OptionsPage startPage, OptionValues& values, const OptionsTargets& targets,
                      QWidget* parent = nullptr);

}  // namespace options
