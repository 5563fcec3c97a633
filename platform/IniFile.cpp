#include "platform/IniFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringDecoder>

#include <algorithm>

#include "platform/AtomicFile.h"

namespace {

QString DecodeLine(const QByteArray& raw)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(raw);
    if (!utf8.hasError())
        return text;
    QStringDecoder ansi("windows-1252");
    return ansi.isValid() ? QString(ansi(raw)) : QString::fromLatin1(raw);
}

// The name of a "[name]" line; a missing "]" ends the name at the line's end.
std::optional<QString> SectionHeaderName(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (!trimmed.startsWith(u'['))
        return std::nullopt;
    const qsizetype close = trimmed.indexOf(u']');
    return trimmed.mid(1, close < 0 ? -1 : close - 1).trimmed();
}

bool SameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

bool IsBlank(const QString& text) { return text.trimmed().isEmpty(); }

QString OneLine(QString text)
{
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    return text;
}

bool IsQuoted(const QString& value)
{
    return value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
           value.back() == value.front();
}

// Values are written bare, except where reading would change them: blanks at either end (a
// folder name may end in one here) or a pair of enclosing quotes of their own.
QString AsWritten(const QString& value)
{
    const bool needsQuotes = value != value.trimmed() || IsQuoted(value);
    return needsQuotes ? u'"' + value + u'"' : value;
}

QString CutToMaxLength(QString value)
{
    if (value.size() <= TIniFile::MaxValueLength)
        return value;
    qsizetype length = TIniFile::MaxValueLength;
    if (value.at(length - 1).isHighSurrogate())
        --length;
    value.truncate(length);
    return value;
}

// The whole file, or nothing when it fails or holds more than limit bytes (it may grow while read).
std::optional<QByteArray> ReadAtMost(QFile& file, qint64 limit)
{
    constexpr qint64 ChunkSize = 64 * 1024;
    QByteArray data;
    data.reserve(std::min(file.size(), limit));
    for (QByteArray chunk = file.read(ChunkSize); !chunk.isEmpty(); chunk = file.read(ChunkSize)) {
        data += chunk;
        if (data.size() > limit)
            return std::nullopt;
    }
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return data;
}

int DigitValue(QChar c, int base)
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

std::optional<int> ParseProfileInteger(QStringView text)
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
    const quint64 limit = base == 16 ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
    quint64 value = 0;
    for (const QChar c : text) {
        const int digit = DigitValue(c, base);
        if (digit < 0)
            return std::nullopt;
        value = value * static_cast<quint64>(base) + static_cast<quint64>(digit);
        if (value > limit)
            return std::nullopt;
    }
    quint32 bits = static_cast<quint32>(value);
    if (negative)
        bits = 0u - bits;
    return static_cast<int>(bits);
}

TIniFile::TIniFile(const QString& fileName) : FFileName(fileName)
{
    const QFileInfo info(fileName);
    if (!info.exists())
        return;
    QFile file(fileName);
    // Only a regular file is opened: a FIFO or device would block or never end.
    if (!info.isFile() || info.size() > MaxFileSize || !file.open(QIODevice::ReadOnly)) {
        FWritable = false;
        return;
    }
    const std::optional<QByteArray> data = ReadAtMost(file, MaxFileSize);
    if (!data) {
        FWritable = false;
        return;
    }
    FContent = Parse(*data);
}

TIniFile::Line TIniFile::MakeLine(const QByteArray& raw)
{
    Line line;
    line.Raw = raw;
    line.Text = DecodeLine(raw);
    if (line.Text.trimmed().startsWith(u';'))
        return line;
    const qsizetype equals = line.Text.indexOf(u'=');
    if (equals < 0)
        return line;
    line.Key = line.Text.left(equals).trimmed();
    if (!line.Key.isEmpty())
        line.Equals = equals;
    return line;
}

TIniFile::Content TIniFile::Parse(const QByteArray& data)
{
    Content content;
    QList<QByteArray> rawLines = data.split('\n');
    if (!rawLines.isEmpty() && rawLines.last().isEmpty())
        rawLines.removeLast();
    if (!rawLines.isEmpty() && rawLines.first().endsWith('\r'))
        content.LineEnd = "\r\n";
    for (QByteArray& raw : rawLines) {
        if (raw.endsWith('\r'))
            raw.chop(1);
        Line line = MakeLine(raw);
        if (const auto name = SectionHeaderName(line.Text)) {
            content.Sections.push_back(Section{std::move(line), *name, {}});
            continue;
        }
        auto& lines = content.Sections.empty() ? content.Preamble : content.Sections.back().Lines;
        lines.push_back(std::move(line));
    }
    return content;
}

QByteArray TIniFile::Serialize(const Content& content)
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

