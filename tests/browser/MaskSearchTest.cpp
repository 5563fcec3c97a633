/*
 * Follows a mask text through its two stages: SplitMaskList turns it into a sorted list of
 * entries, and the matching functions test names against them. NameFitsMask takes one entry,
 * NameFitsMaskList a whole list, and MaskListMatcher must give the same answers as the latter
 * while being reused for many names. Unless case sensitivity is asked for, splitting lower-cases
 * the masks and list matching folds the name, so both stages need the same setting to agree.
 */
#include "browser/MaskSearch.h"

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

QStringList Split(const QString& text, bool addWildcards = true, bool caseSensitive = false)
{
    // Starts with an old entry, so each comparison also proves that SplitMaskList clears what the
    // list held before.
    QStringList list{QStringLiteral("left over")};
    SplitMaskList(text, list, addWildcards, caseSensitive);
    return list;
}

struct SplitCase {
    const char* text;
    QStringList expected;
};

void PrintTo(const SplitCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class SplitMaskListTest : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitMaskListTest, GivesNormalisedSortedEntries)
{
    EXPECT_EQ(Split(QString::fromUtf8(GetParam().text)), GetParam().expected);
}

// A bare word is wrapped in stars, while ph?to, which has a wildcard already, gets only a closing
// one. An empty text gives "*", but an empty entry between two separators gives "**", and either
// fits whatever name comes. Blanks around entries are dropped and duplicates are kept, so
// "*.jpg;*.JPG" yields the same mask twice.
INSTANTIATE_TEST_SUITE_P(Texts, SplitMaskListTest,
                         testing::Values(SplitCase{"", {"*"}}, SplitCase{"!.!", {"!.!"}},
                                         SplitCase{"*.JPG,*.Gif", {"*.gif", "*.jpg"}},
                                         SplitCase{"*.jpg;;*.gif", {"**", "*.gif", "*.jpg"}},
                                         SplitCase{"jpg", {"*jpg*"}},
                                         SplitCase{"photo*", {"photo*"}},
                                         SplitCase{"ph?to", {"ph?to*"}},
                                         SplitCase{"  *.png \t; *.bmp\n", {"*.bmp", "*.png"}},
                                         SplitCase{"*.jpg;*.JPG", {"*.jpg", "*.jpg"}},
                                         SplitCase{"ÉTÉ", {"*été*"}}, SplitCase{";", {"**"}}));

TEST(SplitMaskList, DefaultMaskTextGivesSeventeenSortedEntries)
{
    // The text ends in a separator, which must not add a "**" entry; that would let files of every
    // kind through.
    const QStringList list = Split(QStringLiteral(
        "*.ico;*.wmf;*.emf;*.bmp;*.gif;*.jpg;*.jpe;*.jpeg;*.png;*.pcx;*.tif;*.tiff;*.pcd;*.cur;"
        "*.ani;*.tga;*.eps;"));
    const QStringList expected{"*.ani", "*.bmp", "*.cur",  "*.emf",  "*.eps", "*.gif",
                               "*.ico", "*.jpe", "*.jpeg", "*.jpg",  "*.pcd", "*.pcx",
                               "*.png", "*.tga", "*.tif",  "*.tiff", "*.wmf"};
    EXPECT_EQ(list, expected);
}

TEST(SplitMaskList, KeepsCaseAndBareWordsWhenAsked)
{
    // With both options turned round, Photo gets no stars and JPG keeps its capitals. The star has
    // a lower character code than letters, so "*.JPG" sorts first.
    EXPECT_EQ(Split(QStringLiteral("Photo;*.JPG"), false, true), (QStringList{"*.JPG", "Photo"}));
}

struct FitCase {
    const char* name;
    const char* mask;
    // True requires the mask to account for the name from end to end. False lets it match inside,
    // so "!.!" is found in "x!.!y".
    bool wholeName;
    bool fits;
};

void PrintTo(const FitCase& c, std::ostream* os)
{
    *os << '\'' << c.name << "' against '" << c.mask << (c.wholeName ? "' whole" : "' part");
}

class NameFitsMaskTest : public testing::TestWithParam<FitCase> {};

TEST_P(NameFitsMaskTest, Answers)
{
    const FitCase& c = GetParam();
    EXPECT_EQ(NameFitsMask(QString::fromUtf8(c.name), QString::fromUtf8(c.mask), c.wholeName),
              c.fits)
        << c.name << " against " << c.mask;
}

// A question mark stands for exactly one character, so "*.jp?" refuses a.jp, and "*.*" needs a
// real dot, so it refuses readme. For a.jpg.jpg against "*.jpg" the star stops at the first
// ".jpg"; the mask is then used up while ".jpg" is left over, and the name is refused. An empty
// mask does not fit abc in either mode.
INSTANTIATE_TEST_SUITE_P(
    Masks, NameFitsMaskTest,
    testing::Values(
        FitCase{"anything", "*", true, true}, FitCase{"readme.txt", "*.*", true, true},
        FitCase{".profile", "*.*", true, true}, FitCase{"readme", "*.*", true, false},
        FitCase{"!.!", "!.!", true, true}, FitCase{"a.jpg", "!.!", true, false},
        FitCase{"x!.!y", "!.!", false, true}, FitCase{"x!.!y", "!.!", true, false},
        FitCase{"photo.jpg", "*jpg*", true, true}, FitCase{"jpgfile.txt", "*jpg*", true, true},
        FitCase{"photo.png", "*jpg*", true, false}, FitCase{"a.jpg", "*.jp?", true, true},
        FitCase{"a.jp", "*.jp?", true, false}, FitCase{"abc.jpg", "a*.jpg", true, true},
        FitCase{"bc.jpg", "a*.jpg", true, false},
        // Only the first occurrence after a star is tried.
        FitCase{"a.jpg.jpg", "*.jpg", true, false}, FitCase{"a.jpg", "*.jpg", true, true},
        FitCase{"jpg", "*.jpg", true, false}, FitCase{"photo1", "ph?to*", true, true},
        FitCase{"phto", "ph?to*", true, false}, FitCase{"anything", "**", true, true},
        FitCase{"", "**", true, true}, FitCase{"abc", "a*", true, true},
        FitCase{"abc", "a?", true, false}, FitCase{"ab", "a?", true, true},
        FitCase{"abcd", "a*?d", true, true}, FitCase{"abc", "abc?", true, false},
        FitCase{"abc", "", true, false}, FitCase{"abc", "", false, false}));

