#pragma once
// TFileOperation: copies, moves, renames or deletes files in one request, with what the desktop's
// own file operations show: a progress window once the work takes longer than about half a
// second (its Cancel sets OperationAborted), a question before an existing file is replaced, a
// question before deleting (to the trash, or for good), and an error box that names the file and
// the system's reason. The work runs on a thread of its own while Execute waits, so the windows
// stay alive; the boxes go through widgets/MessageDialogs.
//
// Names: FilesFrom and FilesTo hold names joined by ";", as callers that pass several names in
// one text know them. A ";" is an ordinary character of file names here, so a caller that hands
// over names it did not join itself passes them as a list (SetFilesFromList, SetFilesToList),
// which is taken name by name, literally. Names set as text may end in a pattern with "*" and
// "?" (unless a file of that very name exists), which stands for the matching entries of its
// folder.

#include <QFlags>
#include <QObject>
#include <QString>
#include <QStringList>

enum TFileOp : quint8 { foCopy, foDelete, foMove, foRename };

// One bit per member, in member order; the set fits in 16 bits.
enum TFileOpFlag : quint16 {
    fofAllowUndo = 1 << 0,          // a delete goes to the trash
    fofConfirmMouse = 1 << 1,       // kept for callers; has no effect
    fofFilesOnly = 1 << 2,          // a pattern matches files, not folders
    fofMultiDestFiles = 1 << 3,     // FilesTo names one target per source
    fofNoConfirmation = 1 << 4,     // every question is answered "Yes to All"
    fofNoConfirmMkDir = 1 << 5,     // missing target folders are made without asking
    fofRenameOnCollision = 1 << 6,  // an existing target stays; the copy gets "name (2).ext"
    fofSilent = 1 << 7,             // no progress window
    fofSimpleProgress = 1 << 8,     // the progress window shows ProgressTitle, not file names
};
Q_DECLARE_FLAGS(TFileOpFlags, TFileOpFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(TFileOpFlags)

class TFileOperation : public QObject {
    Q_OBJECT

public:
    explicit TFileOperation(QObject* owner = nullptr);
    ~TFileOperation() override;

    // A write-only trigger: true runs Execute (its result is dropped); it always reads false.
    bool Active() const { return false; }
    void SetActive(bool value);

    TFileOp Operation() const { return FOperation; }
    void SetOperation(TFileOp value) { FOperation = value; }
    // The names joined by ";". Setting the text splits it at every ";"; an empty part ends the
    // list, as the end of a list did where this text came from.
    QString FilesFrom() const { return FFilesFrom.join(u';'); }
    void SetFilesFrom(const QString& value);
    QString FilesTo() const { return FFilesTo.join(u';'); }
    void SetFilesTo(const QString& value);
    // The names one by one, taken literally.
    const QStringList& FilesFromList() const { return FFilesFrom; }
    void SetFilesFromList(const QStringList& names);
    const QStringList& FilesToList() const { return FFilesTo; }
    void SetFilesToList(const QStringList& names);
    TFileOpFlags Flags() const { return FFlags; }
    void SetFlags(TFileOpFlags value) { FFlags = value; }
    // Whether the user cancelled some part of the last Execute (a question declined, a file
    // skipped, the progress window's Cancel).
    bool OperationAborted() const { return FOperationAborted; }
    const QString& ProgressTitle() const { return FProgressTitle; }
    void SetProgressTitle(const QString& value) { FProgressTitle = value; }

    // Performs Operation on FilesFrom and FilesTo with Flags; true when all of it was done
    // (skipped files count as done, a cancel or an error does not). Sets OperationAborted.
    bool Execute();

private:
    TFileOp FOperation = foCopy;
    QStringList FFilesFrom;
    QStringList FFilesTo;
    bool FFromPatterns = false;
    TFileOpFlags FFlags;
    bool FOperationAborted = false;
    QString FProgressTitle;
};
