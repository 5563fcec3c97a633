#pragma once
// TqFileData, the facts of one file-list row, and what the list makes of them: the texts it shows
// (display name, size, date) and the order it sorts rows in.

#include <QString>

#include <cstdint>
#include <initializer_list>
#include <vector>

enum TqColumn { clName, clSize, clType, clDate };
enum TqFileType { ftArchive, ftReadonly, ftSystem, ftHidden, ftTemporary, ftAll };
using TqFileTypes = unsigned;  // bit (1 << TqFileType) per member
constexpr TqFileTypes fileTypeSet(std::initializer_list<TqFileType> types)
{
    TqFileTypes set = 0;
    for (TqFileType type : types)
        set |= 1u << type;
    return set;
}

// File attribute bits as the folder scan reports them. Hidden: the name starts with "." (not "."
// and ".." themselves); read-only: the user may not write the entry. Archive, system and
// temporary are never set on this platform.
constexpr std::uint32_t faReadOnly = 0x01;
constexpr std::uint32_t faHidden = 0x02;
constexpr std::uint32_t faSystem = 0x04;
constexpr std::uint32_t faDirectory = 0x10;
constexpr std::uint32_t faArchive = 0x20;
constexpr std::uint32_t faTemporary = 0x100;

constexpr int MaxTypeNameLength = 80;

// The facts of one row's file.
struct TqFileData {
    std::uint32_t Attributes = 0;
    // Shown in the list: the name on disk with U+FFFD for each byte that is not UTF-8, through
    // displayName on a volume that folds case.
    QString Name;
    QString diskName;  // the name on disk (decodeFileName of its bytes): build paths from it
    std::uint32_t SizeHigh = 0;
    std::uint32_t SizeLow = 0;
    QString TypeName;                // at most MaxTypeNameLength characters
    std::int64_t LastWriteTime = 0;  // nanoseconds since 1970-01-01 00:00 UTC

    std::uint64_t size() const { return (std::uint64_t{SizeHigh} << 32) | SizeLow; }
    bool isFolder() const { return Attributes & faDirectory; }
};

// text lower-cased under the user's locale with the first character of every word upper-cased;
// a word is a run of characters that are not in Delimiters. 'MY CAT.BMP' -> 'My Cat.bmp'.
QString CapitalizeWords(const QString& text, const QString& Delimiters);
// The name as the list shows it on a volume that folds case, where all-capital names are an
// artefact of short names: an all-capital name through CapitalizeWords (space as the only
// delimiter), any other name unchanged. On other volumes names show as they are on disk.
QString displayName(const QString& diskName);
// The size in bytes right-aligned in ten characters; empty for a folder.
QString SizeText(const TqFileData& Data);
// The local date and time of the last change in the user's short formats, time without seconds,
// joined by two spaces.
QString DateText(const TqFileData& Data);
// Whether an entry with these attribute bits may be listed under FileTypes.
bool AttributesAccepted(std::uint32_t Attributes, TqFileTypes FileTypes);
// The sort order of two rows: ".." first, folders before files (both regardless of direction),
// then by the column, reversed when invert.
int compareRows(const TqFileData& a, const TqFileData& b, TqColumn column, bool invert);
// The rows in the order of compareRows, rows that compare equal in their given order: element i
// is the index in rows of the row that goes to place i.
std::vector<int> sortOrder(const std::vector<const TqFileData*>& rows, TqColumn column,
                           bool invert);
