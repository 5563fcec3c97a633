/*
 * Runs the folder list and the volume box against real folders and the machine's own mounted
 * volumes. DirListTest builds a small tree, makes its folder cur the process's current directory
 * and puts the old directory back at the end. Its makeList creates the list and counts what that
 * list signals in changes and dirErrors, so a test has to call it before itemNames or itemTexts,
 * which read through the list pointer. Tables of cases cover the text helpers, and the last tests
 * link a box to a list and check that a pick in the box moves the list, the process and the
 * counters together.
 */
#include "browser/DirectoryListAndDriveBox.h"

#include <QApplication>
#include <QDir>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include "platform/FileNames.h"
#include "tests/support/ByteNames.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace {

using Kind = TaDirListBox::DirItemKind;

// A bitmap drawn from the resources: 16 x 16 with something opaque on it.
bool isDrawnItemBitmap(const QPixmap& bitmap)
{
    const QImage image = bitmap.toImage();
    // A null pixmap converts to a null image of size 0 x 0, so it is turned down here before a
    // pixel is read.
    if (image.size() != QSize(16, 16))
        return false;
    // One fully opaque pixel is enough. A bitmap that is transparent or merely translucent, with
    // alpha up to 254, counts as not drawn.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if (image.pixelColor(x, y).alpha() == 255)
                return true;
    return false;
}

struct DisplayCase {
    const char* name;
    const char* shown;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// DisplayCase; without it a failing case would be printed as raw bytes.
void PrintTo(const DisplayCase& c, std::ostream* os) { *os << '"' << c.name << '"'; }

class DisplayTextTest : public testing::TestWithParam<DisplayCase> {};

TEST_P(DisplayTextTest, CapitalisesSingleCaseNames)
{
    EXPECT_EQ(DisplayText(QString::fromUtf8(GetParam().name)), QString::fromUtf8(GetParam().shown));
}

// Words start at the beginning and after a space, slash, backslash or opening bracket: "/mnt/nas
// host:/pics" becomes "/Mnt/Nas Host:/Pics". Digits stay as they are, and "/" has no letter to
// raise, so it comes back unchanged.
INSTANTIATE_TEST_SUITE_P(
    Names, DisplayTextTest,
    testing::Values(DisplayCase{"WINDOWS", "Windows"}, DisplayCase{"system32", "System32"},
                    DisplayCase{"Program Files", "Program Files"}, DisplayCase{"c:\\", "C:\\"},
                    DisplayCase{"g: \\\\server\\share", "G: \\\\Server\\Share"},
                    DisplayCase{"/ [system]", "/ [System]"},
                    DisplayCase{"/mnt/nas host:/pics", "/Mnt/Nas Host:/Pics"},
                    DisplayCase{"/", "/"}));

// Lets a test decide which folders fold case without mounting a volume. While the TaDirListBox
// constructor runs, a virtual call still reaches the base version, so the replaced rule cannot
// affect what the constructor itself lists.
class CaseRuleDirList : public TaDirListBox {
public:
    explicit CaseRuleDirList(std::function<bool(const QString&)> folds) : folds_(std::move(folds))
    {}

protected:
    bool namesFoldCase(const QString& folder) const override
    {
        // An empty std::function tests false, so a list made without a rule uses the base class's
        // answer.
        return folds_ ? folds_(folder) : TaDirListBox::namesFoldCase(folder);
    }

private:
    std::function<bool(const QString&)> folds_;
};

// A real folder tree in a temporary folder; the process's current directory is restored after.
class DirListTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.isValid());
        // Taken before the directory is changed below, because TearDown goes back to it.
        saved = QDir::currentPath();
        // The temporary path may lead through a symbolic link, while the system reports the
        // current directory with links resolved. The canonical form lets the two be compared as
        // plain strings.
        root = QDir(temp.path()).canonicalPath();
        // mkpath also makes missing parents, so the first entry creates top and cur. The mixed
        // capitals tell a case-blind sort from a sort by character codes: by codes Beta2 would
        // come before beta, but the tests expect it after.
        for (const char* sub : {"top/cur/beta", "top/cur/Alpha", "top/cur/gamma", "top/cur/.hidden",
                                "top/cur/Beta2/deeper"})
            ASSERT_TRUE(QDir(root).mkpath(QString::fromUtf8(sub)));
        current = root + QStringLiteral("/top/cur");
        // Has to come before makeList, because a new list opens on the process's current
        // directory.
        ASSERT_TRUE(QDir::setCurrent(current));
    }
    // Runs before the fixture's members are destroyed, so the process has left the tree by the
    // time QTemporaryDir removes it.
    void TearDown() override { QDir::setCurrent(saved); }

    // folds, when given, says which folders' names fold case, as a FAT volume mounted there would;
    // the list reads it from its first Reread on.
    TaDirListBox* makeList(std::function<bool(const QString&)> folds = {})
    {
        list = std::make_unique<CaseRuleDirList>(std::move(folds));
        // Connected once the constructor is done, so the counters start with the test's own
        // actions. A second makeList would replace the list but keep the counts.
        QObject::connect(list.get(), &TaDirListBox::OnChange, [this] { ++changes; });
        QObject::connect(list.get(), &TaDirListBox::OnDirError,
                         [this](TaDirListBox*, const QString& dir) { dirErrors.append(dir); });
        // The fixture keeps ownership; the pointer is good until list is reset or the fixture
        // ends.
        return list.get();
    }

    // Gives the names as they are on disk, in row order, while itemTexts gives what the rows show.
    // On a volume that folds case the two differ: the name UPPER has the text Upper.
    QStringList itemNames() const
    {
        QStringList names;
        for (int i = 0; i < list->count(); ++i)
            names.append(list->itemName(i));
        return names;
    }
    QStringList itemTexts() const
    {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts.append(list->item(i)->text());
        return texts;
    }

    // Declared before list and therefore destroyed after it, so the folders still exist while the
    // list is torn down.
    QTemporaryDir temp;
    QString saved, root, current;
    std::unique_ptr<TaDirListBox> list;
    int changes = 0;
    QStringList dirErrors;
};

