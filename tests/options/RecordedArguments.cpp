/*
 * Points TESSELLA_RECORD_TO at a file of its own for as long as the object lives, so a program
 * started meanwhile records its arguments there, and reads them back once that file exists.
 */
#include "tests/options/RecordedArguments.h"

#include <QFile>
#include <QTest>

namespace optionstest {

RecordedArguments::RecordedArguments()
    : record_(dir_.filePath(QStringLiteral("arguments"))),
      saved_(qgetenv("TESSELLA_RECORD_TO")),
      hadSaved_(qEnvironmentVariableIsSet("TESSELLA_RECORD_TO"))
{
    qputenv("TESSELLA_RECORD_TO", QFile::encodeName(record_));
}

RecordedArguments::~RecordedArguments()
{
    // An empty earlier value and an unset variable are told apart.
    if (hadSaved_)
        qputenv("TESSELLA_RECORD_TO", saved_);
    else
        qunsetenv("TESSELLA_RECORD_TO");
}

QString RecordedArguments::program() { return QStringLiteral(TESSELLA_RECORD_ARGUMENTS); }

bool RecordedArguments::arrivedWithin(int milliseconds) const
{
    return QTest::qWaitFor([this] { return QFile::exists(record_); }, milliseconds);
}

QList<QByteArray> RecordedArguments::wait() const
{
    // A program started without arguments also gives an empty list, just like this timeout.
    if (!arrivedWithin(10000))
        return {};
    QFile file(record_);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> arguments = file.readAll().split('\0');
    // Every argument ends with a NUL, so the split leaves an empty part after the last.
    arguments.removeLast();
    return arguments;
}

}  // namespace optionstest
