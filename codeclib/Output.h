#pragma once
// Writing an encoded file whole: the bytes go to a temporary file that replaces the target only
// once complete, so a failed write leaves any old file at the path as it was.

#include <cstdint>
#include <span>

namespace codeclib {

// Throws Failure{ErrCreate or ErrWrite}.
void writeFileWhole(const char* path, std::span<const std::uint8_t> bytes);

}  // namespace codeclib
