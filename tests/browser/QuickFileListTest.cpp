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
#include <unistd.h>

#include <algorithm>

#include "browser/QuickFileList.h"
#include "platform/FileNames.h"
#include "platform/IniFile.h"
#include "tests/support/ByteNames.h"

namespace {

// Counts the type queries, which the list must make once per extension and scan.
class CountingFileList : public TQuickFileList {
public:
    // Public so that a test can set it back to zero between two scans.
    int queries = 0;

protected:
    // Adds to the count and hands on to the real query, so the list still shows true type names.
    platform::FileTypeInfo queryFileType(const QString& Path) override
    {
        ++queries;
        return TQuickFileList::queryFileType(Path);
    }
};

// What the list shows in a cell, and in a column's header.
QString text(const TQuickFileList& list, int row, int column)
{
    return list.model()->index(row, column).data().toString();
}
QString caption(const TQuickFileList& list, int column)
{
    return list.model()->headerData(column, Qt::Horizontal).toString();
}

// Gives each test an empty temporary folder of its own and a list that has no directory yet. A
// test makes its files first and then calls SetDirectory, which scans before it returns, so rows
// can be checked at once without running the event loop.
class FileList : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    QString path(const QString& name) const { return folder.filePath(name); }

    // Writes size bytes into a new or overwritten file. An invalid modified, the default, leaves
    // the date the system gave it.
    void make(const QString& name, int size = 0, const QDateTime& modified = {})
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(size, 'x'));
        file.close();
        // The date is set after the first close, because a later write would change it again. The
        // file is reopened as ReadWrite since WriteOnly alone would cut it to zero bytes.
        if (modified.isValid()) {
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
        }
    }

    // Takes the shown text of column 0 in row order, so comparing with it checks both which files
    // are listed and how they are sorted.
    QStringList names() const
    {
        QStringList shown;
        for (int i = 0; i < list.ItemCount(); ++i)
            shown << text(list, i, 0);
        return shown;
    }

    // Declared before the list, so it is destroyed after it: the folder is still on disk while the
    // list goes away.
    QTemporaryDir folder;
    CountingFileList list;
};

TEST_F(FileList, AsksTheTypeOncePerExtensionAndScan)
{
    for (const char* name : {"a.jpg", "b.jpg", "c.JPG", "d.png", "e.png"})
        make(QString::fromLatin1(name));
    list.SetDirectory(folder.path());
    EXPECT_EQ(list.FileCount(), 5);
    // One query serves a.jpg, b.jpg and c.JPG, as the case of an extension does not matter, and a
    // second serves both png files.
    EXPECT_EQ(list.queries, 2);
    make(QStringLiteral("f.exe"));
    make(QStringLiteral("g.exe"));
    list.queries = 0;
    list.Rescan();
    EXPECT_EQ(list.FileCount(), 7);
    // Answers are not kept from one scan to the next, so jpg and png cost one query each again.
    // The two exe files cost one each as well, since they do not share an answer: 1 + 1 + 2 = 4.
    EXPECT_EQ(list.queries, 4);
    EXPECT_EQ(text(list, 0, clType), list.GetFileData(0)->TypeName);
}

TEST_F(FileList, HiddenFilesFollowFileTypes)
{
    make(QStringLiteral("plain.jpg"));
    make(QStringLiteral(".secret.jpg"));
    list.SetDirectory(folder.path());
    // The default set lacks ftHidden, which is what keeps .secret.jpg out of the first scan.
    EXPECT_EQ(list.FileTypes(), fileTypeSet({ftArchive, ftReadonly}));
    EXPECT_EQ(names(), QStringList{QStringLiteral("plain.jpg")});
    list.SetFileTypes(fileTypeSet({ftArchive, ftReadonly, ftHidden}));
    EXPECT_EQ(list.FileCount(), 1) << "takes effect at the next rescan";
    list.Rescan();
    EXPECT_EQ(names(), (QStringList{".secret.jpg", "plain.jpg"}));
    EXPECT_TRUE(list.GetFileData(list.IndexOfName(QStringLiteral(".secret.jpg")))->Attributes &
                faHidden);
    list.SetFileTypes(fileTypeSet({ftAll}));
    list.Rescan();
    EXPECT_EQ(list.FileCount(), 2);
    // An empty set still turns down the hidden file, because it has an attribute that the set does
    // not name.
    list.SetFileTypes(0);
    list.Rescan();
    EXPECT_EQ(names(), QStringList{QStringLiteral("plain.jpg")}) << "no attribute: always listed";
}

