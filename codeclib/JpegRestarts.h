#pragma once
// Inside the JPEG codec: the restart markers of a baseline file's one scan, and the bands of MCU
// rows they let decode independently. A restart resets the scan's DC predictors, so the data of
// the intervals from a restart on decodes without what came before it. A band is handed to
// libjpeg as a file of its own: the file's tables and frame header (with the band's height), the
// band's entropy data with its restart markers numbered again from RST0, and EOI. Only structure
// is read here; libjpeg-turbo does all the decoding (Jpeg.cpp).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "codeclib/Registry.h"

namespace codeclib {

// Where the parts of a baseline file with one scan lie, by byte offset.
struct ScanLayout {
    std::size_t frameHeader = 0;  // the SOF0 or SOF1 marker, whose segment holds the height
    std::size_t scanData = 0;     // the first byte of entropy-coded data, after the SOS segment
    std::size_t scanEnd = 0;      // the EOI marker that ends the scan
    // The restart markers in order: restarts[m] is the marker before interval m + 1.
    std::vector<std::size_t> restarts;
};

// The layout of a file whose header libjpeg has read up to scanData, with restartCount markers
// numbered RST0, RST1, ... in turn and then EOI; nothing when its markers say otherwise (another
// frame type, extra bytes between header segments, a marker inside the scan other than a
// restart, restart numbers out of turn, fewer or more of them, no EOI). The whole decode
// judges such files.
std::optional<ScanLayout> findScanLayout(ByteView bytes, std::size_t scanData,
                                         std::size_t restartCount);

// The MCU grid of an interleaved scan (or of a single component sampled 1 x 1).
struct ScanGeometry {
    int mcusPerRow = 0;
    int mcuRows = 0;
    int mcuHeight = 0;  // in the file's pixel rows
    int imageHeight = 0;
    int restartInterval = 0;  // in MCUs
    // Chroma is sampled less often vertically than luma: libjpeg's upsampling of a row looks at
    // the sample rows above and below it, so a band's edge rows need their neighbours decoded.
    bool verticalContext = false;
};

// Restarts at the starts of MCU rows come every this many rows.
int restartRowPeriod(const ScanGeometry& geometry);

// A band of MCU rows put into the picture, and the stretch of the scan decoded for it: the band
// puts out the MCU rows [firstRow, endRow); its data starts at a restart, at MCU row decodedFrom,
// and runs to decodedTo; the rows before firstRow and from endRow on are decoded only as the
// neighbours of its own. Its data holds the restart intervals [firstInterval, endInterval).
struct Band {
    int firstRow = 0;
    int endRow = 0;
    int decodedFrom = 0;
    int decodedTo = 0;
    int firstInterval = 0;
    int endInterval = 0;
    // The band's height in the file's pixel rows.
    int pixelHeight(const ScanGeometry& geometry) const;
};

// At most maxBands bands of about equal height, split at restarts that begin MCU rows; fewer
// when the picture is small (each band at least MinBandPixels of the file's pixels) or the
// restarts meet row starts too rarely. One band means: decode the file whole.
constexpr std::int64_t MinBandPixels = 1 << 18;
std::vector<Band> planBands(const ScanGeometry& geometry, int imageWidth, int maxBands);

// The file libjpeg decodes for one band (see above).
std::vector<std::uint8_t> bandStream(ByteView bytes, const ScanLayout& layout,
                                     const ScanGeometry& geometry, const Band& band);

}  // namespace codeclib
