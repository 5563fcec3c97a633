#include "app/CommandLine.h"

#include <QCoreApplication>

bool IsCmdSwitch(const QString& text, const QStringList& parameters)
{
    return parameters.contains(text, Qt::CaseSensitive);
}

QStringList CommandLineParameters() { return QCoreApplication::arguments().mid(1); }

bool IsCmdSwitch(const QString& text) { return IsCmdSwitch(text, CommandLineParameters()); }
