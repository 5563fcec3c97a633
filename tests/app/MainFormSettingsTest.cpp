/*
 * Runs the main window from start to destruction against a settings file and compares what the run
 * leaves on disk with what was there or expected. The file is reduced to "Section/Key=value" lines
 * for comparison, while values are also asked of a live window through the settings table. The
 * save happens as the window is destroyed, so a window has to be gone before the file is read
 * back; hence the inner blocks and the explicit resets. Failing saves are judged by the message
 * box they give and by what remains in the folder.
 */
#include <QDir>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <array>
#include <sys/inotify.h>
#include <unistd.h>

#include "app/SettingsTable.h"
#include "tests/app/AppFixture.h"
#include "tests/support/TempFolder.h"
#include "widgets/RecentListManager.h"

using app::SettingKey;

namespace {

// "Section/Key=value" for every key line, in the order the file holds them.
QStringList entriesOf(const QByteArray& ini)
{
    // The section carries over from its header to the key lines below it, so "[Common]",
    // "ShowHS=1" gives "Common/ShowHS=1". Lines with neither a leading bracket nor an equals sign,
    // such as "; note", are dropped.
    QStringList entries;
    QString section;
    for (const QByteArray& raw : ini.split('\n')) {
        // Trimming takes the white space outside a value in quotes but not that inside it, so the
        // leading space in Exts=" *.png; " survives for the comparison.
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(u'['))
            section = line.mid(1, line.size() - 2);
        else if (line.contains(u'='))
            entries << section + u'/' + line;
    }
    return entries;
}

// The list comes in by value, so the caller's list keeps all its entries and can be filtered
// again. With inside false the same test keeps everything outside the section.
QStringList inSection(QStringList entries, const QString& section, bool inside = true)
{
    // The slash belongs to the prefix: without it, a section whose name merely begins with the
    // wanted one would match too.
    entries.removeIf(
        [&](const QString& entry) { return entry.startsWith(section + u'/') != inside; });
    return entries;
}

// The full screen size, not the area left by panels, goes into the suffix: a screen of 1920 by
// 1080 gives "(1920x1080)".
QString screenSuffix()
{
    const QSize size = QGuiApplication::primaryScreen()->geometry().size();
    return QStringLiteral("(%1x%2)").arg(size.width()).arg(size.height());
}

// Reads the value the window holds now, not the one in the file, which is how keys that are not
// written can be checked. An unknown key records a failure and yields an invalid QVariant, so the
// test goes on to its end.
QVariant currentValue(const TMainForm& form, const QString& section, const QString& key)
{
    for (const SettingKey& row : TMainForm::SettingsTable()) {
        if (row.Section == section && row.Key == key)
            return row.Access.Current(form);
    }
    ADD_FAILURE() << "no row " << qPrintable(section + u'/' + key);
    return {};
}

// The settings folder's replacements of "Tessel.ini" while run() runs, as inotify sees them:
// a file renamed or linked into place, or the file itself opened and written.
int writesOfTheFile(const QString& folder, const std::function<void()>& run)
{
    // Non-blocking, so that the read loop below ends once the queue is empty instead of waiting
    // for another event.
    const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // The folder is watched because a rename puts a new file in place of the old one, which a
    // watch on the old file would not report as an arrival. A file created and then written in
    // place would count twice, a rename once.
    EXPECT_GE(inotify_add_watch(fd, QFile::encodeName(folder).constData(),
                                IN_MOVED_TO | IN_CREATE | IN_CLOSE_WRITE),
              0);
    run();
    int writes = 0;
    // The bytes are read through inotify_event pointers below, so the buffer needs that type's
    // alignment.
    alignas(inotify_event) std::array<char, 8192> buffer;
    for (ssize_t length; (length = read(fd, buffer.data(), buffer.size())) > 0;) {
        for (ssize_t at = 0; at < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + at);
            // An event without a name has length zero, and its name must not be read then. Events
            // for other files, such as a temporary one, add nothing.
            writes += event->len > 0 && qstrcmp(event->name, "Tessel.ini") == 0;
            // Events vary in size: len covers the name with its padding, so header plus len leads
            // to the next event.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    close(fd);
    return writes;
}

}  // namespace

