#include "convert/PictureTransforms.h"

#include <algorithm>

#include "document/Picture.h"

namespace convert {

bool TurnPicture(TPicture& picture, PictureTurn turn, int screenDepth)
{
    TBitmap* bitmap = picture.asBitmap();
    if (!bitmap || bitmap->Empty())
        return false;
    // A full decode that fails is a transform that fails: the picture stays as it was.
    try {
        bitmap->MakeFull();
    } catch (const ECrException&) {
        return false;
    }
    const int depth = std::min(BitmapDepth(bitmap->Handle()), screenDepth);
    switch (turn) {
    case PictureTurn::Rotate90:
        return RotateBitmap90(*bitmap, depth);
    case PictureTurn::Rotate180:
        return RotateBitmap180(*bitmap, depth);
    case PictureTurn::Flip:
        return FlipBitmap(*bitmap, depth);
    }
    return false;
}

}  // namespace convert
