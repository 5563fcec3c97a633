#include "document/ImageLoader.h"

#include <QThreadPool>

#include <condition_variable>
#include <mutex>

#include "platform/FileStatus.h"

namespace document {

// What the worker and the loader share. The worker writes the result and posts its delivery
// under the mutex; the loader clears loader under the same mutex as it goes, so nothing is
// posted to a loader that no longer exists.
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
    if (platform::isRegularFile(fileName))
        hourglass_.emplace(showsHourglass(fileName));
    QThreadPool::globalInstance()->start([job = job_] { run(job); });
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
    job_->cancelled = true;
    const std::lock_guard lock(job_->mutex);
    job_->loader = nullptr;
    job_.reset();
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
        QMetaObject::invokeMethod(
            job->loader, [loader = job->loader, job] { loader->deliver(job); },
            Qt::QueuedConnection);
}

void ImageLoader::deliver(const std::shared_ptr<Job>& job)
{
    // A result that a newer load or a cancel replaced, or one delivered already by waitForDone.
    if (job != job_)
        return;
    job_.reset();
    const std::shared_ptr<Document> document = std::move(document_);
    if (job->outcome == LoadOutcome::Loaded)
        document->adopt(std::move(*job->image));
    else if (job->outcome == LoadOutcome::Failed)
        document->failedLoad(job->fileName);
    // As with a load on this thread, the hourglass is still up while the picture changes.
    hourglass_.reset();
    emit finished(job->outcome, job->errorText);
}

}  // namespace document