using MainSettings = AppFixture;

// The table's own order is the order of reading, and WriteStep gives the order of writing. A row
// with an empty key, such as "ColWidths/", stands for a section rather than for a single key.
TEST_F(MainSettings, TheTableReadsAndWritesInTheirOwnOrders)
{
    const QStringList readOrder = {"Common/CloseOnEscape",
                                   "Common/FlatButtons",
                                   "Common/ShowHS",
                                   "Image/StretchImage",
                                   "Image/AnimateGIFs",
                                   "Image/SlideShowInterval",
                                   "Image/CenterImage",
                                   "Image/AutoSizeImage",
                                   "Image/TileImage",
                                   "Common/WDiv",
                                   "Common/HDiv",
                                   "File/LastDir",
                                   "File/VisibleFileBrowser",
                                   "File/VisibleToolBar",
                                   "File/VisibleStatusbar",
                                   "File/SortBy",
                                   "File/InvertSort",
                                   "File/Details",
                                   "ColWidths/",
                                   "File/CvtType",
                                   "Image/PNGInterlaced",
                                   "Image/TIFFCompression",
                                   "Image/JPEGQuality",
                                   "Image/JPEGSmooth",
                                   "Common/RepeatSlideShow",
                                   "Common/Charset",
                                   "Common/PureCmdStart",
                                   "Common/Exts",
                                   "Image/ConvertPercent",
                                   "Common/BkColor",
                                   "Common/FsColor",
                                   "Programs/"};
    // Derived from the read order to show just the differences: two keys are not written, and
    // LastDir moves from index 11 to 9, ahead of WDiv.
    QStringList writeOrder = readOrder;
    writeOrder.removeAll("Common/Charset");
    writeOrder.removeAll("Common/PureCmdStart");
    writeOrder.move(writeOrder.indexOf("File/LastDir"), writeOrder.indexOf("Common/WDiv"));

    const std::vector<SettingKey>& table = TMainForm::SettingsTable();
    QStringList read;
    std::vector<const SettingKey*> written;
    for (const SettingKey& row : table) {
        read << row.Section + u'/' + row.Key;
        // A step of zero marks a row that is read but not written. The pointers refer to the
        // table's own rows, which the reference above leaves in place.
        if (row.WriteStep > 0)
            written.push_back(&row);
    }
    EXPECT_EQ(read, readOrder);
    // This sort does not keep the order of equal elements, so the comparison below relies on the
    // steps being distinct.
    std::ranges::sort(written, {}, &SettingKey::WriteStep);
    QStringList write;
    for (const SettingKey* row : written)
        write << row->Section + u'/' + row->Key;
    EXPECT_EQ(write, writeOrder);
}

TEST_F(MainSettings, NoFileStartsWithTheDefaultsAndExitWritesEveryKey)
{
    {
        auto form = create();
        // These two keys do not reach the file, so their defaults can be seen only while the
        // window lives.
        EXPECT_EQ(currentValue(*form, "Common", "Charset"), 1);
        EXPECT_EQ(currentValue(*form, "Common", "PureCmdStart"), false);
    }
    const QStringList entries = entriesOf(readIni());
    // The list is compared in file order: keys gather under their section even where the write
    // order returns to it later, as WDiv does after the Image keys. Placement is left out because
    // its values depend on the screen.
    EXPECT_EQ(inSection(entries, "Placement", false),
              QStringList({"Common/CloseOnEscape=1",
                           "Common/FlatButtons=1",
                           "Common/ShowHS=0",
                           "Common/WDiv=156",
                           "Common/HDiv=168",
                           "Common/RepeatSlideShow=1",
                           "Common/Exts=" + DefaultExts,
                           "Common/BkColor=-2147483633",
                           "Common/FsColor=0",
                           "Image/StretchImage=0",
                           "Image/AnimateGIFs=1",
                           "Image/SlideShowInterval=3000",
                           "Image/CenterImage=1",
                           "Image/AutoSizeImage=1",
                           "Image/TileImage=0",
                           "Image/PNGInterlaced=0",
                           "Image/TIFFCompression=4",
                           "Image/JPEGQuality=80",
                           "Image/JPEGSmooth=0",
                           "Image/ConvertPercent=100",
                           "File/LastDir=" + QDir::currentPath(),
                           "File/VisibleFileBrowser=1",
                           "File/VisibleToolBar=1",
                           "File/VisibleStatusbar=1",
                           "File/SortBy=0",
                           "File/InvertSort=0",
                           "File/Details=1",
                           "File/CvtType=2",
                           "ColWidths/clName=150",
                           "ColWidths/clSize=60",
                           "ColWidths/clType=130",
                           "ColWidths/clDate=100"}));
    QStringList placementKeys;
    // "Placement/" is 10 characters long, so for "Placement/Flags=0" the equals sign is at 15 and
    // the 5 characters of "Flags" are taken.
    for (const QString& entry : inSection(entries, "Placement"))
        placementKeys << entry.mid(10, entry.indexOf(u'=') - 10);
    EXPECT_EQ(placementKeys,
              QStringList({"Flags", "ShowCmd", "MinMaxPos" + screenSuffix(), "MinMaxPos",
                           "NormPos" + screenSuffix(), "NormPos", "Visible"}));
}

