// The user's file classes: keys and default values, making keys when missing, the file they are
// kept in, and a file that must not be rewritten.

#include "platform/Registry.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include "platform/FileNames.h"
#include "tests/support/TempFolder.h"

namespace {

// One folder down on purpose: no test makes that folder itself, yet the store must call itself
// writable and save there.
const QString Classes = QStringLiteral("classes/FileClasses");

TEST(Registry, MakingAKeyMakesTheKeysAboveItAndNamesCompareWithoutLetterCase)
{
    TempFolder dir;
    platform::Registry classes(dir.Path(Classes));
    ASSERT_TRUE(classes.isWritable());
    EXPECT_FALSE(classes.keyExists("jpegfile"));
    // A missing key gives no value at all, while a key without a value gives an empty string. The
    // optional keeps the two apart, here and in the check on Shell below.
    EXPECT_FALSE(classes.defaultValue("jpegfile").has_value());

    // One call makes four keys, one for each part of the path; the loop then finds them under
    // mixed spellings.
    ASSERT_TRUE(classes.createKey("jpegfile\\Shell\\Open\\Command"));
    for (const char* key :
         {"jpegfile", "JPEGFILE\\shell", "jpegfile\\Shell\\Open", "jpegfile\\Shell\\Open\\Command"})
        EXPECT_TRUE(classes.keyExists(key)) << key;
    EXPECT_EQ(classes.defaultValue("jpegfile\\Shell"), QString()) << "a key without a value";
    EXPECT_EQ(classes.subkeys("JpegFile"), QStringList{"Shell"}) << "the spelling it was made with";
    EXPECT_EQ(classes.subkeys(""), QStringList{"jpegfile"});

    // After C++ escaping this is a, two separators and b, so the name between the separators is
    // empty. The next name is refused for its line break.
    EXPECT_FALSE(classes.createKey("a\\\\b")) << "an empty name";
    EXPECT_FALSE(classes.createKey("a\nb"));
}

TEST(Registry, ADefaultValueIsWrittenOnlyIntoAKeyThatExistsAndIsKeptExactly)
{
    TempFolder dir;
    platform::Registry classes(dir.Path(Classes));
    EXPECT_FALSE(classes.setDefaultValue(".jpg", "jpegfile"));
    EXPECT_FALSE(classes.keyExists(".jpg")) << "no key made by a value";

    ASSERT_TRUE(classes.createKey(".jpg"));
    // Letter case is ignored in finding the key but kept in the value.
    ASSERT_TRUE(classes.setDefaultValue(".JPG", "JpegFile"));
    EXPECT_EQ(classes.defaultValue(".jpg"), QString("JpegFile"));
    ASSERT_TRUE(classes.setDefaultValue(".jpg", ""));
    EXPECT_EQ(classes.defaultValue(".jpg"), QString());
}

TEST(Registry, SavedKeysAndValuesReadBackWholeWhateverTheyHold)
{
    TempFolder dir;
    // Holds the marks the file format itself uses (quotes, backslash, brackets, @=), both line
    // break characters, and bytes that are not UTF-8, so saving has to escape them and loading has
    // to undo it exactly.
    const QString awkward =
        QString("\"/opt/My \\Apps\"\n\r;[x]@=") + platform::decodeFileName("\xff\xfe-bytes");
    {
        // The writing store is gone before another one reads the file, so the checks below see
        // only what save() left on disk.
        platform::Registry classes(dir.Path(Classes));
        // The order b, a, c is not alphabetical, so a sorted listing would fail below. The key a
        // is made only as the parent of a\Deep.
        for (const char* key : {"b", "a\\Deep", "c"})
            ASSERT_TRUE(classes.createKey(key));
        ASSERT_TRUE(classes.setDefaultValue("a\\Deep", awkward));
        ASSERT_TRUE(classes.setDefaultValue("c", ""));
        ASSERT_TRUE(classes.save());
    }
    const platform::Registry classes(dir.Path(Classes));
    EXPECT_EQ(classes.defaultValue("a\\deep"), awkward);
    EXPECT_EQ(classes.defaultValue("c"), QString());
    EXPECT_EQ(classes.subkeys(""), (QStringList{"b", "a", "c"})) << "in the order they were made";
    EXPECT_TRUE(classes.isWritable());
}

TEST(Registry, NothingIsWrittenWithoutAChange)
{
    TempFolder dir;
    {
        platform::Registry classes(dir.Path(Classes));
        // With nothing changed, save() succeeds and still makes no file.
        ASSERT_TRUE(classes.save());
    }
    EXPECT_FALSE(QFileInfo::exists(dir.Path(Classes)));

    dir.Write("FileClasses", "[k]\n@=\"v\"\n");
    platform::Registry classes(dir.Path("FileClasses"));
    // K is already there as k, and its value is already v, so both calls succeed without counting
    // as a change.
    ASSERT_TRUE(classes.createKey("K"));
    ASSERT_TRUE(classes.setDefaultValue("k", "v"));
    ASSERT_TRUE(classes.save());
    EXPECT_EQ(dir.Read("FileClasses"), "[k]\n@=\"v\"\n") << "the same keys: the file left alone";
}

// Files the store does not wholly understand, or may not replace, are read as far as that goes
// and never rewritten: every change is refused.
TEST(Registry, AFileThatCannotBeRewrittenRefusesEveryChangeAndStaysAsItWas)
{
    TempFolder dir;
    // Each text spoils the format in one place; name only labels a failure.
    const struct {
        const char* name;
        QByteArray text;
    } damaged[] = {
        {"a line of something else", "[k]\n@=\"v\"\nk=v\n"},
        {"an open quote", "[k]\n@=\"v\n"},
        {"a value before any key", "@=\"v\"\n"},
        {"an unknown escape", "[k]\n@=\"\\q\"\n"},
    };
    for (const auto& file : damaged) {
        dir.Write("FileClasses", file.text);
        platform::Registry classes(dir.Path("FileClasses"));
        // Asked before any change is tried, so the damage must be known by then.
        EXPECT_FALSE(classes.isWritable()) << file.name;
        EXPECT_FALSE(classes.createKey("new")) << file.name;
        EXPECT_EQ(dir.Read("FileClasses"), file.text) << file.name;
    }

    // This text is sound, so the refusals below come from the withdrawn write permission and not
    // from the content.
    dir.Write("FileClasses", "[k]\n@=\"v\"\n");
    dir.SetWritable(false);
    const ScopedPermissionChecks checks;
    platform::Registry classes(dir.Path("FileClasses"));
    EXPECT_EQ(classes.defaultValue("k"), QString("v")) << "still read";
    EXPECT_FALSE(classes.createKey("new"));
    EXPECT_FALSE(classes.setDefaultValue("k", "w"));
}

}  // namespace
