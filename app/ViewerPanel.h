#pragma once

class QWidget;
class TCrImagePanel;

namespace app {

// Whether the viewer panels read with dithering.
inline constexpr bool ViewerPanelDither = true;

// The image panel both viewer windows place: centred, scrolling with its own bars that follow
// the thumb while it is dragged, animating GIFs, reading with dithering, named "ImgPanel".
TCrImagePanel* createViewerPanel(QWidget* parent);

}  // namespace app