TEST_F(FileList, FoldersFirstAndParentOnTopInBothDirections)
{
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("sub")));
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("zeta")));
    make(QStringLiteral("a.jpg"), 10);
    list.SetDirectory(folder.path());
    EXPECT_EQ(names(), QStringList{QStringLiteral("a.jpg")});
    // This setter and the next one change the rows at once, with no Rescan, unlike SetFileTypes.
    list.SetDisplayDirectory(true);
    EXPECT_EQ(names(), (QStringList{"sub", "zeta", "a.jpg"}));
    list.SetDisplayParentDir(true);
    EXPECT_EQ(names(), (QStringList{"..", "sub", "zeta", "a.jpg"}));
    // Sort applies the new direction. It turns the order round only within a group: ".." stays on
    // top and the folders stay above the files, so just "sub" and "zeta" change places.
    list.InvertSort = true;
    list.Sort(clName);
    EXPECT_EQ(names(), (QStringList{"..", "zeta", "sub", "a.jpg"}));
    EXPECT_EQ(text(list, 1, clSize), QString());
    EXPECT_EQ(text(list, 1, clType), platform::folderTypeInfo().typeName);
    // Turning folders off takes ".." away too, although DisplayParentDir is still on.
    list.SetDisplayDirectory(false);
    EXPECT_EQ(names(), QStringList{QStringLiteral("a.jpg")});
}

// Links are listed as what they point to; a link to nothing, a pipe and what the masks turn down
// are not listed.
TEST_F(FileList, LinksShowWhatTheyPointToAndOnlyPicturesAndFoldersAreListed)
{
    make(QStringLiteral("a.jpg"), 5);
    make(QStringLiteral("notes.txt"), 3);
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("sub")));
    const QByteArray base = bytenames::bytesOf(folder.path());
    // The link targets are relative, so the system resolves them inside the temporary folder.
    ASSERT_EQ(::symlink("a.jpg", (base + "/link.jpg").constData()), 0);
    ASSERT_EQ(::symlink("sub", (base + "/linked folder").constData()), 0);
    ASSERT_EQ(::symlink("gone.jpg", (base + "/dangling.jpg").constData()), 0);
    // The pipe and the dangling link both have names that fit the mask set below, so only what
    // they are can keep them out.
    ASSERT_EQ(::mkfifo((base + "/pipe.jpg").constData(), 0600), 0);
    list.SetMask(QStringLiteral("*.jpg"));
    list.SetDisplayDirectory(true);
    list.SetDirectory(folder.path());
    // Neither folder name fits *.jpg, so the mask is applied to files alone. The linked folder
    // sorts among the folders, as it counts as one.
    EXPECT_EQ(names(), (QStringList{"linked folder", "sub", "a.jpg", "link.jpg"}));
    const TqFileData* link = list.GetFileData(list.IndexOfName(QStringLiteral("link.jpg")));
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->size(), 5u);
    EXPECT_FALSE(link->isFolder());
    EXPECT_TRUE(list.GetFileData(list.IndexOfName(QStringLiteral("linked folder")))->isFolder());
}

