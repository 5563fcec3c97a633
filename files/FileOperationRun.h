#pragma once
// The work of one file operation, entry by entry, without windows: it runs on a worker thread,
// asks its questions through FileOperationQuestions (which the caller answers on the thread
// that shows windows), and keeps its progress where the window that shows it can read it.

#include <QMutex>
#include <QString>

#include <vector>

#include "files/FileOperation.h"
#include "platform/FileOperations.h"

namespace files {

// One source and where it goes (empty for a delete).
struct OperationItem {
    QString source;
    QString target;
};

enum class ReplaceAnswer { Replace, ReplaceAll, Skip, Cancel };

class FileOperationQuestions {
public:
    virtual ~FileOperationQuestions() = default;
    // An entry stands at target already. folders: both are folders, which would be merged.
    virtual ReplaceAnswer askReplace(const QString& source, const QString& target, bool folders,
                                     bool several) = 0;
    // The target's folder does not exist; true makes it.
    virtual bool askCreateFolder(const QString& folder) = 0;
    // The entry's volume keeps no trash; true deletes it for good.
    virtual bool askDeleteForGood(const QString& path) = 0;
    // The operation stops at path for reason.
    virtual void showError(TFileOp operation, const QString& path, const QString& reason) = 0;
};

// What the progress window shows.
struct ProgressSnapshot {
    QString source;
    QString target;
    qint64 done = 0;
    qint64 total = 0;
};

class FileOperationRun {
public:
    FileOperationRun(TFileOp operation, TFileOpFlags flags, std::vector<OperationItem> items,
                     FileOperationQuestions& questions, platform::CancelRequest& cancel);

    // Does the work; on the worker thread.
    void run();

    // After run: whether an error stopped it, whether the user cancelled or skipped any part.
    bool failed() const { return failed_; }
    bool aborted() const { return aborted_ || cancel_.isCancelled(); }

    // From any thread.
    ProgressSnapshot progress() const;

private:
    // Go on, go on without this entry (the user skipped it), or end the run.
    enum class Step { Go, Skip, Stop };

    // What the entry counts for in the progress: its bytes for a copy or move, else 1.
    qint64 unitsOf(const QString& path) const;
    Step runItem(const OperationItem& item);
    // Copy or move of one entry (a folder with all it holds); top: an item's own source.
    Step transfer(const QString& source, const QString& target, bool top);
    Step transferFolder(const QString& source, const QString& target);
    Step transferFile(const QString& source, QString target);
    // An entry stands at target: a new name, a replacement, a skip or the end.
    Step resolveCollision(const QString& source, QString& target, bool folders,
                          platform::Overwrite& overwrite);
    Step ensureFolder(const QString& folder);
    Step remove(const QString& path);
    Step rename(const QString& source, const QString& target);
    // Shows the error unless the user cancelled; the run ends either way.
    Step stop(const QString& path, const platform::FileResult& result);

    void begin(const QString& source, const QString& target, qint64 units);
    void advance();
    void setEntryDone(qint64 done, qint64 total);

    TFileOp operation_;
    TFileOpFlags flags_;
    std::vector<OperationItem> items_;
    FileOperationQuestions& questions_;
    platform::CancelRequest& cancel_;
    bool several_ = false;
    bool replaceAll_ = false;
    bool failed_ = false;
    bool aborted_ = false;

    mutable QMutex mutex_;
    ProgressSnapshot progress_;
    qint64 finished_ = 0;  // the units of the entries done
    qint64 entryUnits_ = 0;
};

}  // namespace files
