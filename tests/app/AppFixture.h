#pragma once
// A main window created against a settings folder of the test's own, and the ways a test reaches
// it: its parts by the names the design gives them, its commands by their actions' names.

#include <QAction>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

#include "app/MainForm.h"
#include "app/SettingsLocation.h"
#include "widgets/MessageDialogs.h"

namespace apptest {

// The child of window named name; the test fails when there is none.
template <typename T>
T* partOf(const QObject& window, const char* name)
{
    T* found = window.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

inline QAction* commandOf(const QObject& window, const char* name)
{
    return partOf<QAction>(window, name);
}

}  // namespace apptest

class AppFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        useSettingsDir(dir.path() + QStringLiteral("/"));
    }
    void TearDown() override { app::decideSettingsDir(); }

    static void useSettingsDir(const QString& programDir) { app::decideSettingsDir(programDir); }

    QString iniPath() const { return SettingsFileName(); }

    void writeIni(const QByteArray& text) const
    {
        QFile file(iniPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    QByteArray readIni() const
    {
        QFile file(iniPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    std::unique_ptr<TMainForm> create(const QStringList& parameters = {}) const
    {
        app::StartOptions options;
        options.parameters = parameters;
        return std::make_unique<TMainForm>(options);
    }

    QTemporaryDir dir;
    // Boxes are recorded and modal windows (the full-screen view of "/fs") closed at once.
    widgets::DialogResponder responder;
};
