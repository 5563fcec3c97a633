#include "platform/AddressOpener.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#include "tests/support/OpenerStandIn.h"
#include "tests/support/QtPrinters.h"

namespace {

class OpenAddress : public testing::Test {
protected:
    void open(const QUrl& address)
    {
        platform::openAddress(address, &context, [this] { ++failures; });
    }

    QObject context;
    int failures = 0;
};

TEST_F(OpenAddress, AnOpenerThatEndsWithAnErrorIsAFailure)
{
    const OpenerStandIn opener(3);
    open(QUrl(QStringLiteral("mailto:someone@example.org?subject=Tessella v.1 feedback")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return failures == 1; }, 10000));
    EXPECT_EQ(opener.askedAddress(),
              "mailto:someone@example.org?subject=Tessella%20v.1%20feedback");
}

TEST_F(OpenAddress, AnOpenerThatSucceedsSaysNothing)
{
    const OpenerStandIn opener(0);
    open(QUrl(QStringLiteral("https://example.org/")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !opener.askedAddress().isEmpty(); }, 10000));
    // The address may be recorded before the opener has ended, so a failure reported wrongly gets
    // another 300 ms to arrive.
    QTest::qWait(300);
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(opener.askedAddress(), "https://example.org/");
}

TEST_F(OpenAddress, WithoutAnOpenerOrABrowserItFailsAtOnce)
{
    const OpenerStandIn noOpener(std::nullopt);
    open(QUrl(QStringLiteral("https://example.org/")));
    // No events are served before this check: the failure must be reported before openAddress
    // returns.
    EXPECT_EQ(failures, 1);
}

TEST_F(OpenAddress, AGoneContextHearsNothing)
{
    // This opener ends with an error too, so only the destroyed context can keep the counter at 0.
    const OpenerStandIn opener(3, 0.2);
    auto gone = std::make_unique<QObject>();
    platform::openAddress(QUrl(QStringLiteral("https://example.org/")), gone.get(),
                          [this] { ++failures; });
    gone.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !opener.askedAddress().isEmpty(); }, 10000));
    QTest::qWait(300);
    EXPECT_EQ(failures, 0);
}

}  // namespace
