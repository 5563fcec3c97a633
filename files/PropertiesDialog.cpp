/*
 * Collects what the file system and the picture loader say about a file, then lays it out in a
 * window. readFileFacts fills a FileFacts from one statx call, the type lookup, the user and group
 * databases and, for a regular file, a load of the picture; the dialog's constructor only turns
 * that struct into labels and reads no file itself. An empty string stands for a missing fact on
 * the whole path: the helpers leave or return one, and the constructor then drops the row.
 */
#include "files/PropertiesDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "document/Document.h"
#include "platform/FileNames.h"
#include "platform/ShellFileInfo.h"

namespace files {
namespace {

// Nanoseconds are cut to whole milliseconds: 12 s and 345678901 ns give 12345 ms. The result is in
// local time.
QDateTime timeOf(const struct statx_timestamp& stamp)
{
    return QDateTime::fromMSecsSinceEpoch(stamp.tv_sec * 1000 + stamp.tv_nsec / 1000000);
}

// The name the user or group database gives the id, or the number when it has none.
template <typename Entry, typename Id>
QString nameOf(Id id, int (*lookup)(Id, Entry*, char*, std::size_t, Entry**), char* Entry::*name)
{
    // The lookup stores the strings in this buffer and entry only points into it, so the name is
    // copied into a QString before the buffer goes. An entry too big for the buffer makes the
    // lookup fail, and the number is shown instead.
    std::vector<char> buffer(16384);
    Entry entry{};
    Entry* found = nullptr;
    if (lookup(id, &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        return QString::fromLocal8Bit(found->*name);
    return QString::number(id);
}

// The picture's size and colours as the viewer would show them; left empty for a file the
// program does not read as a picture.
void readPictureFacts(const QString& fileName, FileFacts& facts)
{
    document::Document document;
    QString errorText;
    // A failed load is no error here, so errorText is dropped; the facts stay empty and the window
    // has no picture rows.
    if (LoadImageFile(document, fileName, document::LoadOptions{}, errorText) !=
        document::LoadOutcome::Loaded)
        return;
    const TImageFileInfo& info = document.fileInfo();
    // Leaves before the first assignment, so a picture without file information sets none of the
    // three facts.
    if (info.IsEmpty())
        return;
    facts.pictureSize =
        QStringLiteral("%1x%2").arg(document.picture().Width()).arg(document.picture().Height());
    facts.colors = ColorCountText(info.ColorCount());
    facts.formatName = info.FormatName;
}

QLabel* valueLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Without this the label would guess the format, and a file name holding markup such as <b>
    // would be shown as rich text.
    label->setTextFormat(Qt::PlainText);
    return label;
}

QFrame* separator(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

QString dateText(const QDateTime& time)
{
    // An invalid time becomes an empty text, which makes the dialog leave the row out.
    return time.isValid() ? QLocale().toString(time, QLocale::LongFormat) : QString();
}

}  // namespace

std::optional<FileFacts> readFileFacts(const QString& fileName)
{
    struct statx status {};
    const QByteArray path = platform::encodeFileName(fileName);
    // Flags of 0 follow a symbolic link, so size, dates and owner are those of its target, while
    // name and folder come from the path as given.
    if (statx(AT_FDCWD, path.constData(), 0, STATX_BASIC_STATS | STATX_BTIME, &status) != 0)
        return std::nullopt;
    FileFacts facts;
    // "/home/a.png" has its last slash at 5 and splits into "/home" and "a.png". For "/a.png" the
    // slash is at 0 and the part before it would be empty, so the folder is written as "/".
    const qsizetype slash = fileName.lastIndexOf(u'/');
    facts.name = platform::displayFileName(fileName.mid(slash + 1));
    facts.folder =
        platform::displayFileName(slash > 0 ? fileName.left(slash) : QStringLiteral("/"));
    const platform::FileTypeInfo type = platform::fileTypeInfo(fileName);
    facts.typeName = type.typeName;
    facts.icon = platform::systemImageList().icon(type.iconIndex);
    facts.size = static_cast<qint64>(status.stx_size);
    facts.modified = timeOf(status.stx_mtime);
    facts.accessed = timeOf(status.stx_atime);
    facts.changed = timeOf(status.stx_ctime);
    // The mask tells whether the birth time was really filled in. Without the test a file system
    // that keeps none would show a date in 1970.
    if (status.stx_mask & STATX_BTIME)
        facts.created = timeOf(status.stx_btime);
    facts.owner = nameOf<passwd, uid_t>(status.stx_uid, getpwuid_r, &passwd::pw_name);
    facts.group = nameOf<group, gid_t>(status.stx_gid, getgrgid_r, &group::gr_name);
    // Drops the file type bits; the test below needs them and so reads the full mode again.
    facts.permissions = status.stx_mode & 07777;
    // Only a regular file is opened as a picture: opening a named pipe, for one, could wait for a
    // writer.
    if (S_ISREG(status.stx_mode))
        readPictureFacts(fileName, facts);
    return facts;
}

QString permissionText(unsigned permissions)
{
    QString text(9, u'-');
    const char letters[] = "rwx";
    for (int bit = 0; bit < 9; ++bit) {
        // Bits run from the owner's read (0400) down to the others' execute (0001), and bit % 3
        // picks the letter. 0750 gives "rwxr-x---".
        if (permissions & (0400u >> bit))
            text[bit] = QLatin1Char(letters[bit % 3]);
    }
    // The set-id and sticky bits take the place of the execute letter: lower case over an
    // execute bit, capital without one.
    const struct {
        unsigned bit;
        int place;
        char letter;
    } specials[] = {{04000, 2, 's'}, {02000, 5, 's'}, {01000, 8, 't'}};
    // Runs after the plain letters, since it looks at the execute place they filled: 04755 becomes
    // "rwsr-xr-x", 04644 becomes "rwSr--r--".
    for (const auto& special : specials) {
        if (permissions & special.bit) {
            const bool executable = text[special.place] == u'x';
            text[special.place] =
                QLatin1Char(executable ? special.letter : char(special.letter - 'a' + 'A'));
        }
    }
    return text;
}

PropertiesDialog::PropertiesDialog(const FileFacts& facts, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("PropertiesDialog"));
    setWindowTitle(QStringLiteral("%1 Properties").arg(facts.name));

    auto* heading = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setPixmap(facts.icon.pixmap(32, 32));
    auto* name = valueLabel(facts.name, this);
    name->setObjectName(QStringLiteral("NameValue"));
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    heading->addWidget(icon);
    heading->addWidget(name, 1);

    auto* rows = new QFormLayout;
    // Skips a fact that is empty, caption included, so callers need not test for it.
    const auto addRow = [&](const QString& caption, const QString& text) {
        if (text.isEmpty())
            return;
        rows->addRow(caption, valueLabel(text, this));
    };
    const QLocale locale;
    addRow(QStringLiteral("Type:"), facts.typeName);
    addRow(QStringLiteral("Folder:"), facts.folder);
    // Rounded and exact size together: in an English locale 1536 bytes read "1.50 KiB (1,536
    // bytes)".
    addRow(QStringLiteral("Size:"),
           QStringLiteral("%1 (%2 bytes)")
               .arg(locale.formattedDataSize(facts.size), locale.toString(facts.size)));
    rows->addRow(separator(this));
    addRow(QStringLiteral("Created:"), dateText(facts.created));
    addRow(QStringLiteral("Modified:"), dateText(facts.modified));
    addRow(QStringLiteral("Accessed:"), dateText(facts.accessed));
    addRow(QStringLiteral("Changed:"), dateText(facts.changed));
    rows->addRow(separator(this));
    addRow(QStringLiteral("Owner:"), facts.owner);
    addRow(QStringLiteral("Group:"), facts.group);
    // Letters, then four octal digits padded with zeros: 0644 reads "rw-r--r-- (0644)".
    addRow(QStringLiteral("Permissions:"), QStringLiteral("%1 (%2)")
                                               .arg(permissionText(facts.permissions))
                                               .arg(facts.permissions, 4, 8, QLatin1Char('0')));
    // The size speaks for the whole group, as readPictureFacts sets it together with the other
    // two; without it the separator is left out too.
    if (!facts.pictureSize.isEmpty()) {
        rows->addRow(separator(this));
        addRow(QStringLiteral("Picture:"), facts.pictureSize);
        addRow(QStringLiteral("Colors:"), facts.colors);
        addRow(QStringLiteral("Format:"), facts.formatName);
    }

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // The Close button has the reject role, so it is rejected, not accepted, that must close the
    // window.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* column = new QVBoxLayout(this);
    column->addLayout(heading);
    column->addWidget(separator(this));
    column->addLayout(rows);
    column->addWidget(buttons);
    // Keeps the window at the size its content asks for; the user cannot resize it.
    column->setSizeConstraint(QLayout::SetFixedSize);
}

}  // namespace files