// More files than one thread asks for: each row has its own file's size and date, and the masks
// and the sort hold as in a small folder.
TEST_F(FileList, AFolderOfManyFilesListsEachWithItsOwnFacts)
{
    const QDateTime base(QDate(2026, 5, 1), QTime(8, 0));
    constexpr int Count = 1500;
    // Each number gives its file its own facts: i = 124 makes IMG_0124.jpg with 24 bytes, dated
    // 124 seconds after base. Numbers divisible by 3 become .txt, which is 500 of the 1500, so the
    // mask leaves 1000 rows.
    for (int i = 0; i < Count; ++i)
        make(QStringLiteral("IMG_%1").arg(i, 4, 10, QLatin1Char('0')) +
                 QString::fromLatin1(i % 3 ? ".jpg" : ".txt"),
             i % 50, base.addSecs(i));
    list.SetMask(QStringLiteral("*.JPG"));
    list.SetDirectory(folder.path());
    ASSERT_EQ(list.FileCount(), Count - Count / 3);
    for (int row = 0; row < list.FileCount(); ++row) {
        const TqFileData& data = *list.GetFileData(row);
        // The four digits after "IMG_" give back the number the file was made with, and from it
        // the expected size and date. A row that had taken another file's facts would fail here.
        const int i = data.diskName.mid(4, 4).toInt();
        ASSERT_NE(i % 3, 0) << data.diskName.toStdString();
        ASSERT_EQ(data.size(), std::uint64_t(i % 50)) << data.diskName.toStdString();
        // LastWriteTime counts nanoseconds since the epoch, so it is brought down to whole seconds
        // first.
        ASSERT_EQ(data.LastWriteTime / 1'000'000'000, base.addSecs(i).toSecsSinceEpoch());
        // The numbers are padded with zeros, so comparing names as text is the same as comparing
        // numbers.
        if (row > 0) {
            ASSERT_LT(list.GetFileData(row - 1)->diskName, data.diskName);
        }
    }
}

TEST_F(FileList, SetDirectoryTwiceScansOnce)
{
    make(QStringLiteral("one.png"));
    list.SetDirectory(folder.path());
    EXPECT_EQ(list.Directory(), folder.path() + QStringLiteral("/"));
    make(QStringLiteral("two.png"));
    // The directory is kept with a slash at its end, so the path with and without one is the same
    // folder and no scan follows. The count stays at 1 although two.png is already on disk.
    list.SetDirectory(folder.path() + QStringLiteral("/"));
    EXPECT_EQ(list.FileCount(), 1);
    list.Rescan();
    EXPECT_EQ(list.FileCount(), 2);
    EXPECT_EQ(list.ItemIndex(), -1);
    EXPECT_EQ(list.RememberedIndex, -1);
}

TEST_F(FileList, MissingFolderListsNothingQuietly)
{
    make(QStringLiteral("one.png"));
    list.SetDirectory(folder.path());
    // The rows of the folder listed before must go; keeping them would offer files that are not in
    // the new directory.
    list.SetDirectory(folder.filePath(QStringLiteral("gone")));
    EXPECT_EQ(list.FileCount(), 0);
    EXPECT_EQ(list.ItemCount(), 0);
    EXPECT_FALSE(list.Scanning());
}

TEST_F(FileList, MaskFiltersAndSameTextRescans)
{
    make(QStringLiteral("a.jpg"));
    make(QStringLiteral("b.txt"));
    list.SetDirectory(folder.path());
    EXPECT_EQ(list.FileCount(), 2) << "the default mask *.* lists every name with a dot";
    list.SetMask(QStringLiteral("*.JPG,*.Gif"));
    // The mask is kept in a normal form: lower case, sorted, and joined by semicolons, whatever
    // separator it was given with.
    EXPECT_EQ(list.Mask(), QStringLiteral("*.gif;*.jpg"));
    EXPECT_EQ(names(), QStringList{QStringLiteral("a.jpg")});
    make(QStringLiteral("c.gif"));
    // Setting the same mask again scans again and finds c.gif, whereas setting the same directory
    // again does not.
    list.SetMask(QStringLiteral("*.JPG,*.Gif"));
    EXPECT_EQ(list.FileCount(), 2);
    list.SetMask(QStringLiteral("!.!"));
    EXPECT_EQ(list.FileCount(), 0);
}

TEST_F(FileList, OnAVolumeThatKeepsCaseNamesShowAsOnDisk)
{
    // Photo.JPG and photo.jpg can be two files only if the temporary folder is on a volume that
    // tells case apart; elsewhere the second would overwrite the first.
    for (const char* name : {"UPPER.JPG", "Photo.JPG", "photo.jpg", "MY CAT.BMP"})
        make(QString::fromLatin1(name));
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("Photos")));
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("photos")));
    list.SetDisplayDirectory(true);
    list.SetDirectory(folder.path());
    QStringList shown = names();
    // Sorted here so that the test does not depend on how the list orders names that differ only
    // in case. This sort goes by character code, which puts capitals first.
    shown.sort();
    EXPECT_EQ(shown, (QStringList{"MY CAT.BMP", "Photo.JPG", "Photos", "UPPER.JPG", "photo.jpg",
                                  "photos"}));
    for (int i = 0; i < list.FileCount(); ++i)
        EXPECT_EQ(list.GetFileData(i)->Name, list.GetFileData(i)->diskName);
}

// A list on a volume that folds case (FAT, exFAT...), as the mount table would say.
class CaseFoldingFileList : public TQuickFileList {
protected:
    // Answers yes for each path, so an ordinary temporary folder can stand for such a volume while
    // still holding two names that differ only in case.
    bool namesFoldCase(const QString&) const override { return true; }
};

