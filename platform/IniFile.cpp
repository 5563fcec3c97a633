/*
 * Holds an INI file in memory as lines that keep their raw bytes beside the decoded text, so
 * comments, unknown lines and their order survive a rewrite. The constructor loads and parses the
 * file; the Read methods then look up the first matching section and key, ignoring letter case.
 * The Write methods and EraseSection change content_ alone, and nothing reaches the disk until
 * UpdateFile serializes it and compares the bytes with onDisk_. A file that exists but could not
 * be loaded clears writable_, which makes UpdateFile throw instead of replacing content that was
 * never read.
 */
#include "platform/IniFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringDecoder>

#include <algorithm>

#include "platform/AtomicFile.h"

namespace {

// Each line is decoded on its own, so one line in the old encoding does not change how the UTF-8
// lines around it are read. A byte 0xE4 followed by a plain letter is not valid UTF-8, for
// example, and sends just that line to the fallback.
QString decodeLine(const QByteArray& raw)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(raw);
    if (!utf8.hasError())
        return text;
    QStringDecoder ansi("windows-1252");
    return ansi.isValid() ? QString(ansi(raw)) : QString::fromLatin1(raw);
}

// The name of a "[name]" line; a missing "]" ends the name at the line's end.
std::optional<QString> sectionHeaderName(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (!trimmed.startsWith(u'['))
        return std::nullopt;
    // Text after the bracket is ignored: in "[Main] x" the bracket is at 5, so mid(1, 4) gives
    // "Main". Without a bracket the length -1 takes the rest.
    const qsizetype close = trimmed.indexOf(u']');
    return trimmed.mid(1, close < 0 ? -1 : close - 1).trimmed();
}

bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

bool isBlank(const QString& text) { return text.trimmed().isEmpty(); }

// A line break inside a name or value would be read back as the start of another line, perhaps a
// key or section of its own, so each one becomes a blank.
QString oneLine(QString text)
{
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    return text;
}

// The size test keeps a single quote character from counting as both the opening and the closing
// one.
bool isQuoted(const QString& value)
{
    return value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
           value.back() == value.front();
}

// Values are written bare, except where reading would change them: blanks at either end (a
// folder name may end in one here) or a pair of enclosing quotes of their own.
QString asWritten(const QString& value)
{
    // A value that is already quoted gets a second pair, since valueOf strips exactly one: "x" is
    // written as ""x"" and reads back as "x" with its quotes.
    const bool needsQuotes = value != value.trimmed() || isQuoted(value);
    return needsQuotes ? u'"' + value + u'"' : value;
}

QString cutToMaxLength(QString value)
{
    if (value.size() <= TIniFile::MaxValueLength)
        return value;
    qsizetype length = TIniFile::MaxValueLength;
    // The limit counts UTF-16 units. If the cut would fall between the halves of a surrogate pair,
    // the value ends one unit earlier.
    if (value.at(length - 1).isHighSurrogate())
        --length;
    value.truncate(length);
    return value;
}

// The whole file, or nothing when it fails or holds more than limit bytes (it may grow while read).
std::optional<QByteArray> readAtMost(QFile& file, qint64 limit)
{
    constexpr qint64 ChunkSize = 64 * 1024;
    QByteArray data;
    data.reserve(std::min(file.size(), limit));
    for (QByteArray chunk = file.read(ChunkSize); !chunk.isEmpty(); chunk = file.read(ChunkSize)) {
        data += chunk;
        // Tested after each chunk, so a file that keeps growing is given up at most one chunk past
        // the limit.
        if (data.size() > limit)
            return std::nullopt;
    }
    // An empty chunk ends the loop both at the end of the file and on a read error; only the error
    // state tells them apart.
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return data;
}

