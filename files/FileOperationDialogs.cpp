/*
 * Puts the questions, errors and progress of a file operation on screen and hands the answers back
 * to the code that does the work. A worker calls a method of DialogQuestions, which sends the box
 * to the thread the object lives on and blocks until it is answered, so that thread has to keep
 * running its event loop. FileProgressWindow only draws the snapshots it is given and signals a
 * wish to cancel; whoever created it has to close it. InputGuard filters the events of the whole
 * application for as long as it exists. The helpers at the top turn paths and operations into the
 * wording these boxes share.
 */
#include "files/FileOperationDialogs.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

#include "platform/FileNames.h"
#include "widgets/MessageDialogs.h"

namespace files {

namespace {

// The last part of a path, for display. One closing slash is dropped first, so "/a/b/" gives "b"
// and not an empty name. Without a slash lastIndexOf gives -1, and mid(0) keeps the whole text.
QString nameOf(const QString& path)
{
    const QString trimmed = path.endsWith(u'/') && path.size() > 1 ? path.chopped(1) : path;
    return platform::displayFileName(trimmed.mid(trimmed.lastIndexOf(u'/') + 1));
}

// The folder part of a path, for display: "/a/b.txt" gives "/a". For "/b.txt" the slash is at 0,
// where left(0) would be empty, so the root is returned instead.
QString folderShown(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return platform::displayFileName(slash <= 0 ? QStringLiteral("/") : path.left(slash));
}

// Rename is answered after the switch, so the function returns a string whatever value comes in.
// There is no default label, which lets a compiler warn when an enumerator is added but not
// handled; errorCaption and verbOf are built alike.
const char* progressCaption(TFileOp operation)
{
    switch (operation) {
    case foCopy:
        return "Copying...";
    case foDelete:
        return "Deleting...";
    case foMove:
        return "Moving...";
    case foRename:
        break;
    }
    return "Renaming...";
}

const char* errorCaption(TFileOp operation)
{
    switch (operation) {
    case foCopy:
        return "Error Copying File";
    case foDelete:
        return "Error Deleting File";
    case foMove:
        return "Error Moving File";
    case foRename:
        break;
    }
    return "Error Renaming File";
}

// A lower-case verb for the middle of a sentence, as in "Cannot copy 'a.txt'" or "the folder you
// move".
const char* verbOf(TFileOp operation)
{
    switch (operation) {
    case foCopy:
        return "copy";
    case foDelete:
        return "delete";
    case foMove:
        return "move";
    case foRename:
        break;
    }
    return "rename";
}

// Returns the code of the button. The callers test for the answers they accept and take every
// other code as a refusal.
int ask(const QString& caption, const QString& text, TMsgDlgButtons buttons)
{
    return widgets::showMessage({text, caption, mtConfirmation, buttons});
}

// Size and time of an entry in the user's locale, or an empty string when its facts cannot be
// read; the replace question is then shown with a blank in that place.
QString describe(const QString& path)
{
    const std::optional<platform::EntryFacts> facts = platform::entryFacts(path);
    if (!facts)
        return {};
    const QLocale locale;
    return QStringLiteral("%1 bytes, modified %2")
        .arg(locale.toString(facts->size), locale.toString(facts->modified, QLocale::ShortFormat));
}

// Names the events InputGuard may hold back. All others, such as painting and timers, have to
// pass, or the blocked windows would stop redrawing.
bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

}  // namespace

FileProgressWindow::FileProgressWindow(TFileOp operation, TFileOpFlags flags,
                                       const QString& progressTitle, QWidget* parent)
    : QDialog(parent),
      operation_(operation),
      simple_(flags & fofSimpleProgress),
      nameLabel_(new QLabel(this)),
      fromToLabel_(new QLabel(this)),
      bar_(new QProgressBar(this)),
      cancelButton_(nullptr)
{
    setObjectName(QStringLiteral("FileProgressWindow"));
    setWindowTitle(QString::fromLatin1(progressCaption(operation)));
    setWindowModality(Qt::ApplicationModal);
    nameLabel_->setObjectName(QStringLiteral("FileNameLabel"));
    fromToLabel_->setObjectName(QStringLiteral("FromToLabel"));
    bar_->setObjectName(QStringLiteral("ProgressBar"));
    // A fixed scale of thousandths keeps byte counts, which are qint64, out of the bar's int
    // range.
    bar_->setRange(0, 1000);
    bar_->setTextVisible(false);
    for (QLabel* label : {nameLabel_, fromToLabel_}) {
        // A file name may contain characters that look like markup; plain text shows them as they
        // are.
        label->setTextFormat(Qt::PlainText);
        label->setMinimumWidth(340);
    }
    // In simple mode the caller's title is set once here and stays, because showProgress then
    // leaves both labels alone.
    if (simple_)
        nameLabel_->setText(progressTitle);
    fromToLabel_->setVisible(!simple_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    cancelButton_ = buttons->button(QDialogButtonBox::Cancel);
    cancelButton_->setObjectName(QStringLiteral("CancelBtn"));
    connect(buttons, &QDialogButtonBox::rejected, this, &FileProgressWindow::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(nameLabel_);
    layout->addWidget(fromToLabel_);
    layout->addWidget(bar_);
    layout->addWidget(buttons);
    // The size is taken once the layout holds everything and is then fixed, so names of different
    // lengths do not make the window jump during the operation.
    setFixedSize(sizeHint());
}

void FileProgressWindow::showProgress(const ProgressSnapshot& progress)
{
    // An empty source means that no entry has begun yet; the labels keep their text until one has.
    if (!simple_ && !progress.source.isEmpty()) {
        nameLabel_->setText(nameOf(progress.source));
        const QString from = folderShown(progress.source);
        fromToLabel_->setText(
            progress.target.isEmpty() || operation_ == foRename
                ? QStringLiteral("From '%1'").arg(from)
                : QStringLiteral("From '%1' to '%2'").arg(from, folderShown(progress.target)));
    }
    // A total of 0 would divide by zero and counts as no progress. Otherwise 3 of 4 units give
    // 0.75 and set the bar to 750; the bound keeps it at 1000 should more be done than was
    // measured beforehand.
    const double share = progress.total > 0 ? double(progress.done) / double(progress.total) : 0;
    bar_->setValue(int(qBound(0.0, share, 1.0) * 1000));
}

// Deliberately does not call QDialog::reject, which would hide the window. Cancel, Escape and
// closing the window all arrive here. Escape still works with the button disabled, so the signal
// can come more than once.
void FileProgressWindow::reject()
{
    // The window stays until the work has stopped.
    cancelButton_->setEnabled(false);
    emit cancelRequested();
}

DialogQuestions::DialogQuestions(TFileOp operation) : operation_(operation) {}

template <typename Result, typename Box>
Result DialogQuestions::onWindowThread(Box box)
{
    const auto asked = [&] {
        if (onAsking)
            onAsking(true);
        const Result answer = box();
        if (onAsking)
            onAsking(false);
        return answer;
    };
    // A blocking queued call to the caller's own thread would wait for itself forever, so the box
    // is run directly in that case.
    if (thread() == QThread::currentThread())
        return asked();
    Result result{};
    // The lambda may use the local variables by reference because this thread does not go on until
    // the lambda has finished.
    QMetaObject::invokeMethod(
        this, [&] { result = asked(); }, Qt::BlockingQueuedConnection);
    return result;
}

ReplaceAnswer DialogQuestions::askReplace(const QString& source, const QString& target,
                                          bool folders, bool several)
{
    return onWindowThread<ReplaceAnswer>([&] {
        const QString name = nameOf(target);
        QString caption, text;
        if (folders) {
            caption = QStringLiteral("Confirm Folder Replace");
            // Both places marked %2 receive the verb, so a move reads "the folder you move" and
            // "move the folder there".
            text = QStringLiteral("This folder already contains a folder named '%1'.\n\nIf files "
                                  "in the existing folder have the same names as files in the "
                                  "folder you %2, you will be asked before each is replaced. Do "
                                  "you still want to %2 the folder there?")
                       .arg(name, QString::fromLatin1(verbOf(operation_)));
        } else {
            caption = QStringLiteral("Confirm File Replace");
            // The three values go in with one arg call: a file name that itself contains "%2" is
            // then not taken for a placeholder.
            text = QStringLiteral("This folder already contains a file named '%1'.\n\nWould you "
                                  "like to replace the existing file\n\n    %2\n\nwith this "
                                  "one?\n\n    %3")
                       .arg(name, describe(target), describe(source));
        }
        TMsgDlgButtons buttons = TMsgDlgButtons(mbYes) | mbNo | mbCancel;
        // "Yes to All" is offered only when further collisions are possible, which the run has
        // worked out beforehand.
        if (several)
            buttons |= mbYesToAll;
        switch (ask(caption, text, buttons)) {
        case mrYes:
            return ReplaceAnswer::Replace;
        case mrYesToAll:
            return ReplaceAnswer::ReplaceAll;
        case mrNo:
            return ReplaceAnswer::Skip;
        // Cancel and any other way of leaving the box end the whole operation, whereas No leaves
        // out just this entry.
        default:
            return ReplaceAnswer::Cancel;
        }
    });
}

// The full path is shown, since more than one level may be missing. A refusal here ends the
// operation.
bool DialogQuestions::askCreateFolder(const QString& folder)
{
    return onWindowThread<bool>([&] {
        const QString text = QStringLiteral("The folder '%1' does not exist.\n\nDo you want to "
                                            "create it?")
                                 .arg(platform::displayFileName(folder));
        return ask(QStringLiteral("Confirm Folder Create"), text, TMsgDlgButtons(mbYes) | mbNo) ==
               mrYes;
    });
}

// A refusal here only skips the entry; the run goes on to the next one.
bool DialogQuestions::askDeleteForGood(const QString& path)
{
    return onWindowThread<bool>([&] {
        const QString text = QStringLiteral("'%1' cannot be moved to the trash: its volume keeps "
                                            "none.\n\nDo you want to delete it permanently?")
                                 .arg(nameOf(path));
        return ask(QStringLiteral("Confirm File Delete"), text, TMsgDlgButtons(mbYes) | mbNo) ==
               mrYes;
    });
}

void DialogQuestions::showError(TFileOp operation, const QString& path, const QString& reason)
{
    // onWindowThread needs a result to carry back, so the lambda returns a value nobody reads. The
    // worker still waits until the error box is closed.
    onWindowThread<bool>([&] {
        showOperationError(operation, path, reason);
        return true;
    });
}

void showOperationError(TFileOp operation, const QString& path, const QString& reason)
{
    // The sentence supplies the colon and the full stop, so a reason is passed without its own
    // closing mark.
    const QString text = QStringLiteral("Cannot %1 '%2': %3.")
                             .arg(QString::fromLatin1(verbOf(operation)), nameOf(path), reason);
    widgets::showMessage({text, QString::fromLatin1(errorCaption(operation)), mtError, mbOK});
}

bool confirmDelete(const std::vector<OperationItem>& items, bool toTrash)
{
    QString subject;
    // One item is named, any other number is counted: three items give "these 3 items". This test
    // also ensures that front() below is not called on an empty list.
    if (items.size() != 1)
        subject = QStringLiteral("these %1 items").arg(items.size());
    else if (platform::entryKind(items.front().source) == platform::EntryKind::Directory)
        subject = QStringLiteral("the folder '%1' and all its contents")
                      .arg(nameOf(items.front().source));
    else
        subject = QStringLiteral("'%1'").arg(nameOf(items.front().source));
    const QString text =
        toTrash ? QStringLiteral("Are you sure you want to move %1 to the trash?").arg(subject)
                : QStringLiteral("Are you sure you want to permanently delete %1?").arg(subject);
    const QString caption = items.size() == 1 ? QStringLiteral("Confirm File Delete")
                                              : QStringLiteral("Confirm Multiple File Delete");
    return ask(caption, text, TMsgDlgButtons(mbYes) | mbNo) == mrYes;
}

// A filter on the application object sees events before their receivers do. The guard keeps a
// reference, so the allowed widget has to outlive it, and it must be a window itself, because
// eventFilter compares it with top-level windows.
InputGuard::InputGuard(QWidget& allowed) : allowed_(allowed) { qApp->installEventFilter(this); }

InputGuard::~InputGuard() { qApp->removeEventFilter(this); }

bool InputGuard::eventFilter(QObject* watched, QEvent* event)
{
    if (!isUserInput(event->type()))
        return false;
    const auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget)
        // Shortcuts of the program's commands; the windows' own input goes on to their widgets.
        return event->type() == QEvent::Shortcut;
    const QWidget* window = widget->window();
    // True swallows the event. Besides the allowed window, the active modal box has to stay usable
    // so that questions can be answered, and so does an open popup, such as a menu belonging to
    // either of them.
    return window != &allowed_ && window != QApplication::activeModalWidget() &&
           window != QApplication::activePopupWidget();
}

}  // namespace files