TEST_F(FileList, OnAVolumeThatFoldsCaseAllCapitalNamesGetCapitalInitials)
{
    make(QStringLiteral("IMAGE.JPG"));
    make(QStringLiteral("Photo.JPG"));
    make(QStringLiteral("photo.jpg"));
    // Hides the fixture's list of the same name for the rest of this test.
    CaseFoldingFileList list;
    list.SetDirectory(folder.path());
    const int image = list.IndexOfName(QStringLiteral("image.jpg"));
    ASSERT_GE(image, 0);
    // Only the shown text is changed. diskName keeps the capitals, so code that opens the file
    // must use diskName and not the cell's text.
    EXPECT_EQ(text(list, image, 0), QStringLiteral("Image.jpg"));
    EXPECT_EQ(list.GetFileData(image)->diskName, QStringLiteral("IMAGE.JPG"));
    EXPECT_EQ(list.IndexOfName(QStringLiteral("IMAGE.JPG")), image);
    EXPECT_EQ(list.IndexOfName(QStringLiteral("Image.jpg")), image);
    // An exact match beats an earlier one that differs only in case.
    const int lower = list.IndexOfName(QStringLiteral("photo.jpg"));
    const int upper = list.IndexOfName(QStringLiteral("Photo.JPG"));
    EXPECT_EQ(list.GetFileData(lower)->diskName, QStringLiteral("photo.jpg"));
    EXPECT_EQ(list.GetFileData(upper)->diskName, QStringLiteral("Photo.JPG"));
    // A name with even one lower-case letter is shown as it is, so the capital extension stays.
    EXPECT_EQ(text(list, upper, 0), QStringLiteral("Photo.JPG"));
    EXPECT_EQ(list.IndexOfName(QStringLiteral("missing.jpg")), -1);
    EXPECT_EQ(list.GetFileData(-1), nullptr);

    // The row keeps its place after the rename: "Renamed.JPG" would sort behind both photos, yet
    // it is still found at the index of the old name. The new name is also shown exactly as given,
    // with its capital extension.
    list.RenameItem(image, QStringLiteral("Renamed.JPG"));
    EXPECT_EQ(text(list, image, 0), QStringLiteral("Renamed.JPG"));
    EXPECT_EQ(list.GetFileData(image)->diskName, QStringLiteral("Renamed.JPG"));
    EXPECT_EQ(list.IndexOfName(QStringLiteral("renamed.jpg")), image);
}

TEST_F(FileList, NamesThatAreNotUtf8ShowReplacementCharactersAndKeepTheirBytes)
{
    const QByteArray base = bytenames::bytesOf(folder.path());
    // Neither name is valid UTF-8: e9 opens a sequence of three bytes which the dot cannot
    // continue, and ff never occurs in UTF-8.
    bytenames::writeFile(base + "/caf\xe9.jpg", "x");
    bytenames::writeFile(base + "/\xff.png", "x");
    CaseFoldingFileList folding;
    // Both lists go through the same checks, because the one that folds case rewrites names for
    // display and must not lose the odd bytes in doing so.
    for (TQuickFileList* shownBy :
         {static_cast<TQuickFileList*>(&list), static_cast<TQuickFileList*>(&folding)}) {
        shownBy->SetDirectory(folder.path());
        ASSERT_EQ(shownBy->FileCount(), 2);
        QList<QByteArray> disk;
        QStringList shown;
        for (int i = 0; i < shownBy->FileCount(); ++i) {
            // Encoding diskName has to give back the very bytes on disk. If decoding had put a
            // replacement character there, the byte would be lost and the file could not be opened
            // by that name.
            disk << platform::encodeFileName(shownBy->GetFileData(i)->diskName);
            shown << text(*shownBy, i, 0);
        }
        std::sort(disk.begin(), disk.end());
        EXPECT_EQ(disk, (QList<QByteArray>{"caf\xe9.jpg", "\xff.png"}));
        shown.sort();
        EXPECT_EQ(shown, (QStringList{"caf\uFFFD.jpg", "\uFFFD.png"}));
        // The lookup takes a name as decodeFileName gives it, not the text the cell shows.
        const int cafe = shownBy->IndexOfName(platform::decodeFileName("caf\xe9.jpg"));
        ASSERT_GE(cafe, 0);
        EXPECT_EQ(text(*shownBy, cafe, 0), QStringLiteral("caf\uFFFD.jpg"));
    }
}

