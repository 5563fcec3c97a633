#pragma once
// A list of icons addressed by index, as list views draw them. A list view never owns the image
// lists it is given: one list may serve several views and outlive all of them.

#include <QIcon>

#include <vector>

namespace platform {

class ImageList {
public:
    // Appends the icon; answers its index.
    int add(const QIcon& icon);
    int count() const { return static_cast<int>(icons_.size()); }
    // The icon at index, or a null icon for an index outside the list.
    QIcon icon(int index) const;

private:
    std::vector<QIcon> icons_;
};

}  // namespace platform
