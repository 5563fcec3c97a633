#pragma once
// A main window created against a settings folder of the test's own.

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

#include "app/MainForm.h"
#include "app/SettingsLocation.h"
#include "document/ImageFileInfo.h"
#include "widgets/MessageDialogs.h"

class AppFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        UseSettingsDir(dir.path() + QStringLiteral("/"));
    }
    void TearDown() override { DecideSettingsDir(); }

    static void UseSettingsDir(const QString& programDir) { DecideSettingsDir(programDir); }

    QString IniPath() const { return SettingsFileName(); }

    void WriteIni(const QByteArray& text) const
    {
        QFile file(IniPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    QByteArray ReadIni() const
    {
        QFile file(IniPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    std::unique_ptr<TMainForm> Create(const QStringList& parameters = {}) const
    {
        StartOptions options;
        options.Parameters = parameters;
        return std::make_unique<TMainForm>(options);
    }

    QTemporaryDir dir;
    // Boxes are recorded and modal windows (the full-screen view of "/fs") closed at once.
    TDialogResponder responder;
};
