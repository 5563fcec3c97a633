/*
 * Decides which image types open with this program by comparing and writing open commands in the
 * user's file classes. The command string from OpenCommand is the mark of ownership: IsAssociated
 * and Unassociate recognise a class as this program's only when its stored command equals that
 * string exactly. Applying changed marks goes through Associate or Unassociate type by type, and
 * the result is exported to the desktop once at the end. The functions share no Registry object;
 * each one that needs the classes makes its own.
 */
#include "options/FileAssociations.h"

#include <QFile>
#include <QFileInfo>

#include <optional>

#include "platform/CommandArguments.h"
#include "platform/DesktopAssociations.h"
#include "platform/Registry.h"

const QString DdeOpenCommand = QStringLiteral("Open(\"%1\")");
const QString DdeApplication = QStringLiteral("Tessel");
const QString DdeTopic = QStringLiteral("Tessel");

namespace options {

const QString DesktopFileId = QStringLiteral("org.example.tessella.desktop");

// The table is built on the first call and then shared. Its order is the order of the marks and of
// the check list, so moving an entry changes what each index means everywhere.
const std::array<FileType, FileTypeCount>& fileTypes()
{
    static const std::array<FileType, FileTypeCount> types{{
        {"JPG, JPE, JPEG", ".jpg", {".jpe", ".jpeg"}, "jpegfile", "JPEG Image", 1},
        {"GIF", ".gif", {}, "giffile", "GIF Image", 2},
        {"BMP", ".bmp", {}, "bmpfile", "BMP Image", 3},
        {"PCX", ".pcx", {}, "pcxfile", "PCX Image", 4},
        {"TIF, TIFF", ".tif", {".tiff"}, "tifffile", "TIFF Image", 5},
        {"PNG", ".png", {}, "pngfile", "PNG Image", 6},
        {"WMF", ".wmf", {}, "wmffile", "Windows Metafile", 7},
        {"EMF", ".emf", {}, "emffile", "Enhanced Metafile", 8},
    }};
    return types;
}

namespace {

// The program's desktop entry, calling tessel-open beside the program file.
platform::DesktopApplication desktopApplication(const QString& programFile)
{
    QFile file(QStringLiteral(":/desktop/org.example.tessella.desktop.in"));
    QByteArray entry = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    // For a program file /opt/app/tessella this gives /opt/app/tessel-open. The path goes through
    // desktopExecArgument before it replaces the placeholder in the template.
    const QString opener = QFileInfo(programFile).absolutePath() + QStringLiteral("/tessel-open");
    entry.replace("@TESSEL_OPEN@", platform::desktopExecArgument(opener).toUtf8());
    return {DesktopFileId, entry};
}

}  // namespace

AssociationMarks readAssociationMarks(const QString& programFile)
{
    AssociationMarks marks{};
    // The command contains the program's full path, so types associated from another location read
    // as unmarked.
    const QString command = OpenCommand(programFile);
    for (int i = 0; i < FileTypeCount; ++i)
        marks[i] = IsAssociated(fileTypes()[i].key, command);
    return marks;
}

bool applyAssociationChanges(const AssociationMarks& remembered, const AssociationMarks& marks,
                             const QString& programFile)
{
    const QString command = OpenCommand(programFile);
    bool changed = false;
    for (int i = 0; i < FileTypeCount; ++i) {
        // Only marks the user changed are applied. A type whose mark stayed the same is not
        // written, even if another program took it over while the dialog was open.
        if (marks[i] == remembered[i])
            continue;
        changed = true;
        const FileType& type = fileTypes()[i];
        if (marks[i]) {
            Associate(type.extension, type.key, type.description, DdeTopic, DdeApplication,
                      DdeOpenCommand, command, IconReference(programFile, type.iconIndex));
            // Associate points only the main extension at the class. The others follow here, so
            // .jpe and .jpeg share "jpegfile" with .jpg.
            for (const QString& extension : type.extraExtensions)
                SetExtensionType(extension, type.key);
        } else {
            Unassociate(type.key, command);
        }
    }
    // Runs after the loop, so the export reads the classes with all changes made and happens once
    // however many types changed.
    if (changed)
        platform::exportAssociations(platform::Registry(), desktopApplication(programFile));
    return changed;
}

}  // namespace options