// "caf\xe9.jpg" shows as "caf\uFFFD.jpg", which is also the real name of another file here: each
// is found by its own name on disk, and a rename to such a name shows it readably.
TEST_F(FileList, NamesThatShowAlikeAreFoundByTheirNamesOnDisk)
{
    const QByteArray base = bytenames::bytesOf(folder.path());
    // The bytes ef bf bd are U+FFFD in valid UTF-8, so the second name really contains the
    // character that merely stands in for e9 in the first.
    const QByteArray latin1 = "caf\xe9.jpg", replacement = "caf\xef\xbf\xbd.jpg";
    for (const QByteArray& name : {latin1, replacement})
        bytenames::writeFile(base + '/' + name, "x");
    list.SetDirectory(folder.path());
    for (const QByteArray& name : {latin1, replacement}) {
        // This works only because decodeFileName keeps a bad byte distinct from a real U+FFFD. A
        // search by shown text would find the same row for both names.
        const int row = list.IndexOfName(platform::decodeFileName(name));
        ASSERT_GE(row, 0);
        EXPECT_EQ(platform::encodeFileName(list.GetFileData(row)->diskName), name);
        EXPECT_EQ(text(list, row, 0), QStringLiteral("caf\uFFFD.jpg"));
    }

    const int row = list.IndexOfName(platform::decodeFileName(latin1));
    list.RenameItem(row, platform::decodeFileName("\xff.jpg"));
    EXPECT_EQ(text(list, row, 0), QStringLiteral("\uFFFD.jpg"));
    EXPECT_EQ(list.IndexOfName(platform::decodeFileName("\xff.jpg")), row);
}

TEST_F(FileList, HeaderClicksSortAndSignTheColumn)
{
    const QDateTime base(QDate(2026, 1, 1), QTime(12, 0));
    // Name, size and date each give a different order: a, b, c by name, a, c, b by rising size,
    // and c, b, a from the latest date. A sort by the wrong column therefore shows.
    make(QStringLiteral("b.jpg"), 30, base.addDays(1));
    make(QStringLiteral("a.jpg"), 10, base);
    make(QStringLiteral("c.jpg"), 20, base.addDays(2));
    std::vector<TqColumn> sorts;
    QObject::connect(&list, &TQuickFileList::OnSort,
                     [&](TQuickFileList*, TqColumn column) { sorts.push_back(column); });
    // A new list has plain captions; the sort sign appears only once they are updated.
    list.UpdateColumnCaptions();
    list.SetDirectory(folder.path());
    list.resize(500, 300);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    EXPECT_EQ(caption(list, clName), QStringLiteral("Name+"));
    EXPECT_EQ(names(), (QStringList{"a.jpg", "b.jpg", "c.jpg"}));

    // The cast holds in the report style, where the current view is a tree view. Mouse events go
    // to the header's viewport, as that is the widget which receives them.
    QWidget* header = qobject_cast<QTreeView*>(list.currentView())->header()->viewport();
    // Aims five pixels into the column by adding up the widths to its left, so Size is clicked at
    // 150 + 5 = 155. The default widths come to 440, so all four columns fit in the 500 pixels
    // without scrolling.
    const auto clickHeader = [&](TqColumn column) {
        int x = 5;
        for (int i = 0; i < column; ++i)
            x += list.GetColumnWidth(static_cast<TqColumn>(i));
        QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(x, 5));
    };
    // A click on the column already sorted by turns the direction round.
    clickHeader(clName);
    EXPECT_TRUE(list.InvertSort);
    EXPECT_EQ(caption(list, clName), QStringLiteral("Name-"));
    EXPECT_EQ(names(), (QStringList{"c.jpg", "b.jpg", "a.jpg"}));
    // Another column takes over the direction in force, so sizes run down from 30 to 10 at once,
    // and the sign leaves the old column.
    clickHeader(clSize);
    EXPECT_EQ(list.SortColumn(), clSize);
    EXPECT_EQ(caption(list, clSize), QStringLiteral("Size-"));
    EXPECT_EQ(caption(list, clName), QStringLiteral("Name"));
    EXPECT_EQ(names(), (QStringList{"b.jpg", "c.jpg", "a.jpg"}));
    // OnSort came once for each click. The sorting done while SetDirectory filled the list was not
    // reported, though the handler was already connected.
    EXPECT_EQ(sorts, (std::vector<TqColumn>{clName, clSize}));

    list.InvertSort = false;
    // Dates run the other way from names and sizes: without InvertSort the latest comes first. The
    // plus sign thus means "not inverted" and not "rising".
    list.SetSortColumn(clDate);
    EXPECT_EQ(caption(list, clDate), QStringLiteral("Modified+"));
    EXPECT_EQ(names(), (QStringList{"c.jpg", "b.jpg", "a.jpg"})) << "newest first";
    list.SetDrawSortSign(false);
    EXPECT_EQ(caption(list, clDate), QStringLiteral("Modified"));
    list.SetColumnCaption(clType, QStringLiteral("Kind"));
    EXPECT_EQ(caption(list, clType), QStringLiteral("Kind"));
}

