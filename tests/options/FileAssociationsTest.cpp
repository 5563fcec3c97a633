// The file-type associations as the options dialog applies them: the classes written and blanked,
// marks read back, moved programs and other programs' associations, and the export to the
// desktop that xdg-mime reads.

#include "options/FileAssociations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include "platform/Registry.h"
#include "tests/support/PrivateUserFolders.h"
#include "tests/support/TempFolder.h"

namespace {

// This is the name of the desktop entry's file and at once the id by which mimeapps.list and
// xdg-mime refer to it. The expected file texts further down spell the id out, so a new name has
// to be entered there too.
const QString DesktopId = "org.example.tessella.desktop";

// Builds a set of marks from type indices; types not listed stay false, so marked({}) means that
// no type is associated. The index is the type's place in the dialog's list: 0 JPEG, 1 GIF, 2 BMP,
// 3 PCX, 4 TIFF, 5 PNG. The icon number written to the class is one higher, as in ",5" for TIFF.
options::AssociationMarks marked(std::initializer_list<int> indices)
{
    options::AssociationMarks marks{};
    for (int i : indices)
        marks[size_t(i)] = true;
    return marks;
}

// Reads a key's default value through a Registry object of its own. The fallback text keeps a
// missing key apart from a key with an empty value, a difference that the tests for marking and
// unmarking rest on.
QString valueOf(const QString& key)
{
    return platform::Registry().defaultValue(key).value_or("<no key>");
}

QByteArray read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<no file>");
}

void write(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// What xdg-mime says opens the type, or why it cannot say.
QString defaultFor(const char* type)
{
    QProcess query;
    query.start("xdg-mime", {"query", "default", type});
    query.waitForFinished();
    return QString::fromUtf8(query.readAllStandardOutput()).trimmed();
}

class FileAssociations : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A program with tessel-open beside it, as installed: the desktop entry calls that.
        QDir().mkpath(programs.Path("bin"));
        program = programs.Path("bin/Tessel");
        for (const QString& file : {program, programs.Path("bin/tessel-open")}) {
            write(file, "#!/bin/sh\n");
            QFile::setPermissions(file, QFile::permissions(file) | QFile::ExeOwner);
        }
    }

    // Plays a confirmed dialog: the marks before are those the classes hold for program now, the
    // marks after are the argument. A test that needs other marks before, or another program path,
    // calls applyAssociationChanges() itself.
    bool apply(const options::AssociationMarks& marks)
    {
        return options::applyAssociationChanges(options::readAssociationMarks(program), marks,
                                                program);
    }

    // This is the command as it is written for a path without blanks, which is left unquoted. The
    // temporary folder's path must therefore have none.
    QString command() const { return program + " \"%1\""; }
    QString entryFile() const { return folders.data() + "/applications/" + DesktopId; }

    PrivateUserFolders folders;
    TempFolder programs;
    QString program;
};

TEST_F(FileAssociations, MarkingJpegFillsItsClassPointsItsExtensionsAtItAndReadsBackMarked)
{
    EXPECT_EQ(options::readAssociationMarks(program), marked({}));
    EXPECT_TRUE(apply(marked({0})));

    // An empty text here means that the key exists with an empty default value. The .gif row
    // expects no key, which shows that marking JPEG leaves that extension alone.
    const std::pair<const char*, QString> keys[] = {
        {"jpegfile", "JPEG Image"},
        {"jpegfile\\DefaultIcon", program + ",1"},
        {"jpegfile\\Shell", ""},
        {"jpegfile\\Shell\\Open", ""},
        {"jpegfile\\Shell\\Open\\Command", command()},
        {"jpegfile\\Shell\\Open\\DDEExec", "Open(\"%1\")"},
        {"jpegfile\\Shell\\Open\\DDEExec\\Application", "Tessel"},
        {"jpegfile\\Shell\\Open\\DDEExec\\Topic", "Tessel"},
        {".jpg", "jpegfile"},
        {".jpe", "jpegfile"},
        {".jpeg", "jpegfile"},
        {".gif", "<no key>"},
    };
    for (const auto& [key, value] : keys)
        EXPECT_EQ(valueOf(key), value) << key;
    EXPECT_EQ(options::readAssociationMarks(program), marked({0}));

    EXPECT_TRUE(apply(marked({0, 4})));
    EXPECT_EQ(valueOf(".tif"), "tifffile");
    EXPECT_EQ(valueOf(".tiff"), "tifffile");
    EXPECT_EQ(valueOf("tifffile\\DefaultIcon"), program + ",5");
    EXPECT_EQ(options::readAssociationMarks(program), marked({0, 4}));
}