QString OpenCommand(const QString& programFile)
{
    return platform::commandArgument(programFile) + QStringLiteral(" \"%1\"");
}

// For /opt/app/tessella and index 3 the result is "/opt/app/tessella,3".
QString IconReference(const QString& programFile, int iconIndex)
{
    return programFile + u',' + QString::number(iconIndex);
}

namespace {

QString commandKey(const QString& typeKey)
{
    return typeKey + QStringLiteral("\\Shell\\Open\\Command");
}

}  // namespace

bool IsAssociated(const QString& typeKey, const QString& openCommand)
{
    // A missing command gives no value and counts as not associated.
    const std::optional<QString> command = platform::Registry().defaultValue(commandKey(typeKey));
    return command && *command == openCommand;
}

bool Associate(const QString& extension, const QString& typeKey, const QString& description,
               const QString& ddeTopic, const QString& ddeApplication, const QString& ddeCommand,
               const QString& openCommand, const QString& iconReference)
{
    const QString open = typeKey + QStringLiteral("\\Shell\\Open");
    // The steps run in order, parents before their subkeys. A step without a value only creates
    // its key and leaves any default value already there alone.
    const struct {
        QString key;
        std::optional<QString> value;
    } steps[] = {
        {typeKey, description},
        {typeKey + QStringLiteral("\\DefaultIcon"), iconReference},
        {typeKey + QStringLiteral("\\Shell"), std::nullopt},
        {open, std::nullopt},
        {open + QStringLiteral("\\Command"), openCommand},
        {open + QStringLiteral("\\DDEExec"), ddeCommand},
        {open + QStringLiteral("\\DDEExec\\Application"), ddeApplication},
        {open + QStringLiteral("\\DDEExec\\Topic"), ddeTopic},
    };
    platform::Registry classes;
    for (const auto& step : steps) {
        if (!classes.createKey(step.key) ||
            (step.value && !classes.setDefaultValue(step.key, *step.value)))
            return false;
    }
    // The class is saved before the extension is pointed at it, because SetExtensionType works
    // with a Registry of its own. A failed step above returns before either happens.
    return classes.save() && SetExtensionType(extension, typeKey);
}

bool SetExtensionType(const QString& extension, const QString& typeKey)
{
    platform::Registry classes;
    return classes.createKey(extension) && classes.setDefaultValue(extension, typeKey) &&
           classes.save();
}

bool Unassociate(const QString& typeKey, const QString& openCommand)
{
    platform::Registry classes;
    const QString command = commandKey(typeKey);
    if (!classes.keyExists(typeKey) || !classes.keyExists(command))
        return false;
    // A command that differs belongs to another program, so nothing is written, yet the result is
    // still true because both keys exist.
    if (classes.defaultValue(command) == openCommand) {
        const QString open = typeKey + QStringLiteral("\\Shell\\Open");
        // The value is blanked and the key stays, so a later call still finds the class but no
        // longer matches the command. The extensions keep pointing at the class.
        classes.setDefaultValue(command, QString());
        for (const QString& key :
             {typeKey + QStringLiteral("\\DefaultIcon"), open + QStringLiteral("\\DDEExec")}) {
            if (classes.keyExists(key))
                classes.setDefaultValue(key, QString());
        }
        // Unlike the two keys above, these are created when missing, so they are present and blank
        // afterwards.
        for (const QString& key : {open + QStringLiteral("\\DDEExec\\Application"),
                                   open + QStringLiteral("\\DDEExec\\Topic")}) {
            if (classes.createKey(key))
                classes.setDefaultValue(key, QString());
        }
        classes.save();
    }
    return true;
}
