#pragma once
// The one GIF decoder: the records of a GIF file over its bytes and our own LZW decoder. It serves
// the still that the GIF codec reads (the first frame) and the animation that the picture layer
// plays (every frame), after the GIF89a format of 1990.
//
// Our own rather than giflib's: the same bounds and the same reading of damage for the still and
// the animation, decoding straight from the caller's bytes, frames cut short kept up to the damage,
// and LZW data that fills its code table and goes on without a clear code ("deferred clear"),
// which the standard allows and some encoders write.

#include <cstdint>
#include <vector>

#include "codeclib/Registry.h"

namespace codeclib::gif {

enum class Version { Unknown, Gif87a, Gif89a };

struct Frame {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    // The table the frame's indexes read: its own, or the global one (empty when there is none).
    std::vector<image::Rgb> colorTable;
    bool localColorTable = false;
    int localTableBits = 0;  // bits per index of its own table; 0 without one
    bool interlaced = false;
    int delay = 0;     // hundredths of a second, from the graphic control block before it
    int disposal = 0;  // 0..7 as in the file
    int transparentIndex = -1;
    // width x height indexes in display order (interlaced rows already put in place); empty for
    // a frame that was counted, not decoded. Rows a damaged frame never delivered hold the
    // transparent index, else the background index (0 without a global table).
    std::vector<std::uint8_t> pixels;
    bool complete = false;  // every pixel was decoded, and the frame's data is whole
};

struct Contents {
    Version version = Version::Unknown;
    int screenWidth = 0;  // the logical screen as the file gives it (it may be 0)
    int screenHeight = 0;
    std::vector<image::Rgb> globalColorTable;
    int globalTableBits = 0;   // 0 without a global table
    int backgroundIndex = -1;  // -1 without a global table
    // The file ended, or broke, before its trailer; what came before the damage is kept.
    bool truncated = false;
    // The frames with pixels (an image of zero width or height contributes none and is passed
    // over): all of them for Decode::AllFrames, else only the first.
    std::vector<Frame> frames;
    int frameCount = 0;  // every frame with pixels whose data is whole
};

enum class Decode {
    None,        // the first frame's facts and the count of frames; no pixels
    FirstFrame,  // the first frame's pixels too
    AllFrames,   // every frame's pixels
};

struct Limits {
    int maxFrames = 0;  // Decode::AllFrames: more frames than this is TooLarge; 0 for no limit
    std::int64_t maxPixels = image::MaxPixels;  // of the decoded frames together
};

// A file that starts with "GIF" and holds a whole screen descriptor. Damage before the first
// frame's data is BadData, as is a file with no frame at all; damage after it ends the file there
// (truncated). A frame cut short keeps the rows decoded before the damage when it has at least
// one; the frames after it are not read.
Result<Contents> read(ByteView bytes, Decode decode, const Limits& limits = {}) noexcept;

}  // namespace codeclib::gif
