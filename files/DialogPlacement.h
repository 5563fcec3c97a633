#pragma once
// Where the file commands' dialogs appear.

class QWidget;

namespace files {

// Moves the window to the middle of the primary screen's free area.
void centreOnScreen(QWidget& window);

}  // namespace files
