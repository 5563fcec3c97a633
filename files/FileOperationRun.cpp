/*
 * Measures all items first, then works through them in order, with each step reporting Go, Skip or
 * Stop. Copy and move make sure of the target's folder and then descend through transfer; delete
 * and rename handle an item in one step. Go and Skip let the loops continue, while Stop unwinds
 * the recursion and ends the run. Answers that apply to the rest of the run, such as replace all,
 * are kept in members. An entry's progress goes through begin, setEntryDone and advance, and the
 * mutex guards just the fields these share with the reading thread.
 */
#include "files/FileOperationRun.h"

#include <QMutexLocker>

namespace files {

namespace {

using platform::EntryKind;
using platform::FileResult;
using platform::FileStatus;
using platform::Overwrite;

// The parent of a path; the parent of "/" is "/" again, which loops that climb upwards have to
// allow for.
QString folderOf(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

QString joined(const QString& folder, const QString& name)
{
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

FileResult failure(const QString& reason) { return {FileStatus::Failed, reason}; }

}  // namespace

// The questions and the cancel request are held by reference and must live until the run is over
// and its result has been read.
FileOperationRun::FileOperationRun(TFileOp operation, TFileOpFlags flags,
                                   std::vector<OperationItem> items,
                                   FileOperationQuestions& questions,
                                   platform::CancelRequest& cancel)
    : operation_(operation),
      flags_(flags),
      items_(std::move(items)),
      questions_(questions),
      cancel_(cancel)
{}

// Returns a copy made under the lock, so the names and the numbers belong to the same moment.
ProgressSnapshot FileOperationRun::progress() const
{
    const QMutexLocker lock(&mutex_);
    return progress_;
}

void FileOperationRun::run()
{
    // Measuring may walk whole trees, so it is done without the lock; only storing the sum takes
    // it.
    qint64 total = 0;
    for (const OperationItem& item : items_) {
        total += unitsOf(item.source);
        // A single folder counts as several, since the files in it can collide one after another.
        // Only a lone plain file leaves this false.
        several_ = several_ || platform::isDirectory(item.source);
    }
    several_ = several_ || items_.size() > 1;
    {
        const QMutexLocker lock(&mutex_);
        progress_.total = total;
    }
    for (const OperationItem& item : items_) {
        if (cancel_.isCancelled())
            return;
        if (runItem(item) == Step::Stop)
            return;
    }
}

qint64 FileOperationRun::unitsOf(const QString& path) const
{
    switch (operation_) {
    case foCopy:
        return platform::treeSize(path, true);
    case foMove:
        return platform::treeSize(path, false);
    case foDelete:
    case foRename:
        break;
    }
    return 1;
}

FileOperationRun::Step FileOperationRun::runItem(const OperationItem& item)
{
    switch (operation_) {
    case foCopy:
    case foMove:
        // Anything but Go means that the folder is not there, so the transfer is not tried.
        if (const Step made = ensureFolder(folderOf(item.target)); made != Step::Go)
            return made;
        return transfer(item.source, item.target, true);
    case foDelete:
        return remove(item.source);
    case foRename:
        return rename(item.source, item.target);
    }
    return Step::Go;
}

FileOperationRun::Step FileOperationRun::transfer(const QString& source, const QString& target,
                                                  bool top)
{
    const bool folder = operation_ == foCopy && top
                            ? platform::isDirectory(source)
                            : platform::entryKind(source) == EntryKind::Directory;
    return folder ? transferFolder(source, target) : transferFile(source, target);
}

FileOperationRun::Step FileOperationRun::transferFolder(const QString& source,
                                                        const QString& target)
{
    // The added slash makes this a test of whole names: for the source "/a/b" the target "/a/b/c"
    // is refused, but "/a/bc" is not. Without it, a copy into the folder itself would keep finding
    // its own output.
    if (target == source || target.startsWith(joined(source, QString())))
        return stop(source, failure(QStringLiteral("The destination is inside the folder")));
    QString destination = target;
    if (platform::entryKind(destination) != EntryKind::Missing) {
        if (!platform::isDirectory(destination))
            return stop(source, failure(QStringLiteral("A file of that name is in the way")));
        // The merge value is not read afterwards: here the question only decides whether to go on
        // and under which name. Files inside that collide are settled one by one in transferFile.
        Overwrite merge = Overwrite::Refuse;
        if (const Step step = resolveCollision(source, destination, true, merge); step != Step::Go)
            return step;
    } else if (operation_ == foMove) {
        // With nothing in the way the whole folder is moved in one call and counts with all its
        // units. Only when the target is on another file system does the code go on to move entry
        // by entry; the next begin then replaces these units, so they are not counted twice.
        begin(source, destination, unitsOf(source));
        const FileResult moved =
            platform::moveFile(source, destination, Overwrite::Refuse, cancel_, {});
        if (moved.done()) {
            advance();
            return Step::Go;
        }
        if (moved.status != FileStatus::OtherFileSystem)
            return stop(source, moved);
    }
    // Also reached for a folder that is being merged, so this step relies on makeDirectory
    // accepting one that exists.
    if (const FileResult made = platform::makeDirectory(destination); !made.done())
        return stop(destination, made);
    for (const QString& name : platform::directoryEntries(source)) {
        // A skipped entry does not hold up its neighbours; only Stop leaves the loop.
        if (transfer(joined(source, name), joined(destination, name), false) == Step::Stop)
            return Step::Stop;
    }
    if (operation_ == foMove) {
        // A folder that still holds a skipped entry stays where it is.
        if (const FileResult removed = platform::removeEmptyDirectory(source); !removed.done())
            return stop(source, removed);
    }
    return Step::Go;
}

FileOperationRun::Step FileOperationRun::transferFile(const QString& source, QString target)
{
    Overwrite overwrite = Overwrite::Refuse;
    // The first try refuses to overwrite, so a collision is reported by the operation itself. Each
    // collision is then settled and the file tried again, with a new name or with leave to
    // replace. After a new name overwriting is still refused, so a name taken in the meantime
    // leads to another round.
    for (;;) {
        // Units are measured before the work, as a moved source is gone afterwards. A second round
        // sets the progress back to the finished entries.
        begin(source, target, unitsOf(source));
        const auto progress = [this](qint64 done, qint64 total) { setEntryDone(done, total); };
        const FileResult result =
            operation_ == foCopy ? platform::copyFile(source, target, overwrite, cancel_, progress)
                                 : platform::moveFile(source, target, overwrite, cancel_, progress);
        if (result.done()) {
            advance();
            return Step::Go;
        }
        if (result.status != FileStatus::TargetExists)
            return stop(source, result);
        if (const Step step = resolveCollision(source, target, false, overwrite);
            step != Step::Go) {
            // The units of a skipped file count as done, so that the bar can still reach its end.
            advance();
            return step;
        }
    }
}

FileOperationRun::Step FileOperationRun::resolveCollision(const QString& source, QString& target,
                                                          bool folders, Overwrite& overwrite)
{
    // This flag comes first: with it set, nothing is asked and nothing is replaced, even if
    // confirmations are off as well.
    if (flags_ & fofRenameOnCollision) {
        target = platform::collisionFreeName(target);
        return Step::Go;
    }
    if ((flags_ & fofNoConfirmation) || replaceAll_) {
        overwrite = Overwrite::Replace;
        return Step::Go;
    }
    switch (questions_.askReplace(source, target, folders, several_)) {
    case ReplaceAnswer::ReplaceAll:
        replaceAll_ = true;
        [[fallthrough]];
    case ReplaceAnswer::Replace:
        overwrite = Overwrite::Replace;
        return Step::Go;
    case ReplaceAnswer::Skip:
        // Remembered so that aborted() reports an incomplete run although the run goes on.
        aborted_ = true;
        return Step::Skip;
    case ReplaceAnswer::Cancel:
        break;
    }
    // Setting the shared request makes aborted() true and keeps stop from showing an error for the
    // user's own decision.
    cancel_.cancel();
    return Step::Stop;
}

FileOperationRun::Step FileOperationRun::ensureFolder(const QString& folder)
{
    if (platform::isDirectory(folder))
        return Step::Go;
    if (!(flags_ & (fofNoConfirmMkDir | fofNoConfirmation)) &&
        !questions_.askCreateFolder(folder)) {
        cancel_.cancel();
        return Step::Stop;
    }
    // Climbs until a folder exists and puts each missing one in front, so parents are made before
    // children: for "/a/b/c" with only "/a" present the list is "/a/b", "/a/b/c". The root is its
    // own parent, hence the break.
    QStringList missing;
    for (QString path = folder; !platform::isDirectory(path); path = folderOf(path)) {
        missing.prepend(path);
        if (path == QLatin1String("/"))
            break;
    }
    for (const QString& path : missing) {
        if (const FileResult made = platform::makeDirectory(path); !made.done())
            return stop(path, made);
    }
    return Step::Go;
}

FileOperationRun::Step FileOperationRun::remove(const QString& path)
{
    begin(path, {}, 1);
    FileResult result;
    if (flags_ & fofAllowUndo) {
        result = platform::trashFile(path, cancel_);
        if (result.status == FileStatus::NoTrash) {
            // With confirmations off nobody can be asked, and a delete meant to be undoable is not
            // made permanent silently; it ends as an error.
            if (flags_ & fofNoConfirmation)
                return stop(path, failure(QStringLiteral("Its volume keeps no trash")));
            if (!questions_.askDeleteForGood(path)) {
                aborted_ = true;
                advance();
                return Step::Skip;
            }
            result = platform::deleteFile(path, cancel_);
        }
    } else {
        result = platform::deleteFile(path, cancel_);
    }
    if (!result.done())
        return stop(path, result);
    advance();
    return Step::Go;
}

FileOperationRun::Step FileOperationRun::rename(const QString& source, const QString& target)
{
    begin(source, target, 1);
    // Has to come before the folder test: "/a/" has the folder "/a", just like "/a/x", and would
    // pass it.
    if (target.endsWith(u'/'))
        return stop(source, failure(QStringLiteral("The new name is empty")));
    // A slash in the new name shows up as another folder: renaming "/a/x" to "b/y" gives "/a/b"
    // against "/a".
    if (folderOf(target) != folderOf(source))
        return stop(source, failure(QStringLiteral("A file name cannot contain \"/\"")));
    const FileResult result = platform::renameFile(source, target);
    if (result.status == FileStatus::TargetExists)
        return stop(source, failure(QStringLiteral("A file named \"%1\" exists already")
                                        .arg(target.mid(target.lastIndexOf(u'/') + 1))));
    if (!result.done())
        return stop(source, result);
    advance();
    return Step::Go;
}

FileOperationRun::Step FileOperationRun::stop(const QString& path, const FileResult& result)
{
    // A cancelled run ends without a box, even if the step in progress failed for another reason.
    if (result.status != FileStatus::Cancelled && !cancel_.isCancelled()) {
        failed_ = true;
        questions_.showError(operation_, path, result.reason);
    }
    return Step::Stop;
}

// Starts an entry without adding anything to the finished units; only advance does that, so
// calling it again for the same entry is harmless.
void FileOperationRun::begin(const QString& source, const QString& target, qint64 units)
{
    const QMutexLocker lock(&mutex_);
    progress_.source = source;
    progress_.target = target;
    progress_.done = finished_;
    entryUnits_ = units;
}

void FileOperationRun::advance()
{
    const QMutexLocker lock(&mutex_);
    finished_ += entryUnits_;
    entryUnits_ = 0;
    progress_.done = finished_;
}

void FileOperationRun::setEntryDone(qint64 done, qint64 total)
{
    const QMutexLocker lock(&mutex_);
    // Scales the file's own progress to its measured units: 50 of 200 bytes with 500 units add 125
    // to what is finished. Working in double avoids overflow in the product, and an empty file
    // adds 0.
    const qint64 part = total > 0 ? qint64(double(done) / double(total) * double(entryUnits_)) : 0;
    progress_.done = finished_ + part;
}

}  // namespace files