// A sort and a change of view move no selection: the selected file stays selected wherever its row
// goes, and nothing is reported.
TEST_F(FileList, SortAndViewSwitchKeepTheSelectedFileWithoutReports)
{
    // Sizes are chosen so that c.jpg changes rows: it is last by name, in the middle by size in
    // both directions, and first by name once inverted.
    make(QStringLiteral("a.jpg"), 30);
    make(QStringLiteral("b.jpg"), 10);
    make(QStringLiteral("c.jpg"), 20);
    list.SetDirectory(folder.path());
    list.resize(500, 300);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    QTest::mouseClick(list.currentView()->viewport(), Qt::LeftButton, {},
                      list.rowRect(list.IndexOfName(QStringLiteral("c.jpg"))).center());
    ASSERT_EQ(list.GetFileData(list.ItemIndex())->diskName, QStringLiteral("c.jpg"));
    int reports = 0;
    // Connected only after the click, so that the click's own reports are not counted.
    QObject::connect(&list, &TCustomQuickListView::OnItemIndexChange, [&] { ++reports; });
    QObject::connect(&list, &TCustomQuickListView::OnChange, [&] { ++reports; });
    const auto selectedName = [&] { return list.GetFileData(list.ItemIndex())->diskName; };

    list.SetSortColumn(clSize);
    EXPECT_EQ(list.ItemIndex(), 1);
    EXPECT_EQ(selectedName(), QStringLiteral("c.jpg"));
    list.SetViewStyle(vsList);
    list.InvertSort = true;
    // The column is unchanged, but this call still sorts, now with InvertSort on: a (30), c (20),
    // b (10). c.jpg stays in row 1.
    list.SetSortColumn(clSize);
    EXPECT_EQ(list.ItemIndex(), 1);
    list.SetSortColumn(clName);
    EXPECT_EQ(list.ItemIndex(), 0);
    EXPECT_EQ(selectedName(), QStringLiteral("c.jpg"));
    // The keyboard focus has to move along with the selection, or the next arrow key would start
    // from the wrong row.
    EXPECT_EQ(list.GetNextItem(-1, sdAll, isFocused), 0);
    list.SetViewStyle(vsReport);
    EXPECT_EQ(selectedName(), QStringLiteral("c.jpg"));
    EXPECT_EQ(reports, 0);

    // The keys go on from the selected file, and the move is reported once.
    std::vector<std::pair<int, bool>> moves;
    QObject::connect(&list, &TCustomQuickListView::OnItemIndexChange,
                     [&](TCustomQuickListView* Sender, int row) {
                         moves.emplace_back(row, Sender->RightClicked);
                     });
    // The order is now c, b, a, so Down goes from row 0 to row 1, the first pair expected below.
    // The sort by size then puts a.jpg into row 0, where the right click gives the second pair;
    // that sort adds no report.
    QTest::keyClick(list.currentView(), Qt::Key_Down);
    EXPECT_EQ(selectedName(), QStringLiteral("b.jpg"));
    list.SetSortColumn(clSize);
    QTest::mouseClick(list.currentView()->viewport(), Qt::RightButton, {},
                      list.rowRect(list.IndexOfName(QStringLiteral("a.jpg"))).center());
    EXPECT_EQ(moves, (std::vector<std::pair<int, bool>>{{1, false}, {0, true}}));
}

TEST_F(FileList, StartsWithFourColumnsAndItsDefaults)
{
    EXPECT_EQ(list.model()->columnCount(), 4);
    const QStringList captions = {"Name", "Size", "Type", "Modified"};
    for (TqColumn column : {clName, clSize, clType, clDate})
        EXPECT_EQ(caption(list, column), captions[column]);
    EXPECT_EQ(list.ViewStyle(), vsReport);
    EXPECT_TRUE(list.ReadOnly());
    EXPECT_FALSE(list.HideSelection());
    EXPECT_EQ(list.Mask(), QStringLiteral("*.*"));
    EXPECT_EQ(list.SortColumn(), clName);
    EXPECT_TRUE(list.DrawSortSign());
    EXPECT_TRUE(list.DirWatchEnable());
    EXPECT_FALSE(list.DisplayDirectory());
    EXPECT_TRUE(list.Directory().isEmpty());
    // With no directory set, Loaded takes the current one, and it also puts the sort sign into the
    // captions.
    list.Loaded();
    EXPECT_EQ(list.Directory(), QDir::currentPath() + QStringLiteral("/"));
    EXPECT_EQ(caption(list, clName), QStringLiteral("Name+"));
}

