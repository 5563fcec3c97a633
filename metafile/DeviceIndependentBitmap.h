#pragma once
// Device-independent bitmaps as metafile records carry them: a BITMAPINFO (core, info, V4 or V5
// header and colour table) and the pixel rows, uncompressed at 1, 4, 8, 16, 24 or 32 bits,
// RLE4/RLE8, bit fields, or an embedded JPEG/PNG.

#include "metafile/ByteReader.h"

#include <QImage>
#include <QRgb>

#include <vector>

namespace metafile {

// The largest bitmap a record may carry; bigger ones are skipped as damaged.
constexpr std::int64_t MaxDibPixels = 64LL * 1024 * 1024;

enum class DibColors { Rgb, PaletteIndices };
enum class DibAlpha { Ignore, Premultiplied };

struct DibSource {
    ByteReader info;  // BITMAPINFO
    ByteReader bits;  // pixel data
    DibColors colors = DibColors::Rgb;
};

// The decoded bitmap, top row first; a null image when the bitmap is damaged or unsupported.
// `palette` resolves colour tables of palette indices.
QImage decodeDib(const DibSource& source, const std::vector<QRgb>& palette, DibAlpha alpha);

// A BITMAPINFO followed at once by its bits, as WMF records store it.
DibSource packedDib(const ByteReader& packed, DibColors colors);

// Pattern brushes stay in the object table; together they may hold this many pixels, and a
// pattern beyond that draws as a solid brush.
class PatternBudget {
public:
    static constexpr std::int64_t MaxPixels = 16LL * 1024 * 1024;
    QImage admit(QImage pattern)
    {
        const std::int64_t pixels = static_cast<std::int64_t>(pattern.width()) * pattern.height();
        if (pixels > MaxPixels - used_)
            return {};
        used_ += pixels;
        return pattern;
    }

private:
    std::int64_t used_ = 0;
};

// Whether a bottom-up bitmap (origin at its lower-left corner) is stored in `info`.
bool dibIsBottomUp(const ByteReader& info);

}  // namespace metafile
