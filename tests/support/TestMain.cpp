/*
 * Fills in environment defaults, keeping values the caller has already set, then runs the tests
 * under a QApplication.
 */
#include <QApplication>
#include <gtest/gtest.h>

namespace {

void setDefault(const char* name, const char* value)
{
    if (!qEnvironmentVariableIsSet(name))
        qputenv(name, value);
}

}  // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform while QApplication is constructed, so this has to come first.
    setDefault("QT_QPA_PLATFORM", "offscreen");
    setDefault("TESSELLA_SOURCE_DIR", TESSELLA_SOURCE_DIR);
    setDefault("TESSELLA_BINARY_DIR", TESSELLA_BINARY_DIR);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
