#include "codeclib/GifDecoder.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "codeclib/Guard.h"

namespace codeclib::gif {

namespace {

constexpr std::uint8_t ExtensionIntroducer = 0x21;
constexpr std::uint8_t ImageSeparator = 0x2c;
constexpr std::uint8_t Trailer = 0x3b;
constexpr std::uint8_t GraphicControlLabel = 0xf9;
constexpr std::size_t ScreenDescriptorEnd = 13;
constexpr std::size_t ImageDescriptorSize = 9;

// The data sub-blocks of an extension or an image: a length byte, that many bytes, until a
// length of 0. A block that runs past the end of the file gives what is there, and the data is
// marked broken.
class SubBlocks {
public:
    SubBlocks(ByteView bytes, std::size_t at) : bytes_(bytes), at_(at) {}

    // The next data byte, or -1 at the end of the data (the terminator, or the end of the file).
    int next()
    {
        while (left_ == 0) {
            if (!startBlock())
                return -1;
        }
        --left_;
        return bytes_[at_++];
    }
    // The first block alone (the graphic control extension keeps its fields there).
    ByteView firstBlock()
    {
        if (!startBlock())
            return {};
        return bytes_.subspan(at_, left_);
    }
    // Passes over the rest of the data, to just behind its terminator.
    void skipRest()
    {
        do {
            at_ += left_;
            left_ = 0;
        } while (startBlock());
    }
    bool broken() const { return broken_; }
    std::size_t position() const { return at_; }

private:
    bool startBlock()
    {
        at_ += left_;
        left_ = 0;
        if (ended_ || broken_)
            return false;
        if (at_ >= bytes_.size()) {
            broken_ = true;
            return false;
        }
        const std::size_t length = bytes_[at_++];
        if (length == 0) {
            ended_ = true;
            return false;
        }
        left_ = std::min(length, bytes_.size() - at_);
        broken_ = left_ < length;
        return left_ > 0;
    }

    ByteView bytes_;
    std::size_t at_;
    std::size_t left_ = 0;
    bool ended_ = false;
    bool broken_ = false;
};

// Variable-length LZW with codes of up to 12 bits, least significant bit first. When the code
// table is full the decoder keeps it as it is, adding nothing, until a clear code comes.
class LzwDecoder {
public:
    explicit LzwDecoder(int minimumCodeSize) : rootBits_(minimumCodeSize)
    {
        for (int code = 0; code < clear(); ++code) {
            prefix_[code] = 0;
            suffix_[code] = static_cast<std::uint8_t>(code);
            first_[code] = static_cast<std::uint8_t>(code);
            length_[code] = 1;
        }
        reset();
    }

    // Decodes up to count indexes onto the end of out, which grows as they arrive (a header may
    // declare far more than the data holds); returns how many were written. Stops at the end of
    // information, at the end of the data, at a code that cannot occur, or when count is reached.
    std::size_t decode(SubBlocks& data, std::vector<std::uint8_t>& out, std::size_t count)
    {
        std::size_t written = 0;
        while (written < count) {
            const int code = readCode(data);
            if (code < 0 || code == endOfInformation())
                break;
            if (code == clear()) {
                reset();
                continue;
            }
            if (previous_ < 0) {
                if (code >= clear())
                    break;
            } else if (code < next_) {
                addEntry(first_[code]);
            } else if (code == next_ && next_ < TableSize) {
                addEntry(first_[previous_]);
            } else {
                break;
            }
            const std::size_t room = std::min<std::size_t>(length_[code], count - written);
            if (out.size() < written + room)
                out.resize(std::min(count, std::max(written + room, 2 * out.size())));
            written += emit(code, out.data() + written, room);
            previous_ = code;
        }
        return written;
    }

private:
    static constexpr int TableSize = 4096;
    static constexpr int MaxCodeBits = 12;

    int clear() const { return 1 << rootBits_; }
    int endOfInformation() const { return clear() + 1; }

    void reset()
    {
        next_ = clear() + 2;
        codeBits_ = rootBits_ + 1;
        previous_ = -1;
    }

    int readCode(SubBlocks& data)
    {
        while (bitCount_ < codeBits_) {
            const int byte = data.next();
            if (byte < 0)
                return -1;
            bits_ |= static_cast<std::uint32_t>(byte) << bitCount_;
            bitCount_ += 8;
        }
        const int code = static_cast<int>(bits_ & ((1u << codeBits_) - 1));
        bits_ >>= codeBits_;
        bitCount_ -= codeBits_;
        return code;
    }

    // The string of the previous code followed by `last`; nothing once the table is full.
    void addEntry(std::uint8_t last)
    {
        if (next_ >= TableSize)
            return;
        prefix_[next_] = static_cast<std::uint16_t>(previous_);
        suffix_[next_] = last;
        first_[next_] = first_[previous_];
        length_[next_] = static_cast<std::uint16_t>(length_[previous_] + 1);
        ++next_;
        if (next_ == (1 << codeBits_) && codeBits_ < MaxCodeBits)
            ++codeBits_;
    }

