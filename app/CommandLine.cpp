/*
 * Tests for command-line switches by exact, case-sensitive comparison, so "/FS" does not match
 * "/fs".
 */
#include "app/CommandLine.h"

#include <QCoreApplication>

bool IsCmdSwitch(const QString& text, const QStringList& parameters)
{
    return parameters.contains(text, Qt::CaseSensitive);
}

QStringList app::commandLineParameters() { return QCoreApplication::arguments().mid(1); }

bool IsCmdSwitch(const QString& text) { return IsCmdSwitch(text, app::commandLineParameters()); }
