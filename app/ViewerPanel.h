#pragma once

class QWidget;
class TCrImagePanel;

namespace app {

// The image panel both viewer windows place: centred, scrolling with its own bars that follow
// the thumb while it is dragged, animating GIFs, reading with dithering, named "ImgPanel".
TCrImagePanel* createViewerPanel(QWidget* parent);

}  // namespace app
