#include "browser/FileData.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <utility>

namespace {

bool containsLowerCase(const QString& name)
{
    for (QChar c : name) {
        if (c.unicode() >= 0x80)
            return QLocale().toUpper(name) != name;
        if (c >= u'a' && c <= u'z')
            return true;
    }
    return false;
}

char16_t upperUnit(QChar c)
{
    const char16_t unit = c.unicode();
    if (unit < 0x80)
        return unit >= u'a' && unit <= u'z' ? static_cast<char16_t>(unit - 0x20) : unit;
    return c.toUpper().unicode();
}

// The upper-case forms compared character by character by code.
int compareUpperCase(const QString& a, const QString& b)
{
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        const char16_t ca = upperUnit(a[i]);
        const char16_t cb = upperUnit(b[i]);
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

template <class T>
int ordering(T a, T b)
{
    return a < b ? -1 : a > b ? 1 : 0;
}

int compareByColumn(const TqFileData& a, const TqFileData& b, TqColumn column)
{
    switch (column) {
    case clName:
        return compareUpperCase(a.Name, b.Name);
    case clSize:
        return ordering(a.size(), b.size());
    case clType:
        return ordering(QString::compare(a.TypeName, b.TypeName, Qt::CaseSensitive), 0);
    case clDate:
        return ordering(b.LastWriteTime, a.LastWriteTime);
    }
    return 0;
}

bool isParentEntry(const TqFileData& data) { return data.isFolder() && data.Name == u".."; }

constexpr std::size_t UnitsPerWord = 4;
constexpr std::size_t PrefixWords = 3;

// What a sort compares of one row. The keys of all rows sit in one array, so sorting 100,000 rows
// reads them from there instead of chasing every row's data. A text's first twelve units (the
// name's upper-cased) are packed four to a word, the first unit highest, so the words compare as
// the units do; a size or a date is the first word. Only rows whose packed texts agree and whose
// texts go on are compared in full.
struct SortKey {
    std::array<std::uint64_t, PrefixWords> words{};
    const TqFileData* data = nullptr;
    int place = 0;           // the row's index before the sort
    std::uint8_t group = 0;  // 0 the parent folder "..", 1 a folder, 2 a file
    bool textCut = false;    // the text is longer than the prefix
};

SortKey makeSortKey(const TqFileData& data, TqColumn column, int place = 0)
{
    SortKey key;
    key.data = &data;
    key.place = place;
    key.group = isParentEntry(data) ? 0 : data.isFolder() ? 1 : 2;
    switch (column) {
    case clName:
    case clType: {
        const QString& text = column == clName ? data.Name : data.TypeName;
        const bool upper = column == clName;
        const std::size_t length =
            std::min(UnitsPerWord * PrefixWords, static_cast<std::size_t>(text.size()));
        for (std::size_t i = 0; i < length; ++i) {
            const QChar c = text[static_cast<qsizetype>(i)];
            const std::uint64_t unit = upper ? upperUnit(c) : c.unicode();
            key.words[i / UnitsPerWord] |= unit << (16 * (UnitsPerWord - 1 - i % UnitsPerWord));
        }
        key.textCut = static_cast<std::size_t>(text.size()) > length;
        break;
    }
    case clSize:
        key.words[0] = data.size();
        break;
    case clDate:
        // Newest first: the time as an unsigned number in the same order, reversed.
        key.words[0] = ~(static_cast<std::uint64_t>(data.LastWriteTime) ^ (1ull << 63));
        break;
    }
    return key;
}

int compareSortKeys(const SortKey& a, const SortKey& b, TqColumn column, bool invert)
{
    if (a.group != b.group)
        return a.group < b.group ? -1 : 1;
    int order = 0;
    for (std::size_t i = 0; i < PrefixWords && order == 0; ++i)
        order = ordering(a.words[i], b.words[i]);
    if (order == 0 && (a.textCut || b.textCut))
        order = compareByColumn(*a.data, *b.data, column);
    return invert ? -order : order;
}

QString timeFormatWithoutSeconds(const QLocale& locale)
{
    static const QRegularExpression seconds(QStringLiteral("[:.]?s+"));
    return locale.timeFormat(QLocale::ShortFormat).remove(seconds).trimmed();
}

}  // namespace

QString CapitalizeWords(const QString& text, const QString& Delimiters)
{
    const QLocale locale;
    QString out = locale.toLower(text);
    bool wordStart = true;
    for (qsizetype i = 0; i < out.size(); ++i) {
        if (Delimiters.contains(out[i])) {
            wordStart = true;
            continue;
        }
        if (!wordStart)
            continue;
        wordStart = false;
        const qsizetype length = out[i].isHighSurrogate() && i + 1 < out.size() ? 2 : 1;
        const QString upper = locale.toUpper(out.mid(i, length));
        out.replace(i, length, upper);
        i += upper.size() - 1;
    }
    return out;
}

QString displayName(const QString& diskName)
{
    return containsLowerCase(diskName) ? diskName : CapitalizeWords(diskName, QStringLiteral(" "));
}

QString SizeText(const TqFileData& Data)
{
    if (Data.isFolder())
        return {};
    return QString::asprintf("%10llu", static_cast<unsigned long long>(Data.size()));
}

QString DateText(const TqFileData& Data)
{
    const QLocale locale;
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(Data.LastWriteTime / 1'000'000);
    return locale.toString(local.date(), QLocale::ShortFormat) + QStringLiteral("  ") +
           locale.toString(local.time(), timeFormatWithoutSeconds(locale));
}

bool AttributesAccepted(std::uint32_t Attributes, TqFileTypes FileTypes)
{
    if (FileTypes & (1u << ftAll))
        return true;
    static constexpr std::pair<std::uint32_t, TqFileType> classes[] = {{faArchive, ftArchive},
                                                                       {faReadOnly, ftReadonly},
                                                                       {faHidden, ftHidden},
                                                                       {faSystem, ftSystem},
                                                                       {faTemporary, ftTemporary}};
    for (const auto& [attribute, type] : classes)
        if ((Attributes & attribute) && !(FileTypes & (1u << type)))
            return false;
    return true;
}

int compareRows(const TqFileData& a, const TqFileData& b, TqColumn column, bool invert)
{
    return compareSortKeys(makeSortKey(a, column), makeSortKey(b, column), column, invert);
}

std::vector<int> sortOrder(const std::vector<const TqFileData*>& rows, TqColumn column, bool invert)
{
    std::vector<SortKey> keys;
    keys.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        keys.push_back(makeSortKey(*rows[i], column, static_cast<int>(i)));
    // Rows that compare equal keep their given order through their places.
    std::sort(keys.begin(), keys.end(), [&](const SortKey& a, const SortKey& b) {
        const int order = compareSortKeys(a, b, column, invert);
        return order != 0 ? order < 0 : a.place < b.place;
    });
    std::vector<int> order;
    order.reserve(keys.size());
    for (const SortKey& key : keys)
        order.push_back(key.place);
    return order;
}
