#pragma once
// The screen's cursor table: cursors registered under a number and looked up by it, as the image
// panels look up their grabbing hand (14001). A number nobody registered gives the arrow.

#include <QCursor>

// The grabbing-hand cursor of the image panels while the picture is dragged.
constexpr int crDragHand = 14001;

namespace widgets {

void registerCursor(int id, const QCursor& cursor);
QCursor screenCursor(int id);

// The grabbing hand drawn from the resource ":/cursors/dragcur.svg" at the screen's pixel ratio,
// hot spot in the palm.
QCursor loadDragCursor();
// Registers the program's own cursors (crDragHand); called once at start, before any window.
void registerProgramCursors();

// The hourglass over every window of the program while the object lives; the cursor shown
// before comes back when it goes, also when an exception passes.
class Hourglass {
public:
    Hourglass();
    ~Hourglass();
    Hourglass(const Hourglass&) = delete;
    Hourglass& operator=(const Hourglass&) = delete;
};

}  // namespace widgets
