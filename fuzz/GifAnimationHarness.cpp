// Fuzzes the GIF decoder the way the animation reads a file: every frame, within the limits the
// picture layer sets.

#include "codeclib/GifDecoder.h"
#include "fuzz/Promises.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    namespace gif = codeclib::gif;
    const codeclib::Result<gif::Contents> read =
        gif::read({data, size}, gif::Decode::AllFrames, {20000, 16'000'000});
    if (!read)
        return 0;
    fuzz::check(!read->frames.empty(), "a GIF that reads has a frame");
    for (const gif::Frame& frame : read->frames)
        fuzz::check(frame.pixels.size() == std::size_t(frame.width) * std::size_t(frame.height),
                    "every frame holds its pixels");
    return 0;
}
