// Help > Feedback and WWW Home page: the address goes to the desktop's mail program or browser;
// where none takes it, a box shows the address so it can be copied.

#include <QTest>

#include "tests/app/AppFixture.h"
#include "tests/support/OpenerStandIn.h"

namespace {

class HelpCommands : public AppFixture {
protected:
    // Keeps the new window in form instead of a local, because the answer to the command may
    // arrive after trigger() has returned, while the test is waiting.
    void trigger(const char* command)
    {
        form = create({"/ds"});
        apptest::commandOf(*form, command)->trigger();
    }

    std::unique_ptr<TMainForm> form;
};

TEST_F(HelpCommands, WithNothingToOpenTheAddressesABoxShowsThemForCopying)
{
    const OpenerStandIn opener(3);
    struct Case {
        const char* command;
        QByteArray asked;
        QStringList shown;
    } cases[] = {
        {"LetterItem",
         "mailto:feedback@tessella.example.org?subject=Tessella%20v.1.72%20feedback",
         {"feedback@tessella.example.org", "\"Tessella v.1.72 feedback\""}},
        {"WWWItem", "https://tessella.example.org/", {"https://tessella.example.org/"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // The responder collects messages over both cases, so the loop waits for one more than
        // before: from 0 to 1, then from 1 to 2.
        const size_t before = responder.messages().size();
        trigger(c.command);
        // The box may come later than the trigger, so events are processed for up to ten seconds.
        // ASSERT is needed because back() on an empty collection is undefined.
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return responder.messages().size() == before + 1; }, 10000));
        EXPECT_EQ(opener.askedAddress(), c.asked);
        const widgets::MessageRequest& box = responder.messages().back();
        for (const QString& part : c.shown)
            EXPECT_TRUE(box.text.contains(part)) << box.text.toStdString();
        EXPECT_TRUE(box.selectableText);
        EXPECT_EQ(box.type, mtInformation);
        EXPECT_EQ(box.buttons, TMsgDlgButtons(mbOK));
    }
}

TEST_F(HelpCommands, WhenTheDesktopOpensTheAddressNothingIsShown)
{
    const OpenerStandIn opener(0);
    trigger("WWWItem");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !opener.askedAddress().isEmpty(); }, 10000));
    // A box that stays away cannot be waited for, so once the address has been asked for, a late
    // one gets 300 ms to appear.
    QTest::qWait(300);
    EXPECT_TRUE(responder.messages().empty());
}

TEST_F(HelpCommands, WithoutXdgOpenOrABrowserTheBoxComesAtOnce)
{
    const OpenerStandIn noOpener(std::nullopt);
    trigger("LetterItem");
    // No waiting here: the box has to be there by the time trigger() returns.
    ASSERT_EQ(responder.messages().size(), 1u);
    EXPECT_TRUE(responder.messages()[0].text.contains("feedback@tessella.example.org"));
}

}  // namespace
