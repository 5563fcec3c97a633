#include "codeclib/PngImageData.h"

#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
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
        line[x] = row[3] == 255
                      ? colour
                      : colourOverWhite((colour & 0xffffffu) | (std::uint32_t{row[3]} << 24));
    }
}

std::size_t bytesPerPixel(PngPixels pixels)
{
    return pixels == PngPixels::Index ? 1 : pixels == PngPixels::Rgb ? 3 : 4;
}

// A row as the image data holds it, its filter byte before its samples; above likewise.
void unfilterRow(PngPixels pixels, std::uint8_t* row, const std::uint8_t* above, std::size_t size)
{
    switch (bytesPerPixel(pixels)) {
    case 1:
        return unfilter<1>(row[0], row + 1, above + 1, size);
    case 3:
        return unfilter<3>(row[0], row + 1, above + 1, size);
    default:
        return unfilter<4>(row[0], row + 1, above + 1, size);
    }
}

// The picture's rows, filter byte first, as they come out of the inflater in batches of
// consecutive rows: each is unfiltered in place and widened into its line of the bitmap.
class Rows {
public:
    Rows(PngPixels pixels, image::Bitmap& bitmap)
        : pixels_(pixels),
          bitmap_(bitmap),
          size_(bytesPerPixel(pixels) * static_cast<std::size_t>(bitmap.width())),
          above_(size_ + 1)
    {}

    std::size_t stride() const { return size_ + 1; }
    int count() const { return bitmap_.height(); }

    void take(std::uint8_t* batch, int rows)
    {
        for (int i = 0; i < rows; ++i) {
            std::uint8_t* row = batch + std::size_t(i) * stride();
            const std::uint8_t* above = i == 0 ? above_.data() : row - stride();
            unfilterRow(pixels_, row, above, size_);
            widen(pixels_, row + 1, bitmap_, next_++);
        }
        // The batch's memory goes back to the inflater: the last row stays for the next batch.
        std::memcpy(above_.data(), batch + std::size_t(rows - 1) * stride(), stride());
    }

private:
    PngPixels pixels_;
    image::Bitmap& bitmap_;
    std::size_t size_;
    std::vector<std::uint8_t> above_;  // zeros above the first row
    int next_ = 0;
};

// Rows go from the inflater to the unfiltering in batches of about this size.
constexpr std::size_t BatchBytes = 256 * 1024;
// Image data of this size and more is inflated on a thread of its own while the caller's thread
// unfilters and widens the rows before it (and takes the page faults of the new bitmap): the two
// halves of the work cost about the same, so a large picture takes about half the time. Below
// it a thread costs more than it saves.
constexpr std::size_t ThreadedBytes = 2 * 1024 * 1024;
// Batches inflated ahead of the unfiltering.
constexpr int Slots = 4;

struct Batches {
    int rowsEach;
    int count;
    Batches(const Rows& rows)
        : rowsEach(int(std::max<std::size_t>(1, BatchBytes / rows.stride()))),
          count((rows.count() + rowsEach - 1) / rowsEach)
    {}
    int rowsIn(int batch, const Rows& rows) const
    {
        return std::min(rowsEach, rows.count() - batch * rowsEach);
    }
};

void readInline(Inflater& inflater, Rows& rows)
{
    const Batches batches(rows);
    std::vector<std::uint8_t> batch(std::size_t(batches.rowsEach) * rows.stride());
    for (int b = 0; b < batches.count; ++b) {
        const int count = batches.rowsIn(b, rows);
        inflater.fill(batch.data(), std::size_t(count) * rows.stride());
        rows.take(batch.data(), count);
    }
    inflater.finish();
}

// The inflater fills batches on its thread, at most Slots ahead; a failure on either side stops
// both, and the inflater's failure is thrown here once its thread has ended.
void readThreaded(Inflater& inflater, Rows& rows)
{
    const Batches batches(rows);
    std::vector<std::vector<std::uint8_t>> slots(
        Slots, std::vector<std::uint8_t>(std::size_t(batches.rowsEach) * rows.stride()));
    std::mutex lock;
    std::condition_variable_any changed;
    int inflated = 0;
    int taken = 0;
    std::exception_ptr failure;
    std::jthread inflating([&](std::stop_token stop) {
        try {
            for (int b = 0; b < batches.count; ++b) {
                {
                    std::unique_lock held(lock);
                    if (!changed.wait(held, stop, [&] { return b - taken < Slots; }))
                        return;
                }
                inflater.fill(slots[std::size_t(b % Slots)].data(),
                              std::size_t(batches.rowsIn(b, rows)) * rows.stride());
                {
                    const std::lock_guard held(lock);
                    ++inflated;
                }
                changed.notify_all();
            }
            inflater.finish();
        } catch (...) {
            const std::lock_guard held(lock);
            failure = std::current_exception();
        }
        changed.notify_all();
    });
    for (int b = 0; b < batches.count; ++b) {
        {
            std::unique_lock held(lock);
            changed.wait(held, [&] { return inflated > b || failure; });
            if (inflated <= b)
                break;
        }
        rows.take(slots[std::size_t(b % Slots)].data(), batches.rowsIn(b, rows));
        {
            const std::lock_guard held(lock);
            ++taken;
        }
        changed.notify_all();
    }
    inflating.join();
    if (failure)
        std::rethrow_exception(failure);
}

}  // namespace

void readPngImageData(ByteView bytes, std::size_t firstData, PngPixels pixels,
                      image::Bitmap& bitmap)
{
    if (firstData < 8 || !chunkAt(bytes, firstData - 8).is("IDAT"))
        fail(ErrorCode::BadData);
    ImageDataChunks chunks(bytes, firstData - 8);
    Inflater inflater(chunks);
    Rows rows(pixels, bitmap);
    if (rows.stride() * std::size_t(rows.count()) >= ThreadedBytes)
        readThreaded(inflater, rows);
    else
        readInline(inflater, rows);
    readTail(bytes, chunks.position());
}

}  // namespace codeclib