TEST_F(DirListTest, ListsRootAncestorsCurrentAndSortedSubfolders)
{
    makeList();
    EXPECT_EQ(list->Directory(), current);
    // The leading slash would give an empty first part, hence SkipEmptyParts. The last part is the
    // current folder itself: /tmp/x/top/cur gives tmp, x, top and cur.
    const QStringList ancestors = current.split(u'/', Qt::SkipEmptyParts);
    QStringList expected{QStringLiteral("/")};
    expected += ancestors;
    expected += QStringList{"Alpha", "beta", "Beta2", "gamma"};
    EXPECT_EQ(itemNames(), expected);

    // The root takes row 0 and shifts each part down by one, so the last part sits at the row
    // equal to the number of parts: row 4 for /tmp/x/top/cur.
    const int currentIndex = static_cast<int>(ancestors.size());
    EXPECT_EQ(list->currentRow(), currentIndex);
    for (int i = 0; i < currentIndex; ++i)
        EXPECT_EQ(list->itemKind(i), Kind::Ancestor);
    EXPECT_EQ(list->itemKind(currentIndex), Kind::Current);
    EXPECT_EQ(list->itemKind(currentIndex + 1), Kind::Subfolder);

    // Each level adds 4 to a base of 2. For /tmp/x/top/cur the current folder is at 4 * 4 + 2 =
    // 18, and its subfolders, reckoned from the four slashes, at 4 * 4 + 6 = 22, one level deeper.
    EXPECT_EQ(list->itemIndent(0), 2);
    EXPECT_EQ(list->itemIndent(currentIndex), currentIndex * 4 + 2);
    const int slashes = static_cast<int>(current.count(u'/'));
    EXPECT_EQ(list->itemIndent(currentIndex + 1), slashes * 4 + 6);

    EXPECT_EQ(list->GetItemPath(0), QStringLiteral("/"));
    EXPECT_EQ(list->GetItemPath(1), u'/' + ancestors[0]);
    EXPECT_EQ(list->GetItemPath(currentIndex - 1), root + QStringLiteral("/top"));
    EXPECT_EQ(list->GetItemPath(currentIndex), current);
    EXPECT_EQ(list->GetItemPath(currentIndex + 1), current + QStringLiteral("/Alpha"));
    // count() is the first row past the end; it and rows further out give an empty path.
    EXPECT_EQ(list->GetItemPath(list->count()), QString());
    EXPECT_EQ(list->GetItemPath(list->count() + 5), QString());
    EXPECT_EQ(list->item(currentIndex)->text(), QStringLiteral("cur"));
}

