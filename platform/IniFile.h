#pragma once
// INI files with the Windows profile semantics the settings file was always read with: section
// and key names compare without regard to case; a value is the text after the first "=", trimmed,
// with one pair of enclosing double or single quotes dropped, cut at 1023 characters; integers
// are decimal, or hexadecimal after "$" or "0x"; anything else gives the caller's default.
//
// The file is UTF-8. A line that is not valid UTF-8 is read as Windows-1252, the code page older
// copies of the file were written in. Lines the program does not touch are written back byte for
// byte, comments (";") and unknown lines included.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <stdexcept>
#include <vector>

// A write that could not be done. Message() is "Unable to write to <path>", ready for an error box.
class EIniFileError : public std::runtime_error {
public:
    explicit EIniFileError(const QString& fileName);
    const QString& Message() const { return FMessage; }

private:
    QString FMessage;
};

// The profile reading of an integer: an optional sign, then decimal digits, or hexadecimal digits
// after "$", or after "0x"/"0X" when the text is longer than those two characters. Decimal must fit
// 32 bits; hexadecimal may use all 32 bits and wraps ("$FFFFFFFF" is -1). Nothing else is allowed.
std::optional<int> parseProfileInteger(QStringView text);

class TIniFile {
public:
    // Longest value a read returns; a longer one is cut.
    static constexpr int MaxValueLength = 1023;
    // A file larger than this is no settings file: it reads as empty and is never overwritten.
    static constexpr qint64 MaxFileSize = 16 * 1024 * 1024;

    // Reads the whole file now, once. A missing file reads as empty and is created by UpdateFile.
    explicit TIniFile(const QString& fileName);

    const QString& FileName() const { return FFileName; }

    QString ReadString(const QString& section, const QString& ident,
                       const QString& defaultValue) const;
    int ReadInteger(const QString& section, const QString& ident, int defaultValue) const;
    bool ReadBool(const QString& section, const QString& ident, bool defaultValue) const;

    // Key names of the section in file order, each once.
    QStringList ReadSection(const QString& section) const;
    // "key=value" for every key of the section, in file order, values read as ReadString reads
    // them.
    QStringList ReadSectionValues(const QString& section) const;
    // The values alone, in the same order.
    QStringList ReadSectionValueList(const QString& section) const;
    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& ident) const;

    // Writes change this object only; UpdateFile puts the whole profile on disk in one atomic
    // replacement. A new key goes after the last key of its section, a new section at the end of
    // the file; an existing key keeps its place. A value is written without quotes unless it has
    // blanks at either end or enclosing quotes of its own: then one pair of double quotes keeps
    // it whole. Line breaks inside names and values become blanks, since the format cannot hold
    // them.
    void WriteString(const QString& section, const QString& ident, const QString& value);
    void WriteInteger(const QString& section, const QString& ident, int value);
    void WriteBool(const QString& section, const QString& ident, bool value);
    // Removes every section of that name with all its lines.
    void EraseSection(const QString& section);

    // Replaces the file with this profile: a temporary file beside it, flushed to disk, renamed
    // over it, so whoever reads the file, whenever the program dies, finds the old content or
    // the new one, whole. A profile that would write the bytes the file already holds leaves
    // it alone and only checks that it could be replaced. Throws EIniFileError when the file cannot
    // be written (a folder or file without write permission, a full disk, a file that could not be
    // read whole) and leaves the file as it was.
    void UpdateFile();

private:
    struct Line {
        QByteArray Raw;         // as in the file, without the line end
        QString Text;           // decoded
        qsizetype Equals = -1;  // position of the first "=" in a key line, else -1
        QString Key;            // trimmed name of a key line
    };
    struct Section {
        Line Header;
        QString Name;
        std::vector<Line> Lines;
    };
    struct Content {
        std::vector<Line> Preamble;  // lines before the first section: kept, never read
        std::vector<Section> Sections;
        QByteArray LineEnd = "\n";
    };

    static Content parse(const QByteArray& data);
    static Line makeLine(const QByteArray& raw);
    static QByteArray serialize(const Content& content);

    static qsizetype sectionIndex(const std::vector<Section>& sections, const QString& section);
    static qsizetype keyIndex(const std::vector<Line>& lines, const QString& ident);
    const Section* findSection(const QString& section) const;
    std::vector<const Line*> keyLines(const QString& section) const;
    const Line* findKey(const QString& section, const QString& ident) const;
    static QString valueOf(const Line& line);

    QString FFileName;
    Content content_;
    // The file as read or as last put on disk; none while there is no file.
    std::optional<QByteArray> onDisk_;
    // False when the file exists but could not be read whole: rewriting it would lose what it
    // holds.
    bool writable_ = true;
};
