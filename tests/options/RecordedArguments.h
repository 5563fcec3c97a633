#pragma once
// The arguments a started program received, as the recording program (RecordArguments.cpp)
// wrote them: while a RecordedArguments lives, programs started by the test record into a
// file of its own.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTemporaryDir>

namespace optionstest {

class RecordedArguments {
public:
    RecordedArguments();
    ~RecordedArguments();
    RecordedArguments(const RecordedArguments&) = delete;
    RecordedArguments& operator=(const RecordedArguments&) = delete;

    // The recording program, built beside the tests.
    static QString program();
    // The arguments of the one run, as bytes; empty when no program ran within a few seconds.
    QList<QByteArray> wait() const;
    // Whether a program recorded anything within a short wait.
    bool arrivedWithin(int milliseconds) const;

private:
    QTemporaryDir dir_;
    QString record_;
    QByteArray saved_;
    bool hadSaved_;
};

}  // namespace optionstest