TEST_F(FileList, ReadOnlyChangeRecreatesWithDefaultWidths)
{
    make(QStringLiteral("a.jpg"));
    list.SetDirectory(folder.path());
    list.SetColumnWidth(clType, 222);
    list.Rescan();
    EXPECT_EQ(list.GetColumnWidth(clType), 222) << "a rescan keeps the widths";
    // The list starts read-only, so this is a real change and recreates it: the rows go, and the
    // width of 222 falls back to 130. Nothing is listed until the next Rescan.
    list.SetReadOnly(false);
    EXPECT_EQ(list.ItemCount(), 0);
    EXPECT_EQ(list.model()->columnCount(), 4);
    EXPECT_EQ(caption(list, clName), QStringLiteral("Name"))
        << "no sign until the captions are updated";
    EXPECT_EQ(list.GetColumnWidth(clName), 150);
    EXPECT_EQ(list.GetColumnWidth(clSize), 60);
    EXPECT_EQ(list.GetColumnWidth(clType), 130);
    EXPECT_EQ(list.GetColumnWidth(clDate), 100);
    list.Rescan();
    EXPECT_EQ(list.ItemCount(), 1);
}

TEST_F(FileList, WatcherReportRescansWithoutSelection)
{
    make(QStringLiteral("a.jpg"));
    int before = 0;
    int after = 0;
    bool allow = true;
    // This hook is assigned rather than connected, as it answers through Allow. A false answer
    // stops both the rescan and OnDirWatchAfterUpdate.
    list.OnDirWatchBeforeUpdate = [&](TQuickFileList&, bool& Allow) {
        ++before;
        Allow = allow;
    };
    QObject::connect(&list, &TQuickFileList::OnDirWatchAfterUpdate, [&] { ++after; });
    list.SetDirectory(folder.path());
    list.SetItemIndex(0);
    make(QStringLiteral("b.jpg"));
    // The watcher reports through the event loop, which qWaitFor keeps running until the condition
    // holds or five seconds have passed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return after == 1; }, 5000)) << before << " " << after;
    EXPECT_EQ(list.FileCount(), 2);
    // The rescan drops the selection of row 0 and does not look for the file that was selected.
    EXPECT_EQ(list.ItemIndex(), -1);

    allow = false;
    make(QStringLiteral("c.jpg"));
    // Waits for the question itself, since a refused report leaves no other trace: the list goes
    // on showing two files while three are on disk.
    ASSERT_TRUE(QTest::qWaitFor([&] { return before == 2; }, 5000));
    EXPECT_EQ(after, 1);
    EXPECT_EQ(list.FileCount(), 2);

    list.SetDirWatchEnable(false);
    make(QStringLiteral("d.jpg"));
    // That no report comes can only be shown by waiting, so the watcher gets a second and a half
    // in which it could still speak.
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
        // Two columns have a width and two have none. Stale belongs to no column, and the other
        // section is there to show that saving leaves it alone.
        file.write("[ColWidths]\nclName=210\nStale=1\nclDate=$40\n[Other]\nKeep=yes\n");
    }
    TQuickFileList list;
    TIniFile ini(path);
    // Section names are matched without regard to case. Columns the section does not mention get
    // their default widths, 60 and 130.
    list.LoadColumnWidths(&ini, QStringLiteral("colwidths"));
    EXPECT_EQ(list.GetColumnWidth(clName), 210);
    EXPECT_EQ(list.GetColumnWidth(clSize), 60);
    EXPECT_EQ(list.GetColumnWidth(clType), 130);
    // A dollar sign marks a hexadecimal number: $40 is 4 * 16 = 64.
    EXPECT_EQ(list.GetColumnWidth(clDate), 64);
    list.SetColumnWidth(clType, 99);
    list.SaveColumnWidths(&ini, QStringLiteral("ColWidths"));
    // Must come before the file is read again below, so that the second reader sees the saved
    // widths.
    ini.UpdateFile();

    const TIniFile reread(path);
    // Stale is gone and the keys stand in column order, so saving replaces the whole section
    // instead of adding to it.
    EXPECT_EQ(reread.ReadSection(QStringLiteral("ColWidths")),
              (QStringList{"clName", "clSize", "clType", "clDate"}));
    EXPECT_EQ(reread.ReadInteger(QStringLiteral("ColWidths"), QStringLiteral("clType"), 0), 99);
    EXPECT_EQ(reread.ReadString(QStringLiteral("Other"), QStringLiteral("Keep"), {}),
              QStringLiteral("yes"));

    TQuickFileList fresh;
    // Moves the width off its default first; otherwise the check for 150 would hold even if
    // loading did nothing.
    fresh.SetColumnWidth(clName, 5);
    fresh.LoadColumnWidths(&ini, QStringLiteral("Missing"));
    EXPECT_EQ(fresh.GetColumnWidth(clName), 150);
    EXPECT_EQ(fresh.GetColumnWidth(clDate), 100);
    // No settings file at all is accepted too, and the column has its default width.
    fresh.LoadColumnWidths(nullptr, QStringLiteral("ColWidths"));
    EXPECT_EQ(fresh.GetColumnWidth(clType), 130);
}

}  // namespace

