#pragma once
// A shown main window listing a folder of real pictures the test writes: bitmaps and PNGs
// through the codec bridge, GIFs through giflib. The test works it as a user does, with clicks,
// keys and commands, and reads what the window shows.

#include <QString>
#include <QStringList>
#include <QTest>

#include <map>

#include "document/CodecBridge.h"
#include "tests/app/AppFixture.h"

class QLabel;
class TCrImagePanel;
class TQuickFileList;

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
public:
    // Waits until no window loads a picture, as a user waits for it to show. The helpers that
    // act as the user does wait after acting.
    static void settle();

protected:
    void SetUp() override;
    void TearDown() override;

    QString picture(const QString& name) const { return pictures + QLatin1Char('/') + name; }
    // Writes the PNGs, each 12 pixels high and 20 plus its place in names wide, so the width of
    // the picture on screen tells which one it is; then creates and shows the window on the
    // folder.
    void openWindowOn(const QStringList& pngNames);
    // Creates and shows the window (started with parameters) and turns it to the folder.
    void openWindow(const QStringList& parameters = {QStringLiteral("/ds")});
    int widthOf(const QString& pngName) const { return widths.at(pngName); }

    // The window's parts and commands, by their design names.
    TQuickFileList* list() const;
    TCrImagePanel* image() const;
    QAction* command(const char* name) const { return apptest::commandOf(*form, name); }
    template <typename T>
    T* part(const char* name) const
    {
        return apptest::partOf<T>(*form, name);
    }

    // Left click (or another button) on a row of the file list, with the modifiers held.
    void clickRow(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                  Qt::MouseButton button = Qt::LeftButton);
    // Moves the list's selection as the keyboard does; the window shows the file.
    void select(int row) const;
    void selectName(const QString& name) const;
    // A key typed into the active window, delivered as the window system delivers it: to an open
    // menu, else to the focused control.
    void type(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const;
    // The modifier stays held (as the keyboard state reports it) until Release.
    void hold(Qt::Key modifierKey);
    void release(Qt::Key modifierKey);

    QString status(int panel) const;
    QLabel* statusPanel(int panel) const;
    // The file the caption names: the one shown, or the one whose load failed.
    QString shown() const;
    // Whether the view holds a picture ("C&lose open file" is offered exactly then).
    bool hasImage() const;

    QString pictures;
    std::map<QString, int> widths;
    std::unique_ptr<TMainForm> form;
};
