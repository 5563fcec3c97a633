#include "codeclib/FormatCodec.h"

namespace codeclib {

// Fuzz builds refuse pictures beyond a smaller size: a legal picture costs time and memory in
// proportion to its size, and hundreds of megapixels under the sanitizers only slow the search.
#ifdef TESSELLA_FUZZ_MAX_PIXELS
constexpr std::int64_t PixelLimit = TESSELLA_FUZZ_MAX_PIXELS;
#else
constexpr std::int64_t PixelLimit = image::MaxPixels;
#endif

void checkSize(std::int64_t width, std::int64_t height)
{
    if (width < 1 || height < 1)
        fail(ErrorCode::BadData);
    if (width > PixelLimit || height > PixelLimit || width * height > PixelLimit)
        fail(ErrorCode::TooLarge);
}

int plainDepth(int bitsPerPixel)
{
    const bool valid =
        bitsPerPixel == 1 || bitsPerPixel == 4 || bitsPerPixel == 8 || bitsPerPixel == 24;
    return valid ? bitsPerPixel : 0;
}

}  // namespace codeclib
