/*
 * Checks how the program picks the folder for its settings file, starting from the string helpers
 * that build paths and recognise switches. The fixture then sets up a throwaway program folder,
 * and its tests vary two inputs of app::settingsDirFor: the text of Tessel.cfg and the environment
 * variables. The last test looks at the folder decided for the running process itself.
 */
#include "app/SettingsLocation.h"
#include "app/CommandLine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include "tests/support/TempFolder.h"

namespace {

TEST(AddBackslash, AppendsOneSlashUnlessEmptyOrThere)
{
    // An empty path has to stay empty, since a slash added to it would name the root folder.
    EXPECT_EQ(AddBackslash(""), "");
    EXPECT_EQ(AddBackslash("/"), "/");
    EXPECT_EQ(AddBackslash("/home/user"), "/home/user/");
    EXPECT_EQ(AddBackslash("/home/user/"), "/home/user/");
}

struct SwitchCase {
    const char* name;
    QStringList parameters;
    bool expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SwitchCase. A failure then prints the case's name.
void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.name; }

class CmdSwitch : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(CmdSwitch, MatchesAnyParameterExactly)
{
    EXPECT_EQ(IsCmdSwitch("/fs", GetParam().parameters), GetParam().expected);
}

// The last two rows rule out looser matching: "/FS" fails because case counts, "/fsx" because a
// prefix is not enough, and " /fs" because blanks are not trimmed.
INSTANTIATE_TEST_SUITE_P(
    Parameters, CmdSwitch,
    ::testing::Values(SwitchCase{"NoParameters", {}, false},
                      SwitchCase{"FirstParameterCounts", {"/fs"}, true},
                      SwitchCase{"AfterAFile", {"/pics/a.jpg", "/s", "/fs"}, true},
                      SwitchCase{"CapitalsAreNoSwitch", {"/pics/a.jpg", "/FS"}, false},
                      SwitchCase{"LongerTextIsNoSwitch", {"/fsx", " /fs"}, false}),
    [](const auto& test) { return std::string(test.param.name); });

// The suite name does not clash with the parameterised tests, which are registered as
// Parameters/CmdSwitch.
TEST(CmdSwitch, ProcessParametersLeaveOutTheProgram)
{
    EXPECT_FALSE(app::commandLineParameters().contains(QCoreApplication::applicationFilePath()));
    EXPECT_FALSE(IsCmdSwitch("/no-such-switch"));
}

// Runs with its own XDG_CONFIG_HOME and HOME, put back afterwards.
class SettingsLocation : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedXdg = qgetenv("XDG_CONFIG_HOME");
        savedHome = qgetenv("HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.Path("config")));
        // The config folder is not made here: creating it is up to settingsDirFor, and a test
        // below checks that.
        ASSERT_TRUE(QDir().mkpath(dir.Path("program")));
    }
    void TearDown() override
    {
        qputenv("XDG_CONFIG_HOME", savedXdg);
        qputenv("HOME", savedHome);
    }
    QString ProgramFolder() const { return dir.Path("program") + '/'; }
    void WriteCfg(const QByteArray& content) const { dir.Write("program/Tessel.cfg", content); }

    TempFolder dir;
    QByteArray savedXdg;
    QByteArray savedHome;
};

TEST_F(SettingsLocation, ProgramFolderWithoutCfgOrWithWinDirIniOff)
{
    EXPECT_EQ(app::settingsDirFor(ProgramFolder()), ProgramFolder());
    WriteCfg("[Common]\nWinDirIni=0\n");
    EXPECT_EQ(app::settingsDirFor(ProgramFolder()), ProgramFolder());
    // The key counts in the section Common alone, so a 1 under another section changes nothing.
    WriteCfg("[Other]\nWinDirIni=1\n");
    EXPECT_EQ(app::settingsDirFor(ProgramFolder()), ProgramFolder());
}

TEST_F(SettingsLocation, UserConfigFolderWithWinDirIniOnCreatedAndCfgUntouched)
{
    // Lower case, blanks around the equals sign and CRLF line ends must all still read as switched
    // on.
    const QByteArray cfg = "[common]\r\nwindirini = 1\r\n";
    WriteCfg(cfg);
    const QString expected = dir.Path("config") + "/Tessella/";
    EXPECT_EQ(app::settingsDirFor(ProgramFolder()), expected);
    EXPECT_TRUE(QFileInfo(expected).isDir());
    EXPECT_EQ(dir.Read("program/Tessel.cfg"), cfg);
}

TEST_F(SettingsLocation, HomeConfigWhenXdgConfigHomeIsUnsetOrRelative)
{
    WriteCfg("[Common]\nWinDirIni=1\n");
    qputenv("HOME", QFile::encodeName(dir.Path("home")));
    for (const QByteArray& xdg : {QByteArray(), QByteArray("relative/config")}) {
        qputenv("XDG_CONFIG_HOME", xdg);
        EXPECT_EQ(app::settingsDirFor(ProgramFolder()), dir.Path("home") + "/.config/Tessella/");
    }
}

TEST_F(SettingsLocation, ProgramFolderWhenTheConfigFolderCannotBeHad)
{
    WriteCfg("[Common]\nWinDirIni=1\n");
    // A plain file stands where the config folder should be, so no folder can be created beneath
    // it, whatever rights the user has.
    dir.Write("file", "not a folder");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.Path("file")));
    EXPECT_EQ(app::settingsDirFor(ProgramFolder()), ProgramFolder());
    qunsetenv("XDG_CONFIG_HOME");
    qunsetenv("HOME");
    EXPECT_EQ(app::settingsDirFor(ProgramFolder()), ProgramFolder());
}

TEST(SettingsFileName, IsTheDecidedFolderAndTesselIni)
{
    EXPECT_EQ(ProgramDir(), QCoreApplication::applicationDirPath() + '/');
    app::decideSettingsDir();
    EXPECT_EQ(SettingsFileName(), SettingsDir() + "Tessel.ini");
    EXPECT_TRUE(SettingsDir().endsWith('/'));
}

}  // namespace
