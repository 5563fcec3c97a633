// A file manager as small as the properties tests need, in a process of its own on the session
// bus it is given: it owns org.freedesktop.FileManager1, writes each ShowItemProperties request to
// its output as one line (the URIs, a tab, the startup id) and answers it; started with
// --never-answer it plays a hung file manager and keeps every request waiting.

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QObject>
#include <QStringList>

#include <cstdio>
#include <vector>

namespace {

class FileManager : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    explicit FileManager(bool answers) : answers_(answers) {}

public slots:
    void ShowItemProperties(const QStringList& uris, const QString& startupId)
    {
        std::printf("%s\t%s\n", qPrintable(uris.join(u' ')), qPrintable(startupId));
        std::fflush(stdout);
        if (!answers_) {
            setDelayedReply(true);
            waiting_.push_back(message());
        }
    }

private:
    const bool answers_;
    std::vector<QDBusMessage> waiting_;
};

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    FileManager fileManager(!app.arguments().contains(QStringLiteral("--never-answer")));
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &fileManager,
                            QDBusConnection::ExportAllSlots) ||
        !bus.registerService(QStringLiteral("org.freedesktop.FileManager1")))
        return 1;
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}

#include "FileManagerStandIn.moc"