TEST_F(FileAssociations, AProgramPathWithBlanksIsQuotedInItsCommand)
{
    const QString spaced = programs.Path("My Apps/Tessel");
    options::applyAssociationChanges(marked({}), marked({2}), spaced);
    EXPECT_EQ(valueOf("bmpfile\\Shell\\Open\\Command"), "\"" + spaced + "\" \"%1\"");
    // Reading back must recognise the quoted form of the command as well, or the type would show
    // unmarked right after it was marked.
    EXPECT_EQ(options::readAssociationMarks(spaced), marked({2}));
}

TEST_F(FileAssociations, AfterTheProgramMovedItsTypesShowUnmarkedAndMarkingRewritesThem)
{
    ASSERT_TRUE(apply(marked({1})));
    const QString moved = programs.Path("elsewhere/Tessel");
    EXPECT_EQ(options::readAssociationMarks(moved), marked({})) << "the command names the old path";

    options::applyAssociationChanges(marked({}), marked({1}), moved);
    EXPECT_EQ(valueOf("giffile\\Shell\\Open\\Command"), moved + " \"%1\"");
    EXPECT_EQ(valueOf("giffile\\DefaultIcon"), moved + ",2");
    EXPECT_EQ(options::readAssociationMarks(program), marked({}));
}

TEST_F(FileAssociations, UnmarkingBlanksCommandIconAndDdeButKeepsKeysDescriptionAndExtensions)
{
    ASSERT_TRUE(apply(marked({5})));
    ASSERT_TRUE(apply(marked({})));
    // The keys survive with empty values. The extension .png still leads to pngfile; the type
    // reads as unmarked because the command in its class is blank.
    const std::pair<const char*, QString> keys[] = {
        {"pngfile", "PNG Image"},
        {"pngfile\\DefaultIcon", ""},
        {"pngfile\\Shell", ""},
        {"pngfile\\Shell\\Open\\Command", ""},
        {"pngfile\\Shell\\Open\\DDEExec", ""},
        {"pngfile\\Shell\\Open\\DDEExec\\Application", ""},
        {"pngfile\\Shell\\Open\\DDEExec\\Topic", ""},
        {".png", "pngfile"},
    };
    for (const auto& [key, value] : keys)
        EXPECT_EQ(valueOf(key), value) << key;
    EXPECT_EQ(options::readAssociationMarks(program), marked({}));
}

TEST_F(FileAssociations, UnmarkingATypeThatAnotherProgramTookOverLeavesItsAssociationAlone)
{
    ASSERT_TRUE(apply(marked({3})));
    {
        platform::Registry classes;
        ASSERT_TRUE(classes.setDefaultValue("pcxfile\\Shell\\Open\\Command", "/opt/paint \"%1\""));
        ASSERT_TRUE(classes.save());
    }
    // The marks before are given by hand: apply() would read the type as unmarked, since the
    // command is no longer ours, find no change and test nothing. The result is true because the
    // two sets differ, even though the class is left as it is.
    EXPECT_TRUE(options::applyAssociationChanges(marked({3}), marked({}), program));
    EXPECT_EQ(valueOf("pcxfile\\Shell\\Open\\Command"), "/opt/paint \"%1\"");
    // The foreign command protects the whole class: the icon and the DDE text written for us stay
    // too, instead of being blanked piece by piece.
    EXPECT_EQ(valueOf("pcxfile\\DefaultIcon"), program + ",4");
    EXPECT_EQ(valueOf("pcxfile\\Shell\\Open\\DDEExec"), "Open(\"%1\")");
    EXPECT_FALSE(Unassociate("nofile", command())) << "a type that does not exist";
}

TEST_F(FileAssociations, ConfirmingWithoutAChangeWritesNothingAndTellsNobody)
{
    // Equal sets count as no change even though the fresh store holds neither association: the two
    // arguments are compared, not the store.
    EXPECT_FALSE(options::applyAssociationChanges(marked({0, 7}), marked({0, 7}), program));
    EXPECT_FALSE(QFileInfo::exists(platform::Registry::userFileName()));
    EXPECT_FALSE(QFileInfo::exists(folders.mimeAppsList()));
    EXPECT_FALSE(QFileInfo::exists(entryFile()));
}

TEST_F(FileAssociations, AStoreThatCannotBeWrittenAssociatesNothing)
{
    // A plain file in the folder's place makes creating the folder fail, whatever rights the user
    // running the tests has.
    write(folders.config() + "/Tessella", "a file where the folder would be");
    EXPECT_FALSE(Associate(".jpg", "jpegfile", "JPEG Image", "Tessel", "Tessel", "Open(\"%1\")",
                           command(), program + ",1"));
    EXPECT_FALSE(SetExtensionType(".jpe", "jpegfile"));
    EXPECT_TRUE(apply(marked({0}))) << "the mark changed; the failure is silent";
    EXPECT_EQ(options::readAssociationMarks(program), marked({})) << "the real state";
}

