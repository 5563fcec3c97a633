#pragma once
// The description of the image now shown: filled by every load, read by the caption, the status
// bar and the image and file commands.

#include <QString>

#include "document/CodecBridge.h"

class TImageFileInfo {
public:
    TImageFileInfo() { Clear(); }

    void Clear();
    // No image is loaded: nothing asked for yet, or the last load failed.
    bool IsEmpty() const { return Format == ifUnknown; }
    // 2 to the power of BitsPerPixel; 0 when the depth is unknown. Depths above 24 bits carry
    // alpha or finer samples of the same colours and count as 16777216 ("True color").
    qint64 ColorCount() const;

    QString FileName;
    TCrImageFormat Format = ifUnknown;
    int BitsPerPixel = 0;
    QString DetailText;
    QString FormatName;
};

// "%d colors", or "True color" for exactly 16777216.
QString ColorCountText(qint64 count);