TEST_F(DirListTest, OnVolumesThatKeepCaseEveryNameShowsAsOnDisk)
{
    // Photos and photos can stand side by side only where case counts. On a volume that folds case
    // the second mkdir fails and the assertion ends the test.
    for (const char* sub : {"Photos", "photos", "UPPER"})
        ASSERT_TRUE(QDir(current).mkdir(QString::fromLatin1(sub)));
    makeList();
    EXPECT_TRUE(list->VolumeCaseSensitive());
    EXPECT_EQ(itemTexts(), itemNames());
    // Alpha is the first subfolder, so mid cuts off the path rows, whose names depend on where the
    // temporary folder lies.
    EXPECT_EQ(itemTexts().mid(itemTexts().indexOf(QStringLiteral("Alpha"))),
              (QStringList{"Alpha", "beta", "Beta2", "gamma", "Photos", "photos", "UPPER"}));
}

// A name lives in its parent folder: with a FAT volume mounted on top/, "top" itself is a name
// of the volume around it, "cur" and the subfolders are names of the FAT volume.
TEST_F(DirListTest, EachNameFollowsTheCaseRuleOfTheVolumeItIsWrittenOn)
{
    for (const char* sub : {"Photos", "photos", "UPPER"})
        ASSERT_TRUE(QDir(current).mkdir(QString::fromLatin1(sub)));
    const QString fat = root + QStringLiteral("/top");
    // The slash in the prefix keeps a sibling such as topper from counting as a folder inside top.
    makeList([&](const QString& folder) { return folder == fat || folder.startsWith(fat + u'/'); });
    list->Reread();
    EXPECT_FALSE(list->VolumeCaseSensitive());
    const QStringList texts = itemTexts();
    const qsizetype cur = texts.indexOf(QStringLiteral("Cur"));
    // indexOf gives -1 for an absent text; stopping here keeps texts[cur - 1] inside the list.
    ASSERT_GT(cur, 1);
    EXPECT_EQ(texts[cur - 1], QStringLiteral("top"));
    EXPECT_EQ(texts.mid(cur + 1),
              (QStringList{"Alpha", "Beta", "Beta2", "Gamma", "Photos", "Photos", "Upper"}));
    // Two rows now read Photos, and only their names still tell them apart, so a row cannot be
    // identified by its text.
    EXPECT_EQ(itemNames().mid(cur + 1),
              (QStringList{"Alpha", "beta", "Beta2", "gamma", "Photos", "photos", "UPPER"}));
}

TEST_F(DirListTest, FoldersWhoseNamesAreNotUtf8AreShownWithReplacementsAndEntered)
{
    // The folders are made from bytes, since a name that is not UTF-8 cannot be written as
    // ordinary text.
    const QByteArray currentBytes = bytenames::bytesOf(current);
    bytenames::makeFolder(currentBytes + '/' + bytenames::Latin1Cafe);
    bytenames::makeFolder(currentBytes + '/' + bytenames::NeverUtf8);
    makeList();
    const QStringList texts = itemTexts();
    EXPECT_TRUE(texts.contains(QStringLiteral("caf\uFFFD")));
    EXPECT_TRUE(texts.contains(QStringLiteral("\uFFFD")));
    const int cafe = static_cast<int>(texts.indexOf(QStringLiteral("caf\uFFFD")));
    // The shown text has lost the original byte to U+FFFD. Encoding the path back to bytes proves
    // that it still names the folder on disk.
    EXPECT_EQ(platform::encodeFileName(list->GetItemPath(cafe)),
              currentBytes + '/' + bytenames::Latin1Cafe);

    list->setCurrentRow(cafe);
    list->OpenSelected();
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(dirErrors.isEmpty());
    const QByteArray entered = currentBytes + '/' + bytenames::Latin1Cafe;
    EXPECT_EQ(platform::encodeFileName(list->Directory()), entered);
    // Asks the system for the raw bytes, with no Qt decoding in between. With a null buffer getcwd
    // allocates the result itself, which is why it is freed below.
    char* system = ::getcwd(nullptr, 0);
    EXPECT_EQ(QByteArray(system), entered) << "the process's folder is the one entered";
    std::free(system);
    EXPECT_EQ(list->item(list->currentRow())->text(), QStringLiteral("caf\uFFFD"));

    // From the folder just entered, ../ leads back to cur and the byte 0xff names another folder
    // there. Directory must give the path with the dots resolved and the byte intact.
    list->SetDirectory(platform::decodeFileName("../\xff"));
    EXPECT_EQ(platform::encodeFileName(list->Directory()), currentBytes + "/\xff");
}

