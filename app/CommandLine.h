#pragma once
// The command-line switch test.

#include <QString>
#include <QStringList>

// True when one of the parameters (the first included) equals text exactly, letter case counting;
// false when there are none.
bool IsCmdSwitch(const QString& text, const QStringList& parameters);
// The same over the parameters this process was started with.
bool IsCmdSwitch(const QString& text);

namespace app {

// The parameters this process was started with, without the program's name.
QStringList commandLineParameters();

}  // namespace app