// Accepts ASCII digits alone; anything else, digits of other scripts included, answers -1 and
// makes the whole number invalid.
int digitValue(QChar c, int base)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (base == 16 && u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (base == 16 && u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

}  // namespace

EIniFileError::EIniFileError(const QString& fileName)
    : std::runtime_error(QStringLiteral("Unable to write to %1").arg(fileName).toStdString()),
      FMessage(QStringLiteral("Unable to write to %1").arg(fileName))
{}

// Reads an optional sign, an optional hexadecimal prefix ("$" or "0x") and then digits up to the
// very end; a stray character, a missing digit or a value out of range gives nothing. "-$10" is
// -16, while "0x" alone fails because it is too short for a prefix and x is no decimal digit.
std::optional<int> parseProfileInteger(QStringView text)
{
    bool negative = false;
    if (text.startsWith(u'-') || text.startsWith(u'+')) {
        negative = text.startsWith(u'-');
        text = text.mid(1);
    }
    int base = 10;
    if (text.startsWith(u'$')) {
        base = 16;
        text = text.mid(1);
    } else if (text.size() > 2 && (text.startsWith(u"0x") || text.startsWith(u"0X"))) {
        base = 16;
        text = text.mid(2);
    }
    if (text.isEmpty())
        return std::nullopt;
    // Hexadecimal may fill all 32 bits, so $FFFFFFFF is accepted and becomes -1. Decimal keeps to
    // the range of int, whose negative side reaches one further.
    const quint64 limit = base == 16 ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
    quint64 value = 0;
    for (const QChar c : text) {
        const int digit = digitValue(c, base);
        if (digit < 0)
            return std::nullopt;
        value = value * static_cast<quint64>(base) + static_cast<quint64>(digit);
        // Checking after every digit keeps value small enough that the next multiplication cannot
        // overflow 64 bits, however long the text is.
        if (value > limit)
            return std::nullopt;
    }
    // Negating as unsigned also covers -2147483648, whose magnitude does not fit in an int.
    quint32 bits = static_cast<quint32>(value);
    if (negative)
        bits = 0u - bits;
    return static_cast<int>(bits);
}

TIniFile::TIniFile(const QString& fileName) : FFileName(fileName)
{
    const QFileInfo info(fileName);
    // A missing file is not a failure: the content stays empty and writable_ is left alone.
    if (!info.exists())
        return;
    QFile file(fileName);
    // Only a regular file is opened: a FIFO or device would block or never end.
    if (!info.isFile() || info.size() > MaxFileSize || !file.open(QIODevice::ReadOnly)) {
        writable_ = false;
        return;
    }
    const std::optional<QByteArray> data = readAtMost(file, MaxFileSize);
    if (!data) {
        writable_ = false;
        return;
    }
    content_ = parse(*data);
    // The bytes as read are the measure by which UpdateFile later decides whether anything
    // changed.
    onDisk_ = *data;
}

TIniFile::Line TIniFile::makeLine(const QByteArray& raw)
{
    Line line;
    line.Raw = raw;
    line.Text = decodeLine(raw);
    // A comment line leaves here without a key, so "; size=3" is never found as one.
    if (line.Text.trimmed().startsWith(u';'))
        return line;
    // The first equals sign divides the line: "a=b=c" has the key "a" and the value "b=c".
    const qsizetype equals = line.Text.indexOf(u'=');
    if (equals < 0)
        return line;
    line.Key = line.Text.left(equals).trimmed();
    // Equals marks a line as a key for the lookups, so a line such as "=x", with nothing before
    // the sign, is kept but not found.
    if (!line.Key.isEmpty())
        line.Equals = equals;
    return line;
}

TIniFile::Content TIniFile::parse(const QByteArray& data)
{
    Content content;
    QList<QByteArray> rawLines = data.split('\n');
    // A closing line end makes split add an empty last piece that is no line; empty data likewise
    // leaves no lines.
    if (!rawLines.isEmpty() && rawLines.last().isEmpty())
        rawLines.removeLast();
    if (!rawLines.isEmpty() && rawLines.first().endsWith('\r'))
        content.LineEnd = "\r\n";
    for (QByteArray& raw : rawLines) {
        if (raw.endsWith('\r'))
            raw.chop(1);
        Line line = makeLine(raw);
        // The header test comes before any use of the key, so "[a=b]" opens a section although it
        // holds an equals sign.
        if (const auto name = sectionHeaderName(line.Text)) {
            content.Sections.push_back(Section{std::move(line), *name, {}});
            continue;
        }
        // Lines ahead of the first header go to the preamble, which is written back but not
        // searched for keys.
        auto& lines = content.Sections.empty() ? content.Preamble : content.Sections.back().Lines;
        lines.push_back(std::move(line));
    }
    return content;
}

// Every line gets the one line end that parse took from the first line, so mixed ends become
// uniform and a last line without an end gains one.
QByteArray TIniFile::serialize(const Content& content)
{
    QByteArray data;
    const auto append = [&](const Line& line) {
        data += line.Raw;
        data += content.LineEnd;
    };
    for (const Line& line : content.Preamble)
        append(line);
    for (const Section& section : content.Sections) {
        append(section.Header);
        for (const Line& line : section.Lines)
            append(line);
    }
    return data;
}

qsizetype TIniFile::sectionIndex(const std::vector<Section>& sections, const QString& section)
{
    for (std::size_t i = 0; i < sections.size(); ++i) {
        if (sameName(sections[i].Name, section))
            return static_cast<qsizetype>(i);
    }
    return -1;
}

// The first match wins; a later duplicate key stays in the file but is not read by name.
qsizetype TIniFile::keyIndex(const std::vector<Line>& lines, const QString& ident)
{
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].Equals >= 0 && sameName(lines[i].Key, ident))
            return static_cast<qsizetype>(i);
    }
    return -1;
}