namespace {

// Names that agree in long prefixes, so the sort must look past the keys it compares first.
TEST_F(FileList, SortAgreesWithTheRowComparisonEverywhere)
{
    const QDateTime base(QDate(2026, 3, 1), QTime(9, 0));
    // As 37 and 60 have no common factor, i * 37 % 60 gives each number from 0 to 59 once, in
    // mixed order: 0, 37, 14 and so on. Names are therefore distinct, while the 13 sizes and 17
    // dates repeat and make the sort settle ties.
    for (int i = 0; i < 60; ++i) {
        const QString stem = i % 3 == 0   ? QStringLiteral("holiday pictures %1")
                             : i % 3 == 1 ? QStringLiteral("HOLIDAY PICTURES %1")
                                          : QStringLiteral("IMG_%1");
        const char* extension = i % 2 ? ".jpg" : ".png";
        make(stem.arg(i * 37 % 60) + QString::fromLatin1(extension), i * 7 % 13,
             base.addSecs(i * 11 % 17));
    }
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("holiday pictures 99")));
    list.SetDisplayDirectory(true);
    list.SetDisplayParentDir(true);
    list.SetDirectory(folder.path());
    // 60 files, the one folder and the parent entry.
    ASSERT_EQ(list.FileCount(), 62);
    for (TqColumn column : {clName, clSize, clType, clDate})
        for (bool invert : {false, true}) {
            // Set before SetSortColumn, which reads it. In the second round the column is the same
            // and only the direction differs, so that call must sort even then.
            list.InvertSort = invert;
            list.SetSortColumn(column);
            for (int i = 0; i + 1 < list.ItemCount(); ++i)
                ASSERT_LE(
                    compareRows(*list.GetFileData(i), *list.GetFileData(i + 1), column, invert), 0)
                    << "column " << column << (invert ? " inverted" : "") << " at row " << i;
        }
}

}  // namespace

namespace {

TEST(FileListWatch, WatchesAFolderWhoseNameIsNotUtf8)
{
    QTemporaryDir temp;
    const QByteArray folderBytes = bytenames::bytesOf(temp.path()) + "/d" + bytenames::Latin1Cafe;
    bytenames::makeFolder(folderBytes);
    TQuickFileList list;
    int reports = 0;
    QObject::connect(&list, &TQuickFileList::OnDirWatchAfterUpdate, [&] { ++reports; });
    // The decoded name must lead back to the exact bytes both for the scan and for the watch;
    // otherwise the empty folder would list alike but no report would ever come.
    list.SetDirectory(platform::decodeFileName(folderBytes));
    EXPECT_EQ(list.FileCount(), 0);
    bytenames::writeFile(folderBytes + "/new\xff.jpg", "x");
    ASSERT_TRUE(QTest::qWaitFor([&] { return reports == 1; }, 5000));
    ASSERT_EQ(list.FileCount(), 1);
    EXPECT_EQ(platform::encodeFileName(list.GetFileData(0)->diskName), "new\xff.jpg");
}

TEST(FileListWatch, FollowsTheListedFolder)
{
    QTemporaryDir first;
    QTemporaryDir second;
    TQuickFileList list;
    int reports = 0;
    QObject::connect(&list, &TQuickFileList::OnDirWatchAfterUpdate, [&] { ++reports; });
    list.SetDirectory(first.path());
    // Changing the directory has to take the watch off the first folder as well as put one on the
    // second.
    list.SetDirectory(second.path());
    // The temporary QFile closes at the end of the statement and leaves an empty file behind.
    QFile(first.filePath(QStringLiteral("old.jpg"))).open(QIODevice::WriteOnly);
    // Gives a leftover watch on the first folder time to report before the count is checked.
    QTest::qWait(1600);
    EXPECT_EQ(reports, 0);
    QFile(second.filePath(QStringLiteral("new.jpg"))).open(QIODevice::WriteOnly);
    ASSERT_TRUE(QTest::qWaitFor([&] { return reports == 1; }, 5000));
    EXPECT_EQ(list.FileCount(), 1);
    EXPECT_EQ(list.GetFileData(0)->diskName, QStringLiteral("new.jpg"));
}

}  // namespace