TEST_F(DirListTest, HiddenFoldersAppearAfterShowHiddenDirsAndReread)
{
    makeList();
    EXPECT_FALSE(itemNames().contains(QStringLiteral(".hidden")));
    // Setting the flag leaves the rows alone. It takes effect with Reread, which fires OnChange
    // although the folder stays the same.
    list->SetShowHiddenDirs(true);
    EXPECT_FALSE(itemNames().contains(QStringLiteral(".hidden")));
    list->Reread();
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(itemNames().contains(QStringLiteral(".hidden")));
    EXPECT_EQ(itemNames().indexOf(QStringLiteral(".hidden")),
              itemNames().indexOf(QStringLiteral("Alpha")) - 1);
}

TEST_F(DirListTest, SetDirectoryMovesChangesTheProcessFolderAndFiresOnChangeOnce)
{
    makeList();
    list->SetDirectory(current + QStringLiteral("/Beta2"));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(list->Directory(), current + QStringLiteral("/Beta2"));
    EXPECT_EQ(QDir::currentPath(), list->Directory());
    EXPECT_EQ(itemNames().last(), QStringLiteral("deeper"));

    // Asking for the folder already shown is no change, so the count stays at 1.
    list->SetDirectory(list->Directory());
    EXPECT_EQ(changes, 1);

    // A relative name is taken from the current folder, which is now Beta2.
    list->SetDirectory(QStringLiteral("deeper"));
    EXPECT_EQ(list->Directory(), current + QStringLiteral("/Beta2/deeper"));
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(dirErrors.isEmpty());
}

TEST_F(DirListTest, MissingFolderFiresOnDirErrorAndChangesNothing)
{
    makeList();
    const QStringList before = itemNames();
    const QString missing = current + QStringLiteral("/missing");
    list->SetDirectory(missing);
    EXPECT_EQ(dirErrors, QStringList{missing});
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(list->Directory(), current);
    EXPECT_EQ(itemNames(), before);
    // An empty path is ignored rather than reported: the error count stays at 1.
    list->SetDirectory(QString());
    EXPECT_EQ(dirErrors.size(), 1);
}

TEST_F(DirListTest, AtTheRootTheOnlyPathItemIsTheRoot)
{
    makeList();
    list->SetDirectory(QStringLiteral("/"));
    EXPECT_EQ(list->Directory(), QStringLiteral("/"));
    // At the root the first row is the current folder, not an ancestor, and subfolders follow from
    // row 1.
    EXPECT_EQ(list->itemKind(0), Kind::Current);
    EXPECT_EQ(list->currentRow(), 0);
    ASSERT_GT(list->count(), 1);
    EXPECT_EQ(list->itemKind(1), Kind::Subfolder);
    // The path "/" has one slash, so the indent is 1 * 4 + 6 = 10.
    EXPECT_EQ(list->itemIndent(1), 10);
    EXPECT_EQ(list->GetItemPath(1), u'/' + list->itemName(1));
}

TEST_F(DirListTest, DoubleClickOnASubfolderOpensItAndEnterOnAnAncestorGoesUp)
{
    makeList();
    list->resize(300, 600);
    list->show();
    // Item positions and mouse input depend on a window that has been laid out, so the test waits
    // until it is on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list.get()));
    const int alpha = static_cast<int>(itemNames().indexOf(QStringLiteral("Alpha")));
    const QPoint at = list->visualItemRect(list->item(alpha)).center();
    // The click precedes the double click as it would from a real mouse; together they must move
    // the list once.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(list->Directory(), current + QStringLiteral("/Alpha"));
    EXPECT_EQ(changes, 1);

    // The move rebuilt the rows, so the row is looked up again instead of reusing an earlier
    // index.
    const int top = static_cast<int>(itemNames().indexOf(QStringLiteral("top")));
    list->setCurrentRow(top);
    QTest::keyClick(list.get(), Qt::Key_Return);
    EXPECT_EQ(list->Directory(), root + QStringLiteral("/top"));
    EXPECT_EQ(changes, 2);

    const QPoint rootItem = list->visualItemRect(list->item(0)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rootItem);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rootItem);
    EXPECT_EQ(list->Directory(), QStringLiteral("/"));
    EXPECT_EQ(changes, 3);
}

