#include "codeclib/PngImageData.h"

#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "codeclib/Alpha.h"
#include "codeclib/ByteReader.h"

namespace codeclib {

bool isPngChunkType(ByteView type)
{
    return type.size() == 4 && std::all_of(type.begin(), type.end(), [](std::uint8_t c) {
               return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
           });
}

namespace {

constexpr std::uint32_t MaxChunkLength = 0x7fffffff;

// A chunk whose type starts with a capital letter is critical: a decoder must understand it.
bool isCritical(ByteView type) { return (type[0] & 0x20) == 0; }

struct Chunk {
    std::size_t start;  // of its length field
    ByteView type;
    ByteView data;
    std::size_t end() const { return start + 12 + data.size(); }
    bool is(const char* name) const { return std::equal(type.begin(), type.end(), name); }
};

// The chunk at start, whole. A critical chunk must match its CRC; an ancillary one that does not
// is passed over unread, as libpng does by default.
Chunk chunkAt(ByteView bytes, std::size_t start)
{
    const ByteReader reader(bytes);
    const std::uint32_t length = reader.u32be(start);
    const ByteView type = reader.range(start + 4, 4);
    if (length > MaxChunkLength || !isPngChunkType(type))
        fail(ErrorCode::BadData);
    const ByteView data = reader.range(start + 8, length);
    const std::uint32_t stored = reader.u32be(start + 8 + length);
    if (isCritical(type) && crc32_gzip_refl(0, type.data(), 4 + std::uint64_t{length}) != stored)
        fail(ErrorCode::BadData);
    return {start, type, data};
}

// The data of consecutive IDAT chunks, one after another.
class ImageDataChunks {
public:
    ImageDataChunks(ByteView bytes, std::size_t first) : bytes_(bytes), next_(first) {}

    // The next IDAT chunk's data; nothing when the next chunk is another one.
    std::optional<ByteView> next()
    {
        const Chunk chunk = chunkAt(bytes_, next_);
        if (!chunk.is("IDAT"))
            return std::nullopt;
        next_ = chunk.end();
        return chunk.data;
    }
    // Where the chunk after the last one taken starts.
    std::size_t position() const { return next_; }

private:
    ByteView bytes_;
    std::size_t next_;
};

// The zlib stream of the image data, inflated by ISA-L, which checks its header and its Adler-32
// checksum.
class Inflater {
public:
    explicit Inflater(ImageDataChunks& chunks)
        : chunks_(chunks),
          state_(std::make_unique<inflate_state>())
    {
        isal_inflate_init(state_.get());
        state_->crc_flag = ISAL_ZLIB;
    }

    // Fills out whole; the stream ending first, or the image data, is damage.
    void fill(std::uint8_t* out, std::size_t size)
    {
        state_->next_out = out;
        state_->avail_out = static_cast<std::uint32_t>(size);
        while (state_->avail_out > 0) {
            if (ended())
                fail(ErrorCode::BadData);
            const bool fed = feed();
            run();
            if (!fed && state_->avail_out > 0)
                fail(ErrorCode::BadData);
        }
    }

    // After the last row the stream must end with its checksum, unless it holds more data than
    // the rows: libpng stops reading at the first byte beyond them and lets the file pass.
    void finish()
    {
        std::uint8_t beyond = 0;
        while (!ended()) {
            state_->next_out = &beyond;
            state_->avail_out = 1;
            const bool fed = feed();
            run();
            if (state_->avail_out == 0)
                return;
            if (!fed && !ended())
                fail(ErrorCode::BadData);
        }
    }

private:
    bool ended() const { return state_->block_state == ISAL_BLOCK_FINISH; }

    // Gives the inflater input when it has none left: false when no IDAT chunk follows. ISA-L
    // keeps some input buffered, so a call without new input may still give output.
    bool feed()
    {
        if (state_->avail_in > 0)
            return true;
        std::optional<ByteView> data;
        while (!exhausted_ && !(data && !data->empty())) {
            data = chunks_.next();
            exhausted_ = !data;
        }
        if (exhausted_)
            return false;
        // zlib refuses a window above 32 KiB (a compression info above 7); ISA-L takes it.
        if (!started_ && ((*data)[0] >> 4) > 7)
            fail(ErrorCode::BadData);
        started_ = true;
        state_->next_in = const_cast<std::uint8_t*>(data->data());
        state_->avail_in = static_cast<std::uint32_t>(data->size());
        return true;
    }

    void run()
    {
        const int status = isal_inflate(state_.get());
        if (status < 0 || status > ISAL_OUT_OVERFLOW)
            fail(ErrorCode::BadData);
    }

