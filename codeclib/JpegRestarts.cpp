/*
 * Checks that the markers of a one-scan JPEG are regular enough to cut at, then cuts the scan into
 * bands of MCU rows and rebuilds each as a small JPEG. findScanLayout records byte offsets,
 * planBands picks boundary rows that fall on restarts, and bandStream joins the two: a Band's
 * interval numbers index the restart offsets of the ScanLayout. Layout and geometry must therefore
 * describe the same file. No state is kept between calls.
 */
#include "codeclib/JpegRestarts.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace codeclib {

namespace {

constexpr std::uint8_t MarkerPrefix = 0xff;
constexpr std::uint8_t Stuffing = 0x00;
constexpr std::uint8_t Sof0 = 0xc0;  // baseline
constexpr std::uint8_t Sof1 = 0xc1;  // extended sequential, Huffman-coded
constexpr std::uint8_t Rst0 = 0xd0;
constexpr std::uint8_t Rst7 = 0xd7;
constexpr std::uint8_t Eoi = 0xd9;
constexpr std::uint8_t Sos = 0xda;
// The frame header's height field, from its marker: FF Cn, length (2), precision (1), height (2).
constexpr std::size_t FrameHeightOffset = 5;
constexpr std::size_t MinFrameSegment = 8;

bool isRestart(std::uint8_t code) { return code >= Rst0 && code <= Rst7; }

// The SOF0/SOF1 marker among the header's segments, which must run without gaps from SOI to the
// SOS segment that ends at scanData.
std::optional<std::size_t> findFrameHeader(ByteView bytes, std::size_t scanData)
{
    std::optional<std::size_t> frame;
    std::size_t at = 2;  // after SOI
    while (at + 4 <= scanData && bytes[at] == MarkerPrefix) {
        while (at + 4 <= scanData && bytes[at + 1] == MarkerPrefix)  // fill bytes
            ++at;
        if (at + 4 > scanData)
            return std::nullopt;
        const std::uint8_t code = bytes[at + 1];
        const std::size_t length = std::size_t{bytes[at + 2]} << 8 | bytes[at + 3];
        // These codes carry no length field, and a length counts its own two bytes, so a value
        // below 2 cannot be stepped over.
        if (code == Stuffing || isRestart(code) || length < 2)
            return std::nullopt;
        if (code == Sof0 || code == Sof1) {
            if (length < MinFrameSegment)
                return std::nullopt;
            frame = at;
        }
        // The length leaves out the marker's two bytes: a segment of length 17 at offset 20 puts
        // the next marker at 39.
        const std::size_t next = at + 2 + length;
        if (code == Sos)
            return next == scanData ? frame : std::nullopt;
        at = next;
    }
    return std::nullopt;
}

}  // namespace