TEST_F(DirListTest, HorizontalScrollBarOnlyForNamesWiderThanTheList)
{
    makeList();
    list->resize(2000, 300);
    list->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list.get()));
    // Lets pending layout work run first, because the scroll bar's range is settled there. A
    // maximum of 0 means that there is nothing to scroll.
    QApplication::processEvents();
    EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0);
    // 200 letters fit the 255 bytes that common Linux file systems allow for a name, yet are far
    // wider than the 300 pixels set below.
    ASSERT_TRUE(QDir(current).mkdir(QString(200, u'w')));
    list->Reread();
    list->resize(300, 300);
    QApplication::processEvents();
    EXPECT_GT(list->horizontalScrollBar()->maximum(), 0);
}

TEST_F(DirListTest, ItemHeightFitsBitmapAndFont)
{
    makeList();
    // The bitmap is 16 pixels high, so 17 leaves at least one pixel of space.
    EXPECT_GE(list->ItemHeight(), 17);
    EXPECT_GE(list->ItemHeight(), list->fontMetrics().height());
    EXPECT_TRUE(isDrawnItemBitmap(list->itemBitmap(0)));
    EXPECT_TRUE(isDrawnItemBitmap(list->itemBitmap(list->currentRow())));
    EXPECT_TRUE(isDrawnItemBitmap(list->itemBitmap(list->count() - 1)));
    EXPECT_NE(list->itemBitmap(0).toImage(), list->itemBitmap(list->count() - 1).toImage());
    QFont big = list->font();
    big.setPointSize(40);
    list->setFont(big);
    // At 40 points the font is taller than the bitmap and alone decides the height. This also
    // shows that the height follows a later font change.
    EXPECT_EQ(list->ItemHeight(), QFontMetrics(big).height());
}

struct ItemTextCase {
    platform::VolumeKind kind;
    const char* mountPoint;
    const char* label;
    const char* networkName;
    bool foldsCase;
    const char* shown;
};

void PrintTo(const ItemTextCase& c, std::ostream* os) { *os << '"' << c.shown << '"'; }

class DriveItemTextTest : public testing::TestWithParam<ItemTextCase> {};

TEST_P(DriveItemTextTest, GivesTheVolumeBoxText)
{
    const ItemTextCase& c = GetParam();
    platform::Volume volume;
    volume.kind = c.kind;
    // Uses the file name decoder rather than fromUtf8, since a mount point can hold bytes that are
    // not UTF-8, as in the last case of the table.
    volume.mountPoint = platform::decodeFileName(c.mountPoint);
    volume.label = QString::fromUtf8(c.label);
    volume.networkName = QString::fromUtf8(c.networkName);
    volume.foldsCase = c.foldsCase;
    EXPECT_EQ(TaDriveComboBox::volumeText(volume), QString::fromUtf8(c.shown));
}

// Mount points show as they are; what a volume calls itself is capitalised only where the volume
// folds case (its labels are kept in capitals there).
using platform::VolumeKind;
// A removable volume shows its mount point alone, so STICK is dropped. Fixed, CD and RAM volumes
// add the label in brackets, which stay even around an empty label. A remote volume shows its
// network name without brackets and falls back to the label when that name is empty, as for
// "/mnt/x [x]".
INSTANTIATE_TEST_SUITE_P(
    Volumes, DriveItemTextTest,
    testing::Values(
        ItemTextCase{VolumeKind::Removable, "/media/usb", "STICK", "", true, "/media/usb"},
        ItemTextCase{VolumeKind::Fixed, "/", "SYSTEM", "", false, "/ [SYSTEM]"},
        ItemTextCase{VolumeKind::Fixed, "/boot/efi", "SYSTEM", "", true, "/boot/efi [System]"},
        ItemTextCase{VolumeKind::Fixed, "/data", "", "", false, "/data []"},
        ItemTextCase{VolumeKind::CdRom, "/mnt/cd", "Holiday 2024", "", false,
                     "/mnt/cd [Holiday 2024]"},
        ItemTextCase{VolumeKind::CdRom, "/mnt/cd", "HOLIDAY 2024", "", true,
                     "/mnt/cd [Holiday 2024]"},
        ItemTextCase{VolumeKind::RamDisk, "/tmp", "tmp", "", false, "/tmp [tmp]"},
        ItemTextCase{VolumeKind::Remote, "/mnt/nas", "nas", "server:/Export/Photos", false,
                     "/mnt/nas server:/Export/Photos"},
        ItemTextCase{VolumeKind::Remote, "/mnt/share", "share", "//SERVER/SHARE", true,
                     "/mnt/share //Server/Share"},
        ItemTextCase{VolumeKind::Remote, "/mnt/x", "x", "", false, "/mnt/x [x]"},
        ItemTextCase{VolumeKind::Fixed, "/mnt/caf\xe9", "CARD", "", true,
                     "/mnt/caf\xef\xbf\xbd [Card]"}));

