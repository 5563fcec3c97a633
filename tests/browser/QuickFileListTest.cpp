// TQuickFileList over real folders.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <sys/stat.h>

#include "browser/QuickFileList.h"
#include "platform/IniFile.h"

namespace {

// Counts the type queries, which the list must make once per extension and scan.
class CountingFileList : public TQuickFileList {
public:
    int queries = 0;

protected:
    platform::FileTypeInfo QueryFileType(const QString& Path) override
    {
        ++queries;
        return TQuickFileList::QueryFileType(Path);
    }
};

std::int64_t Nanoseconds(const QDateTime& time) { return time.toMSecsSinceEpoch() * 1'000'000; }

class FileList : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    QString Path(const QString& name) const { return folder.filePath(name); }

    void Make(const QString& name, int size = 0, const QDateTime& modified = {})
    {
        QFile file(Path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(size, 'x'));
        file.close();
        if (modified.isValid()) {
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
        }
    }

    QStringList Names() const
    {
        QStringList names;
        for (int i = 0; i < list.ItemCount(); ++i)
            names << list.ItemText(i, 0);
        return names;
    }

    QTemporaryDir folder;
    CountingFileList list;
};

TEST_F(FileList, AsksTheTypeOncePerExtensionAndScan)
{
    for (const char* name : {"a.jpg", "b.jpg", "c.JPG", "d.png", "e.png"})
        Make(QString::fromLatin1(name));
    list.SetDirectory(folder.path());
    EXPECT_EQ(list.FileCount(), 5);
    EXPECT_EQ(list.queries, 2);
    Make(QStringLiteral("f.exe"));
    Make(QStringLiteral("g.exe"));
    list.queries = 0;
    list.Rescan();
    EXPECT_EQ(list.FileCount(), 7);
    EXPECT_EQ(list.queries, 4);
    EXPECT_EQ(list.ItemText(0, clType), list.GetFileData(0)->TypeName);
}

TEST_F(FileList, HiddenFilesFollowFileTypes)
{
    Make(QStringLiteral("plain.jpg"));
    Make(QStringLiteral(".secret.jpg"));
    list.SetDirectory(folder.path());
    EXPECT_EQ(list.FileTypes(), FileTypeSet({ftArchive, ftReadonly}));
    EXPECT_EQ(Names(), QStringList{QStringLiteral("plain.jpg")});
    list.SetFileTypes(FileTypeSet({ftArchive, ftReadonly, ftHidden}));
    EXPECT_EQ(list.FileCount(), 1) << "takes effect at the next rescan";
    list.Rescan();
    EXPECT_EQ(Names(), (QStringList{".secret.jpg", "plain.jpg"}));
    EXPECT_TRUE(list.GetFileData(list.IndexOfName(QStringLiteral(".secret.jpg")))->Attributes &
                faHidden);
    list.SetFileTypes(FileTypeSet({ftAll}));
    list.Rescan();
    EXPECT_EQ(list.FileCount(), 2);
    list.SetFileTypes(0);
    list.Rescan();
    EXPECT_EQ(Names(), QStringList{QStringLiteral("plain.jpg")}) << "no attribute: always listed";
}

TEST(AttributesAccepted, ClassesMissingFromFileTypesRefuse)
{
    const struct {
        std::uint32_t attributes;
        TqFileTypes types;
        bool accepted;
    } cases[] = {
        {0, 0, true},
        {faDirectory, 0, true},
        {faReadOnly, FileTypeSet({ftArchive, ftReadonly}), true},
        {faReadOnly, FileTypeSet({ftArchive}), false},
        {faHidden, FileTypeSet({ftArchive, ftReadonly}), false},
        {faHidden | faReadOnly, FileTypeSet({ftHidden}), false},
        {faHidden | faReadOnly, FileTypeSet({ftHidden, ftReadonly}), true},
        {faSystem, FileTypeSet({ftSystem}), true},
        {faTemporary, FileTypeSet({ftArchive}), false},
        {faArchive | faSystem | faHidden, FileTypeSet({ftAll}), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AttributesAccepted(c.attributes, c.types), c.accepted)
            << c.attributes << " " << c.types;
}

TEST_F(FileList, FoldersFirstAndParentOnTopInBothDirections)
{
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("sub")));
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("zeta")));
    Make(QStringLiteral("a.jpg"), 10);
    list.SetDirectory(folder.path());
    EXPECT_EQ(Names(), QStringList{QStringLiteral("a.jpg")});
    list.SetDisplayDirectory(true);
    EXPECT_EQ(Names(), (QStringList{"sub", "zeta", "a.jpg"}));
    list.SetDisplayParentDir(true);
    EXPECT_EQ(Names(), (QStringList{"..", "sub", "zeta", "a.jpg"}));
    list.InvertSort = true;
    list.Sort(clName);
    EXPECT_EQ(Names(), (QStringList{"..", "zeta", "sub", "a.jpg"}));
    EXPECT_EQ(list.ItemText(1, clSize), QString());
    EXPECT_EQ(list.ItemText(1, clType), platform::FolderInfo().typeName);
    list.SetDisplayDirectory(false);
    EXPECT_EQ(Names(), QStringList{QStringLiteral("a.jpg")});
}

