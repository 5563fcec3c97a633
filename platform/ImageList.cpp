/*
 * Keeps icons in a vector that only grows, so an index from add stays valid.
 */
#include "platform/ImageList.h"

namespace platform {

int ImageList::add(const QIcon& icon)
{
    icons_.push_back(icon);
    return count() - 1;
}

QIcon ImageList::icon(int index) const
{
    if (index < 0 || index >= count())
        return {};
    return icons_[static_cast<std::size_t>(index)];
}

}  // namespace platform
