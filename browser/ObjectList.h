#pragma once
// TObjList: a list that owns its objects. Clear frees every object; so does destruction.

#include <memory>
#include <vector>

template <class T>
class TObjList {
public:
    // Takes ownership; answers the new object's index.
    int Add(std::unique_ptr<T> Item)
    {
        FItems.push_back(std::move(Item));
        return Count() - 1;
    }
    int Count() const { return static_cast<int>(FItems.size()); }
    // The object at Index, or null outside the list.
    T* Items(int Index) const
    {
        return Index >= 0 && Index < Count() ? FItems[static_cast<std::size_t>(Index)].get()
                                             : nullptr;
    }
    void Clear() { FItems.clear(); }

private:
    std::vector<std::unique_ptr<T>> FItems;
};
