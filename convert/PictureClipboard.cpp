#include "convert/PictureClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "document/CodecBridge.h"
#include "document/GIFImage.h"
#include "document/Icon.h"
#include "document/Metafile.h"
#include "document/Picture.h"
#include "document/PictureBitmap.h"

namespace convert {
namespace {

// The first frame alone, whatever frame the panel shows.
std::unique_ptr<TBitmap> firstFrameOf(const TGIFImage& image)
{
    TGIFImage first(image);
    first.SetFrameIndex(0);
    return first.CurrentFrameBitmap();
}

struct ClipboardParts {
    std::unique_ptr<TBitmap> drawn;  // none for a bitmap, which goes as it is
    QString mimeType;                // of the file bytes; empty for a bitmap
    QByteArray bytes;
};

ClipboardParts partsOf(const TGraphic& graphic, const QColor& background)
{
    if (const auto* gif = dynamic_cast<const TGIFImage*>(&graphic))
        return {firstFrameOf(*gif), QStringLiteral("image/gif"), gif->Bytes()};
    if (const auto* icon = dynamic_cast<const TIcon*>(&graphic))
        return {CreatePictureBitmap(icon, background, {}),
                QStringLiteral("image/vnd.microsoft.icon"), icon->bytes()};
    if (const auto* metafile = dynamic_cast<const TMetafile*>(&graphic)) {
        const QSize size(metafile->Width(), metafile->Height());
        return {CreatePictureBitmap(metafile, background, size),
                metafile->Enhanced() ? QStringLiteral("image/x-emf")
                                     : QStringLiteral("image/x-wmf"),
                metafile->bytes()};
    }
    return {};
}

}  // namespace

std::unique_ptr<QMimeData> pictureMimeData(const TPicture& picture, const QColor& background)
{
    const TGraphic* graphic = picture.Graphic();
    if (!graphic || graphic->Empty())
        return nullptr;
    ClipboardParts parts = partsOf(*graphic, background);
    const TBitmap* bitmap = parts.drawn ? parts.drawn.get() : picture.asBitmap();
    if (!bitmap || bitmap->Empty())
        return nullptr;
    // The clipboard gets every pixel of a picture held reduced; none when they cannot be made.
    try {
        bitmap->MakeFull();
    } catch (const ECrException&) {
        return nullptr;
    }
    auto data = std::make_unique<QMimeData>();
    // A copy of the pixels: the clipboard outlives any later change of the picture.
    data->setImageData(bitmap->image().copy());
    if (!parts.mimeType.isEmpty())
        data->setData(parts.mimeType, parts.bytes);
    return data;
}

}  // namespace convert

void CopyPictureToClipboard(const TPicture& picture, TColor background)
{
    std::unique_ptr<QMimeData> data = convert::pictureMimeData(picture, ColorToRGB(background));
    if (data)
        QGuiApplication::clipboard()->setMimeData(data.release());
}