const TIniFile::Section* TIniFile::findSection(const QString& section) const
{
    const qsizetype index = sectionIndex(content_.Sections, section);
    return index < 0 ? nullptr : &content_.Sections[static_cast<std::size_t>(index)];
}

// The pointer leads into content_, so it must not be held across a write or an erase.
const TIniFile::Line* TIniFile::findKey(const QString& section, const QString& ident) const
{
    const Section* s = findSection(section);
    const qsizetype index = s ? keyIndex(s->Lines, ident) : -1;
    return index < 0 ? nullptr : &s->Lines[static_cast<std::size_t>(index)];
}

QString TIniFile::valueOf(const Line& line)
{
    // Trimming comes before unquoting, so blanks inside the quotes survive. The length limit
    // applies to what is left without the quotes.
    QString value = line.Text.mid(line.Equals + 1).trimmed();
    if (isQuoted(value))
        value = value.mid(1, value.size() - 2);
    return cutToMaxLength(value);
}

QString TIniFile::ReadString(const QString& section, const QString& ident,
                             const QString& defaultValue) const
{
    const Line* line = findKey(section, ident);
    // A key with nothing after its equals sign yields an empty string, not the default.
    return line ? valueOf(*line) : defaultValue;
}

int TIniFile::ReadInteger(const QString& section, const QString& ident, int defaultValue) const
{
    // A missing key reads as empty text, which does not parse, so it takes the default just as a
    // malformed number does.
    return parseProfileInteger(ReadString(section, ident, QString())).value_or(defaultValue);
}

