#pragma once
// The hourglass a load of a large file shows, for as long as the object lives.

#include <QString>

namespace document {

// Files above this size take long enough to load that the hourglass shows.
bool showsHourglass(const QString& fileName);

// Shown when asked for and when there is a screen to show it on (tessel-tool runs without one).
class WaitCursor {
public:
    explicit WaitCursor(bool show);
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    bool shown_;
};

}  // namespace document