// --- the export to the desktop ------------------------------------------------------------

TEST_F(FileAssociations, TheDesktopOpensMarkedTypesWithOurEntryWhichCallsTesselOpen)
{
    ASSERT_TRUE(apply(marked({0, 5})));
    const QByteArray entry = read(entryFile());
    EXPECT_TRUE(
        entry.contains("\nExec=" + QFile::encodeName(programs.Path("bin/tessel-open")) + " %f\n"))
        << entry.toStdString();
    // The entry names the types it can open, marked or not: BMP and GIF stand here although just
    // JPEG and PNG are marked. The choice itself is in mimeapps.list.
    EXPECT_TRUE(entry.contains("MimeType=image/bmp;image/gif;image/jpeg;"));
    EXPECT_EQ(read(folders.mimeAppsList()), "[Default Applications]\n"
                                            "image/jpeg=org.example.tessella.desktop;\n"
                                            "image/png=org.example.tessella.desktop;\n"
                                            "\n"
                                            "[Added Associations]\n"
                                            "image/jpeg=org.example.tessella.desktop;\n"
                                            "image/png=org.example.tessella.desktop;\n");

    // The written texts are checked by now on any machine; what follows asks the installed tools
    // how they understand them. The skip also ends the test.
    if (QStandardPaths::findExecutable("desktop-file-validate").isEmpty() ||
        QStandardPaths::findExecutable("xdg-mime").isEmpty())
        GTEST_SKIP() << "desktop-file-utils or xdg-utils is not installed";
    EXPECT_EQ(QProcess::execute("desktop-file-validate", {entryFile()}), 0);
    EXPECT_EQ(defaultFor("image/jpeg"), DesktopId);
    EXPECT_EQ(defaultFor("image/png"), DesktopId);
    EXPECT_NE(defaultFor("image/gif"), DesktopId);

    ASSERT_TRUE(apply(marked({5})));
    EXPECT_NE(defaultFor("image/jpeg"), DesktopId) << "unmarked";
    EXPECT_EQ(defaultFor("image/png"), DesktopId);
}

TEST_F(FileAssociations, AnotherProgramsChoicesStayWhereTheyAreAndComeBackFirstWhenWeGo)
{
    // Our entry stands under the removed associations for two types, and JPEG has other programs
    // as its defaults. Marking JPEG therefore has something to go in front of, something to take
    // out and something to leave alone.
    const QByteArray before = "# chosen by the user\n"
                              "[Default Applications]\n"
                              "image/jpeg=gimp.desktop;eog.desktop;\n"
                              "text/plain=gedit.desktop;\n"
                              "\n"
                              "[Removed Associations]\n"
                              "image/jpeg=org.example.tessella.desktop;\n"
                              "image/png=org.example.tessella.desktop;other.desktop;\n";
    write(folders.mimeAppsList(), before);

    ASSERT_TRUE(apply(marked({0})));
    // Our entry goes in front of the two others. Its JPEG line under the removed associations
    // disappears as nothing is left on it, while the PNG line stays because PNG was not marked.
    // The missing section is added at the end, and the comment and the text/plain line are kept.
    EXPECT_EQ(read(folders.mimeAppsList()),
              "# chosen by the user\n"
              "[Default Applications]\n"
              "image/jpeg=org.example.tessella.desktop;gimp.desktop;eog.desktop;\n"
              "text/plain=gedit.desktop;\n"
              "\n"
              "[Removed Associations]\n"
              "image/png=org.example.tessella.desktop;other.desktop;\n"
              "\n"
              "[Added Associations]\n"
              "image/jpeg=org.example.tessella.desktop;\n");

    ASSERT_TRUE(apply(marked({})));
    // Unmarking takes our entry out, so the former first choice is first again. The text from
    // before is not restored in full: the emptied section keeps its heading and the removed JPEG
    // line does not return.
    EXPECT_EQ(read(folders.mimeAppsList()),
              "# chosen by the user\n"
              "[Default Applications]\n"
              "image/jpeg=gimp.desktop;eog.desktop;\n"
              "text/plain=gedit.desktop;\n"
              "\n"
              "[Removed Associations]\n"
              "image/png=org.example.tessella.desktop;other.desktop;\n"
              "\n"
              "[Added Associations]\n");
}

}  // namespace
