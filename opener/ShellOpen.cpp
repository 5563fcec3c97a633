/*
 * Finds out how a file of a given type is to be opened and carries that out. openVerbOf goes from
 * the path's extension to a file class in the registry and from there to an OpenVerb, or to
 * nothing when no command is registered. openWith first offers the file over DDE if the verb has a
 * DDE command, and starts the program through commandArguments and startDetached when no
 * conversation came about.
 */
#include "opener/ShellOpen.h"

#include <QFileInfo>

#include <spawn.h>
#include <vector>

#include "platform/CommandArguments.h"
#include "platform/DdeClient.h"
#include "platform/DdeServer.h"
#include "platform/FileNames.h"
#include "platform/Registry.h"

extern char** environ;

namespace opener {

namespace {

const QString FilePlaceholder = QStringLiteral("%1");

QString valueOf(const platform::Registry& classes, const QString& key)
{
    return classes.defaultValue(key).value_or(QString());
}

// The extension with its "."; empty when the name has none.
QString extensionOf(const QString& path)
{
    // Just the last part of the path is searched, so a dot in a folder name does not count.
    // "a.tar.gz" gives ".gz".
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot);
}

}  // namespace

std::optional<OpenVerb> openVerbOf(const platform::Registry& classes, const QString& path)
{
    const QString extension = extensionOf(path);
    const QString type = extension.isEmpty() ? QString() : valueOf(classes, extension);
    if (type.isEmpty())
        return std::nullopt;
    const QString open = type + QStringLiteral("\\Shell\\Open");
    OpenVerb verb;
    verb.command = valueOf(classes, open + QStringLiteral("\\Command"));
    // The command is required even for a class with a DDE command, because openWith falls back on
    // it when no program answers.
    if (verb.command.isEmpty())
        return std::nullopt;
    verb.ddeCommand = valueOf(classes, open + QStringLiteral("\\DDEExec"));
    verb.ddeApplication = valueOf(classes, open + QStringLiteral("\\DDEExec\\Application"));
    verb.ddeTopic = valueOf(classes, open + QStringLiteral("\\DDEExec\\Topic"));
    // The shell's defaults: the program file's name without its extension, the topic "System".
    if (verb.ddeApplication.isEmpty()) {
        const QStringList arguments = platform::splitArguments(verb.command);
        verb.ddeApplication =
            arguments.isEmpty() ? QString() : QFileInfo(arguments.first()).completeBaseName();
    }
    if (verb.ddeTopic.isEmpty())
        verb.ddeTopic = QStringLiteral("System");
    return verb;
}

QStringList commandArguments(const QString& command, const QString& path)
{
    // Splitting comes before the path is filled in, so a path with spaces stays one argument. A
    // command without the placeholder gets the path appended at the end.
    QStringList arguments = platform::splitArguments(command);
    if (arguments.isEmpty())
        return {};
    bool placed = false;
    for (QString& argument : arguments) {
        if (argument.contains(FilePlaceholder)) {
            argument.replace(FilePlaceholder, path);
            placed = true;
        }
    }
    if (!placed)
        arguments << path;
    return arguments;
}

Opened openWith(const OpenVerb& verb, const QString& path)
{
    if (!verb.ddeCommand.isEmpty()) {
        QString text = verb.ddeCommand;
        text.replace(FilePlaceholder, path);
        const std::optional<quintptr> result = platform::ddeClientExecute(
            verb.ddeApplication, verb.ddeTopic, platform::encodeFileName(text));
        // A program that took the conversation has the file, whatever it answered.
        if (result)
            return *result == platform::DDE_FACK ? Opened::HandedOver : Opened::Failed;
    }
    return startDetached(commandArguments(verb.command, path)) ? Opened::Started : Opened::Failed;
}

bool startDetached(const QStringList& arguments)
{
    if (arguments.isEmpty())
        return false;
    std::vector<QByteArray> bytes;
    for (const QString& argument : arguments)
        bytes.push_back(platform::encodeFileName(argument));
    // These pointers lead into `bytes`, which must stay alive and unchanged until the spawn call
    // returns. The null pointer added last ends the list.
    std::vector<char*> argv;
    for (QByteArray& argument : bytes)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Its own session: the program outlives whoever asked for the file.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, argv[0], nullptr, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    // Zero means that the program was started. Its exit is not waited for, so a later failure of
    // the program is not reported.
    return error == 0;
}

}  // namespace opener
