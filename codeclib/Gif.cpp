// Graphics Interchange Format: our own decoder (GifDecoder.h) and our own encoder.
// Version 89a of the format (1990); files of version 87a are a subset of it.
//
// A GIF reads as a still: its first frame drawn on the logical screen. Pixels the frame leaves
// transparent or does not cover show white, as on a page; the picture keeps the frame's colour
// table (with white in the transparent entry, or added when the frame leaves the screen partly
// uncovered). Later frames are counted, not decoded.
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "codeclib/FormatCodec.h"
#include "codeclib/GifDecoder.h"

namespace codeclib {

namespace {

constexpr image::Rgb White = image::rgb(255, 255, 255);

bool recogniseGif(ByteView bytes)
{
    return bytes.size() >= 6 && (std::memcmp(bytes.data(), "GIF87a", 6) == 0 ||
                                 std::memcmp(bytes.data(), "GIF89a", 6) == 0);
}

// The first frame of a file and the screen it is drawn on.
struct Still {
    int screenWidth = 0;
    int screenHeight = 0;
    int frames = 0;
    gif::Frame frame;
    std::vector<image::Rgb> table;
};

Still stillOf(ByteView bytes, gif::Decode decode)
{
    Result<gif::Contents> read = gif::read(bytes, decode);
    if (!read)
        fail(read.error().code);
    gif::Contents& contents = read.value();
    Still still;
    still.frame = std::move(contents.frames.front());
    // A frame cut short is damage, also where the animation would keep its rows.
    if (decode == gif::Decode::FirstFrame && !still.frame.complete)
        fail(ErrorCode::BadData);
    still.frames = contents.frameCount;
    still.screenWidth = contents.screenWidth;
    still.screenHeight = contents.screenHeight;
    // A screen of 0 x 0 (some writers leave it so) is the first frame's extent.
    if (still.screenWidth < 1 || still.screenHeight < 1) {
        still.screenWidth = still.frame.left + still.frame.width;
        still.screenHeight = still.frame.top + still.frame.height;
    }
    still.table = still.frame.colorTable;
    if (still.table.empty())
        still.table = image::grayTable(8);  // no colour table at all: a grey ramp stands in
    return still;
}

bool coversScreen(const Still& still)
{
    const gif::Frame& f = still.frame;
    return f.left <= 0 && f.top <= 0 && f.left + f.width >= still.screenWidth &&
           f.top + f.height >= still.screenHeight;
}

// The table the still gets and the index that fills what the frame does not paint.
int prepareTable(Still& still)
{
    const int transparent = still.frame.transparentIndex;
    if (transparent >= 0 && transparent < static_cast<int>(still.table.size())) {
        still.table[static_cast<std::size_t>(transparent)] = White;
        return transparent;
    }
    still.frame.transparentIndex = -1;
    if (coversScreen(still))
        return 0;
    const auto white = std::find(still.table.begin(), still.table.end(), White);
    if (white != still.table.end())
        return static_cast<int>(white - still.table.begin());
    if (still.table.size() < 256)
        still.table.push_back(White);
    return static_cast<int>(still.table.size()) - 1;
}

int bitsFor(std::size_t colours) { return colours <= 2 ? 1 : colours <= 16 ? 4 : 8; }

FileInfo describeGif(ByteView bytes)
{
    Still still = stillOf(bytes, gif::Decode::None);
    prepareTable(still);
    FileInfo info;
    info.width = still.screenWidth;
    info.height = still.screenHeight;
    info.bitsPerPixel = bitsFor(still.table.size());
    info.detail = still.frame.interlaced ? "Interlaced" : "none";
    info.images = still.frames;
    return info;
}

image::SharedBitmap decodeGif(ByteView bytes, const DecodeRequest&)
{
    Still still = stillOf(bytes, gif::Decode::FirstFrame);
    checkSize(still.screenWidth, still.screenHeight);
    const int fill = prepareTable(still);
    auto bitmap = std::make_shared<image::Bitmap>(still.screenWidth, still.screenHeight,
                                                  bitsFor(still.table.size()));
    bitmap->setColorTable(still.table);
    bitmap->fillIndex(static_cast<std::uint8_t>(fill));
    const gif::Frame& f = still.frame;
    for (int y = std::max(0, -f.top); y < f.height && f.top + y < still.screenHeight; ++y) {
        const std::uint8_t* row = f.pixels.data() + static_cast<std::size_t>(y) * f.width;
        std::uint8_t* line = bitmap->scanLine(f.top + y);
        for (int x = std::max(0, -f.left); x < f.width && f.left + x < still.screenWidth; ++x) {
            if (row[x] != f.transparentIndex)
                line[f.left + x] = row[x];
        }
    }
    return bitmap;
}

// ---- encoding

// LZW codes, least significant bit first, in data sub-blocks of at most 255 bytes.
class CodeWriter {
public:
    explicit CodeWriter(EncodedBytes& out) : out_(out) {}

    void put(int code, int bits)
    {
        bits_ |= static_cast<std::uint32_t>(code) << bitCount_;
        bitCount_ += bits;
        while (bitCount_ >= 8) {
            pushByte(static_cast<std::uint8_t>(bits_));
            bits_ >>= 8;
            bitCount_ -= 8;
        }
    }
    void finish()
    {
        if (bitCount_ > 0)
            pushByte(static_cast<std::uint8_t>(bits_));
        flushBlock();
        out_.push_back(0);  // the block terminator
    }

private:
    void pushByte(std::uint8_t byte)
    {
        block_[blockSize_++] = byte;
        if (blockSize_ == block_.size())
            flushBlock();
    }
    void flushBlock()
    {
        if (blockSize_ == 0)
            return;
        out_.push_back(static_cast<std::uint8_t>(blockSize_));
        out_.insert(out_.end(), block_.begin(), block_.begin() + static_cast<long>(blockSize_));
        blockSize_ = 0;
    }