TEST(DriveComboBox, ListsThisMachinesVolumesAndSelectsTheCurrentOne)
{
    TaDriveComboBox box;
    const auto mounted = platform::mountedVolumes();
    // Stops on a mismatch because the loop indexes mounted by box row. The box and this test ask
    // for the volumes separately, so a mount or unmount in between would also end up here.
    ASSERT_EQ(box.count(), static_cast<int>(mounted.size()));
    for (int i = 0; i < box.count(); ++i) {
        SCOPED_TRACE(box.itemText(i).toStdString());
        EXPECT_EQ(box.itemDrive(i), mounted[i].mountPoint);
        EXPECT_EQ(box.itemKind(i), mounted[i].kind);
        EXPECT_TRUE(isDrawnItemBitmap(box.itemBitmap(i)));
        EXPECT_EQ(box.itemText(i), TaDriveComboBox::volumeText(mounted[i]));
        EXPECT_TRUE(box.itemText(i).startsWith(platform::displayFileName(mounted[i].mountPoint)));
    }
    EXPECT_EQ(box.Drive(), platform::drivePart(QDir::currentPath()));
    // A combo box with nothing selected has index -1, which is no row to read a drive from.
    ASSERT_GE(box.currentIndex(), 0);
    EXPECT_EQ(box.itemDrive(box.currentIndex()), box.Drive());
    EXPECT_GE(box.ItemHeight(), 16);
}

TEST_F(DirListTest, DriveBoxAndListForgetEachOtherWhenOneGoes)
{
    makeList();
    auto box = std::make_unique<TaDriveComboBox>();
    // One call sets both directions. Neither side owns the other, so whichever is destroyed first
    // has to clear the pointer held by the survivor; both orders are tried below.
    box->SetDirList(list.get());
    EXPECT_EQ(list->DriveCombo(), box.get());
    EXPECT_EQ(box->DirList(), list.get());
    box->SetDirList(nullptr);
    EXPECT_EQ(list->DriveCombo(), nullptr);
    box->SetDirList(list.get());
    list.reset();
    EXPECT_EQ(box->DirList(), nullptr);
    TaDirListBox other;
    box->SetDirList(&other);
    box.reset();
    EXPECT_EQ(other.DriveCombo(), nullptr);
}

TEST_F(DirListTest, PickingAVolumeInTheBoxMovesTheLinkedList)
{
    makeList();
    TaDriveComboBox box;
    box.SetDirList(list.get());
    // SetDrive takes an ordinary folder too, so the test needs no second mounted volume.
    const QString target = current + QStringLiteral("/gamma");
    box.SetDrive(target);
    EXPECT_EQ(box.Drive(), target);
    EXPECT_EQ(list->Directory(), target);
    EXPECT_EQ(QDir::currentPath(), target);
    EXPECT_EQ(changes, 1);
    // Picking the drive that is already set must not reach the list again.
    box.SetDrive(target);
    EXPECT_EQ(changes, 1);
}

TEST_F(DirListTest, VolumeThatCannotBeMadeCurrentAsksForRetryThenKeepsThePreviousOne)
{
    makeList();
    TaDriveComboBox box;
    box.SetDirList(list.get());
    const QString before = box.Drive();
    int boxChanges = 0;
    QObject::connect(&box, &TaDriveComboBox::OnChange, [&] { ++boxChanges; });
    QStringList asked;
    // The handler is asked after a failed attempt and answers through retry, which arrives as
    // false. On the first call asked holds one entry, so 1 < 2 requests another try; on the second
    // 2 < 2 is false and the box gives up.
    list->OnDriveError = [&](TaDirListBox&, const QString& drive, bool& retry) {
        EXPECT_FALSE(retry);
        asked.append(drive);
        retry = asked.size() < 2;
    };
    const QString gone = root + QStringLiteral("/unmounted");
    box.SetDrive(gone);
    EXPECT_EQ(asked, (QStringList{gone, gone}));
    EXPECT_EQ(box.Drive(), before);
    EXPECT_EQ(box.itemDrive(box.currentIndex()), before);
    EXPECT_EQ(list->Directory(), current);
    // Falling back to the previous volume still fires OnChange once on the list and once on the
    // box, although both end where they began.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(boxChanges, 1);

    box.SetDrive(before);
    EXPECT_EQ(boxChanges, 1);
}

}  // namespace
