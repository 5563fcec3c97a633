// tessel-tool with file names that are not UTF-8: the bytes of argv reach the files, and what the
// tool writes carries the name it was given, byte for byte.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/FileNames.h"
#include "tests/support/ByteNames.h"
#include "tests/support/ToolRun.h"

namespace {

using platform::decodeFileName;

// Each test starts with a folder of its own holding one PNG, whose name contains the lone byte E9
// and so is not valid UTF-8.
class ToolFileNames : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        folder = bytenames::bytesOf(dir.path());
        QFile seed(QString::fromLocal8Bit(qgetenv("TESSELLA_SOURCE_DIR")) +
                   "/fuzz/seeds/png/rgb.png");
        ASSERT_TRUE(seed.open(QIODevice::ReadOnly));
        bytenames::writeFile(folder + "/caf\xe9.png", seed.readAll());
    }
    // The path is joined as bytes and only then decoded, so that tool() can encode it back to the
    // same bytes.
    QString named(const QByteArray& name) const { return decodeFileName(folder + '/' + name); }

    QTemporaryDir dir;
    QByteArray folder;
};

TEST_F(ToolFileNames, InfoConvertAndRenderKeepTheBytesOfTheirNames)
{
    const ToolRun info = tool({"info", named("caf\xe9.png")});
    EXPECT_EQ(info.ExitCode, 0) << info.Err.toStdString();
    EXPECT_TRUE(info.Out.startsWith("3 PNG 24")) << info.Out.toStdString();

    // The steps form a chain: the BMP written here is what render reads next, so its name has to
    // survive both as an output and as an input.
    const ToolRun convert =
        tool({"convert", named("caf\xe9.png"), named("caf\xe9.bmp"), "--format", "bmp"});
    EXPECT_EQ(convert.ExitCode, 0) << convert.Err.toStdString();
    const ToolRun render =
        tool({"render", named("caf\xe9.bmp"), named("\xff.png"), "--size", "40x30"});
    EXPECT_EQ(render.ExitCode, 0) << render.Err.toStdString();

    // The full listing is compared, so a name altered on the way would show up as a wrong entry
    // even if both commands reported success.
    EXPECT_EQ(bytenames::entries(folder),
              (QList<QByteArray>{"caf\xe9.bmp", "caf\xe9.png", "\xff.png"}));
    EXPECT_TRUE(bytenames::readFile(folder + "/caf\xe9.bmp").startsWith("BM"));
    EXPECT_TRUE(bytenames::readFile(folder + "/\xff.png").startsWith("\x89PNG"));
}

TEST_F(ToolFileNames, ErrorsNameTheFileWithReplacementCharacters)
{
    // The byte FE never occurs in UTF-8, so the message is expected to show U+FFFD in its place.
    const ToolRun missing = tool({"info", named("\xfe.png")});
    EXPECT_EQ(missing.ExitCode, 1);
    EXPECT_TRUE(missing.Err.contains(QStringLiteral("\uFFFD.png"))) << missing.Err.toStdString();
    // The failed command must not leave a new file behind.
    EXPECT_EQ(bytenames::entries(folder), QList<QByteArray>{"caf\xe9.png"});
}

}  // namespace
