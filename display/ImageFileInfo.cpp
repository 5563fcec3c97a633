#include "display/ImageFileInfo.h"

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
    // Depths beyond 62 bits cannot come from a real file; they count as unknown too.
    if (BitsPerPixel <= 0 || BitsPerPixel > 62)
        return 0;
    return qint64{1} << BitsPerPixel;
}

QString ColorCountText(qint64 count)
{
    if (count == 16777216)
        return QStringLiteral("True color");
    return QStringLiteral("%1 colors").arg(count);
}
