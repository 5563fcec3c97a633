#include "document/ImageLoader.h"

#include <condition_variable>
#include <mutex>

#include "document/WorkerQueue.h"
#include "platform/FileStatus.h"

namespace document {

// What the worker and the loader share. The worker writes the result and posts its delivery
// under the mutex; the loader clears loader under the same mutex as it goes, so nothing is
// posted to a loader that no longer exists. Jobs and results pass between the threads only
// under our own locks: Qt's pool and event queue guard theirs with locks the thread checker
// cannot see.
struct ImageLoader::Job {
    QString fileName;
    LoadOptions options;
    std::atomic<bool> cancelled = false;

    std::mutex mutex;
    std::condition_variable done;
    bool read = false;
    ImageLoader* loader = nullptr;
    LoadOutcome outcome = LoadOutcome::Loaded;
    QString errorText;
    std::optional<ReadImage> image;
};

ImageLoader::ImageLoader(QObject* parent) : QObject(parent) {}

ImageLoader::~ImageLoader() { dropJob(); }

void ImageLoader::start(std::shared_ptr<Document> document, const QString& fileName,
                        const LoadOptions& options)
{
    dropJob();
    hourglass_.reset();
    document_ = std::move(document);
    job_ = std::make_shared<Job>();
    job_->fileName = fileName;
    job_->options = options;
    job_->loader = this;
    // A picture read ahead is taken in as a read that is done, on the same path and with the
    // same queued delivery as any other.
    if (std::optional<ReadImage> image = readAhead_.take(fileName, options)) {
        job_->image = std::move(image);
        job_->read = true;
        QMetaObject::invokeMethod(this, "deliverRead", Qt::QueuedConnection);
        return;
    }
    if (platform::isRegularFile(fileName))
        hourglass_.emplace(showsHourglass(fileName));
    startOnWorker([job = job_] { run(job); });
}

void ImageLoader::readAhead(const QStringList& neighbours, const LoadOptions& options)
{
    readAhead_.readAhead(neighbours, options);
}

void ImageLoader::cancel()
{
    if (!job_)
        return;
    dropJob();
    hourglass_.reset();
    emit cancelled();
}

QString ImageLoader::loadingFileName() const { return job_ ? job_->fileName : QString(); }

void ImageLoader::waitForDone()
{
    if (!job_)
        return;
    const std::shared_ptr<Job> job = job_;
    {
        std::unique_lock lock(job->mutex);
        job->done.wait(lock, [&] { return job->read; });
    }
    deliver(job);
}

void ImageLoader::dropJob()
{
    if (!job_)
        return;
    // Held here until the lock is let go: the worker may drop its own hold meanwhile.
    const std::shared_ptr<Job> job = std::move(job_);
    job->cancelled = true;
    const std::lock_guard lock(job->mutex);
    job->loader = nullptr;
    document_.reset();
}

void ImageLoader::run(const std::shared_ptr<Job>& job)
{
    LoadOutcome outcome = LoadOutcome::Loaded;
    QString errorText;
    std::optional<ReadImage> image;
    if (!platform::isRegularFile(job->fileName)) {
        outcome = LoadOutcome::Refused;
        errorText = QStringLiteral("File not found");
    } else {
        try {
            image = ReadImageFile(job->fileName, job->options, &job->cancelled);
        } catch (const LoadCancelled&) {
            return;
        } catch (const std::exception& error) {
            outcome = LoadOutcome::Failed;
            errorText = QString::fromUtf8(error.what());
        } catch (...) {
            outcome = LoadOutcome::Failed;
            errorText = QStringLiteral("Unknown error");
        }
    }
    const std::lock_guard lock(job->mutex);
    job->outcome = outcome;
    job->errorText = errorText;
    job->image = std::move(image);
    job->read = true;
    job->done.notify_all();
    if (job->loader)
        QMetaObject::invokeMethod(job->loader, "deliverRead", Qt::QueuedConnection);
}

void ImageLoader::deliverRead()
{
    // A call posted for a job that a newer one replaced finds that one still reading, or
    // delivers it before its own call comes.
    if (!job_)
        return;
    {
        const std::lock_guard lock(job_->mutex);
        if (!job_->read)
            return;
    }
    deliver(job_);
}

void ImageLoader::deliver(std::shared_ptr<Job> job)
{
    job_.reset();
    LoadOutcome outcome;
    QString errorText;
    std::optional<ReadImage> image;
    {
        const std::lock_guard lock(job->mutex);
        outcome = job->outcome;
        errorText = job->errorText;
        image = std::move(job->image);
    }
    const std::shared_ptr<Document> document = std::move(document_);
    if (outcome == LoadOutcome::Loaded)
        document->adopt(std::move(*image));
    else if (outcome == LoadOutcome::Failed)
        document->failedLoad(job->fileName);
    // As with a load on this thread, the hourglass is still up while the picture changes.
    hourglass_.reset();
    emit finished(outcome, errorText);
}

}  // namespace document
