#pragma once
// What every harness shares: the fuzz input as a file the codec library can open, and the checks
// that a reader's or the file information's success keeps its promises.

#include <cstddef>
#include <cstdint>

#include "codeclib/codeclib.h"

// libFuzzer's entry, defined by each harness; the standalone driver calls it too.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace fuzz {

// Writes the input to a file in a private folder below /dev/shm (the EPS reader hands the path
// to another process, so an fd path of this process would not do) and returns its path.
const char* writeInput(const std::uint8_t* data, std::size_t size);

// One reader at a requested depth: file name, bits per pixel, dither flag, handles out.
using Reader = codeclib::Status (*)(const char* fileName, std::int16_t bitsPerPixel,
                                    std::int16_t dither, image::SharedBitmap* bitmap,
                                    image::SharedPalette* palette);

// The reader of the surface with this name ("readbmpfile" ... "readtiffile"), its extra
// arguments filled as the codec bridge fills them; aborts for an unknown name.
Reader readerNamed(const char* name);

// Runs the reader over the input at 24 bits and at 8 bits with dithering; aborts when a
// success hands back no bitmap, a deeper one than asked or a colour table too large.
int readAtFuzzDepths(const std::uint8_t* data, std::size_t size, Reader reader);

}  // namespace fuzz
