// The facts of a file-list row and what the list makes of them: names, sizes, dates, order.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QLocale>

#include "browser/FileData.h"

namespace {

// Turns milliseconds since 1970 into the nanoseconds that LastWriteTime counts. The product fits
// 64 bits for dates up to the year 2262.
std::int64_t nanoseconds(const QDateTime& time) { return time.toMSecsSinceEpoch() * 1'000'000; }

TEST(AttributesAccepted, ClassesMissingFromFileTypesRefuse)
{
    // A file is refused when one of its special attributes lacks its class in the set: faHidden |
    // faReadOnly fails with ftHidden alone and passes once ftReadonly is added. Plain files and
    // folders pass even with an empty set, and ftAll admits the archive, system and hidden
    // combination.
    const struct {
        std::uint32_t attributes;
        TqFileTypes types;
        bool accepted;
    } cases[] = {
        {0, 0, true},
        {faDirectory, 0, true},
        {faReadOnly, fileTypeSet({ftArchive, ftReadonly}), true},
        {faReadOnly, fileTypeSet({ftArchive}), false},
        {faHidden, fileTypeSet({ftArchive, ftReadonly}), false},
        {faHidden | faReadOnly, fileTypeSet({ftHidden}), false},
        {faHidden | faReadOnly, fileTypeSet({ftHidden, ftReadonly}), true},
        {faSystem, fileTypeSet({ftSystem}), true},
        {faTemporary, fileTypeSet({ftArchive}), false},
        {faArchive | faSystem | faHidden, fileTypeSet({ftAll}), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AttributesAccepted(c.attributes, c.types), c.accepted)
            << c.attributes << " " << c.types;
}

TEST(DisplayName, AllCapitalNamesAreCapitalizedByWords)
{
    // One small letter is enough to keep a name as it is, so Photo.JPG and Ça.JPG stay. In an
    // all-capital name only a space starts a new word: "A-B  C.GIF" gives "A-b  C.gif", with the
    // double space kept and the extension in small letters.
    const struct {
        const char16_t* disk;
        const char16_t* shown;
    } cases[] = {
        {u"IMAGE.JPG", u"Image.jpg"},
        {u"MY CAT.BMP", u"My Cat.bmp"},
        {u"Photo.JPG", u"Photo.JPG"},
        {u"photo.jpg", u"photo.jpg"},
        {u"ÉTÉ 2026.PNG", u"Été 2026.png"},
        {u"A-B  C.GIF", u"A-b  C.gif"},
        {u"123.456", u"123.456"},
        {u"", u""},
        {u"Ça.JPG", u"Ça.JPG"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(displayName(QString::fromUtf16(c.disk)), QString::fromUtf16(c.shown))
            << QString::fromUtf16(c.disk).toStdString();
    // The second argument lists the characters that start a new word. With the hyphen among them
    // the B keeps its capital, while the dot is not one, so the extension is lowered.
    EXPECT_EQ(CapitalizeWords(QStringLiteral("A-B C.GIF"), QStringLiteral(" -")),
              QStringLiteral("A-B C.gif"));
    // Called directly, CapitalizeWords also raises names in small letters, which displayName
    // leaves alone.
    EXPECT_EQ(CapitalizeWords(QStringLiteral("hello  wide world"), QStringLiteral(" ")),
              QStringLiteral("Hello  Wide World"));
}

TEST(SizeText, TenCharactersRightAlignedNeverCut)
{
    TqFileData data;
    EXPECT_EQ(SizeText(data), QStringLiteral("         0"));
    const std::uint64_t large = 5'000'000'000;
    // 5'000'000'000 does not fit 32 bits: the high half is 1 and the low half 705'032'704. Its ten
    // digits fill the column exactly.
    data.SizeHigh = static_cast<std::uint32_t>(large >> 32);
    data.SizeLow = static_cast<std::uint32_t>(large);
    EXPECT_EQ(data.size(), large);
    EXPECT_EQ(SizeText(data), QStringLiteral("5000000000"));
    // The largest 64-bit size has 20 digits; the text grows beyond ten characters instead of
    // losing digits.
    data.SizeHigh = 0xffffffffu;
    data.SizeLow = 0xffffffffu;
    EXPECT_EQ(SizeText(data), QStringLiteral("18446744073709551615"));
    // A folder gives an empty text even though its size fields are still set.
    data.Attributes = faDirectory;
    EXPECT_EQ(SizeText(data), QString());
}

TEST(DateText, LocalShortDateAndTimeWithoutSeconds)
{
    // A default-constructed QLocale holds the current default, which is put back at the end
    // because the setting is shared by the whole process.
    const QLocale saved;
    TqFileData data;
    // Built as local time and shown as local time, so the expected texts hold in whatever time
    // zone the test runs.
    data.LastWriteTime = nanoseconds(QDateTime(QDate(2026, 12, 22), QTime(14, 5, 30)));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(DateText(data), QStringLiteral("22.12.26  14:05"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QString us = DateText(data);
    // Only the start is compared, because the kind of space before PM varies with the locale data.
    EXPECT_TRUE(us.startsWith(QStringLiteral("12/22/26  2:05"))) << us.toStdString();
    EXPECT_FALSE(us.contains(QStringLiteral(":30")));
    QLocale::setDefault(saved);
}

TEST(CompareRows, OrderByColumnAndDirection)
{
    const auto file = [](const char* name, std::uint32_t size, std::int64_t time,
                         const char* type) {
        TqFileData data;
        data.Name = QString::fromLatin1(name);
        data.SizeLow = size;
        data.LastWriteTime = time;
        data.TypeName = QString::fromLatin1(type);
        return data;
    };
    TqFileData parent = file("..", 0, 0, "Folder");
    parent.Attributes = faDirectory;
    TqFileData sub = file("zz", 0, 0, "Folder");
    sub.Attributes = faDirectory;
    const TqFileData a = file("apple.jpg", 300, 100, "JPEG image");
    const TqFileData b = file("Banana.jpg", 200, 300, "PNG image");
    const TqFileData c = file("APPLE.JPG", 100, 200, "jpeg image");
    // Inverting reverses the order of files only: ".." stays ahead of other folders and folders
    // ahead of files. Names compare without regard to case, so apple.jpg and APPLE.JPG give 0.
    // Type names do heed case: "jpeg image" comes after "PNG image", which inverted gives -1.
    const struct {
        const TqFileData& left;
        const TqFileData& right;
        TqColumn column;
        bool invert;
        int sign;
    } cases[] = {
        {parent, sub, clName, false, -1}, {parent, sub, clName, true, -1},
        {sub, parent, clSize, true, 1},   {sub, a, clName, false, -1},
        {sub, a, clName, true, -1},       {a, sub, clDate, true, 1},
        {a, b, clName, false, -1},        {a, b, clName, true, 1},
        {a, c, clName, false, 0},         {a, b, clSize, false, 1},
        {c, b, clSize, false, -1},        {a, b, clDate, false, 1},
        {b, a, clDate, false, -1},        {b, a, clDate, true, 1},
        {a, b, clType, false, -1},        {a, c, clType, false, -1},
        {c, b, clType, true, -1},
    };
    for (const auto& k : cases) {
        const int order = compareRows(k.left, k.right, k.column, k.invert);
        // Reduces the result to -1, 0 or 1, since only its sign matters.
        EXPECT_EQ((order > 0) - (order < 0), k.sign)
            << k.left.Name.toStdString() << " vs " << k.right.Name.toStdString() << " column "
            << k.column << (k.invert ? " inverted" : "");
    }
}

}  // namespace

namespace {

// Rows that compare equal keep the order they were given in, in either direction; the others
// follow compareRows, also where only the part beyond the first twelve characters differs.
TEST(SortOrder, EqualRowsKeepTheirGivenOrder)
{
    const auto file = [](const char* name, std::uint32_t size) {
        TqFileData data;
        data.Name = QString::fromLatin1(name);
        data.SizeLow = size;
        data.TypeName = QStringLiteral("JPEG image");
        return data;
    };
    // The results are positions in this array. Rows 0 and 2 have names equal but for case, and all
    // rows share one type.
    const TqFileData rows[] = {file("holiday pictures 2.jpg", 5), file("b.jpg", 5),
                               file("HOLIDAY PICTURES 2.JPG", 7), file("a.jpg", 5),
                               file("holiday pictures 1.jpg", 7)};
    std::vector<const TqFileData*> pointers;
    for (const TqFileData& row : rows)
        pointers.push_back(&row);
    EXPECT_EQ(sortOrder(pointers, clName, false), (std::vector<int>{3, 1, 4, 0, 2}));
    // Rows 0 and 2 stay in that order here too. Reversing the ascending result would give 2, 0, 4,
    // 1, 3 instead.
    EXPECT_EQ(sortOrder(pointers, clName, true), (std::vector<int>{0, 2, 4, 1, 3}));
    EXPECT_EQ(sortOrder(pointers, clSize, false), (std::vector<int>{0, 1, 3, 2, 4}));
    EXPECT_EQ(sortOrder(pointers, clSize, true), (std::vector<int>{2, 4, 0, 1, 3}));
    EXPECT_EQ(sortOrder(pointers, clType, true), (std::vector<int>{0, 1, 2, 3, 4}));
}

}  // namespace
