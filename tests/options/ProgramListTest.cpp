// The run-with entries: how one is written, how its name and command line are read back (also
// from an older settings file that holds the raw byte 0x95), and the caption of its menu item.

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "options/ProgramList.h"
#include "platform/IniFile.h"
#include "tests/support/QtPrinters.h"

using namespace options;

// Nothing is trimmed on writing. In the second case the two blanks on each side of the bullet are
// one typed by the user and one from the separator.
TEST(ProgramEntry, IsTheNameABlankTheBulletABlankAndTheCommandLineAsTyped)
{
    EXPECT_EQ(ProgramEntry("Edit", "/usr/bin/editor"),
              QStringLiteral("Edit \u2022 /usr/bin/editor"));
    EXPECT_EQ(ProgramEntry(" Edit ", " /usr/bin/editor "),
              QStringLiteral(" Edit  \u2022  /usr/bin/editor "));
}

TEST(ProgramEntry, NameAndCommandLineAreTheFirstTwoWordsBetweenRunsOfTheSeparator)
{
    struct Case {
        QString entry, name, commandLine;
    } cases[] = {
        {QStringLiteral("Edit \u2022 /usr/bin/editor"), "Edit", "/usr/bin/editor"},
        {QStringLiteral("  Edit  \u2022   /usr/bin/editor  "), "Edit", "/usr/bin/editor"},
        {QStringLiteral("Edit \u0095 /usr/bin/editor"), "Edit", "/usr/bin/editor"},
        {QStringLiteral("Edit \u2022\u2022\u0095 /usr/bin/editor"), "Edit", "/usr/bin/editor"},
        {QStringLiteral("\u2022 Edit \u2022 /usr/bin/editor"), "Edit", "/usr/bin/editor"},
        {QStringLiteral("A|B \u2022 /opt/my tools/edit \u2022 ignored"), "A|B",
         "/opt/my tools/edit"},
        {QStringLiteral("No separator at all"), "No separator at all", ""},
        {QStringLiteral("Name \u2022"), "Name", ""},
        {QStringLiteral("Name \u2022 \u2022 /bin/x"), "Name", ""},
        {QString(), "", ""},
        {QStringLiteral("Edit - /usr/bin/editor"), "Edit - /usr/bin/editor", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ProgramEntryName(c.entry), c.name) << c.entry.toStdString();
        EXPECT_EQ(ProgramEntryCommandLine(c.entry), c.commandLine) << c.entry.toStdString();
    }
}

TEST(ProgramEntry, RoundTripsThroughTheSettingsFileInUtf8AndReadsAnOlderWindows1252File)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Tessel.ini");
    {
        // The block ends the writer's life before the raw bytes are examined, and UpdateFile comes
        // before that.
        TIniFile ini(path);
        ini.WriteString("Programs", "Item_0", ProgramEntry("Edit", "/usr/bin/editor"));
        ini.UpdateFile();
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("Edit \xe2\x80\xa2 /usr/bin/editor")) << "UTF-8 bullet";
    file.close();

    // The first two files hold lone bytes 0x95 and 0xE9, which are not valid UTF-8 in these
    // places, so they have to be read as Windows-1252. The third holds the second one's text in
    // UTF-8 and must give the same name and command line.
    const struct {
        QByteArray bytes;
        QString name, commandLine;
    } files[] = {
        {"[Programs]\r\nItem_0=Edit \x95 C:\\Tools\\Edit.exe\r\n", "Edit", "C:\\Tools\\Edit.exe"},
        {"[Programs]\nItem_0=Caf\xe9 \x95 /opt/caf\xe9\n", QStringLiteral("Caf\u00e9"),
         QStringLiteral("/opt/caf\u00e9")},
        {"[Programs]\nItem_0=Caf\xc3\xa9 \xe2\x80\xa2 /opt/caf\xc3\xa9\n",
         QStringLiteral("Caf\u00e9"), QStringLiteral("/opt/caf\u00e9")},
    };
    for (const auto& stored : files) {
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(stored.bytes);
        file.close();
        // A new reader for each file, so nothing read from the previous contents can answer.
        const QStringList entries = TIniFile(path).ReadSectionValueList("Programs");
        // ASSERT, because entries[0] below needs an element.
        ASSERT_EQ(entries.size(), 1);
        EXPECT_EQ(ProgramEntryName(entries[0]), stored.name);
        EXPECT_EQ(ProgramEntryCommandLine(entries[0]), stored.commandLine);
    }
}

// Everything from the first bar on is dropped, so "a|b|c" gives "a" and a leading bar gives an
// empty caption. An ampersand stays single and can still mark the shortcut letter in a Qt menu.
TEST(ProgramEntry, TheMenuCaptionIsTheNameUpToItsFirstBar)
{
    const std::pair<QString, QString> cases[] = {
        {"GIMP", "GIMP"},   {"GIMP|the image editor", "GIMP"}, {"a|b|c", "a"}, {"|hidden", ""},
        {"&Edit", "&Edit"},
    };
    for (const auto& [name, caption] : cases)
        EXPECT_EQ(RunWithCaption(name), caption) << name.toStdString();
}
