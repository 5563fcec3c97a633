#pragma once
// The rows of the settings table: every key the main window reads at start and writes at exit,
// with its type, default, the values a hand-edited file may hold, and the field or setter it goes
// to. The table itself (TMainForm::SettingsTable) lists its rows in the order they are read; the
// order they are written in is a column of its own, since the two differ.

#include <QString>
#include <QVariant>

#include <climits>
#include <functional>

class TIniFile;
class TMainForm;

namespace app {

enum class SettingType {
    Boolean,  // written "0" or "1"; any non-zero number reads as true
    Integer,  // written in decimal; read also as hexadecimal after "$" or "0x"
    Byte,     // an integer kept in one byte: only its low eight bits are read
    Colour,   // an integer holding a colour; negative values name system colours
    Text,
    Section,  // a whole section, read and written by its owner
};

// The values the program itself can produce; a value read outside them gives the default.
struct SettingRange {
    int Low = INT_MIN;
    int High = INT_MAX;
};
inline constexpr SettingRange AnyValue{};

// Where a row's value goes. A key row has Apply (at start) and Current (at exit); a section row
// has Load and Save, which read and write the whole section.
struct SettingAccess {
    std::function<void(TMainForm&, const QVariant&)> Apply = {};
    std::function<QVariant(const TMainForm&)> Current = {};
    std::function<void(TMainForm&, const TIniFile&)> Load = {};
    std::function<void(const TMainForm&, TIniFile&)> Save = {};
};

struct SettingKey {
    QString Section;
    QString Key;  // empty in a section row
    SettingType Type;
    QVariant Default;
    SettingRange Range;
    int WriteStep;  // place in the order of writing, from 1; 0 for a key that is never written
    SettingAccess Access;
};

}  // namespace app
