#include "platform/ImageList.h"

namespace platform {

int ImageList::Add(const QIcon& icon)
{
    icons_.push_back(icon);
    return Count() - 1;
}

QIcon ImageList::Icon(int index) const
{
    if (index < 0 || index >= Count())
        return {};
    return icons_[static_cast<std::size_t>(index)];
}

}  // namespace platform