    // Writes the string of code (at most room indexes of it); returns how many were written.
    std::size_t emit(int code, std::uint8_t* out, std::size_t room)
    {
        const std::size_t length = length_[code];
        for (std::size_t i = length; i-- > 0;) {
            if (i < room)
                out[i] = suffix_[code];
            code = prefix_[code];
        }
        return std::min(length, room);
    }

    int rootBits_;
    int codeBits_ = 0;
    int next_ = 0;
    int previous_ = -1;
    std::uint32_t bits_ = 0;
    int bitCount_ = 0;
    std::array<std::uint16_t, TableSize> prefix_{};
    std::array<std::uint8_t, TableSize> suffix_{};
    std::array<std::uint8_t, TableSize> first_{};
    std::array<std::uint16_t, TableSize> length_{};
};

// The rows of an interlaced image arrive in four passes; this gives them in arrival order.
std::vector<int> rowOrder(int height, bool interlaced)
{
    std::vector<int> rows;
    rows.reserve(static_cast<std::size_t>(height));
    if (!interlaced) {
        for (int y = 0; y < height; ++y)
            rows.push_back(y);
        return rows;
    }
    constexpr std::array<int, 4> start{0, 4, 2, 1};
    constexpr std::array<int, 4> step{8, 8, 4, 2};
    for (std::size_t pass = 0; pass < start.size(); ++pass)
        for (int y = start[pass]; y < height; y += step[pass])
            rows.push_back(y);
    return rows;
}

Version versionOf(ByteView bytes)
{
    if (std::memcmp(bytes.data() + 3, "87a", 3) == 0)
        return Version::Gif87a;
    if (std::memcmp(bytes.data() + 3, "89a", 3) == 0)
        return Version::Gif89a;
    return Version::Unknown;
}

struct Control {
    int delay = 0;
    int disposal = 0;
    int transparentIndex = -1;
};

class Parser {
public:
    Parser(ByteView bytes, Decode decode, const Limits& limits)
        : bytes_(bytes),
          decode_(decode),
          limits_(limits)
    {}

    Contents run()
    {
        readScreen();
        while (!ended_) {
            if (at_ >= bytes_.size()) {
                damaged();  // the trailer is missing
                break;
            }
            const std::uint8_t introducer = bytes_[at_++];
            if (introducer == Trailer)
                break;
            if (introducer == ExtensionIntroducer)
                readExtension();
            else if (introducer == ImageSeparator)
                readImage();
            else
                damaged();
        }
        if (contents_.frames.empty())
            fail(ErrorCode::BadData);
        return std::move(contents_);
    }

private:
    void readScreen()
    {
        if (bytes_.size() < 6 || std::memcmp(bytes_.data(), "GIF", 3) != 0)
            fail(ErrorCode::UnknownFormat);
        contents_.version = versionOf(bytes_);
        if (bytes_.size() < ScreenDescriptorEnd)
            fail(ErrorCode::BadData);
        contents_.screenWidth = u16(6);
        contents_.screenHeight = u16(8);
        const std::uint8_t packed = bytes_[10];
        at_ = ScreenDescriptorEnd;
        if (packed & 0x80) {
            contents_.globalTableBits = (packed & 7) + 1;
            contents_.globalColorTable = readTable(contents_.globalTableBits);
            contents_.backgroundIndex = bytes_[11];
        }
    }

    // Damage: before the first frame the file is refused, after it the file ends here.
    void damaged()
    {
        if (contents_.frameCount == 0)
            fail(ErrorCode::BadData);
        contents_.truncated = true;
        ended_ = true;
    }

    std::vector<image::Rgb> readTable(int bits)
    {
        const std::size_t entries = std::size_t{1} << bits;
        if (bytes_.size() - at_ < entries * 3)
            fail(ErrorCode::BadData);
        std::vector<image::Rgb> table(entries);
        for (image::Rgb& colour : table) {
            colour = image::rgb(bytes_[at_], bytes_[at_ + 1], bytes_[at_ + 2]);
            at_ += 3;
        }
        return table;
    }

    void readExtension()
    {
        if (at_ >= bytes_.size()) {
            damaged();
            return;
        }
        const std::uint8_t label = bytes_[at_++];
        SubBlocks blocks(bytes_, at_);
        if (label == GraphicControlLabel) {
            const ByteView fields = blocks.firstBlock();
            if (fields.size() >= 4) {
                control_.disposal = (fields[0] >> 2) & 7;
                control_.delay = fields[1] | (fields[2] << 8);
                control_.transparentIndex = (fields[0] & 1) ? fields[3] : -1;
            }
        }
        blocks.skipRest();
        at_ = blocks.position();
        if (blocks.broken())
            damaged();
    }

