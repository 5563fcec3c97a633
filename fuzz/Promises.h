#pragma once
// What every harness shares: the entry libFuzzer calls, and the checks that a success of the
// codec library keeps the promises of its surface. A broken promise aborts, so the fuzzer keeps
// the input.

#include <cstddef>
#include <cstdint>

#include "codeclib/Registry.h"

// libFuzzer's entry, defined by each harness; the standalone driver calls it too.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace fuzz {

// Aborts with the promise's text when it is broken.
void check(bool promise, const char* what);

// A decoded picture at most as deep as asked, with a colour table that fits its depth.
void checkDecoded(const codeclib::Result<image::SharedBitmap>& decoded, int bitsPerPixel);

}  // namespace fuzz
