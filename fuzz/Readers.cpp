/*
 * Brings the codec library's file readers to the one signature of Reader and finds them by name.
 * Small wrappers fill in the arguments that signature lacks, the Readers table pairs each wrapper
 * with its name, and readerNamed searches the table.
 */
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fuzz/FuzzInput.h"

namespace fuzz {

namespace {

using codeclib::Status;
using image::SharedBitmap;
using image::SharedPalette;

struct NamedReader {
    const char* name;
    Reader reader;
};

// The readers that take file name, depth, dither flag, handles, context, 0, 0.
template <auto read>
Status plain(const char* file, std::int16_t bits, std::int16_t dither, SharedBitmap* bitmap,
             SharedPalette* palette)
{
    // The reader is a template argument, so each instance is a function of its own whose address
    // fits Reader without any captured state.
    return read(file, bits, dither, bitmap, palette, nullptr, 0, 0);
}

// The others get their extra values as the bridge passes them.
Status gif(const char* file, std::int16_t bits, std::int16_t dither, SharedBitmap* bitmap,
           SharedPalette* palette)
{
    // Only gives the call a place to write to; the value is dropped.
    std::int16_t frames = 0;
    return codeclib::readgiffile(file, bits, dither, bitmap, palette, &frames, nullptr, 0, 0);
}

Status jpeg(const char* file, std::int16_t bits, std::int16_t dither, SharedBitmap* bitmap,
            SharedPalette* palette)
{
    // The extra 1 stands before the dither flag here, while the other readers take theirs after
    // it; both are plain integers, so a swap would still compile.
    return codeclib::readjpgfile(file, bits, 1, dither, bitmap, palette, nullptr, 0, 0);
}

Status tiff(const char* file, std::int16_t bits, std::int16_t dither, SharedBitmap* bitmap,
            SharedPalette* palette)
{
    // The two extra values go between the dither flag and the handles.
    return codeclib::readtiffile(file, bits, dither, 0, 100, bitmap, palette, nullptr, 0, 0);
}

Status pcd(const char* file, std::int16_t bits, std::int16_t dither, SharedBitmap* bitmap,
           SharedPalette* palette)
{
    return codeclib::readpcdfile(file, bits, dither, 1, bitmap, palette, nullptr, 0, 0);
}

// A reader can be fuzzed only if it has a row here, and the name given at build time must match it
// exactly.
constexpr NamedReader Readers[] = {
    {"readbmpfile", plain<codeclib::readbmpfile>},
    {"readgiffile", gif},
    {"readjpgfile", jpeg},
    {"readpngfile", plain<codeclib::readpngfile>},
    {"readpcxfile", plain<codeclib::readpcxfile>},
    {"readtiffile", tiff},
    {"readtgafile", plain<codeclib::readtgafile>},
    {"readepsfile", plain<codeclib::readepsfile>},
    {"readpcdfile", pcd},
};

}  // namespace

Reader readerNamed(const char* name)
{
    for (const NamedReader& entry : Readers) {
        if (std::strcmp(entry.name, name) == 0)
            return entry.reader;
    }
    // An unknown name ends the process, so a caller never gets a null reader and may call the
    // result directly.
    std::fprintf(stderr, "no reader named %s\n", name);
    std::abort();
}

}  // namespace fuzz