    ImageDataChunks& chunks_;
    std::unique_ptr<inflate_state> state_;
    bool started_ = false;
    bool exhausted_ = false;
};

// The chunks after the image data, up to IEND: each whole, each critical one sound; libpng
// refuses a second header there and passes over every other chunk.
void readTail(ByteView bytes, std::size_t at)
{
    for (;;) {
        const Chunk chunk = chunkAt(bytes, at);
        if (chunk.is("IEND"))
            return;
        if (chunk.is("IHDR"))
            fail(ErrorCode::BadData);
        at = chunk.end();
    }
}

unsigned paeth(unsigned a, unsigned b, unsigned c)
{
    const int pa = std::abs(int(b) - int(c));
    const int pb = std::abs(int(a) - int(c));
    const int pc = std::abs(int(a) + int(b) - 2 * int(c));
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// Undoes a row's filter in place; previous is the row above, unfiltered (zeros above the first).
// Step is the bytes a pixel: the filters look at the same byte of the pixel to the left.
template <std::size_t Step>
void unfilter(std::uint8_t filter, std::uint8_t* row, const std::uint8_t* previous,
              std::size_t size)
{
    switch (filter) {
    case 0:
        return;
    case 1:
        for (std::size_t i = Step; i < size; ++i)
            row[i] = std::uint8_t(row[i] + row[i - Step]);
        return;
    case 2:
        for (std::size_t i = 0; i < size; ++i)
            row[i] = std::uint8_t(row[i] + previous[i]);
        return;
    case 3:
        for (std::size_t i = 0; i < Step; ++i)
            row[i] = std::uint8_t(row[i] + previous[i] / 2);
        for (std::size_t i = Step; i < size; ++i)
            row[i] = std::uint8_t(row[i] + (row[i - Step] + previous[i]) / 2);
        return;
    case 4:
        for (std::size_t i = 0; i < Step; ++i)
            row[i] = std::uint8_t(row[i] + previous[i]);
        for (std::size_t i = Step; i < size; ++i)
            row[i] = std::uint8_t(row[i] + paeth(row[i - Step], previous[i], previous[i - Step]));
        return;
    default:
        fail(ErrorCode::BadData);
    }
}

void widen(PngPixels pixels, const std::uint8_t* row, image::Bitmap& bitmap, int y)
{
    const int width = bitmap.width();
    if (pixels == PngPixels::Index) {
        std::memcpy(bitmap.scanLine(y), row, static_cast<std::size_t>(width));
        return;
    }
    image::Rgb* line = bitmap.rgbLine(y);
    if (pixels == PngPixels::Rgb) {
        for (int x = 0; x < width; ++x, row += 3)
            line[x] = image::rgb(row[0], row[1], row[2]);
        return;
    }
    for (int x = 0; x < width; ++x, row += 4) {
        const image::Rgb colour = image::rgb(row[0], row[1], row[2]);
        line[x] = row[3] == 255 ? colour : colourOverWhite((colour & 0xffffffu) | (std::uint32_t{row[3]} << 24));
    }
}

std::size_t bytesPerPixel(PngPixels pixels)
{
    return pixels == PngPixels::Index ? 1 : pixels == PngPixels::Rgb ? 3 : 4;
}

void unfilterRow(PngPixels pixels, std::uint8_t* row, const std::uint8_t* previous,
                 std::size_t size)
{
    switch (bytesPerPixel(pixels)) {
    case 1:
        return unfilter<1>(row[-1], row, previous, size);
    case 3:
        return unfilter<3>(row[-1], row, previous, size);
    default:
        return unfilter<4>(row[-1], row, previous, size);
    }
}

}  // namespace

void readPngImageData(ByteView bytes, std::size_t firstData, PngPixels pixels,
                      image::Bitmap& bitmap)
{
    if (firstData < 8 || !chunkAt(bytes, firstData - 8).is("IDAT"))
        fail(ErrorCode::BadData);
    ImageDataChunks chunks(bytes, firstData - 8);
    Inflater inflater(chunks);
    // Each row is its filter byte and its samples; the row above stays unfiltered beside it.
    const std::size_t size = bytesPerPixel(pixels) * static_cast<std::size_t>(bitmap.width());
    std::vector<std::uint8_t> current(size + 1);
    std::vector<std::uint8_t> above(size + 1);
    for (int y = 0; y < bitmap.height(); ++y) {
        inflater.fill(current.data(), current.size());
        unfilterRow(pixels, current.data() + 1, above.data() + 1, size);
        widen(pixels, current.data() + 1, bitmap, y);
        current.swap(above);
    }
    inflater.finish();
    readTail(bytes, chunks.position());
}

}  // namespace codeclib
