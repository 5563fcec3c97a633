/*
 * Keeps a tree of backslash-separated keys, each with an optional default value, in memory and in
 * one text file. The constructor loads the file through parse; createKey and setDefaultValue then
 * change memory only and set changed_, and save writes everything back through serialize. Keys are
 * looked up by case-folded path, while the first spelling is kept for output. Creation numbers
 * give the order of listing and writing, so parents come before their children.
 */
#include "platform/Registry.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <vector>

#include "platform/AtomicFile.h"
#include "platform/FileNames.h"
#include "platform/UserFolders.h"

namespace platform {

namespace {

// The file is a few kilobytes; anything this large is not ours and is never overwritten.
constexpr qint64 MaxFileSize = 4 * 1024 * 1024;

// Starts with ";" and ends with a line break, so parse skips it when the file is read back.
const QByteArray Heading =
    "; The file classes of this user, kept by Tessella: each key in brackets, "
    "its default value after @=.\n";

// Line breaks must be escaped because parse splits the file at each one before it looks at quotes.
QByteArray quoted(const QString& value)
{
    QByteArray text = "\"";
    for (const char c : encodeFileName(value)) {
        switch (c) {
        case '\\':
            text += "\\\\";
            break;
        case '"':
            text += "\\\"";
            break;
        case '\n':
            text += "\\n";
            break;
        case '\r':
            text += "\\r";
            break;
        default:
            text += c;
        }
    }
    return text + '"';
}

// Strict inverse of quoted: a bare inner quote, an unknown escape or a missing enclosing quote
// gives nullopt.
std::optional<QString> unquoted(const QByteArray& text)
{
    if (text.size() < 2 || !text.startsWith('"') || !text.endsWith('"'))
        return std::nullopt;
    QByteArray bytes;
    for (qsizetype i = 1; i < text.size() - 1; ++i) {
        char c = text[i];
        if (c == '"')
            return std::nullopt;
        if (c == '\\') {
            // A backslash just before the last quote has escaped it, so the text "a\" has no
            // closing quote and is refused.
            if (++i >= text.size() - 1)
                return std::nullopt;
            switch (text[i]) {
            case '\\':
            case '"':
                c = text[i];
                break;
            case 'n':
                c = '\n';
                break;
            case 'r':
                c = '\r';
                break;
            default:
                return std::nullopt;
            }
        }
        bytes += c;
    }
    return decodeFileName(bytes);
}

// Refuses empty path parts, so "", "A\\\\B" with a doubled separator and a trailing backslash all
// fail.
bool validName(const QString& key)
{
    if (key.contains(u'\n') || key.contains(u'\r'))
        return false;
    const QStringList names = key.split(u'\\');
    return std::none_of(names.begin(), names.end(), [](const QString& n) { return n.isEmpty(); });
}

}  // namespace

QString Registry::userFileName()
{
    const QString config = userConfigFolder();
    return config.isEmpty() ? QString() : config + QStringLiteral("/Tessella/FileClasses");
}

Registry::Registry(const QString& fileName) : fileName_(fileName)
{
    if (fileName_.isEmpty())
        return;
    const std::optional<QByteArray> data = readSmallFile(fileName_, MaxFileSize);
    // Keys read before the bad line are dropped too, and the return comes before writable_ is set
    // from the file check.
    if (!data || !parse(*data)) {
        keys_.clear();
        return;
    }
    const QString folder = QFileInfo(fileName_).absolutePath();
    writable_ = QDir().mkpath(folder) && canReplaceFile(fileName_);
}

QString Registry::folded(const QString& key) { return key.toCaseFolded(); }

bool Registry::keyExists(const QString& key) const { return keys_.count(folded(key)) > 0; }

void Registry::addKey(const QString& key, std::optional<QString> value)
{
    // The keys above it first: a key never exists without them.
    const QStringList names = key.split(u'\\');
    for (qsizetype depth = 1; depth <= names.size(); ++depth) {
        const QString path = names.mid(0, depth).join(u'\\');
        // Indexing creates a blank entry for a new path; the empty name is what marks it as new,
        // so existing keys keep their spelling and number.
        Key& entry = keys_[folded(path)];
        if (entry.name.isEmpty()) {
            entry.name = path;
            entry.made = ++made_;
        }
    }
    // Without a value an existing one stays, so a repeated header in the file does not clear it.
    if (value)
        keys_[folded(key)].value = std::move(value);
}

bool Registry::createKey(const QString& key)
{
    if (keyExists(key))
        return true;
    if (!writable_ || !validName(key))
        return false;
    addKey(key, std::nullopt);
    changed_ = true;
    return true;
}

// A missing key gives nullopt, a key without a value an empty string.
std::optional<QString> Registry::defaultValue(const QString& key) const
{
    const auto found = keys_.find(folded(key));
    if (found == keys_.end())
        return std::nullopt;
    return found->second.value.value_or(QString());
}

bool Registry::setDefaultValue(const QString& key, const QString& value)
{
    const auto found = keys_.find(folded(key));
    if (found == keys_.end() || !writable_)
        return false;
    // An unset value differs from an empty one, so setting "" on a new key is a change and gets
    // saved.
    if (found->second.value != value) {
        found->second.value = value;
        changed_ = true;
    }
    return true;
}

QStringList Registry::subkeys(const QString& key) const
{
    std::vector<const Key*> below;
    const QString prefix = key.isEmpty() ? QString() : folded(key) + u'\\';
    for (const auto& [path, entry] : keys_) {
        // Direct children only: for "a", the path "a\b" matches, but "a\b\c" still has a separator
        // after the prefix. An empty key lists the top level.
        if (path.startsWith(prefix) && !path.mid(prefix.size()).contains(u'\\'))
            below.push_back(&entry);
    }
    std::sort(below.begin(), below.end(),
              [](const Key* a, const Key* b) { return a->made < b->made; });
    QStringList names;
    for (const Key* entry : below)
        names << entry->name.section(u'\\', -1);
    return names;
}

bool Registry::save()
{
    // With nothing changed this succeeds even when the file cannot be written; after a failed
    // write changed_ stays set, so a later call tries again.
    if (!changed_)
        return true;
    if (!writable_ || !replaceFileContents(fileName_, serialize()))
        return false;
    changed_ = false;
    return true;
}

bool Registry::parse(const QByteArray& data)
{
    QString current;
    for (const QByteArray& line : data.split('\n')) {
        if (line.isEmpty() || line.startsWith(';'))
            continue;
        if (line.startsWith('[') && line.endsWith(']')) {
            current = decodeFileName(line.mid(1, line.size() - 2));
            if (!validName(current))
                return false;
            addKey(current, std::nullopt);
        } else if (line.startsWith("@=") && !current.isEmpty()) {
            const std::optional<QString> value = unquoted(line.mid(2));
            if (!value)
                return false;
            addKey(current, *value);
        } else {
            // One unknown line rejects the whole file, since serialize could not write it back.
            return false;
        }
    }
    return true;
}

QByteArray Registry::serialize() const
{
    std::vector<const Key*> ordered;
    for (const auto& [path, entry] : keys_)
        ordered.push_back(&entry);
    // The map is sorted by folded path; sorting by number keeps the file order stable across
    // loads, as parse numbers keys in the order it meets them.
    std::sort(ordered.begin(), ordered.end(),
              [](const Key* a, const Key* b) { return a->made < b->made; });
    QByteArray data = Heading;
    for (const Key* key : ordered) {
        data += '[' + encodeFileName(key->name) + "]\n";
        if (key->value)
            data += "@=" + quoted(*key->value) + '\n';
    }
    return data;
}

}  // namespace platform