TEST_F(FileList, SetDirectoryTwiceScansOnce)
{
    Make(QStringLiteral("one.png"));
    list.SetDirectory(folder.path());
    EXPECT_EQ(list.Directory(), folder.path() + QStringLiteral("/"));
    Make(QStringLiteral("two.png"));
    list.SetDirectory(folder.path() + QStringLiteral("/"));
    EXPECT_EQ(list.FileCount(), 1);
    list.Rescan();
    EXPECT_EQ(list.FileCount(), 2);
    EXPECT_EQ(list.ItemIndex(), -1);
    EXPECT_EQ(list.RememberedIndex, -1);
}

TEST_F(FileList, MissingFolderListsNothingQuietly)
{
    Make(QStringLiteral("one.png"));
    list.SetDirectory(folder.path());
    list.SetDirectory(folder.filePath(QStringLiteral("gone")));
    EXPECT_EQ(list.FileCount(), 0);
    EXPECT_EQ(list.ItemCount(), 0);
    EXPECT_FALSE(list.Scanning());
}

TEST_F(FileList, MaskFiltersAndSameTextRescans)
{
    Make(QStringLiteral("a.jpg"));
    Make(QStringLiteral("b.txt"));
    list.SetDirectory(folder.path());
    EXPECT_EQ(list.FileCount(), 2) << "the default mask *.* lists every name with a dot";
    list.SetMask(QStringLiteral("*.JPG,*.Gif"));
    EXPECT_EQ(list.Mask(), QStringLiteral("*.gif;*.jpg"));
    EXPECT_EQ(Names(), QStringList{QStringLiteral("a.jpg")});
    Make(QStringLiteral("c.gif"));
    list.SetMask(QStringLiteral("*.JPG,*.Gif"));
    EXPECT_EQ(list.FileCount(), 2);
    list.SetMask(QStringLiteral("!.!"));
    EXPECT_EQ(list.FileCount(), 0);
}

TEST_F(FileList, DisplayNamesKeepTheNameOnDisk)
{
    Make(QStringLiteral("IMAGE.JPG"));
    Make(QStringLiteral("Photo.JPG"));
    Make(QStringLiteral("photo.jpg"));
    list.SetDirectory(folder.path());
    const int image = list.IndexOfName(QStringLiteral("image.jpg"));
    ASSERT_GE(image, 0);
    EXPECT_EQ(list.ItemText(image, 0), QStringLiteral("Image.jpg"));
    EXPECT_EQ(list.GetFileData(image)->DiskName, QStringLiteral("IMAGE.JPG"));
    EXPECT_EQ(list.IndexOfName(QStringLiteral("IMAGE.JPG")), image);
    EXPECT_EQ(list.IndexOfName(QStringLiteral("Image.jpg")), image);
    // An exact match beats an earlier one that differs only in case.
    const int lower = list.IndexOfName(QStringLiteral("photo.jpg"));
    const int upper = list.IndexOfName(QStringLiteral("Photo.JPG"));
    EXPECT_EQ(list.GetFileData(lower)->DiskName, QStringLiteral("photo.jpg"));
    EXPECT_EQ(list.GetFileData(upper)->DiskName, QStringLiteral("Photo.JPG"));
    EXPECT_EQ(list.IndexOfName(QStringLiteral("missing.jpg")), -1);
    EXPECT_EQ(list.GetFileData(-1), nullptr);

    list.RenameItem(image, QStringLiteral("Renamed.JPG"));
    EXPECT_EQ(list.ItemText(image, 0), QStringLiteral("Renamed.JPG"));
    EXPECT_EQ(list.GetFileData(image)->DiskName, QStringLiteral("Renamed.JPG"));
    EXPECT_EQ(list.IndexOfName(QStringLiteral("renamed.jpg")), image);
}

