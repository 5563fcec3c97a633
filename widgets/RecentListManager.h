#pragma once
// A most-recently-used list and its manager: a short list of strings with a capacity, in which a
// string is held once (letter case does not count), and new or re-added strings go either to the
// top or to the end. The manager announces every change so the menu that shows the list can
// follow it.

#include <QObject>
#include <QStringList>

enum TRecentMode {
    rmInsert,  // new and re-added strings go to the top; excess is dropped at the end
    rmAppend,  // new and re-added strings go to the end; excess is dropped at the top
};

class TRecentStrings : public QObject {
    Q_OBJECT

public:
    static constexpr int DefaultCapacity = 10;

    int Capacity() const { return FCapacity; }
    // Dropping what no longer fits at the far end. A capacity below 1 holds nothing.
    void SetCapacity(int value);
    TRecentMode Mode() const { return FMode; }
    void SetMode(TRecentMode value) { FMode = value; }

    // Adds s, or moves the string already held that equals it without regard to case (it keeps
    // its own spelling), to the top or the end as the mode says. Returns its index.
    int Add(const QString& s);
    void Clear();
    // Removes the string equal to s without regard to case, if held.
    void Remove(const QString& s);
    void Delete(int index);
    // Replaces the whole list, in the given order; later duplicates and excess are left out.
    void SetStrings(const QStringList& strings);

    int Count() const { return static_cast<int>(FStrings.size()); }
    const QStringList& Strings() const { return FStrings; }
    int IndexOf(const QString& s) const;

signals:
    // After every change of the list.
    void OnChange(TRecentStrings* sender);

private:
    void dropExcess();
    void Changed();

    QStringList FStrings;
    int FCapacity = DefaultCapacity;
    TRecentMode FMode = rmInsert;
};

class TMRUManager : public QObject {
    Q_OBJECT

public:
    static constexpr TRecentMode rmInsert = ::rmInsert;
    static constexpr TRecentMode rmAppend = ::rmAppend;

    explicit TMRUManager(QObject* parent = nullptr);

    TRecentStrings& Recent() { return FRecent; }
    const TRecentStrings& Recent() const { return FRecent; }

    int Capacity() const { return FRecent.Capacity(); }
    void SetCapacity(int value) { FRecent.SetCapacity(value); }
    TRecentMode Mode() const { return FRecent.Mode(); }
    void SetMode(TRecentMode value) { FRecent.SetMode(value); }

    int Add(const QString& s) { return FRecent.Add(s); }
    void Clear() { FRecent.Clear(); }
    void Remove(const QString& s) { FRecent.Remove(s); }
    void Delete(int index) { FRecent.Delete(index); }
    void SetStrings(const QStringList& strings) { FRecent.SetStrings(strings); }
    int Count() const { return FRecent.Count(); }
    const QStringList& Strings() const { return FRecent.Strings(); }
    int IndexOf(const QString& s) const { return FRecent.IndexOf(s); }

signals:
    // The list changed (added, moved, removed, cleared or replaced).
    void Change(TMRUManager* sender);

private:
    TRecentStrings FRecent;
};
