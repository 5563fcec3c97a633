#pragma once
// Rotate by 90 degrees clockwise, by 180 degrees, and flip: on the shown bitmap only. The file,
// its file information and the status bar stay as they are; the next load brings the file's own
// picture back.

#include "document/CodecBridge.h"

class TPicture;

namespace convert {

enum class PictureTurn { Rotate90, Rotate180, Flip };

// Turns the picture's bitmap at the smaller of its own depth and screenDepth; the picture tells
// its panels, which lay it out afresh from the top-left corner. False, with the picture as it
// was, when it holds no bitmap or the codec library refuses.
bool TurnPicture(TPicture& picture, PictureTurn turn, int screenDepth = ScreenDepth());

}  // namespace convert
