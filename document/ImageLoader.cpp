#include "document/ImageLoader.h"

#include "document/FileRead.h"
#include "document/WorkerQueue.h"
#include "platform/FileStatus.h"

namespace document {

// What the worker and the loader share besides the read: the worker posts its delivery under
// the read's mutex; the loader clears loader under the same mutex as it goes, so nothing is
// posted to a loader that no longer exists.
struct ImageLoader::Job : FileRead {
    using FileRead::FileRead;

    ImageLoader* loader = nullptr;
    LoadOutcome outcome = LoadOutcome::Loaded;
    QString errorText;

    // A read of the file started ahead and still running when the load began: waited for
    // first. Set before the worker starts.
    std::optional<ReadAheadCache::TakenRead> readAhead;
};

ImageLoader::ImageLoader(QObject* parent) : QObject(parent) {}

ImageLoader::~ImageLoader() { dropJob(); }

void ImageLoader::start(std::shared_ptr<Document> document, const QString& fileName,
                        const LoadOptions& options)
{
    dropJob();
    hourglass_.reset();
    document->dropFullDecode();
    document_ = std::move(document);
    job_ = std::make_shared<Job>(fileName, options);
    job_->loader = this;
    // A picture read ahead is taken in as a read that is done, on the same path and with the
    // same queued delivery as any other; a read ahead still running is waited for on the worker.
    if (std::optional<ReadAheadCache::TakenRead> taken = readAhead_.take(fileName, options)) {
        if (!taken->isDone()) {
            job_->readAhead = std::move(taken);
        } else if (std::optional<ReadImage> image = taken->picture()) {
            job_->image = std::move(image);
            job_->read = true;
            QMetaObject::invokeMethod(this, "deliverRead", Qt::QueuedConnection);
            return;
        }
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
    if (job->readAhead)
        job->readAhead->cancel();
    const std::lock_guard lock(job->mutex);
    job->loader = nullptr;
    document_.reset();
}

void ImageLoader::run(const std::shared_ptr<Job>& job)
{
    if (job->readAhead) {
        std::optional<ReadImage> image = job->readAhead->picture();
        if (job->cancelled)
            return;
        if (image) {
            publish(*job, LoadOutcome::Loaded, {}, std::move(image));
            return;
        }
    }
    readFile(*job);
}

void ImageLoader::readFile(Job& job)
{
    if (!platform::isRegularFile(job.fileName)) {
        publish(job, LoadOutcome::Refused, QStringLiteral("File not found"), std::nullopt);
        return;
    }
    std::optional<ReadImage> image;
    try {
        image = ReadImageFile(job.fileName, job.options, &job.cancelled);
    } catch (const LoadCancelled&) {
        return;
    } catch (const std::exception& error) {
        publish(job, LoadOutcome::Failed, QString::fromUtf8(error.what()), std::nullopt);
        return;
    } catch (...) {
        publish(job, LoadOutcome::Failed, QStringLiteral("Unknown error"), std::nullopt);
        return;
    }
    publish(job, LoadOutcome::Loaded, {}, std::move(image));
}

void ImageLoader::publish(Job& job, LoadOutcome outcome, const QString& errorText,
                          std::optional<ReadImage> image)
{
    const std::lock_guard lock(job.mutex);
    job.outcome = outcome;
    job.errorText = errorText;
    job.image = std::move(image);
    job.read = true;
    job.done.notify_all();
    if (job.loader)
        QMetaObject::invokeMethod(job.loader, "deliverRead", Qt::QueuedConnection);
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
