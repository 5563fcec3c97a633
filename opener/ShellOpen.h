#pragma once
// What the desktop's shell did with the user's file classes when a file was opened: find the
// class of the file's extension and its open verb; when the verb takes files over DDE, ask the
// running program for the conversation and have it execute the verb's command; otherwise, or when
// no program accepts, start the verb's command with the file.

#include <QString>
#include <QStringList>

#include <optional>

namespace platform {
class Registry;
}

namespace opener {

// The open verb of a class.
struct OpenVerb {
    // The program and its arguments; "%1" in an argument stands for the file.
    QString command;
    // The DDE command ("%1" stands for the file), empty when the verb takes no DDE; the service
    // and topic it is sent to.
    QString ddeCommand;
    QString ddeApplication;
    QString ddeTopic;
};

// The open verb of the class of path's extension; nothing when the extension has no class or its
// class has no open command.
std::optional<OpenVerb> openVerbOf(const platform::Registry& classes, const QString& path);

// The argument vector that opens path with the command: "%1" in each argument replaced by path,
// or path added at the end when no argument holds "%1". Empty when the command names no program.
QStringList commandArguments(const QString& command, const QString& path);

enum class Opened { HandedOver, Started, Failed };

// Opens path with the verb: over DDE when the verb has a conversation and a program accepts it,
// else by starting the command.
Opened openWith(const OpenVerb& verb, const QString& path);

// Starts the program of arguments[0] with the rest as its arguments, in a session of its own, with
// no shell between. False when it could not be started.
bool startDetached(const QStringList& arguments);

}  // namespace opener
