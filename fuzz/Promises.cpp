/*
 * Judges a decode result: a refusal must carry a text, a picture must keep to the depth asked for.
 * The first broken promise aborts the process.
 */
#include "fuzz/Promises.h"

#include <cstdio>
#include <cstdlib>

namespace fuzz {

void check(bool promise, const char* what)
{
    if (!promise) {
        std::fprintf(stderr, "broken promise: %s\n", what);
        std::abort();
    }
}

void checkDecoded(const codeclib::Result<image::SharedBitmap>& decoded, int bitsPerPixel)
{
    if (!decoded) {
        check(decoded.error().text() != nullptr, "every error has a text");
        return;
    }
    const image::SharedBitmap& bitmap = decoded.value();
    // Must precede the lines below, which dereference the bitmap.
    check(bitmap != nullptr, "a successful decode returns a picture");
    check(bitmap->bitsPerPixel() <= bitsPerPixel, "a decode is at most as deep as asked");
    // At 4 bits up to 16 entries pass, at 24 bits none.
    check(bitmap->colorTable().size() <= (bitmap->indexed() ? 1u << bitmap->bitsPerPixel() : 0u),
          "the colour table fits the depth");
}

}  // namespace fuzz