qsizetype TIniFile::SectionIndex(const std::vector<Section>& sections, const QString& section)
{
    for (std::size_t i = 0; i < sections.size(); ++i) {
        if (SameName(sections[i].Name, section))
            return static_cast<qsizetype>(i);
    }
    return -1;
}

qsizetype TIniFile::KeyIndex(const std::vector<Line>& lines, const QString& ident)
{
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].Equals >= 0 && SameName(lines[i].Key, ident))
            return static_cast<qsizetype>(i);
    }
    return -1;
}

const TIniFile::Section* TIniFile::FindSection(const QString& section) const
{
    const qsizetype index = SectionIndex(FContent.Sections, section);
    return index < 0 ? nullptr : &FContent.Sections[static_cast<std::size_t>(index)];
}

const TIniFile::Line* TIniFile::FindKey(const QString& section, const QString& ident) const
{
    const Section* s = FindSection(section);
    const qsizetype index = s ? KeyIndex(s->Lines, ident) : -1;
    return index < 0 ? nullptr : &s->Lines[static_cast<std::size_t>(index)];
}

QString TIniFile::ValueOf(const Line& line)
{
    QString value = line.Text.mid(line.Equals + 1).trimmed();
    if (IsQuoted(value))
        value = value.mid(1, value.size() - 2);
    return CutToMaxLength(value);
}

QString TIniFile::ReadString(const QString& section, const QString& ident,
                             const QString& defaultValue) const
{
    const Line* line = FindKey(section, ident);
    return line ? ValueOf(*line) : defaultValue;
}

int TIniFile::ReadInteger(const QString& section, const QString& ident, int defaultValue) const
{
    return ParseProfileInteger(ReadString(section, ident, QString())).value_or(defaultValue);
}

bool TIniFile::ReadBool(const QString& section, const QString& ident, bool defaultValue) const
{
    return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

// The first line of each key of the section, in file order; a set keeps this linear, since a
// damaged file may hold any number of keys.
std::vector<const TIniFile::Line*> TIniFile::KeyLines(const QString& section) const
{
    std::vector<const Line*> lines;
    const Section* s = FindSection(section);
    if (!s)
        return lines;
    QSet<QString> seen;
    for (const Line& line : s->Lines) {
        if (line.Equals < 0)
            continue;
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
    for (const Line* line : KeyLines(section))
        keys.append(line->Key);
    return keys;
}

QStringList TIniFile::ReadSectionValues(const QString& section) const
{
    QStringList pairs;
    for (const Line* line : KeyLines(section))
        pairs.append(line->Key + u'=' + ValueOf(*line));
    return pairs;
}

QStringList TIniFile::ReadSectionValueList(const QString& section) const
{
    QStringList values;
    for (const Line* line : KeyLines(section))
        values.append(ValueOf(*line));
    return values;
}

bool TIniFile::SectionExists(const QString& section) const
{
    return FindSection(section) != nullptr;
}

bool TIniFile::ValueExists(const QString& section, const QString& ident) const
{
    return FindKey(section, ident) != nullptr;
}

void TIniFile::WriteString(const QString& section, const QString& ident, const QString& value)
{
    const QString sectionName = OneLine(section);
    Line line = MakeLine((OneLine(ident) + u'=' + AsWritten(OneLine(value))).toUtf8());

    const qsizetype s = SectionIndex(FContent.Sections, sectionName);
    if (s < 0) {
        auto& last = FContent.Sections.empty() ? FContent.Preamble : FContent.Sections.back().Lines;
        if (!last.empty() && !IsBlank(last.back().Text))
            last.push_back(MakeLine(QByteArray()));
        FContent.Sections.push_back(Section{
            MakeLine((u'[' + sectionName + u']').toUtf8()), sectionName, {std::move(line)}});
        FModified = true;
        return;
    }

    auto& lines = FContent.Sections[static_cast<std::size_t>(s)].Lines;
    const qsizetype existing = KeyIndex(lines, line.Key);
    if (existing >= 0) {
        Line& held = lines[static_cast<std::size_t>(existing)];
        if (held.Raw == line.Raw)
            return;
        held = std::move(line);
    } else {
        auto end = lines.end();
        while (end != lines.begin() && IsBlank((end - 1)->Text))
            --end;
        lines.insert(end, std::move(line));
    }
    FModified = true;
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
    const auto erased = std::erase_if(FContent.Sections,
                                      [&](const Section& s) { return SameName(s.Name, section); });
    FModified = FModified || erased > 0;
}

void TIniFile::UpdateFile()
{
    if (!FWritable)
        throw EIniFileError(FFileName);
    const bool done = FModified ? platform::ReplaceFileContents(FFileName, Serialize(FContent))
                                : platform::CanReplaceFile(FFileName);
    if (!done)
        throw EIniFileError(FFileName);
    FModified = false;
}