TEST(DisplayName, AllCapitalNamesAreCapitalizedByWords)
{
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
        EXPECT_EQ(DisplayName(QString::fromUtf16(c.disk)), QString::fromUtf16(c.shown))
            << QString::fromUtf16(c.disk).toStdString();
    EXPECT_EQ(CapitalizeWords(QStringLiteral("A-B C.GIF"), QStringLiteral(" -")),
              QStringLiteral("A-B C.gif"));
    EXPECT_EQ(CapitalizeWords(QStringLiteral("hello  wide world"), QStringLiteral(" ")),
              QStringLiteral("Hello  Wide World"));
}

TEST(SizeText, TenCharactersRightAlignedNeverCut)
{
    TqFileData data;
    EXPECT_EQ(SizeText(data), QStringLiteral("         0"));
    const std::uint64_t large = 5'000'000'000;
    data.SizeHigh = static_cast<std::uint32_t>(large >> 32);
    data.SizeLow = static_cast<std::uint32_t>(large);
    EXPECT_EQ(data.Size(), large);
    EXPECT_EQ(SizeText(data), QStringLiteral("5000000000"));
    data.SizeHigh = 0xffffffffu;
    data.SizeLow = 0xffffffffu;
    EXPECT_EQ(SizeText(data), QStringLiteral("18446744073709551615"));
    data.Attributes = faDirectory;
    EXPECT_EQ(SizeText(data), QString());
}

TEST(DateText, LocalShortDateAndTimeWithoutSeconds)
{
    const QLocale saved;
    TqFileData data;
    data.LastWriteTime = Nanoseconds(QDateTime(QDate(2026, 12, 22), QTime(14, 5, 30)));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(DateText(data), QStringLiteral("22.12.26  14:05"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QString us = DateText(data);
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
        const int order = CompareRows(k.left, k.right, k.column, k.invert);
        EXPECT_EQ((order > 0) - (order < 0), k.sign)
            << k.left.Name.toStdString() << " vs " << k.right.Name.toStdString() << " column "
            << k.column << (k.invert ? " inverted" : "");
    }
}

TEST_F(FileList, HeaderClicksSortAndSignTheColumn)
{
    const QDateTime base(QDate(2026, 1, 1), QTime(12, 0));
    Make(QStringLiteral("b.jpg"), 30, base.addDays(1));
    Make(QStringLiteral("a.jpg"), 10, base);
    Make(QStringLiteral("c.jpg"), 20, base.addDays(2));
    std::vector<TqColumn> sorts;
    list.OnSort = [&](TQuickFileList&, TqColumn column) { sorts.push_back(column); };
    list.UpdateColumnCaptions();
    list.SetDirectory(folder.path());
    list.resize(500, 300);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    EXPECT_EQ(list.ColumnCaption(clName), QStringLiteral("Name+"));
    EXPECT_EQ(Names(), (QStringList{"a.jpg", "b.jpg", "c.jpg"}));

    QWidget* header = qobject_cast<QTreeView*>(list.CurrentView())->header()->viewport();
    const auto clickHeader = [&](TqColumn column) {
        int x = 5;
        for (int i = 0; i < column; ++i)
            x += list.GetColumnWidth(static_cast<TqColumn>(i));
        QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(x, 5));
    };
    clickHeader(clName);
    EXPECT_TRUE(list.InvertSort);
    EXPECT_EQ(list.ColumnCaption(clName), QStringLiteral("Name-"));
    EXPECT_EQ(Names(), (QStringList{"c.jpg", "b.jpg", "a.jpg"}));
    clickHeader(clSize);
    EXPECT_EQ(list.SortColumn(), clSize);
    EXPECT_EQ(list.ColumnCaption(clSize), QStringLiteral("Size-"));
    EXPECT_EQ(list.ColumnCaption(clName), QStringLiteral("Name"));
    EXPECT_EQ(Names(), (QStringList{"b.jpg", "c.jpg", "a.jpg"}));
    EXPECT_EQ(sorts, (std::vector<TqColumn>{clName, clSize}));

    list.InvertSort = false;
    list.SetSortColumn(clDate);
    EXPECT_EQ(list.ColumnCaption(clDate), QStringLiteral("Modified+"));
    EXPECT_EQ(Names(), (QStringList{"c.jpg", "b.jpg", "a.jpg"})) << "newest first";
    list.SetDrawSortSign(false);
    EXPECT_EQ(list.ColumnCaption(clDate), QStringLiteral("Modified"));
    list.SetColumnCaption(clType, QStringLiteral("Kind"));
    EXPECT_EQ(list.ColumnCaption(clType), QStringLiteral("Kind"));
}

