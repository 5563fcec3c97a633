/*
 * Resets an image description to its empty state and turns bit depths into colour counts and text.
 */
#include "document/ImageFileInfo.h"

#include <algorithm>

namespace {

constexpr int TrueColorBits = 24;

}  // namespace

void TImageFileInfo::Clear()
{
    FileName.clear();
    Format = ifUnknown;
    BitsPerPixel = 0;
    DetailText.clear();
    FormatName.clear();
}

qint64 TImageFileInfo::ColorCount() const
{
    if (BitsPerPixel <= 0)
        return 0;
    // A depth of 32 is capped to 24, giving 16777216, the value ColorCountText names.
    return qint64{1} << std::min(BitsPerPixel, TrueColorBits);
}

QString ColorCountText(qint64 count)
{
    if (count == 16777216)
        return QStringLiteral("True color");
    return QStringLiteral("%1 colors").arg(count);
}