    EncodedBytes& out_;
    std::array<std::uint8_t, 255> block_{};
    std::size_t blockSize_ = 0;
    std::uint32_t bits_ = 0;
    int bitCount_ = 0;
};

// The strings seen so far: (prefix code, next index) -> code, in an open-addressed table that a
// clear code empties.
class StringTable {
public:
    static constexpr int NotFound = -1;

    void clear() { slots_.fill(Empty); }
    int find(int prefix, std::uint8_t index) const { return slots_[slotOf(prefix, index)].code; }
    void add(int prefix, std::uint8_t index, int code)
    {
        slots_[slotOf(prefix, index)] = {keyOf(prefix, index), code};
    }

private:
    struct Slot {
        std::uint32_t key;
        int code;
    };
    static constexpr std::size_t Slots = 8192;  // a power of two, twice the largest table
    static constexpr Slot Empty{0, NotFound};

    static std::uint32_t keyOf(int prefix, std::uint8_t index)
    {
        return (static_cast<std::uint32_t>(prefix) << 8 | index) + 1;
    }
    std::size_t slotOf(int prefix, std::uint8_t index) const
    {
        const std::uint32_t key = keyOf(prefix, index);
        std::size_t slot = (key * 2654435761u) & (Slots - 1);
        while (slots_[slot].key != 0 && slots_[slot].key != key)
            slot = (slot + 1) & (Slots - 1);
        return slot;
    }

    std::array<Slot, Slots> slots_{};
};

// The indexes of the picture, row by row, as LZW data: a clear code first and whenever the
// table is full, then the end of information.
void compress(const image::Bitmap& bitmap, int rootBits, EncodedBytes& out)
{
    constexpr int MaxCode = 4095;
    const int clear = 1 << rootBits;
    const int end = clear + 1;
    const unsigned mask = (1u << bitmap.bitsPerPixel()) - 1;
    CodeWriter writer(out);
    auto table = std::make_unique<StringTable>();
    table->clear();
    int next = clear + 2;
    int bits = rootBits + 1;
    writer.put(clear, bits);
    int prefix = -1;
    for (int y = 0; y < bitmap.height(); ++y) {
        const std::uint8_t* line = bitmap.scanLine(y);
        for (int x = 0; x < bitmap.width(); ++x) {
            const auto index = static_cast<std::uint8_t>(line[x] & mask);
            if (prefix < 0) {
                prefix = index;
                continue;
            }
            const int found = table->find(prefix, index);
            if (found != StringTable::NotFound) {
                prefix = found;
                continue;
            }
            writer.put(prefix, bits);
            if (next <= MaxCode) {
                table->add(prefix, index, next);
                // The decoder widens its codes once it has made the entry that needs them.
                if (next == (1 << bits) && bits < 12)
                    ++bits;
                ++next;
            } else {
                writer.put(clear, bits);
                table->clear();
                next = clear + 2;
                bits = rootBits + 1;
            }
            prefix = index;
        }
    }
    writer.put(prefix, bits);
    // Reading that last code, the decoder makes one more entry and may widen its codes for the
    // end of information.
    if (next == (1 << bits) && bits < 12 && next > clear + 2)
        ++bits;
    writer.put(end, bits);
    writer.finish();
}

void putU16(EncodedBytes& out, int value)
{
    out.push_back(static_cast<std::uint8_t>(value & 0xff));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

// One frame, no extensions: GIF87a. The global table is padded to the depth's size with black.
EncodedBytes encodeGif(const image::Bitmap& bitmap, const EncodeOptions&)
{
    if (!bitmap.indexed())
        fail(ErrorCode::BadDepth);
    if (bitmap.width() > 65535 || bitmap.height() > 65535)
        fail(ErrorCode::TooLarge);
    const int bits = bitmap.bitsPerPixel();
    EncodedBytes out = {'G', 'I', 'F', '8', '7', 'a'};
    putU16(out, bitmap.width());
    putU16(out, bitmap.height());
    out.push_back(static_cast<std::uint8_t>(0x80 | ((bits - 1) << 4) | (bits - 1)));
    out.push_back(0);  // background index
    out.push_back(0);  // no aspect ratio
    const auto& table = bitmap.colorTable();
    for (std::size_t i = 0; i < (std::size_t{1} << bits); ++i) {
        const image::Rgb c = i < table.size() ? table[i] : image::rgb(0, 0, 0);
        out.insert(out.end(), {static_cast<std::uint8_t>(image::red(c)),
                               static_cast<std::uint8_t>(image::green(c)),
                               static_cast<std::uint8_t>(image::blue(c))});
    }
    out.push_back(0x2c);
    putU16(out, 0);
    putU16(out, 0);
    putU16(out, bitmap.width());
    putU16(out, bitmap.height());
    out.push_back(0);                        // no local table, not interlaced
    const int rootBits = std::max(bits, 2);  // the smallest code size GIF allows is 2
    out.push_back(static_cast<std::uint8_t>(rootBits));
    compress(bitmap, rootBits, out);
    out.push_back(0x3b);
    return out;
}

// GIF holds at most 256 colours: 24 bits are quantised to 8.
int gifDepth(int bitsPerPixel) { return bitsPerPixel == 24 ? 8 : plainDepth(bitsPerPixel); }

}  // namespace

const FormatCodec& gifCodec()
{
    static const FormatCodec codec{"GIF",     recogniseGif, describeGif,
                                   decodeGif, encodeGif,    gifDepth};
    return codec;
}

}  // namespace codeclib
