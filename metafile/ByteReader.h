/*
 * Picks fixed-width values out of a borrowed byte range by offset. The multi-byte readers build
 * their result from single bytes with shifts, so host byte order and alignment do not matter, and
 * the signed and float readers reinterpret that unsigned result. A caller that wants to test a
 * range first asks has, which never throws; require turns the same test into an exception.
 * Sub-ranges share the memory and restart their offsets at zero, so the buffer must outlive every
 * reader made from it.
 */
#pragma once
// Little-endian reads inside one metafile record. Every read is checked against the record's
// length; a read past it throws RecordOverrun, which the players treat as a damaged record.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace metafile {

struct RecordOverrun : std::runtime_error {
    RecordOverrun() : std::runtime_error("record too short") {}
};

class ByteReader {
public:
    ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    std::size_t size() const { return size_; }
    const std::uint8_t* data() const { return data_; }

    bool has(std::size_t offset, std::size_t count) const
    {
        // Subtracting after the first test avoids the wrap that offset + count could hit: with
        // size 10 and offset 8, a count of up to 2 passes.
        return offset <= size_ && count <= size_ - offset;
    }
    void require(std::size_t offset, std::size_t count) const
    {
        if (!has(offset, count))
            throw RecordOverrun();
    }
    // A sub-range, checked; the players hand these to the bitmap decoder.
    ByteReader slice(std::size_t offset, std::size_t count) const
    {
        require(offset, count);
        return ByteReader(data_ + offset, count);
    }
    ByteReader from(std::size_t offset) const
    {
        // An offset equal to the size is allowed and gives an empty reader.
        require(offset, 0);
        return ByteReader(data_ + offset, size_ - offset);
    }

    std::uint8_t u8(std::size_t offset) const
    {
        require(offset, 1);
        return data_[offset];
    }
    std::uint16_t u16(std::size_t offset) const
    {
        require(offset, 2);
        return static_cast<std::uint16_t>(data_[offset] | (data_[offset + 1] << 8));
    }
    std::int16_t i16(std::size_t offset) const { return static_cast<std::int16_t>(u16(offset)); }
    std::uint32_t u32(std::size_t offset) const
    {
        require(offset, 4);
        return static_cast<std::uint32_t>(data_[offset]) |
               (static_cast<std::uint32_t>(data_[offset + 1]) << 8) |
               (static_cast<std::uint32_t>(data_[offset + 2]) << 16) |
               (static_cast<std::uint32_t>(data_[offset + 3]) << 24);
    }
    std::int32_t i32(std::size_t offset) const { return static_cast<std::int32_t>(u32(offset)); }
    float f32(std::size_t offset) const
    {
        const std::uint32_t bits = u32(offset);
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
};

}  // namespace metafile
