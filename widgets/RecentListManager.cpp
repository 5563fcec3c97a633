/*
 * Keeps strings unique and within the capacity, and reports edits through OnChange, which the
 * manager passes on as Change.
 */
#include "widgets/RecentListManager.h"

#include <algorithm>

void TRecentStrings::SetCapacity(int value)
{
    FCapacity = std::max(value, 0);
    // Signals only when strings have to be dropped.
    if (Count() > FCapacity) {
        dropExcess();
        Changed();
    }
}

int TRecentStrings::IndexOf(const QString& s) const
{
    for (int i = 0; i < Count(); ++i) {
        if (FStrings[i].compare(s, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int TRecentStrings::Add(const QString& s)
{
    const int existing = IndexOf(s);
    // Taking the old entry out first keeps it from standing twice. With capacity 3, adding d to a,
    // b, c gives d, a, b under rmInsert and b, c, d under rmAppend.
    const QString held = existing >= 0 ? FStrings.takeAt(existing) : s;
    if (FMode == rmInsert)
        FStrings.prepend(held);
    else
        FStrings.append(held);
    dropExcess();
    Changed();
    return FMode == rmInsert ? 0 : Count() - 1;
}

void TRecentStrings::Clear()
{
    if (FStrings.isEmpty())
        return;
    FStrings.clear();
    Changed();
}

// A string not held gives index -1, which Delete() ignores without a signal.
void TRecentStrings::Remove(const QString& s) { Delete(IndexOf(s)); }

void TRecentStrings::Delete(int index)
{
    if (index < 0 || index >= Count())
        return;
    FStrings.removeAt(index);
    Changed();
}

void TRecentStrings::SetStrings(const QStringList& strings)
{
    FStrings.clear();
    for (const QString& s : strings) {
        // The first distinct strings stay, whichever mode is set.
        if (IndexOf(s) < 0 && Count() < FCapacity)
            FStrings.append(s);
    }
    Changed();
}

void TRecentStrings::dropExcess()
{
    const int excess = Count() - FCapacity;
    if (excess <= 0)
        return;
    if (FMode == rmInsert)
        FStrings.remove(FCapacity, excess);
    else
        FStrings.remove(0, excess);
}

void TRecentStrings::Changed() { emit OnChange(this); }

TMRUManager::TMRUManager(QObject* parent) : QObject(parent)
{
    // Also catches changes made directly through Recent().
    connect(&FRecent, &TRecentStrings::OnChange, this, [this] { emit Change(this); });
}
