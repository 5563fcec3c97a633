#pragma once
// The placement store of a top-level window: its normal rectangle, show state and the
// minimized/maximized positions, kept in one section of an INI file under keys that also carry
// the screen size, so a placement saved on another screen size does not shadow the plain one.
//
// The store is passive: it restores and saves only when asked, from and into the settings profile
// its owner reads once and writes once.
//
// The normal rectangle is the window's normal geometry (its client area, left, top, right and
// bottom in screen pixels): the frame around it belongs to the window manager and is unknown
// before the window is shown, so only the client rectangle comes back exactly as it was saved.
// Minimized and maximized positions have no counterpart here; they are read and written back
// unchanged.

#include <QPoint>
#include <QRect>
#include <QString>

class QScreen;
class QWidget;
class TIniFile;

namespace widgets {

// Where a main window of at least minimum size opens while no placement is stored: three
// quarters of the width and of the height of the screen's available area, centred in it, and
// never smaller than minimum nor larger than the area.
QRect firstStartGeometry(const QRect& available, const QSize& minimum);

}  // namespace widgets

class TFormPlacement {
public:
    // Windows show commands written under "ShowCmd".
    static constexpr int swShowNormal = 1;
    static constexpr int swShowMinimized = 2;
    static constexpr int swShowMaximized = 3;
    // The "Flags" bit saying a minimized window goes back to maximized.
    static constexpr int wpfRestoreToMaximized = 2;

    explicit TFormPlacement(QWidget* form);

    const QString& IniSection() const { return FIniSection; }
    void SetIniSection(const QString& value) { FIniSection = value; }

    // Takes the saved placement from the profile; what is missing keeps the window's current value.
    // Answers whether a normal rectangle was stored and applied.
    bool RestoreFormPlacement(const TIniFile& ini);
    // The size of a main window's client area as it opens on screen with the placement stored in
    // section of ini, foreseen before the window exists: the screen's size when it opens
    // maximized, else the stored normal rectangle's, else firstStartGeometry's.
    static QSize OpeningSize(const TIniFile& ini, const QString& section, const QScreen& screen);
    // Writes "Flags", "ShowCmd", the two position keys with and without the screen size, and
    // "Visible" (always "0") into the profile.
    void SaveFormPlacement(TIniFile& ini) const;

private:
    bool applyNormalRect(const QRect& rect);
    void applyShowCmd(int showCmd);
    int currentShowCmd() const;
    int currentFlags() const;
    QRect normalRect() const;

    QWidget* FForm;
    QString FIniSection = QStringLiteral("Placement");
    int FFlags = 0;
    QPoint FMinPosition{-1, -1};
    QPoint FMaxPosition{-1, -1};
};
