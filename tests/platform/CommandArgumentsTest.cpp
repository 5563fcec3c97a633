// An open command kept as one line: arguments written and split again, never through a shell.

#include "platform/CommandArguments.h"

#include <gtest/gtest.h>

namespace {

TEST(CommandArguments, EveryArgumentComesBackAsItWasWhateverItHolds)
{
    const QString arguments[] = {
        "/usr/lib/tessella/Tessel", "/opt/My Apps/Tessel",       "tab\there", "say \"hi\"",
        "back\\slash \\\" mix",     "$HOME `id` ; rm -rf ~ | x", "%1",        "",
    };
    for (const QString& argument : arguments) {
        // The quoted %1 behind the argument shows where it ends: a quote left open or a blank left
        // bare would change the second entry or the number of entries. The empty argument has to
        // be written visibly, or the list would hold one entry instead of two.
        const QString line = platform::commandArgument(argument) + " \"%1\"";
        EXPECT_EQ(platform::splitArguments(line), (QStringList{argument, "%1"}))
            << line.toStdString();
    }
    EXPECT_EQ(platform::commandArgument("/usr/bin/Tessel"), "/usr/bin/Tessel") << "plain as it is";
    EXPECT_EQ(platform::commandArgument("/a b"), "\"/a b\"");
}

TEST(CommandArguments, LinesSplitAtBlanksOutsideQuotes)
{
    // Quotes may open and close within a word, so pre"fix two"post is one argument, and an empty
    // pair is an argument as well. A backslash before an ordinary letter stays. A quote that is
    // never closed voids the whole line, even the a before it.
    const struct {
        const char* line;
        QStringList arguments;
    } cases[] = {
        {"/bin/prog \"%1\"", {"/bin/prog", "%1"}},
        {"  a   b\t c  ", {"a", "b", "c"}},
        {"pre\"fix two\"post x", {"prefix twopost", "x"}},
        {"\"\" x", {"", "x"}},
        {"a\\b \"c\\d\"", {"a\\b", "c\\d"}},
        {"", {}},
        {"a \"open", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::splitArguments(c.line), c.arguments) << c.line;
}

}  // namespace
