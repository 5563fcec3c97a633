#pragma once

class QWidget;
class TCrImagePanel;

// The image panel both viewer windows place: centred, scrolling with its own bars that follow
// the thumb while it is dragged, animating GIFs, reading with dithering.
TCrImagePanel* CreateViewerPanel(QWidget* parent);
