// The file commands of the main window: copy, move, rename and delete of the viewed image or
// the list's selection, all through DoFileOperation, and the file list's Delete and Enter keys.

#include <QAction>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScopeGuard>

#include "app/MainForm.h"
#include "app/SettingsLocation.h"
#include "browser/QuickFileList.h"
#include "display/CodecImagePanel.h"
#include "document/ImageFileInfo.h"
#include "files/PromptDialogs.h"
#include "platform/FileNames.h"
#include "platform/FileOperations.h"
#include "widgets/MessageDialogs.h"

namespace {

// The operations' names in the prompts, by TFileOp.
const QString FileOpNames[] = {QStringLiteral("Copy"), QStringLiteral("Delete"),
                               QStringLiteral("Move"), QStringLiteral("Rename")};

// Asks for the keyboard's state at the moment of the call, because a triggered action carries no
// key event to read it from.
bool modifierHeld(Qt::KeyboardModifier modifier)
{
    return QGuiApplication::queryKeyboardModifiers() & modifier;
}

// Without a slash lastIndexOf gives -1, and mid(0) returns the whole text.
QString shortNameOf(const QString& path) { return path.mid(path.lastIndexOf(u'/') + 1); }

QString folderOf(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    // For "/a.png" the slash is at 0 and the folder is "/"; for "/pics/a.png" it is at 5 and the
    // folder is "/pics".
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

// Asks for a name, showing name as a person reads it; a name handed back unchanged keeps the
// bytes it has on disk.
bool askForName(const QString& caption, QString& name)
{
    const QString shown = platform::displayFileName(name);
    QString typed = shown;
    if (!PromptForText(caption, QStringLiteral("Enter new name for:"), typed))
        return false;
    // When the shown text differs from the real name, storing it unconditionally would rename a
    // file the user meant to leave alone.
    if (typed != shown)
        name = typed;
    return true;
}

}  // namespace

void TMainForm::connectFileCommands()
{
    FileOper = new TFileOperation(this);
    FileOper->setObjectName(QStringLiteral("FileOper"));
    // These are starting values: DoFileOperation sets the operation and the undo flag anew before
    // it executes.
    FileOper->SetFlags(fofAllowUndo);
    FileOper->SetOperation(foCopy);

    // The path is read when a command is triggered, so the command acts on the picture shown then
    // and not on the one shown at start-up.
    const auto viewed = [this] { return FFileInfo->FileName; };
    // The empty destination makes DoFileOperation ask for a folder; holding Ctrl makes it ask for
    // a new name as well.
    const auto copyOrMove = [this](const QString& file, TFileOp operation) {
        DoFileOperation(file, operation, QString(), modifierHeld(Qt::ControlModifier), false);
    };
    // Holding Shift deletes without the undo flag, as Shift+Delete does in FileListKeyDown.
    const auto remove = [this](const QString& file) {
        DoFileOperation(file, foDelete, QString(), false, !modifierHeld(Qt::ShiftModifier));
    };
    const auto rename = [this](const QString& file) {
        DoFileOperation(file, foRename, QString(), false, false);
    };
    connect(FileCopyToItem, &QAction::triggered, this, [=] { copyOrMove(viewed(), foCopy); });
    connect(FileMoveToItem, &QAction::triggered, this, [=] { copyOrMove(viewed(), foMove); });
    connect(FileRenameItem, &QAction::triggered, this, [=] { rename(viewed()); });
    connect(FileDeleteItem, &QAction::triggered, this, [=] { remove(viewed()); });
    // The list's commands pass an empty path, which DoFileOperation replaces with the selected
    // row's path.
    connect(CopyBrowseItem, &QAction::triggered, this, [=] { copyOrMove(QString(), foCopy); });
    connect(MoveBrowseItem, &QAction::triggered, this, [=] { copyOrMove(QString(), foMove); });
    connect(RenameItem, &QAction::triggered, this, [=] { rename(QString()); });
    connect(DeleteItem, &QAction::triggered, this, [=] { remove(QString()); });
    for (QAction* item : {CopyBrowseItem, MoveBrowseItem})
        item->setEnabled(true);
    FileList->OnKeyDown = [this](TCustomQuickListView&, QKeyEvent& key) {
        return FileListKeyDown(key);
    };
}

void TMainForm::EnableViewedFileItems()
{
    for (QAction* item : {FileCopyToItem, FileMoveToItem, FileRenameItem, FileDeleteItem})
        item->setEnabled(!FFileInfo->IsEmpty());
}

bool TMainForm::FileListKeyDown(QKeyEvent& event)
{
    // While a name is being edited in the list, Delete and Enter belong to the editor.
    if (FileList->IsEditing())
        return false;
    switch (event.key()) {
    case Qt::Key_Delete:
        DoFileOperation(QString(), foDelete, QString(), false,
                        !(event.modifiers() & Qt::ShiftModifier));
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // With no row selected there is nothing to open; the view keeps its picture.
        if (const QString path = SelectedPath(); !path.isEmpty())
            OpenImage(path);
        return true;
    default:
        return false;
    }
}

// Runs one command from start to finish: finds the source, asks for what is missing, executes,
// then brings the list, the caption and a running load into line with the result. An empty
// fileName means the selected row, an empty destDir means ask, and askName counts for copy and
// move alone.
void TMainForm::DoFileOperation(const QString& fileName, TFileOp operation, const QString& destDir,
                                bool askName, bool allowUndo)
{
    const QString source = fileName.isEmpty() ? SelectedPath() : fileName;
    if (source.isEmpty() || !platform::isRegularFile(source)) {
        MessageDlg(QStringLiteral("File not found!"), mtError, mbOK);
        return;
    }
    QString shortName = shortNameOf(source);
    QString destination;
    switch (operation) {
    case foCopy:
    case foMove: {
        const QString& opName = FileOpNames[operation];
        // Cancelling the prompt or clearing the name gives up the whole command before anything is
        // touched.
        if (askName) {
            const QString caption =
                QStringLiteral("%1 %2 as:").arg(opName, platform::displayFileName(shortName));
            if (!askForName(caption, shortName) || shortName.isEmpty())
                return;
        }
        // A bookmark supplies the folder and skips the dialog. Otherwise the dialog is given the
        // last destination, and a folder still empty afterwards ends the command.
        QString folder = destDir;
        if (folder.isEmpty()) {
            BrowseForFolder(QStringLiteral("Select folder you want %1 file %2 to:")
                                .arg(opName.toLower(), platform::displayFileName(shortName)),
                            LastDestDir, folder);
            if (folder.isEmpty())
                return;
        }
        LastDestDir = folder;
        destination = AddBackslash(folder) + shortName;
        break;
    }
    case foRename:
        if (!askForName(QStringLiteral("Rename file"), shortName))
            return;
        // The new name is joined to the source's own folder, so the file stays where it is.
        destination = AddBackslash(folderOf(source)) + shortName;
        break;
    case foDelete:
        break;
    }

    // Menus close and the window repaints before the work starts.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // The guard is set up before the watch is switched off, so the earlier state comes back on
    // each return below, after a failed operation too.
    const bool watching = FileList->DirWatchEnable();
    const auto restoreWatch = qScopeGuard([&] { FileList->SetDirWatchEnable(watching); });
    // Both sides get a closing separator first, so "/pics" and "/pics/" compare as equal.
    const bool inListedFolder =
        AddBackslash(folderOf(source)) == AddBackslash(FileList->Directory());
    if (inListedFolder)
        FileList->SetDirWatchEnable(false);

    FileOper->SetOperation(operation);
    // The undo flag alone changes; the other flags FileOper holds are kept.
    TFileOpFlags flags = FileOper->Flags();
    flags.setFlag(fofAllowUndo, allowUndo);
    FileOper->SetFlags(flags);
    // Names pass as a list: a ";" inside a name is part of it.
    FileOper->SetFilesFromList({source});
    // A delete has no destination and passes an empty list.
    FileOper->SetFilesToList(destination.isEmpty() ? QStringList() : QStringList{destination});
    // A copy leaves the source in place, so neither the list's rows nor the shown file need
    // correcting here.
    if (!FileOper->Execute() || FileOper->OperationAborted() || operation == foCopy)
        return;

    // The file a load still reads is treated as the shown file it is about to be.
    const bool loadingSource = LoadingPath() == source;
    if (operation == foRename) {
        // The row is renamed in place, without RefreshDir, and is looked up by the old name
        // because the list still has it.
        if (inListedFolder) {
            if (const int row = FileList->IndexOfName(shortNameOf(source)); row >= 0)
                FileList->RenameItem(row, shortName);
        }
        if (FFileInfo->FileName == source) {
            FFileInfo->FileName = destination;
            UpdateCaption();
        }
        // The load goes on under the old path; ImageLoaded later puts this new path into
        // FFileInfo.
        if (loadingSource)
            LoadRenamedTo = destination;
        return;
    }
    // The file has been moved away or deleted, so its load is given up.
    if (loadingSource)
        ImgPanel->Loader().cancel();
    // The row is noted before the refresh and then limited to the rows left. With five files and
    // row 4 deleted, qMin(4, 3) selects the new last row; an emptied list gives -1.
    int row = FileList->ItemIndex();
    RefreshDir();
    // The flag is up just while the selection is moved by code, as in ImageLoaded, so that the
    // neighbour is selected without being opened.
    NoLoadOnSelect = true;
    row = qMin(row, FileList->ItemCount() - 1);
    FileList->SetItemIndex(row);
    FileList->MakeVisible(row, false);
    NoLoadOnSelect = false;
    if (FFileInfo->FileName == source || loadingSource)
        CloseOpenFile();
}
