#pragma once
// The copy command's clipboard contents. Every picture goes as an image (other programs paste
// it as image/png and the other image types Qt offers); a GIF goes as its first frame plus its
// file bytes under image/gif, an icon drawn at its own size on the background colour plus its
// file bytes under image/vnd.microsoft.icon, a metafile drawn at its own size plus its bytes
// under image/x-emf or image/x-wmf.

#include <QColor>

#include <memory>

#include "document/Color.h"

class QMimeData;
class TPicture;

namespace convert {

// The clipboard contents for the picture; none when it holds no graphic or an empty one.
std::unique_ptr<QMimeData> pictureMimeData(const TPicture& picture, const QColor& background);

}  // namespace convert

// Replaces the clipboard's contents by the picture; nothing when there is no picture. Qt hands
// the contents to the desktop's clipboard manager, where one runs, when the program ends.
void CopyPictureToClipboard(const TPicture& picture, TColor background);