// scanData must lie within bytes: the header walk reads up to it, and the unsigned subtraction
// below would wrap otherwise.
std::optional<ScanLayout> findScanLayout(ByteView bytes, std::size_t scanData,
                                         std::size_t restartCount)
{
    ScanLayout layout;
    const auto frame = findFrameHeader(bytes, scanData);
    if (!frame)
        return std::nullopt;
    layout.frameHeader = *frame;
    layout.scanData = scanData;
    // Each marker takes two bytes: a few bytes that declare a huge picture reserve nothing.
    if (restartCount > (bytes.size() - scanData) / 2)
        return std::nullopt;
    layout.restarts.reserve(restartCount);
    std::size_t at = scanData;
    while (at < bytes.size()) {
        const void* prefix = std::memchr(bytes.data() + at, MarkerPrefix, bytes.size() - at);
        // A prefix in the very last byte has no code after it, so it is refused before bytes[at +
        // 1] is read.
        if (!prefix || static_cast<const std::uint8_t*>(prefix) + 1 >= bytes.data() + bytes.size())
            return std::nullopt;
        at = static_cast<std::size_t>(static_cast<const std::uint8_t*>(prefix) - bytes.data());
        const std::uint8_t code = bytes[at + 1];
        if (code == Stuffing) {
            at += 2;
        } else if (code == MarkerPrefix) {  // a fill byte before a marker
            at += 1;
        } else if (isRestart(code)) {
            const std::size_t number = layout.restarts.size();
            // Numbers wrap after RST7, so the ninth marker (number 8) must be RST0 again.
            if (number == restartCount || code != Rst0 + (number & 7))
                return std::nullopt;
            layout.restarts.push_back(at);
            at += 2;
        } else if (code == Eoi && layout.restarts.size() == restartCount) {
            layout.scanEnd = at;
            return layout;
        } else {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// The smallest number of rows that holds whole intervals. With 4 MCUs per row and an interval of
// 6, the gcd is 2 and the period 3 rows: 12 MCUs, two intervals. The interval must be positive.
int restartRowPeriod(const ScanGeometry& geometry)
{
    return geometry.restartInterval / std::gcd(geometry.restartInterval, geometry.mcusPerRow);
}

// The last MCU row may reach past the picture, hence the minimum: rows 48 to 63 of 16 pixels in a
// picture 1000 high give 1000 - 768 = 232.
int Band::pixelHeight(const ScanGeometry& geometry) const
{
    return std::min(decodedTo * geometry.mcuHeight, geometry.imageHeight) -
           decodedFrom * geometry.mcuHeight;
}

namespace {

// The restart interval that holds MCU `mcu`.
int intervalOf(const ScanGeometry& geometry, std::int64_t mcu)
{
    return static_cast<int>(mcu / geometry.restartInterval);
}

Band bandOf(const ScanGeometry& geometry, int firstRow, int endRow)
{
    Band band;
    band.firstRow = firstRow;
    band.endRow = endRow;
    // A firstRow above 0 is a multiple of the period, so going back one period stays at or above
    // row 0 and lands on a restart. The end needs no restart, so one extra row is enough there.
    const bool above = geometry.verticalContext && firstRow > 0;
    const bool below = geometry.verticalContext && endRow < geometry.mcuRows;
    band.decodedFrom = above ? firstRow - restartRowPeriod(geometry) : firstRow;
    band.decodedTo = below ? endRow + 1 : endRow;
    const std::int64_t mcusPerRow = geometry.mcusPerRow;
    band.firstInterval = intervalOf(geometry, band.decodedFrom * mcusPerRow);
    // Rounds up to the interval holding the last MCU needed: 7 rows of 4 MCUs end at MCU 27, which
    // with an interval of 6 lies in interval 4, so endInterval is 5.
    band.endInterval = intervalOf(geometry, band.decodedTo * mcusPerRow - 1) + 1;
    return band;
}

}  // namespace

std::vector<Band> planBands(const ScanGeometry& geometry, int imageWidth, int maxBands)
{
    const int period = restartRowPeriod(geometry);
    const std::int64_t pixels = std::int64_t{imageWidth} * geometry.imageHeight;
    // Each band but the first decodes a period of rows above its own when rows need their
    // neighbours: keep that within a quarter of a band.
    const int rowsPerBand = geometry.verticalContext ? 4 * period : period;
    // A count of 0 or 1 skips the loop and leaves one band over all rows.
    const auto count = static_cast<int>(
        std::min<std::int64_t>({maxBands, pixels / MinBandPixels, geometry.mcuRows / rowsPerBand}));
    std::vector<int> starts{0};
    for (int j = 1; j < count; ++j) {
        const std::int64_t target = std::int64_t{j} * geometry.mcuRows / count;
        // Rounds to the nearest multiple of the period: with 100 rows, 4 bands and period 3, the
        // targets 25, 50 and 75 become 24, 51 and 75.
        const int row = static_cast<int>((target + period / 2) / period * period);
        // Rounding can repeat a row or reach the end; skipping those keeps bands from being empty.
        if (row > starts.back() && row < geometry.mcuRows)
            starts.push_back(row);
    }
    starts.push_back(geometry.mcuRows);
    std::vector<Band> bands;
    for (std::size_t i = 0; i + 1 < starts.size(); ++i)
        bands.push_back(bandOf(geometry, starts[i], starts[i + 1]));
    return bands;
}

std::vector<std::uint8_t> bandStream(ByteView bytes, const ScanLayout& layout,
                                     const ScanGeometry& geometry, const Band& band)
{
    const auto intervals = static_cast<int>(layout.restarts.size()) + 1;
    const auto first = static_cast<std::size_t>(band.firstInterval);
    const auto end = static_cast<std::size_t>(band.endInterval);
    // Starts after the marker that opens the first interval and stops before the one that follows
    // the last, so only markers between the band's intervals are copied.
    const std::size_t dataBegin = first == 0 ? layout.scanData : layout.restarts[first - 1] + 2;
    const std::size_t dataEnd =
        band.endInterval == intervals ? layout.scanEnd : layout.restarts[end - 1];
    std::vector<std::uint8_t> stream;
    stream.reserve(layout.scanData + (dataEnd - dataBegin) + 2);
    stream.assign(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(layout.scanData));
    const int height = band.pixelHeight(geometry);
    stream[layout.frameHeader + FrameHeightOffset] = static_cast<std::uint8_t>(height >> 8);
    stream[layout.frameHeader + FrameHeightOffset + 1] = static_cast<std::uint8_t>(height & 0xff);
    // For intervals 3 to 5, restarts[3] and restarts[4] are the inner markers and become RST0 and
    // RST1; their offsets shift from dataBegin to scanData.
    stream.insert(stream.end(), bytes.begin() + static_cast<std::ptrdiff_t>(dataBegin),
                  bytes.begin() + static_cast<std::ptrdiff_t>(dataEnd));
    // libjpeg expects a scan's restarts numbered from RST0.
    for (std::size_t m = first; m + 1 < end; ++m)
        stream[layout.scanData + (layout.restarts[m] - dataBegin) + 1] =
            static_cast<std::uint8_t>(Rst0 + ((m - first) & 7));
    stream.insert(stream.end(), {MarkerPrefix, Eoi});
    return stream;
}

}  // namespace codeclib
