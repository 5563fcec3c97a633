#pragma once
// A window's loads off the user-interface thread: the file is read and decoded on a worker and
// the result reaches the document on the thread that owns the loader, so the window repaints
// and takes keys while a large file loads. One load at a time: a newer one cancels the one
// running, whose result is dropped.

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

#include "document/Document.h"
#include "document/ReadAheadCache.h"
#include "document/WaitCursor.h"

namespace document {

class ImageLoader : public QObject {
    Q_OBJECT

public:
    explicit ImageLoader(QObject* parent);
    // Cancels a running load without waiting for its worker.
    ~ImageLoader() override;

    // Starts the guarded load of fileName into document (see LoadImageFile): an empty name or a
    // missing file is refused, leaving the document untouched; a failure leaves the picture and
    // gives the file information of a failed load. The hourglass shows for files above 30000 bytes
    // until the result is in. finished follows, unless a newer start or cancel comes first.
    void start(std::shared_ptr<Document> document, const QString& fileName,
               const LoadOptions& options);
    // Drops the running load, its hourglass and its result; cancelled follows at once.
    void cancel();
    bool isLoading() const { return job_ != nullptr; }
    // The file the running load reads; empty when none runs.
    QString loadingFileName() const;
    // Blocks until the running load is read and delivers it now, for a caller that cannot go
    // on without the picture (the start-up before the window shows).
    void waitForDone();

    // Reads the neighbours of the shown picture ahead with options (see ReadAheadCache); a
    // start of one of them takes its picture in without a read, or waits for its read while it
    // runs.
    void readAhead(const QStringList& neighbours, const LoadOptions& options);
    void dropReadAhead() { readAhead_.clear(); }
    // Takes over what other read ahead, for a window that steps through the same rows.
    void takeReadAhead(ImageLoader& other) { takeReadAhead(other.readAhead_); }
    // Takes over reads started before the window had a loader: the start-up's.
    void takeReadAhead(ReadAheadCache& reads) { readAhead_.takeFrom(reads); }
    QStringList readAheadFileNames() const { return readAhead_.fileNames(); }

signals:
    // The document holds the result (unless refused); errorText says why a load did not
    // succeed ("File not found" for a refused name).
    void finished(document::LoadOutcome outcome, const QString& errorText);
    void cancelled();

public:
    // One load's file, options and result, shared with the worker that reads it.
    struct Job;

private:
    static void run(const std::shared_ptr<Job>& job);
    static void readFile(Job& job);
    static void publish(Job& job, LoadOutcome outcome, const QString& errorText,
                        std::optional<ReadImage> image);
    // Takes the running job's result in once it is read.
    Q_INVOKABLE void deliverRead();
    void deliver(std::shared_ptr<Job> job);
    // Marks the running job cancelled and lets it go.
    void dropJob();

    std::shared_ptr<Job> job_;
    std::shared_ptr<Document> document_;
    std::optional<WaitCursor> hourglass_;
    ReadAheadCache readAhead_;
};

}  // namespace document
