#pragma once
// A shown main window listing a folder of real pictures the test writes: bitmaps and PNGs
// through the codec bridge, GIFs through giflib.

#include <QString>
#include <QStringList>
#include <QTest>

#include "document/CodecBridge.h"
#include "tests/app/AppFixture.h"

namespace apptest {

// A width x height picture of one colour, written by the codec bridge at the depth choice.
void writePicture(const QString& path, int width, int height, TCrImageFormat format,
                  TCrDepthChoice depth = dcTrueColor);
// A GIF of 8 x 4 pixels with a four-colour global table; frames of its own colour each.
struct GifFlags {
    bool gif89 = true;
    bool transparent = false;
    bool interlaced = false;
    int frames = 1;
};
void writeGif(const QString& path, const GifFlags& flags);
// A 32 x 32 icon or cursor of one colour.
void writeIcon(const QString& path, bool cursor = false);
// A file named like a picture that holds only words.
void writeDamaged(const QString& path);

}  // namespace apptest

class ViewFixture : public AppFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    QString Picture(const QString& name) const { return pictures + QLatin1Char('/') + name; }
    // Writes the small PNGs, then creates and shows the window and lists the folder.
    void OpenWindowOn(const QStringList& pngNames);
    // Creates and shows the window on the folder as it is.
    void OpenWindow();
    // Left click (or another button) on a row of the file list, with the modifiers held.
    void ClickRow(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                  Qt::MouseButton button = Qt::LeftButton);
    // The modifier stays held (as the keyboard state reports it) until Release.
    void Hold(Qt::Key modifierKey);
    void Release(Qt::Key modifierKey);
    QString Status(int panel) const;
    QString Shown() const { return form->FFileInfo->FileName; }

    QString pictures;
    std::unique_ptr<TMainForm> form;
};
