#pragma once
// The full-size pixels of a picture that a load decoded reduced (a JPEG shown fitted needs a
// fraction of them): the file's bytes it came from and how they were read, decoded again at full
// size when a view or a command needs every pixel, at once or on a worker.

#include <QByteArray>
#include <QObject>
#include <QSize>

#include <functional>
#include <memory>

#include "image/Bitmap.h"

namespace document {

struct FullPictureSource {
    // A copy, not the file's mapping: a file cut short under a mapping ends the program with a
    // bus error, and a JPEG's bytes are about a tenth of its decoded pixels.
    QByteArray bytes;
    int screenDepth = 24;
    bool dither = true;
    QSize size;  // of the full picture
};
using SharedFullPictureSource = std::shared_ptr<const FullPictureSource>;

// The picture of the source as a load at full size reads it; throws ECrException with the
// codec's text when the decode fails.
image::SharedBitmap decodeFullPicture(const FullPictureSource& source);

// One full decode on a worker, owned by the bitmap that waits for it. Dropping it (destroying
// it) lets the worker's result go nowhere; a decode not yet begun is skipped.
class FullPictureDecode : public QObject {
    Q_OBJECT

public:
    // Starts the decode; arrived is called on this object's thread once the worker is done,
    // with success or failure, unless the decode is dropped first.
    FullPictureDecode(SharedFullPictureSource source, std::function<void()> arrived);
    ~FullPictureDecode() override;
    FullPictureDecode(const FullPictureDecode&) = delete;
    FullPictureDecode& operator=(const FullPictureDecode&) = delete;

    bool done() const;
    // Waits for the worker; its picture, or throws ECrException with its failure.
    image::SharedBitmap take();

    struct Shared;

private:
    Q_INVOKABLE void deliver();

    std::shared_ptr<Shared> shared_;
    std::function<void()> arrived_;
};

}  // namespace document
