#pragma once
// The file-type associations: the eight image file types the user can have the desktop open with
// this program, kept in the user's file classes (platform/Registry.h) as the system's class root
// kept them, and exported to the desktop whenever they change.
//
// The options dialog's Associations page reads the marks when it opens (readAssociationMarks)
// and, after OK, applies the ones that changed (applyAssociationChanges); when that reports a
// change, the main window refreshes its list (RefreshDir).

#include <QString>
#include <QStringList>

#include <array>

namespace options {

struct FileType {
    QString line;  // of the check list
    QString extension;
    QStringList extraExtensions;
    QString key;  // of the class
    QString description;
    int iconIndex;
};

constexpr int FileTypeCount = 8;

// In check-list order.
const std::array<FileType, FileTypeCount>& fileTypes();

// One mark per file type, in check-list order.
using AssociationMarks = std::array<bool, FileTypeCount>;

// The marks as the file classes say now, for the program file.
AssociationMarks readAssociationMarks(const QString& programFile);
// Associates the newly marked types with the program file and unassociates the newly unmarked,
// in check-list order; then, when at least one changed, exports the associations to the desktop.
// True when at least one mark changed.
bool applyAssociationChanges(const AssociationMarks& remembered, const AssociationMarks& marks,
                             const QString& programFile);

// The desktop file id of the program's desktop entry.
extern const QString DesktopFileId;

}  // namespace options

// The fixed strings of a DDE open: the command (the file stands for %1), service and topic.
extern const QString DdeOpenCommand;
extern const QString DdeApplication;
extern const QString DdeTopic;

// The open command of a program file: the path (in double quotes when it holds a blank or a
// double quote), a blank, and "%1" in double quotes.
QString OpenCommand(const QString& programFile);
// A type's icon: the path, "," and the icon index.
QString IconReference(const QString& programFile, int iconIndex);

// Whether the type's open command is exactly openCommand.
bool IsAssociated(const QString& typeKey, const QString& openCommand);
// Writes the type's class (description, icon, open command, DDE command, service and topic) and
// points the extension at it; true when every key was written.
bool Associate(const QString& extension, const QString& typeKey, const QString& description,
               const QString& ddeTopic, const QString& ddeApplication, const QString& ddeCommand,
               const QString& openCommand, const QString& iconReference);
// Points the extension at the type; true when written.
bool SetExtensionType(const QString& extension, const QString& typeKey);
// Blanks the type's command, icon and DDE values when its open command is openCommand (another
// program's association is left alone); true when the type and its command key exist.
bool Unassociate(const QString& typeKey, const QString& openCommand);
