#include "document/FullPicture.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <span>

#include "document/Bitmap.h"
#include "document/CodecBridge.h"
#include "document/WorkerQueue.h"

namespace document {

image::SharedBitmap decodeFullPicture(const FullPictureSource& source)
{
    const std::span<const std::uint8_t> bytes(
        reinterpret_cast<const std::uint8_t*>(source.bytes.constData()),
        std::size_t(source.bytes.size()));
    TBitmap full;
    QString errorText;
    if (!ReadImageForScreen(bytes, source.screenDepth, full, source.dither, errorText))
        throw ECrException(errorText);
    return full.Handle();
}

// What the worker and the decode share. The worker writes the result and posts the delivery
// under the mutex; the decode clears owner under the same mutex as it is dropped, so nothing is
// posted to an object that no longer exists.
struct FullPictureDecode::Shared {
    SharedFullPictureSource source;
    std::atomic<bool> dropped = false;

    mutable std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    FullPictureDecode* owner = nullptr;
    image::SharedBitmap picture;
    QString errorText;
};

namespace {

void decodeOnWorker(const std::shared_ptr<FullPictureDecode::Shared>& shared)
{
    image::SharedBitmap picture;
    QString errorText;
    if (!shared->dropped) {
        try {
            picture = decodeFullPicture(*shared->source);
        } catch (const ECrException& error) {
            errorText = error.Message();
        } catch (const std::exception& error) {
            errorText = QString::fromUtf8(error.what());
        }
    }
    const std::lock_guard lock(shared->mutex);
    shared->picture = std::move(picture);
    shared->errorText = errorText;
    shared->done = true;
    shared->finished.notify_all();
    if (shared->owner)
        QMetaObject::invokeMethod(shared->owner, "deliver", Qt::QueuedConnection);
}

}  // namespace

FullPictureDecode::FullPictureDecode(SharedFullPictureSource source, std::function<void()> arrived)
    : shared_(std::make_shared<Shared>()),
      arrived_(std::move(arrived))
{
    shared_->source = std::move(source);
    shared_->owner = this;
    startOnWorker([shared = shared_] { decodeOnWorker(shared); });
}

FullPictureDecode::~FullPictureDecode()
{
    shared_->dropped = true;
    const std::lock_guard lock(shared_->mutex);
    shared_->owner = nullptr;
}

bool FullPictureDecode::done() const
{
    const std::lock_guard lock(shared_->mutex);
    return shared_->done;
}

image::SharedBitmap FullPictureDecode::take()
{
    std::unique_lock lock(shared_->mutex);
    shared_->finished.wait(lock, [&] { return shared_->done; });
    if (!shared_->picture)
        throw ECrException(shared_->errorText);
    return std::move(shared_->picture);
}

void FullPictureDecode::deliver()
{
    // The last thing done here: the call may end this decode's life.
    const std::function<void()> arrived = arrived_;
    arrived();
}

}  // namespace document