bool TIniFile::ReadBool(const QString& section, const QString& ident, bool defaultValue) const
{
    // Any number but zero is true; words such as "yes" do not parse and give the default.
    return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

// The first line of each key of the section, in file order; a set keeps this linear, since a
// damaged file may hold any number of keys.
std::vector<const TIniFile::Line*> TIniFile::keyLines(const QString& section) const
{
    std::vector<const Line*> lines;
    const Section* s = findSection(section);
    if (!s)
        return lines;
    QSet<QString> seen;
    for (const Line& line : s->Lines) {
        if (line.Equals < 0)
            continue;
        // Folding makes "Size" and "size" one key, of which the first line is listed, the same one
        // that keyIndex finds.
        const QString folded = line.Key.toCaseFolded();
        if (!seen.contains(folded)) {
            seen.insert(folded);
            lines.push_back(&line);
        }
    }
    return lines;
}

QStringList TIniFile::ReadSection(const QString& section) const
{
    QStringList keys;
    for (const Line* line : keyLines(section))
        keys.append(line->Key);
    return keys;
}

QStringList TIniFile::ReadSectionValues(const QString& section) const
{
    QStringList pairs;
    for (const Line* line : keyLines(section))
        pairs.append(line->Key + u'=' + valueOf(*line));
    return pairs;
}

// Built from the same lines as ReadSection, so both lists match position by position.
QStringList TIniFile::ReadSectionValueList(const QString& section) const
{
    QStringList values;
    for (const Line* line : keyLines(section))
        values.append(valueOf(*line));
    return values;
}

bool TIniFile::SectionExists(const QString& section) const
{
    return findSection(section) != nullptr;
}

bool TIniFile::ValueExists(const QString& section, const QString& ident) const
{
    return findKey(section, ident) != nullptr;
}

void TIniFile::WriteString(const QString& section, const QString& ident, const QString& value)
{
    const QString sectionName = oneLine(section);
    // Going through makeLine gives the new line the same form as one read from a file. It is UTF-8
    // even among lines in another encoding, which works because each line is decoded alone.
    Line line = makeLine((oneLine(ident) + u'=' + asWritten(oneLine(value))).toUtf8());

    const qsizetype s = sectionIndex(content_.Sections, sectionName);
    if (s < 0) {
        auto& last = content_.Sections.empty() ? content_.Preamble : content_.Sections.back().Lines;
        // A new section is set off by a blank line, unless the lines before it are none or already
        // end in one.
        if (!last.empty() && !isBlank(last.back().Text))
            last.push_back(makeLine(QByteArray()));
        content_.Sections.push_back(Section{
            makeLine((u'[' + sectionName + u']').toUtf8()), sectionName, {std::move(line)}});
        return;
    }

    auto& lines = content_.Sections[static_cast<std::size_t>(s)].Lines;
    // Searches for the key as it will be read back, trimmed and cut at the first equals sign,
    // rather than for ident as given.
    const qsizetype existing = keyIndex(lines, line.Key);
    if (existing >= 0) {
        Line& held = lines[static_cast<std::size_t>(existing)];
        if (held.Raw == line.Raw)
            return;
        held = std::move(line);
    } else {
        // The new key goes before the section's trailing blank lines, so the gap ahead of the next
        // header stays: "a=1" and a blank become "a=1", "b=2" and the blank.
        auto end = lines.end();
        while (end != lines.begin() && isBlank((end - 1)->Text))
            --end;
        lines.insert(end, std::move(line));
    }
}

void TIniFile::WriteInteger(const QString& section, const QString& ident, int value)
{
    WriteString(section, ident, QString::number(value));
}

void TIniFile::WriteBool(const QString& section, const QString& ident, bool value)
{
    WriteString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TIniFile::EraseSection(const QString& section)
{
    // Removes every section of that name; with just the first gone, a later duplicate would come
    // to light in lookups.
    std::erase_if(content_.Sections, [&](const Section& s) { return sameName(s.Name, section); });
}

void TIniFile::UpdateFile()
{
    if (!writable_)
        throw EIniFileError(FFileName);
    const QByteArray data = serialize(content_);
    // Unchanged content is not written again, but the call still throws if the file could not be
    // replaced.
    const bool unchanged = onDisk_ == data;
    const bool done = unchanged ? platform::canReplaceFile(FFileName)
                                : platform::replaceFileContents(FFileName, data);
    if (!done)
        throw EIniFileError(FFileName);
    // Reached only after success, so after a failed write the next call still sees a difference
    // and tries again.
    onDisk_ = data;
}
