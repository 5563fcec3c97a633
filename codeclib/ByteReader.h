/*
 * Integers are built up byte by byte, so the result depends neither on the byte order of the
 * machine nor on alignment. The readers get their bytes through range, which asks has first and
 * calls fail when the bytes are not all there. The object holds a view and owns nothing: the
 * file's bytes must outlive it and the spans it hands out.
 */
#pragma once
// Bounds-checked reading of a file's bytes: every access past the end is damaged data.

#include <cstddef>
#include <cstdint>
#include <span>

#include "codeclib/FormatCodec.h"

namespace codeclib {

class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::size_t size() const { return bytes_.size(); }
    bool has(std::size_t offset, std::size_t count) const
    {
        // Subtracting keeps a huge count from wrapping around, as offset + count could. With 10
        // bytes, offset 8 and count 3 compare 3 with 2 and are refused.
        return offset <= bytes_.size() && count <= bytes_.size() - offset;
    }
    std::span<const std::uint8_t> range(std::size_t offset, std::size_t count) const
    {
        if (!has(offset, count))
            fail(ErrorCode::BadData);
        return bytes_.subspan(offset, count);
    }
    std::uint8_t u8(std::size_t offset) const { return range(offset, 1)[0]; }
    std::uint16_t u16le(std::size_t offset) const
    {
        const auto b = range(offset, 2);
        return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
    }
    std::uint32_t u32le(std::size_t offset) const
    {
        const auto b = range(offset, 4);
        return std::uint32_t{b[0]} | (std::uint32_t{b[1]} << 8) | (std::uint32_t{b[2]} << 16) |
               (std::uint32_t{b[3]} << 24);
    }
    std::uint32_t u32be(std::size_t offset) const
    {
        const auto b = range(offset, 4);
        return (std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) |
               (std::uint32_t{b[2]} << 8) | std::uint32_t{b[3]};
    }
    std::int32_t i32le(std::size_t offset) const
    {
        return static_cast<std::int32_t>(u32le(offset));
    }
    std::int16_t i16le(std::size_t offset) const
    {
        return static_cast<std::int16_t>(u16le(offset));
    }

private:
    std::span<const std::uint8_t> bytes_;
};

}  // namespace codeclib
