// Fuzzes the file information of the whole table: recognition by content, then the codec's
// description.

#include "fuzz/Promises.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const codeclib::Result<codeclib::FileInfo> info = codeclib::describe({data, size});
    if (!info)
        return 0;
    const int bits = info->bitsPerPixel;
    fuzz::check(codeclib::codecNamed(info->name) != nullptr, "the name is one of the table");
    fuzz::check(bits == 1 || bits == 4 || bits == 8 || bits == 24,
                "the depth is one a decode gives");
    fuzz::check(!info->detail.empty(), "the detail text says something");
    return 0;
}