TEST(NameFitsMaskList, UsesEntriesAsTheFileListDoes)
{
    QStringList masks;
    SplitMaskList(QStringLiteral("*.JPG,*.Gif"), masks, true, false);
    EXPECT_TRUE(NameFitsMaskList(QStringLiteral("IMAGE.JPG"), &masks, true, false));
    EXPECT_TRUE(NameFitsMaskList(QStringLiteral("anim.gif"), &masks, true, false));
    EXPECT_FALSE(NameFitsMaskList(QStringLiteral("image.png"), &masks, true, false));

    // The empty text becomes the single mask "*", so no filter means that every name fits.
    SplitMaskList(QString(), masks, true, false);
    EXPECT_TRUE(NameFitsMaskList(QStringLiteral("any.thing"), &masks, true, false));
    // The doubled separator leaves a "**" entry, and that one, not the two picture masks, accepts
    // notes.txt.
    SplitMaskList(QStringLiteral("*.jpg;;*.gif"), masks, true, false);
    EXPECT_TRUE(NameFitsMaskList(QStringLiteral("notes.txt"), &masks, true, false));
}

// One matcher for a whole folder: its kept buffer gives each name its own answer, whatever the
// names before it (longer, shorter, not ASCII).
TEST(MaskListMatcher, AnswersEachNameOfASequenceAsTheListDoes)
{
    QStringList masks;
    SplitMaskList(QStringLiteral("*.jpg;ph?to*;*.É"), masks, true, false);
    MaskListMatcher matcher(masks, true, false);
    // The order matters: b.jp follows a much longer name, so characters left in the buffer would
    // show up as a wrong answer. The empty name fits although none of the three masks would accept
    // it, and c.jpgs fails because an s remains after ".jpg".
    const std::pair<const char*, bool> names[] = {{"A VERY LONG NAME OF A PICTURE.JPG", true},
                                                  {"b.jp", false},
                                                  {"ÉCOLE.JPG", true},
                                                  {"x.jpg.jpg", false},
                                                  {"PHOTO", true},
                                                  {"x.é", true},
                                                  {"x.e", false},
                                                  {"", true},
                                                  {"c.jpgs", false},
                                                  {"d.JpG", true}};
    for (const auto& [name, fits] : names) {
        const QString text = QString::fromUtf8(name);
        EXPECT_EQ(matcher.fits(text), fits) << name;
        EXPECT_EQ(NameFitsMaskList(text, &masks, true, false), fits) << name;
    }
    // The masks were already lower-cased when split, and this matcher leaves the name as it is, so
    // only a name in small letters can fit "*.jpg".
    MaskListMatcher exact(masks, true, true);
    EXPECT_FALSE(exact.fits(QStringLiteral("d.JpG")));
    EXPECT_TRUE(exact.fits(QStringLiteral("d.jpg")));
}

TEST(NameFitsMaskList, EmptyOrAbsentListFitsOnlyTheEmptyName)
{
    const QStringList empty;
    EXPECT_FALSE(NameFitsMaskList(QStringLiteral("a.jpg"), &empty, true, false));
    EXPECT_FALSE(NameFitsMaskList(QStringLiteral("a.jpg"), nullptr, true, false));
    // The empty name is accepted whatever the list holds, even when there is no list at all. Other
    // names need an entry that fits.
    EXPECT_TRUE(NameFitsMaskList(QString(), &empty, true, false));
    EXPECT_TRUE(NameFitsMaskList(QString(), nullptr, true, false));
}

TEST(NameFitsMaskList, CaseSensitiveKeepsTheName)
{
    // Written out directly instead of split, so only the treatment of the name differs between the
    // two calls.
    const QStringList masks{QStringLiteral("*.jpg")};
    EXPECT_FALSE(NameFitsMaskList(QStringLiteral("A.JPG"), &masks, true, true));
    EXPECT_TRUE(NameFitsMaskList(QStringLiteral("A.JPG"), &masks, true, false));
}

TEST(FoldCase, LowerCasesAccentedCapitalsUnlessCaseSensitive)
{
    // The accented capital shows that folding goes beyond ASCII; a plain A to Z conversion would
    // leave É as it is and miss masks that were split to é.
    EXPECT_EQ(FoldCase(QStringLiteral("ÉCOLE.JPG"), false), QStringLiteral("école.jpg"));
    EXPECT_EQ(FoldCase(QStringLiteral("ÉCOLE.JPG"), true), QStringLiteral("ÉCOLE.JPG"));
}

}  // namespace