    void readImage()
    {
        if (bytes_.size() - at_ < ImageDescriptorSize) {
            damaged();
            return;
        }
        Frame frame;
        frame.left = u16(at_);
        frame.top = u16(at_ + 2);
        frame.width = u16(at_ + 4);
        frame.height = u16(at_ + 6);
        const std::uint8_t packed = bytes_[at_ + 8];
        at_ += ImageDescriptorSize;
        frame.interlaced = (packed & 0x40) != 0;
        frame.localColorTable = (packed & 0x80) != 0;
        if (frame.localColorTable) {
            frame.localTableBits = (packed & 7) + 1;
            if (bytes_.size() - at_ < (std::size_t{3} << frame.localTableBits)) {
                damaged();
                return;
            }
            frame.colorTable = readTable(frame.localTableBits);
        }
        // A control block applies to the one image that follows it.
        const Control control = std::exchange(control_, Control{});
        frame.delay = control.delay;
        frame.disposal = control.disposal;
        frame.transparentIndex = control.transparentIndex;
        if (at_ >= bytes_.size()) {
            damaged();
            return;
        }
        const int minimumCodeSize = bytes_[at_++];
        SubBlocks data(bytes_, at_);
        const bool hasPixels = frame.width > 0 && frame.height > 0;
        const bool decoded = hasPixels && decodesFrame();
        if (decoded)
            decodePixels(frame, minimumCodeSize, data);
        data.skipRest();
        at_ = data.position();
        if (!hasPixels) {
            if (data.broken())
                damaged();
            return;
        }
        // A frame whose data runs past the end of the file is cut short, also when its
        // pixels came before the cut.
        frame.complete = frame.complete && !data.broken();
        const bool whole = (!decoded || frame.complete) && !data.broken();
        const bool kept = decoded ? rowsDecoded_ > 0 : whole;
        if (kept)
            keep(std::move(frame));
        if (!whole)
            damaged();
    }

    bool decodesFrame() const
    {
        return decode_ == Decode::AllFrames ||
               (decode_ == Decode::FirstFrame && contents_.frames.empty());
    }

    void keep(Frame&& frame)
    {
        ++contents_.frameCount;
        if (decode_ == Decode::AllFrames || contents_.frames.empty()) {
            if (!frame.localColorTable)
                frame.colorTable = contents_.globalColorTable;
            contents_.frames.push_back(std::move(frame));
        }
    }

    // Bounds the frame before anything is allocated, then decodes its indexes.
    void decodePixels(Frame& frame, int minimumCodeSize, SubBlocks& data)
    {
        if (decode_ == Decode::AllFrames && limits_.maxFrames > 0 &&
            static_cast<int>(contents_.frames.size()) >= limits_.maxFrames)
            fail(ErrorCode::TooLarge);
        checkSize(frame.width, frame.height);
        const std::size_t width = static_cast<std::size_t>(frame.width);
        const std::size_t count = width * static_cast<std::size_t>(frame.height);
        pixelsDecoded_ += static_cast<std::int64_t>(count);
        if (pixelsDecoded_ > limits_.maxPixels)
            fail(ErrorCode::TooLarge);
        const int fill = frame.transparentIndex >= 0 ? frame.transparentIndex
                                                     : std::max(contents_.backgroundIndex, 0);
        std::vector<std::uint8_t> arrived;
        std::size_t written = 0;
        if (minimumCodeSize >= 1 && minimumCodeSize <= 11)
            written = LzwDecoder(minimumCodeSize).decode(data, arrived, count);
        frame.complete = written == count;
        rowsDecoded_ = written / width;
        // A frame without one whole row is not kept: its pixels are never laid out.
        if (rowsDecoded_ == 0)
            return;
        arrived.resize(count, static_cast<std::uint8_t>(fill));
        if (!frame.interlaced) {
            frame.pixels = std::move(arrived);
            return;
        }
        frame.pixels.resize(count);
        const std::vector<int> rows = rowOrder(frame.height, true);
        for (std::size_t k = 0; k < rows.size(); ++k)
            std::memcpy(frame.pixels.data() + static_cast<std::size_t>(rows[k]) * width,
                        arrived.data() + k * width, width);
    }

    int u16(std::size_t at) const { return bytes_[at] | (bytes_[at + 1] << 8); }

    ByteView bytes_;
    Decode decode_;
    Limits limits_;
    std::size_t at_ = 0;
    bool ended_ = false;
    Control control_;
    std::int64_t pixelsDecoded_ = 0;
    std::size_t rowsDecoded_ = 0;
    Contents contents_;
};

}  // namespace

Result<Contents> read(ByteView bytes, Decode decode, const Limits& limits) noexcept
{
    return guarded([&] { return Parser(bytes, decode, limits).run(); });
}

}  // namespace codeclib::gif