TEST_F(FileList, StartsWithFourColumnsAndItsDefaults)
{
    EXPECT_EQ(list.ColumnCount(), 4);
    const QStringList captions = {"Name", "Size", "Type", "Modified"};
    for (TqColumn column : {clName, clSize, clType, clDate})
        EXPECT_EQ(list.ColumnCaption(column), captions[column]);
    EXPECT_EQ(list.ViewStyle(), vsReport);
    EXPECT_TRUE(list.ReadOnly());
    EXPECT_FALSE(list.HideSelection());
    EXPECT_EQ(list.Mask(), QStringLiteral("*.*"));
    EXPECT_EQ(list.SortColumn(), clName);
    EXPECT_TRUE(list.DrawSortSign());
    EXPECT_TRUE(list.DirWatchEnable());
    EXPECT_FALSE(list.DisplayDirectory());
    EXPECT_TRUE(list.Directory().isEmpty());
    list.Loaded();
    EXPECT_EQ(list.Directory(), QDir::currentPath() + QStringLiteral("/"));
    EXPECT_EQ(list.ColumnCaption(clName), QStringLiteral("Name+"));
}

TEST_F(FileList, ReadOnlyChangeRecreatesWithDefaultWidths)
{
    Make(QStringLiteral("a.jpg"));
    list.SetDirectory(folder.path());
    list.SetColumnWidth(clType, 222);
    list.SetReadOnly(false);
    EXPECT_EQ(list.ItemCount(), 0);
    EXPECT_EQ(list.ColumnCount(), 4);
    EXPECT_EQ(list.GetColumnWidth(clName), 150);
    EXPECT_EQ(list.GetColumnWidth(clSize), 60);
    EXPECT_EQ(list.GetColumnWidth(clType), 130);
    EXPECT_EQ(list.GetColumnWidth(clDate), 100);
    list.Rescan();
    EXPECT_EQ(list.ItemCount(), 1);
}

TEST_F(FileList, WatcherReportRescansWithoutSelection)
{
    Make(QStringLiteral("a.jpg"));
    int before = 0;
    int after = 0;
    bool allow = true;
    list.OnDirWatchBeforeUpdate = [&](TQuickFileList&, bool& Allow) {
        ++before;
        Allow = allow;
    };
    list.OnDirWatchAfterUpdate = [&](TQuickFileList&) { ++after; };
    list.SetDirectory(folder.path());
    list.SetItemIndex(0);
    QTest::qWait(300);  // the watcher arms its notification on its own thread
    Make(QStringLiteral("b.jpg"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return after == 1; }, 5000)) << before << " " << after;
    EXPECT_EQ(list.FileCount(), 2);
    EXPECT_EQ(list.ItemIndex(), -1);

    allow = false;
    Make(QStringLiteral("c.jpg"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return before == 2; }, 5000));
    EXPECT_EQ(after, 1);
    EXPECT_EQ(list.FileCount(), 2);

    list.SetDirWatchEnable(false);
    Make(QStringLiteral("d.jpg"));
    QTest::qWait(1500);
    EXPECT_EQ(before, 2);
}

}  // namespace

