#include "tests/files/FileManagerService.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace filestest {
namespace {

// The daemon lives from before the first test to the end of the test program.
class PrivateBus : public ::testing::Environment {
public:
    QString address;

    void SetUp() override
    {
        daemon_.setProgram(QStringLiteral("dbus-daemon"));
        daemon_.setArguments({QStringLiteral("--session"), QStringLiteral("--nofork"),
                              QStringLiteral("--print-address=1"),
                              QStringLiteral("--address=unix:dir=%1").arg(folder_.path())});
        daemon_.start();
        if (daemon_.waitForStarted() && daemon_.waitForReadyRead(10000))
            address = QString::fromLatin1(daemon_.readLine().trimmed());
        qputenv("DBUS_SESSION_BUS_ADDRESS", address.toLatin1());
    }
    void TearDown() override
    {
        daemon_.terminate();
        daemon_.waitForFinished(5000);
    }

private:
    QTemporaryDir folder_;
    QProcess daemon_;
};

auto* const bus = static_cast<PrivateBus*>(::testing::AddGlobalTestEnvironment(new PrivateBus));

}  // namespace

QString privateSessionBus() { return bus->address; }

FileManagerService::FileManagerService(bool answers)
{
    process_.setProgram(QStringLiteral(FILE_MANAGER_STAND_IN));
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Qt's own event loop: the stand-in's bus thread then wakes it without glib, whose wake-ups
    // the thread checker cannot follow.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_NO_GLIB"), QStringLiteral("1"));
    process_.setProcessEnvironment(environment);
    if (!answers)
        process_.setArguments({QStringLiteral("--never-answer")});
    process_.start();
    registered_ = process_.waitForReadyRead(10000) && process_.readLine() == "ready\n";
}

FileManagerService::~FileManagerService()
{
    process_.terminate();
    process_.waitForFinished(5000);
}

std::vector<PropertiesRequest> FileManagerService::requests()
{
    // A request is written before it is answered, so its line is there once the answer is: what
    // the output holds now is all there is.
    process_.waitForReadyRead(0);
    while (process_.canReadLine()) {
        const QString line = QString::fromUtf8(process_.readLine()).chopped(1);
        requests_.push_back(
            {line.section(u'\t', 0, 0).split(u' ', Qt::SkipEmptyParts), line.section(u'\t', 1)});
    }
    return requests_;
}

}  // namespace filestest