TEST_F(MainSettings, HandEditedValuesAreReadAsTheProfileRulesSayAndWrittenBackSound)
{
    // Numbers may be hexadecimal, with 0x or $: 0x7D0 is 2000 and $FF is 255. A quality of 150 or
    // a width of -40 is not clamped to the nearest limit but gives way to the default, 80 and 156.
    writeIni("[Image]\nSlideShowInterval=0x7D0\nConvertPercent=300\nJPEGQuality=150\n"
             "JPEGSmooth=-1\nTIFFCompression=9\nAutoSizeImage=1\nTileImage=1\nCenterImage=2\n"
             "[File]\nSortBy=7\nCvtType=$2A\nDetails=abc\n"
             "[Common]\nWDiv=-40\nHDiv=20000\nCharset=0x1CC\nBkColor=$FF\nFsColor=blue\n"
             "Exts=\" *.png; \"\n"
             "[Programs]\n0=Editor \xE2\x80\xA2 /usr/bin/ed a=b\n1=\n2=Viewer \xE2\x80\xA2 "
             "/usr/bin/v\n");
    {
        auto form = create();
        // One byte of the charset is kept, so 0x1CC becomes 0xCC in the window while its line in
        // the file stays as typed.
        EXPECT_EQ(currentValue(*form, "Common", "Charset"), 0xCC);
    }
    const QStringList entries = entriesOf(readIni());
    const QStringList expected = {
        "Image/SlideShowInterval=2000",
        "Image/ConvertPercent=44",  // 300 kept in one byte
        "Image/JPEGQuality=80",
        "Image/JPEGSmooth=0",
        "Image/TIFFCompression=4",
        // Auto size switches tiling off; the tile key then switches it on again.
        "Image/AutoSizeImage=1",
        "Image/TileImage=1",
        "Image/CenterImage=1",
        "File/SortBy=0",
        "File/CvtType=2",
        "File/Details=1",
        "Common/WDiv=156",
        "Common/HDiv=168",
        "Common/Charset=0x1CC",  // never written: the hand-edited line stays
        "Common/BkColor=255",
        "Common/FsColor=0",
        "Common/Exts=\" *.png; \"",
        QString::fromUtf8("Programs/0=Editor \xE2\x80\xA2 /usr/bin/ed a=b"),
        QString::fromUtf8("Programs/1=Viewer \xE2\x80\xA2 /usr/bin/v"),
    };
    for (const QString& entry : expected)
        EXPECT_TRUE(entries.contains(entry)) << qPrintable(entry);
    // The empty program 1 is dropped and program 2 moves up to its number. The count shows that
    // the old line for 2 did not stay behind.
    EXPECT_EQ(inSection(entries, "Programs").size(), 2);
}

