/*
 * Checks reading, changing and saving INI profiles through TIniFile. Reads and writes work on the
 * profile in memory, and UpdateFile puts it on disk by way of a temporary file that replaces the
 * old one. The IniRead and ProfileInteger tests fix how text is parsed and when the default is
 * returned. The IniWrite tests compare the saved bytes and make updates fail through permissions,
 * a size limit, an oversized file or a killed process, after which the file must still be whole.
 */
#include "platform/IniFile.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <random>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "tests/support/TempFolder.h"

namespace {

const QString Ini = QStringLiteral("Tessel.ini");

// One profile text and the value expected for one key; name becomes part of the test's name, so it
// has to be unique and made of letters, digits or underscores.
struct ReadCase {
    const char* name;
    QByteArray file;
    const char* section;
    const char* key;
    QString expected;
};

// GoogleTest finds this by argument type and prints the short name in place of the struct's
// contents.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

// The parameterised tests are registered as "Values/IniRead", so they do not clash with the plain
// TEST(IniRead, ...) tests below.
class IniRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(IniRead, ReadsValuesAsTheProfileCallsDo)
{
    const ReadCase& c = GetParam();
    TempFolder dir;
    dir.Write(Ini, c.file);
    const TIniFile ini(dir.Path(Ini));
    // The default is a text that no case contains, which tells an empty value ("") from a missing
    // key.
    EXPECT_EQ(ini.ReadString(QString::fromLatin1(c.section), QString::fromLatin1(c.key),
                             QStringLiteral("<default>")),
              c.expected);
}

// Blanks around a value go first, then one matching outer pair of quotes, so blanks inside quotes
// stay. Of two equal keys the first counts. A line that is not valid UTF-8 is read as
// Windows-1252, where byte 0x95 is a bullet. In the Utf8 case the letter e is written \x65,
// because a plain e after \x9f would be taken as another hex digit.
INSTANTIATE_TEST_SUITE_P(
    Values, IniRead,
    ::testing::Values(
        ReadCase{"Trimmed", "[S]\nk =  value with blanks \t\n", "S", "k", "value with blanks"},
        ReadCase{"DoubleQuotesDropped", "[S]\nk=\"  inside  \"\n", "S", "k", "  inside  "},
        ReadCase{"SingleQuotesDropped", "[S]\nk='x'\n", "S", "k", "x"},
        ReadCase{"OnlyTheOuterPairDropped", "[S]\nk=\"a\" b \"c\"\n", "S", "k", "a\" b \"c"},
        ReadCase{"MismatchedQuotesKept", "[S]\nk=\"x'\n", "S", "k", "\"x'"},
        ReadCase{"LoneQuoteKept", "[S]\nk=\"\n", "S", "k", "\""},
        ReadCase{"EqualsInValueKept", "[S]\nk=a=b=c\n", "S", "k", "a=b=c"},
        ReadCase{"EmptyValue", "[S]\nk=\n", "S", "k", ""},
        ReadCase{"NamesIgnoreCase", "[sEcTiOn]\nKeY=1\n", "Section", "key", "1"},
        ReadCase{"BlanksAroundSectionName", "[ S ]\nk=1\n", "S", "k", "1"},
        ReadCase{"FirstOfTwoKeysWins", "[S]\nk=1\nK=2\n", "S", "k", "1"},
        ReadCase{"KeyOfAnotherSection", "[A]\nk=1\n[B]\nj=2\n", "B", "k", "<default>"},
        ReadCase{"MissingSection", "[A]\nk=1\n", "B", "k", "<default>"},
        ReadCase{"CommentIsNoKey", "[S]\n;k=1\n", "S", ";k", "<default>"},
        ReadCase{"KeyBeforeAnySectionIsNotRead", "k=1\n[S]\n", "S", "k", "<default>"},
        ReadCase{"CrLfLines", "[S]\r\nk=v\r\nj=w\r\n", "S", "j", "w"},
        ReadCase{"Utf8ByteOrderMarkSkipped", "\xef\xbb\xbf[S]\nk=v\n", "S", "k", "v"},
        ReadCase{"LastLineWithoutLineEnd", "[S]\nk=v", "S", "k", "v"},
        ReadCase{"Utf8", "[S]\nk=Gr\xc3\xbc\xc3\x9f\x65 \xe2\x80\xa2\n", "S", "k",
                 QString::fromUtf8("Grüße •")},
        ReadCase{"Windows1252LineReadAsSuch", "[S]\nk=a \x95 b\n", "S", "k",
                 QString::fromUtf8("a • b")}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(IniRead, CutsValuesAt1023Characters)
{
    TempFolder dir;
    const QByteArray longValue(1500, 'a');
    const QByteArray exact(1023, 'b');
    // The quoted value has 1025 characters in the file but comes back whole: the quotes are
    // dropped before the cut. The other way round the closing quote would be cut off and the
    // opening one would stay in the value.
    dir.Write(Ini, "[S]\nlong=" + longValue + "\nexact=" + exact + "\nquoted=\"" + exact + "\"\n");
    const TIniFile ini(dir.Path(Ini));
    EXPECT_EQ(ini.ReadString("S", "long", {}), QString(1023, u'a'));
    EXPECT_EQ(ini.ReadString("S", "exact", {}), QString::fromLatin1(exact));
    EXPECT_EQ(ini.ReadString("S", "quoted", {}), QString::fromLatin1(exact));
}

// An empty expected means that the text is no number, which the integer and boolean reads answer
// with their default.
struct IntegerCase {
    const char* text;
    std::optional<int> expected;
};

void PrintTo(const IntegerCase& c, std::ostream* os) { *os << c.text; }

class ProfileInteger : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(ProfileInteger, ParsesDecimalAndHexadecimal)
{
    EXPECT_EQ(parseProfileInteger(QString::fromLatin1(GetParam().text)), GetParam().expected)
        << GetParam().text;
}

// "$" and "0x" both start a hexadecimal number and need at least one digit after them. Hexadecimal
// may fill all 32 bits, so $FFFFFFFF becomes -1, while decimal has to fit a signed int: 2147483648
// is refused and not wrapped. Characters left over after the number make the whole text invalid,
// as in "12abc".
INSTANTIATE_TEST_SUITE_P(
    Texts, ProfileInteger,
    ::testing::Values(IntegerCase{"10", 10}, IntegerCase{"+7", 7}, IntegerCase{"-5", -5},
                      IntegerCase{"007", 7}, IntegerCase{"$1F", 31}, IntegerCase{"$ff", 255},
                      IntegerCase{"0x7D0", 2000}, IntegerCase{"0X1f", 31}, IntegerCase{"-$10", -16},
                      IntegerCase{"0x", std::nullopt}, IntegerCase{"0X", std::nullopt},
                      IntegerCase{"$", std::nullopt}, IntegerCase{"", std::nullopt},
                      IntegerCase{"-", std::nullopt}, IntegerCase{"abc", std::nullopt},
                      IntegerCase{"12abc", std::nullopt}, IntegerCase{"1 2", std::nullopt},
                      IntegerCase{"$1G", std::nullopt}, IntegerCase{"2147483647", INT_MAX},
                      IntegerCase{"2147483648", std::nullopt}, IntegerCase{"-2147483648", INT_MIN},
                      IntegerCase{"-2147483633", -2147483633}, IntegerCase{"$FFFFFFFF", -1},
                      IntegerCase{"$100000000", std::nullopt},
                      IntegerCase{"99999999999999999999", std::nullopt}));

TEST(IniRead, IntegersAndBooleansFallBackToTheDefault)
{
    TempFolder dir;
    // "short" has a prefix without digits and "bad" no digits at all, so both give the default;
    // the blanks around 42 are trimmed before parsing.
    dir.Write(Ini, "[S]\nhex=0x7D0\nbad=abc\nshort=0x\nblank= 42 \nzero=0\ntwo=2\nminus=-1\n");
    const TIniFile ini(dir.Path(Ini));
    EXPECT_EQ(ini.ReadInteger("S", "hex", 3000), 2000);
    EXPECT_EQ(ini.ReadInteger("S", "bad", 3000), 3000);
    EXPECT_EQ(ini.ReadInteger("S", "short", 3000), 3000);
    EXPECT_EQ(ini.ReadInteger("S", "blank", 3000), 42);
    EXPECT_EQ(ini.ReadInteger("S", "missing", 3000), 3000);
    EXPECT_FALSE(ini.ReadBool("S", "zero", true));
    // Every number other than zero counts as true, including 2 and -1.
    EXPECT_TRUE(ini.ReadBool("S", "two", false));
    EXPECT_TRUE(ini.ReadBool("S", "minus", false));
    // Text that is no number gives the default, not false.
    EXPECT_TRUE(ini.ReadBool("S", "bad", true));
    EXPECT_FALSE(ini.ReadBool("S", "missing", false));
}

TEST(IniRead, ListsSectionsInFileOrder)
{
    TempFolder dir;
    // Holds a value with a second equals sign, a comment, a line without an equals sign, an empty
    // value and a repeated key.
    dir.Write(Ini, "[Programs]\n2=second=with equals\n0=first\n; note\nnot a "
                   "key\n1=\n0=again\n[Other]\nx=1\n");
    const TIniFile ini(dir.Path(Ini));
    // The second "0" is not listed again: the key keeps its first place and its first value. The
    // comment and the line without an equals sign are left out.
    EXPECT_EQ(ini.ReadSection("programs"), QStringList({"2", "0", "1"}));
    EXPECT_EQ(ini.ReadSectionValues("Programs"),
              QStringList({"2=second=with equals", "0=first", "1="}));
    // Each line is split at its first equals sign, so "second=with equals" stays one value, and
    // the key without a value still takes a place as an empty string.
    EXPECT_EQ(ini.ReadSectionValueList("Programs"),
              QStringList({"second=with equals", "first", ""}));
    EXPECT_TRUE(ini.SectionExists("OTHER"));
    EXPECT_FALSE(ini.SectionExists("Missing"));
    EXPECT_TRUE(ini.ValueExists("Programs", "1"));
    EXPECT_FALSE(ini.ValueExists("Programs", "3"));
    EXPECT_TRUE(ini.ReadSection("Missing").isEmpty());
}

TEST(IniRead, MissingFileGivesDefaultsAndTheFirstWriteCreatesIt)
{
    TempFolder dir;
    TIniFile ini(dir.Path(Ini));
    EXPECT_EQ(ini.ReadInteger("Image", "SlideShowInterval", 3000), 3000);
    EXPECT_FALSE(ini.SectionExists("Image"));
    // Changes the profile in memory only; the file appears with UpdateFile.
    ini.WriteInteger("Image", "SlideShowInterval", 2000);
    EXPECT_FALSE(QFile::exists(dir.Path(Ini))) << "written before UpdateFile";
    ini.UpdateFile();
    EXPECT_EQ(dir.Read(Ini), "[Image]\nSlideShowInterval=2000\n");
}

TEST(IniWrite, KeepsEveryLineItDoesNotChange)
{
    TempFolder dir;
    dir.Write(Ini, "; kept comment\n[A]\nx = 1\nodd line\n\n[B]\ny=2\n");
    TIniFile ini(dir.Path(Ini));
    // Section and key names ignore case, so "a" finds [A]. The new key goes after the section's
    // last line with text and before the blank line that parts it from [B].
    ini.WriteString("a", "z", "3");
    // Replaces the line y=2 where it stands, with the key spelled as in this call.
    ini.WriteString("B", "Y", "5");
    // [C] does not exist yet, so it is added at the end with a blank line before it.
    ini.WriteInteger("C", "w", -2147483633);
    ini.WriteBool("C", "flag", true);
    ini.UpdateFile();
    EXPECT_EQ(
        dir.Read(Ini),
        "; kept comment\n[A]\nx = 1\nodd line\nz=3\n\n[B]\nY=5\n\n[C]\nw=-2147483633\nflag=1\n");
}

TEST(IniWrite, KeepsTheFilesLineEnds)
{
    TempFolder dir;
    dir.Write(Ini, "[A]\r\nx=1\r\n");
    TIniFile ini(dir.Path(Ini));
    // The added line must end in CR LF like the others, or the file would have mixed line ends.
    ini.WriteString("A", "y", "2");
    ini.UpdateFile();
    EXPECT_EQ(dir.Read(Ini), "[A]\r\nx=1\r\ny=2\r\n");
}

TEST(IniWrite, ValuesReadBackAsWritten)
{
    TempFolder dir;
    {
        TIniFile ini(dir.Path(Ini));
        ini.WriteString("Programs", "0", "Edit \u2022 gimp \"%1\" --x=1");
        // A value has to fit on one line, so the line break is stored as a blank and reads back as
        // "two lines".
        ini.WriteString("S", "broken", "two\nlines");
        ini.WriteInteger("S", "colour", -2147483633);
        ini.WriteBool("S", "off", false);
        // Reading trims blanks and drops an outer pair of quotes, so these three values survive
        // only if writing puts another pair around them. The last one counts as quoted too, since
        // it begins and ends with a quote.
        ini.WriteString("Bookmarks", "Item_0", " /folder ending in a blank ");
        ini.WriteString("Bookmarks", "Item_1", "'quoted'");
        ini.WriteString("Bookmarks", "Item_2", "\"a\" and \"b\"");
        // Read before the update, so this answer comes from memory; the same check below reads the
        // file.
        EXPECT_EQ(ini.ReadString("Programs", "0", {}), "Edit \u2022 gimp \"%1\" --x=1");
        ini.UpdateFile();
    }
    // A new object, so everything from here on has gone through the file.
    const TIniFile ini(dir.Path(Ini));
    EXPECT_EQ(ini.ReadString("Programs", "0", {}), "Edit \u2022 gimp \"%1\" --x=1");
    EXPECT_EQ(ini.ReadString("S", "broken", {}), "two lines");
    EXPECT_EQ(ini.ReadInteger("S", "colour", 0), -2147483633);
    EXPECT_FALSE(ini.ReadBool("S", "off", true));
    EXPECT_EQ(ini.ReadSection("S"), QStringList({"broken", "colour", "off"}));
    EXPECT_EQ(ini.ReadSectionValueList("Bookmarks"),
              QStringList({" /folder ending in a blank ", "'quoted'", "\"a\" and \"b\""}));
}

TEST(IniWrite, QuotesOnlyWhatReadingWouldChange)
{
    TempFolder dir;
    TIniFile ini(dir.Path(Ini));
    // Stays unquoted: the quotes are inside the value, where reading leaves them alone.
    ini.WriteString("S", "plain", "a \"b\" c");
    ini.WriteString("S", "blank", "x ");
    ini.UpdateFile();
    EXPECT_EQ(dir.Read(Ini), "[S]\nplain=a \"b\" c\nblank=\"x \"\n");
}

TEST(IniWrite, EraseSectionRemovesEveryCopyOfIt)
{
    TempFolder dir;
    // The section occurs twice, in different case, with another one in between.
    dir.Write(Ini, "[Bookmarks]\nItem_0=/a\nItem_10=/k\n[Common]\nx=1\n[bookmarks]\nItem_1=/b\n");
    TIniFile ini(dir.Path(Ini));
    ini.EraseSection("BOOKMARKS");
    EXPECT_FALSE(ini.SectionExists("Bookmarks"));
    ini.UpdateFile();
    EXPECT_EQ(dir.Read(Ini), "[Common]\nx=1\n");
    // The section starts afresh after the erase: the final check finds only Item_0, and none of
    // the old items has come back.
    ini.WriteString("Bookmarks", "Item_0", "/c");
    ini.UpdateFile();
    EXPECT_EQ(TIniFile(dir.Path(Ini)).ReadSection("Bookmarks"), QStringList({"Item_0"}));
}

TEST(IniWrite, KeepsTheFilePermissions)
{
    TempFolder dir;
    dir.Write(Ini, "[A]\nx=1\n");
    // Saving replaces the file with a new one, which would have default permissions if the old
    // ones were not carried over.
    const auto mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(dir.Path(Ini), mode));
    TIniFile ini(dir.Path(Ini));
    ini.WriteString("A", "x", "2");
    ini.UpdateFile();
    const QFileDevice::Permissions ownerGroupOther(0x7077);  // without the "current user" copies
    EXPECT_EQ(QFile::permissions(dir.Path(Ini)) & ownerGroupOther, mode);
}

// A profile that cannot be put on disk: UpdateFile fails with the message the error box shows,
// leaves the folder as it was, and the profile keeps what was written into it.
void expectUpdateRefused(const TempFolder& dir, TIniFile& ini, const QByteArray& before)
{
    // Hidden files are included so that a temporary file left behind by the failed update would be
    // noticed.
    const QStringList filesBefore = QDir(dir.Path()).entryList(QDir::Files | QDir::Hidden);
    // Callers pass a file in which this value is 1, so the update has something new to write.
    ini.WriteBool("Common", "CloseOnEscape", false);
    try {
        ini.UpdateFile();
        // Reached only if UpdateFile returns. Without it a missing exception would go unnoticed,
        // as the checks on the message are in the handler.
        ADD_FAILURE() << "the update did not fail";
    } catch (const EIniFileError& error) {
        EXPECT_EQ(error.Message(), "Unable to write to " + dir.Path(Ini));
        EXPECT_STREQ(error.what(), qPrintable("Unable to write to " + dir.Path(Ini)));
    }
    EXPECT_EQ(dir.Read(Ini), before);
    EXPECT_EQ(QDir(dir.Path()).entryList(QDir::Files | QDir::Hidden), filesBefore);
    // The default is true, so false can only come from the value written before the failed update.
    EXPECT_FALSE(ini.ReadBool("Common", "CloseOnEscape", true));
}

TEST(IniWrite, ReadOnlyFolderRefusesTheUpdate)
{
    TempFolder dir;
    const QByteArray before = "[Common]\r\nCloseOnEscape=1\r\n";
    dir.Write(Ini, before);
    TIniFile ini(dir.Path(Ini));
    // The file itself stays writable. The update is refused because replacing it means creating
    // another file in the folder.
    dir.SetWritable(false);
    const ScopedPermissionChecks asUser;
    expectUpdateRefused(dir, ini, before);
    TIniFile unchanged(dir.Path(Ini));
    // This is the value already in the file. The update must fail even so, and must not pass as
    // having nothing to do.
    unchanged.WriteBool("Common", "CloseOnEscape", true);
    EXPECT_THROW(unchanged.UpdateFile(), EIniFileError) << "a profile with nothing new";
}

TEST(IniWrite, UpdateThatChangesNothingLeavesTheFileAlone)
{
    TempFolder dir;
    dir.Write(Ini, "[Common]\nCloseOnEscape=1\n");
    // Replacing the file gives it a new inode number, so an equal number shows that the file was
    // not replaced, which its contents alone could not tell.
    const auto inode = [&] {
        struct stat info {};
        EXPECT_EQ(stat(QFile::encodeName(dir.Path(Ini)).constData(), &info), 0);
        return info.st_ino;
    };
    const auto before = inode();
    TIniFile ini(dir.Path(Ini));
    ini.WriteBool("Common", "CloseOnEscape", true);
    ini.EraseSection("Missing");
    ini.UpdateFile();
    EXPECT_EQ(inode(), before);
    // The profile has been changed twice but ends up with the same text, so the update has to
    // compare contents; a mere note that something was changed would cause a rewrite.
    ini.EraseSection("Common");  // and written anew, as it was
    ini.WriteBool("Common", "CloseOnEscape", true);
    ini.UpdateFile();
    EXPECT_EQ(inode(), before);
    // The counter-check: a real change does replace the file, so the inode comparison is able to
    // notice one.
    ini.WriteBool("Common", "CloseOnEscape", false);
    ini.UpdateFile();
    EXPECT_NE(inode(), before);
}

TEST(IniWrite, ReadOnlyFolderWithoutTheFileFailsToo)
{
    TempFolder dir;
    TIniFile ini(dir.Path(Ini));
    dir.SetWritable(false);
    const ScopedPermissionChecks asUser;
    // Differs from the test above in that there is no old file; the failed update must not leave a
    // new one either.
    ini.WriteInteger("Image", "SlideShowInterval", 3000);
    EXPECT_THROW(ini.UpdateFile(), EIniFileError);
    EXPECT_FALSE(QFile::exists(dir.Path(Ini)));
}

TEST(IniWrite, UpdateThatFailsHalfwayLeavesTheOldFileWhole)
{
    TempFolder dir;
    QByteArray before = "[Common]\nCloseOnEscape=1\n[Pad]\n";
    // Pads the profile to at least 8192 bytes, twice the limit set below, so the new content
    // cannot fit.
    while (before.size() < 8192)
        before += "key=0123456789012345678901234567890123456789\n";
    dir.Write(Ini, before);
    // The profile is used under the limit, but only writing is affected by it; reading is not.
    TIniFile ini(dir.Path(Ini));

    // A file-size limit below the new content makes the write of the temporary file fail.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going over the limit raises SIGXFSZ, which ends the process by default. Once it is ignored,
    // the write returns an error that the update can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered. The hard limit stays, so an ordinary process can raise the
    // soft one again.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    expectUpdateRefused(dir, ini, before);
    // Limit and handler belong to the whole process and would affect later tests if they were not
    // restored.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
}

// A child process rewrites a large profile over and over and is killed at a different moment in
// each round: every round leaves the old file or one of the new ones, whole.
TEST(IniWrite, KillAtAnyMomentLeavesAWholeFile)
{
    // Four MiB make each write long enough for a kill to fall in the middle of one.
    constexpr int PadLength = 4 * 1024 * 1024;
    // The exact file expected after the child's given round. The letter changes with the round, so
    // a mix of two rounds would show: round 27 has 27 % 26 = 1, the letter b. Pad is erased and
    // added again each time, and still only one blank line may stand before it.
    const auto written = [](int round) {
        return "[Common]\nCloseOnEscape=1\nRound=" + QByteArray::number(round) +
               "\n\n[Pad]\nall=" + QByteArray(PadLength, static_cast<char>('a' + round % 26)) +
               '\n';
    };
    const QByteArray before =
        "[Common]\nCloseOnEscape=1\n[Pad]\nall=" + QByteArray(PadLength, '-') + '\n';
    TempFolder dir;
    for (int round = 0; round < 24; ++round) {
        dir.Write(Ini, before);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            try {
                // Has no end of its own: the child leaves it through the kill or an exception.
                for (int i = 0;; ++i) {
                    TIniFile ini(dir.Path(Ini));
                    ini.WriteInteger("Common", "Round", i);
                    ini.EraseSection("Pad");
                    // Longer than the 1023 characters a read returns, but written in full, which
                    // is why the file is compared as bytes below.
                    ini.WriteString("Pad", "all", QString(PadLength, QChar(u'a' + i % 26)));
                    ini.UpdateFile();
                }
            } catch (...) {
                // Ends the child at once, without running the parent's clean-up in the copy, such
                // as removing the shared test folder. The parent then sees a normal exit, not a
                // signal, and reports that the writer failed.
                _exit(1);
            }
        }
        // Waits 0, 4, 8 and so on up to 92 milliseconds, so the kills hit different stages of the
        // writing.
        std::this_thread::sleep_for(std::chrono::milliseconds(round * 4));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer failed";

        const QByteArray after = dir.Read(Ini);
        // The child was killed before its first update replaced the file, which is a valid result.
        if (after == before)
            continue;
        // The file names the round it comes from, and its whole contents are then compared with
        // that round. The default of -1 stands for a file in which no round can be read.
        const int lastRound = TIniFile(dir.Path(Ini)).ReadInteger("Common", "Round", -1);
        ASSERT_GE(lastRound, 0) << "round " << round;
        EXPECT_EQ(after, written(lastRound)) << "round " << round;
    }
}

TEST(IniWrite, FileThatCannotBeReadIsNeverOverwritten)
{
    TempFolder dir;
    const QByteArray before = "[Common]\nCloseOnEscape=1\n";
    dir.Write(Ini, before);
    // Write permission alone: the file could be overwritten but not read.
    ASSERT_TRUE(QFile::setPermissions(dir.Path(Ini), QFileDevice::WriteOwner));
    const ScopedPermissionChecks asUser;
    TIniFile ini(dir.Path(Ini));
    // An unreadable file looks like an empty profile, so saving it would replace the user's
    // settings with the one value written below. That is why the update has to throw.
    EXPECT_FALSE(ini.ValueExists("Common", "CloseOnEscape"));
    ini.WriteBool("Common", "CloseOnEscape", false);
    EXPECT_THROW(ini.UpdateFile(), EIniFileError);
    // Made readable again so that the test can compare the contents.
    ASSERT_TRUE(
        QFile::setPermissions(dir.Path(Ini), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    EXPECT_EQ(dir.Read(Ini), before);
}

TEST(IniWrite, OversizedFileReadsEmptyAndIsKept)
{
    TempFolder dir;
    dir.Write(Ini, "[Common]\nCloseOnEscape=0\n");
    // Growing the file keeps the text at its start, one byte over the limit in all, so the
    // settings would be found if the file were read.
    ASSERT_TRUE(QFile::resize(dir.Path(Ini), TIniFile::MaxFileSize + 1));
    TIniFile ini(dir.Path(Ini));
    // The file says 0, so true is the default and shows that nothing was taken from it.
    EXPECT_TRUE(ini.ReadBool("Common", "CloseOnEscape", true));
    ini.WriteBool("Common", "CloseOnEscape", false);
    EXPECT_THROW(ini.UpdateFile(), EIniFileError);
    EXPECT_EQ(QFileInfo(dir.Path(Ini)).size(), TIniFile::MaxFileSize + 1);
}

TEST(IniRead, SectionWithVeryManyKeysIsListedInOnePass)
{
    QByteArray file = "[Programs]\n";
    // Each key from 0 to 99999 comes twice, first with v0 to v99999 and then with v100000 to
    // v199999. Comparing every line with all earlier keys would take billions of steps.
    for (int i = 0; i < 200000; ++i)
        file += QByteArray::number(i % 100000) + "=v" + QByteArray::number(i) + '\n';
    TempFolder dir;
    dir.Write(Ini, file);
    const QStringList values = TIniFile(dir.Path(Ini)).ReadSectionValueList("Programs");
    ASSERT_EQ(values.size(), 100000);
    // The first value of key 99999 wins; its second one would be v199999.
    EXPECT_EQ(values.last(), "v99999");
}

TEST(IniRead, DamagedBinaryFileNeitherCrashesNorBlocksWrites)
{
    // A fixed seed gives the same bytes in every run, so a failure can be repeated.
    std::mt19937 random(1125);
    QByteArray garbage;
    for (int i = 0; i < 256 * 1024; ++i)
        garbage += static_cast<char>(random() % 256);
    // The leading line break puts these broken lines on lines of their own: a section name that is
    // not UTF-8, empty keys, an empty section name and a section without its closing bracket.
    garbage += "\n[\xff\xfe]\n=\n==\n[]\n[S\n" + QByteArray(100000, 'k') + "=v\n";
    TempFolder dir;
    dir.Write(Ini, garbage);
    TIniFile ini(dir.Path(Ini));
    // "[S" without the bracket still opens section S, and a key of 100000 characters is found
    // whole; the limit of 1023 applies to values.
    EXPECT_EQ(ini.ReadString("S", QString(100000, u'k'), {}), "v");
    EXPECT_EQ(ini.ReadInteger("Common", "WDiv", 156), 156);
    (void)ini.ReadSectionValues("");
    // The damaged lines must not stop the profile from being saved, nor keep the new value from
    // being found when the file is read again.
    ini.WriteInteger("Common", "WDiv", 200);
    ini.UpdateFile();
    EXPECT_EQ(TIniFile(dir.Path(Ini)).ReadInteger("Common", "WDiv", 156), 200);
}

}  // namespace
