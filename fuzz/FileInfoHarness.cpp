// Fuzzes the codec library's file information.

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fuzz/FuzzInput.h"

namespace {

// The bytes the library may write into each text buffer, the closing zero included.
constexpr std::size_t BufferSize = 81;

// Compares whole names, case included, and reads up to the closing zero, so the name must be
// terminated.
bool isKnownName(const char* name)
{
    static constexpr const char* Names[] = {"BMP",  "GIF", "JPEG", "PNG", "PCX",
                                            "TIFF", "TGA", "EPS",  "PCD"};
    for (const char* known : Names) {
        if (std::strcmp(known, name) == 0)
            return true;
    }
    return false;
}

bool isKnownDepth(std::int16_t bits) { return bits == 1 || bits == 4 || bits == 8 || bits == 24; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const char* file = fuzz::writeInput(data, size);
    // One byte more than the library may use, so an overrun past 81 bytes shows.
    std::array<char, BufferSize + 1> name{};
    std::array<char, BufferSize + 1> detail{};
    // The last byte, at index 81, is a marker: a library that writes one byte too far, even a
    // zero, changes it.
    name.back() = detail.back() = '\x7f';
    std::int16_t width = 0, height = 0, bits = 0, images = 0, reserved = 0;
    // Refusing the input is a proper answer; the promises below bind only a success.
    if (codeclib::fileinfo(file, name.data(), &width, &height, &bits, &images, &reserved,
                           detail.data(), 0) != codeclib::Success)
        return 0;
    const bool ended = std::memchr(name.data(), 0, BufferSize) != nullptr &&
                       std::memchr(detail.data(), 0, BufferSize) != nullptr;
    // The order matters: isKnownName is reached only once a zero has been found within the buffer.
    if (!ended || name.back() != '\x7f' || detail.back() != '\x7f' || !isKnownName(name.data()) ||
        !isKnownDepth(bits)) {
        std::fprintf(stderr, "broken promise: file information '%s' %d bits\n", name.data(), bits);
        std::abort();
    }
    return 0;
}