namespace {

TEST(ColumnWidths, ThroughARealSettingsFile)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Tessel.ini"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[ColWidths]\nclName=210\nStale=1\nclDate=$40\n[Other]\nKeep=yes\n");
    }
    TQuickFileList list;
    TIniFile ini(path);
    list.LoadColumnWidths(&ini, QStringLiteral("colwidths"));
    EXPECT_EQ(list.GetColumnWidth(clName), 210);
    EXPECT_EQ(list.GetColumnWidth(clSize), 60);
    EXPECT_EQ(list.GetColumnWidth(clType), 130);
    EXPECT_EQ(list.GetColumnWidth(clDate), 64);
    list.SetColumnWidth(clType, 99);
    list.SaveColumnWidths(&ini, QStringLiteral("ColWidths"));

    const TIniFile reread(path);
    EXPECT_EQ(reread.ReadSection(QStringLiteral("ColWidths")),
              (QStringList{"clName", "clSize", "clType", "clDate"}));
    EXPECT_EQ(reread.ReadInteger(QStringLiteral("ColWidths"), QStringLiteral("clType"), 0), 99);
    EXPECT_EQ(reread.ReadString(QStringLiteral("Other"), QStringLiteral("Keep"), {}),
              QStringLiteral("yes"));

    TQuickFileList fresh;
    fresh.SetColumnWidth(clName, 5);
    fresh.LoadColumnWidths(&ini, QStringLiteral("Missing"));
    EXPECT_EQ(fresh.GetColumnWidth(clName), 150);
    EXPECT_EQ(fresh.GetColumnWidth(clDate), 100);
    fresh.LoadColumnWidths(nullptr, QStringLiteral("ColWidths"));
    EXPECT_EQ(fresh.GetColumnWidth(clType), 130);
}

}  // namespace

namespace {

// Names that agree in long prefixes, so the sort must look past the keys it compares first.
TEST_F(FileList, SortAgreesWithTheRowComparisonEverywhere)
{
    const QDateTime base(QDate(2026, 3, 1), QTime(9, 0));
    for (int i = 0; i < 60; ++i) {
        const QString stem = i % 3 == 0   ? QStringLiteral("holiday pictures %1")
                             : i % 3 == 1 ? QStringLiteral("HOLIDAY PICTURES %1")
                                          : QStringLiteral("IMG_%1");
        const char* extension = i % 2 ? ".jpg" : ".png";
        Make(stem.arg(i * 37 % 60) + QString::fromLatin1(extension), i * 7 % 13,
             base.addSecs(i * 11 % 17));
    }
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("holiday pictures 99")));
    list.SetDisplayDirectory(true);
    list.SetDisplayParentDir(true);
    list.SetDirectory(folder.path());
    ASSERT_EQ(list.FileCount(), 62);
    for (TqColumn column : {clName, clSize, clType, clDate})
        for (bool invert : {false, true}) {
            list.InvertSort = invert;
            list.SetSortColumn(column);
            for (int i = 0; i + 1 < list.ItemCount(); ++i)
                ASSERT_LE(
                    CompareRows(*list.GetFileData(i), *list.GetFileData(i + 1), column, invert), 0)
                    << "column " << column << (invert ? " inverted" : "") << " at row " << i;
        }
}

}  // namespace

namespace {

TEST(FileListWatch, FollowsTheListedFolder)
{
    QTemporaryDir first;
    QTemporaryDir second;
    TQuickFileList list;
    int reports = 0;
    list.OnDirWatchAfterUpdate = [&](TQuickFileList&) { ++reports; };
    list.SetDirectory(first.path());
    list.SetDirectory(second.path());
    QTest::qWait(300);  // the watcher arms its notification on its own thread
    QFile(first.filePath(QStringLiteral("old.jpg"))).open(QIODevice::WriteOnly);
    QTest::qWait(1600);
    EXPECT_EQ(reports, 0);
    QFile(second.filePath(QStringLiteral("new.jpg"))).open(QIODevice::WriteOnly);
    ASSERT_TRUE(QTest::qWaitFor([&] { return reports == 1; }, 5000));
    EXPECT_EQ(list.FileCount(), 1);
    EXPECT_EQ(list.GetFileData(0)->DiskName, QStringLiteral("new.jpg"));
}

}  // namespace