TEST_F(MainSettings, BookmarksKeepTheFirstTenAndTheSaveDropsTheRest)
{
    QByteArray text = "[Bookmarks]\n";
    // Eleven items, 0 to 10, one more than is kept.
    for (int i = 0; i <= 10; ++i)
        text += QStringLiteral("Item_%1=/folder/%1\n").arg(i).toUtf8();
    text += "Item_3=/FOLDER/1\n";  // a later line of the same key does not count
    writeIni(text);
    {
        auto form = create();
        EXPECT_EQ(apptest::partOf<TMRUManager>(*form, "BmManager")->Mode(), rmAppend);
    }
    QStringList expected;
    for (int i = 0; i < 10; ++i)
        expected << QStringLiteral("Bookmarks/Item_%1=/folder/%1").arg(i);
    // An exact comparison of the section, so a leftover Item_10 or a second Item_3 would fail it.
    EXPECT_EQ(inSection(entriesOf(readIni()), "Bookmarks"), expected);
}

TEST_F(MainSettings, SwitchesThatSaveNothingChangeNoByte)
{
    // Most keys are absent, and an ordinary save would add them, so equal bytes show that no save
    // took place.
    const QByteArray original = "[Common]\nShowHS=1\n; a comment\n[Image]\nJPEGQuality=55\n";
    for (const char* sw : {"/ds", "/fs"}) {
        writeIni(original);
        {
            auto form = create({QString::fromLatin1(sw)});
            EXPECT_EQ(currentValue(*form, "Image", "JPEGQuality"), 55);
        }
        EXPECT_EQ(readIni(), original) << sw;
    }
}

TEST_F(MainSettings, TheExitWritesTheWholeFileOnce)
{
    // One key each for the settings table, the bookmarks and the window placement: saving them
    // separately would give more than one write.
    writeIni("[Common]\nShowHS=1\n[Bookmarks]\nItem_0=/a\n[Placement]\nShowCmd=1\n");
    // Start and exit both happen within the watch, so a write during the start would be counted as
    // well.
    const int writes = writesOfTheFile(dir.path(), [&] { create().reset(); });
    EXPECT_EQ(writes, 1);
    const QStringList entries = entriesOf(readIni());
    EXPECT_TRUE(entries.contains("Common/ShowHS=1"));
    EXPECT_TRUE(entries.contains("Bookmarks/Item_0=/a"));
    // Visible was not in the file before, so finding it shows the placement went into the same
    // single write.
    EXPECT_TRUE(entries.contains("Placement/Visible=0"));
}

TEST_F(MainSettings, AFolderThatCannotBeWrittenGivesOneErrorBox)
{
    // Not writable even for root.
    useSettingsDir(QStringLiteral("/proc/self/fdinfo/"));
    create().reset();
    // Asserted rather than expected, since the next lines index the first message.
    ASSERT_EQ(responder.messages().size(), 1u);
    EXPECT_EQ(responder.messages()[0].text, "Unable to write to /proc/self/fdinfo/Tessel.ini");
    EXPECT_EQ(responder.messages()[0].type, mtError);
}

TEST_F(MainSettings, AReadOnlyFolderKeepsTheOldFileWhole)
{
    TempFolder folder;
    useSettingsDir(folder.Path() + u'/');
    const QByteArray original = "[Common]\nShowHS=1\n[Bookmarks]\nItem_0=/a\n; note\n";
    folder.Write(QStringLiteral("Tessel.ini"), original);
    {
        auto form = create();
        // Locked after the window has started, so the old settings are read normally and the save
        // alone meets the refusal.
        folder.SetWritable(false);
        const ScopedPermissionChecks asUser;
        // The reset must be explicit: locals are destroyed in reverse order, so leaving it to the
        // block's end would save after asUser is gone.
        form.reset();
    }
    // Unlocked before the first assertion, which would otherwise leave the test with the folder
    // still locked.
    folder.SetWritable(true);
    ASSERT_EQ(responder.messages().size(), 1u);
    EXPECT_EQ(responder.messages()[0].text, "Unable to write to " + iniPath());
    EXPECT_EQ(folder.Read(QStringLiteral("Tessel.ini")), original);
    // Hidden files are listed too, so a temporary file left by the failed save would show up.
    EXPECT_EQ(QDir(folder.Path()).entryList(QDir::Files | QDir::Hidden),
              QStringList({"Tessel.ini"}));
}
