#pragma once
// A private session bus for the properties tests, and on it a file manager as small as they
// need (FileManagerStandIn, a process of its own): it records every ShowItemProperties request
// and answers it, or never answers when it plays a hung one.

#include <QProcess>
#include <QStringList>

#include <vector>

namespace filestest {

// The address of the test program's own dbus-daemon, which is its session bus: started before
// the first test, ended after the last.
QString privateSessionBus();

struct PropertiesRequest {
    QStringList uris;
    QString startupId;
};

class FileManagerService {
public:
    explicit FileManagerService(bool answers = true);
    ~FileManagerService();
    FileManagerService(const FileManagerService&) = delete;
    FileManagerService& operator=(const FileManagerService&) = delete;

    // Whether the service owns its name on the bus.
    bool registered() const { return registered_; }
    // The requests it has received so far.
    std::vector<PropertiesRequest> requests();

private:
    QProcess process_;
    std::vector<PropertiesRequest> requests_;
    bool registered_ = false;
};

}  // namespace filestest
