#pragma once
// Which reader a load takes for a file, chosen by the format its extension names.

#include "document/CodecBridge.h"

namespace document {

// GIF images, icons, metafiles and cursors are read by the picture layer itself; everything else
// (an unknown extension and none included) by the codec bridge, which recognises the file by its
// content.
enum class PictureReader { Codec, GIFImage, Icon, Metafile, Cursor };

PictureReader pictureReaderOf(TCrImageFormat format);

// Icons, metafiles and cursors: the picture layer reads them and they are drawn on the colour of
// the panel that shows them, so a window with a colour of its own loads such a file again rather
// than copying another window's picture.
bool drawnOnPanelColor(TCrImageFormat format);

}  // namespace document
