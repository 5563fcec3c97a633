/*
 * Keeps a window's place between runs in one section of an ini file: its normal rectangle, its
 * minimized or maximized state, some flags and two positions. Restoring reads the flags first,
 * then sets the rectangle and last the state, which depends on the flags; saving writes the same
 * keys back. Rectangles are stored as left, top, right and bottom, with right and bottom being
 * left + width and top + height. Positions are stored both for the current screen size and under a
 * plain key, which serves screen sizes without an entry of their own.
 */
#include "widgets/FormPlacement.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QWidget>

#include <array>

#include "platform/IniFile.h"

namespace {

using Four = std::array<int, 4>;

// Four integers split at blanks and commas; a missing or bad one keeps its default.
Four splitFour(const QString& text, Four values)
{
    // A run of separators counts as one, so an empty place is not kept: "1,,3" fills the first two
    // numbers. "10,20" over the defaults {1, 2, 3, 4} gives {10, 20, 3, 4}.
    static const QRegularExpression separators(QStringLiteral("[ ,]+"));
    const QStringList words = text.split(separators, Qt::SkipEmptyParts);
    for (std::size_t i = 0; i < values.size() && i < static_cast<std::size_t>(words.size()); ++i)
        values[i] = parseProfileInteger(words[static_cast<qsizetype>(i)]).value_or(values[i]);
    return values;
}

QString joinFour(const Four& values)
{
    return QStringLiteral("%1,%2,%3,%4")
        .arg(values[0])
        .arg(values[1])
        .arg(values[2])
        .arg(values[3]);
}

// A form of fixed size has equal minimum and maximum sizes.
bool isSizeable(const QWidget& form) { return form.minimumSize() != form.maximumSize(); }

const QString Flags = QStringLiteral("Flags");
const QString ShowCmd = QStringLiteral("ShowCmd");
const QString MinMaxPos = QStringLiteral("MinMaxPos");
const QString NormPos = QStringLiteral("NormPos");
const QString Visible = QStringLiteral("Visible");

// On a 1920x1080 primary screen "NormPos" becomes "NormPos(1920x1080)"; with no screen the size
// reads 0x0.
QString screenSizeKey(const QString& key)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize size = screen ? screen->geometry().size() : QSize(0, 0);
    return QStringLiteral("%1(%2x%3)").arg(key).arg(size.width()).arg(size.height());
}

// The value under the key for the current screen size, else under the plain key.
QString readPositions(const TIniFile& ini, const QString& section, const QString& key)
{
    const QString sized = ini.ReadString(section, screenSizeKey(key), QString());
    return sized.isEmpty() ? ini.ReadString(section, key, QString()) : sized;
}

// The states a stored show command opens the window in, beside its others.
Qt::WindowStates shownStates(int showCmd, int flags)
{
    // A minimized window may carry the maximized state as well, which makes it return to maximized
    // when it is brought back. Unlisted values, among them the default 0, open it normally.
    switch (showCmd) {
    case 2:
    case 6:
    case 7:
        return (flags & TFormPlacement::wpfRestoreToMaximized)
                   ? Qt::WindowMinimized | Qt::WindowMaximized
                   : Qt::WindowStates(Qt::WindowMinimized);
    case 3:
        return Qt::WindowMaximized;
    default:
        return Qt::WindowNoState;
    }
}

}  // namespace

// Three quarters of the available area, raised to the minimum, then cut to the area, so the area
// wins over the minimum. For 1000x700 and a minimum of 1200x500: 750x525, then 1200x525, then
// 1000x525, centred.
QRect widgets::firstStartGeometry(const QRect& available, const QSize& minimum)
{
    const QSize size = (available.size() * 3 / 4).expandedTo(minimum).boundedTo(available.size());
    QRect rect(QPoint(), size);
    rect.moveCenter(available.center());
    return rect;
}

TFormPlacement::TFormPlacement(QWidget* form) : FForm(form) {}

// While the window is maximized or minimized, normalGeometry still gives the rectangle it returns
// to, so that one is saved and not the whole screen. The plain geometry serves when there is none.
QRect TFormPlacement::normalRect() const
{
    const QRect normal = FForm->normalGeometry();
    return normal.isValid() ? normal : FForm->geometry();
}

bool TFormPlacement::RestoreFormPlacement(const TIniFile& ini)
{
    // Read before anything else, since applyShowCmd takes the restore-to-maximized bit from
    // FFlags.
    FFlags = ini.ReadInteger(FIniSection, Flags, currentFlags());

    const QString minMax = readPositions(ini, FIniSection, MinMaxPos);
    const QString norm = readPositions(ini, FIniSection, NormPos);
    const Four positions = splitFour(minMax, {0, 0, 0, 0});
    const QRect current = normalRect();
    // The current rectangle supplies the defaults, so a partly stored one changes only the numbers
    // it has. left + width is used because QRect::right() is one less: 100 and 800 give 900, and
    // 900 - 100 gives 800 again.
    const Four rect =
        splitFour(norm, {current.left(), current.top(), current.left() + current.width(),
                         current.top() + current.height()});
    bool applied = false;
    // With neither key stored the form keeps its geometry and the result is false. MinMaxPos alone
    // is enough to go on, with the current rectangle.
    if (!minMax.isEmpty() || !norm.isEmpty()) {
        FMinPosition = QPoint(positions[0], positions[1]);
        FMaxPosition = QPoint(positions[2], positions[3]);
        applied = applyNormalRect(QRect(rect[0], rect[1], rect[2] - rect[0], rect[3] - rect[1]));
    }
    // Comes after the rectangle, so that this is set as the normal geometry before the window is
    // maximized or minimized. It runs even when no position was stored.
    applyShowCmd(ini.ReadInteger(FIniSection, ShowCmd, 0));
    return applied;
}

// Works from the ini values alone and touches no form, so the size can be known before a window is
// placed.
QSize TFormPlacement::OpeningSize(const TIniFile& ini, const QString& section,
                                  const QScreen& screen)
{
    const Qt::WindowStates states =
        shownStates(ini.ReadInteger(section, ShowCmd, 0), ini.ReadInteger(section, Flags, 0));
    // Also true for a window stored as minimized that is to return to maximized.
    if (states & Qt::WindowMaximized)
        return screen.size();
    // Zero defaults make a missing entry an empty size, which falls back to the first-start size
    // with no minimum. "100,50,900,650" gives 800x600.
    const Four rect = splitFour(readPositions(ini, section, NormPos), {0, 0, 0, 0});
    const QSize stored(rect[2] - rect[0], rect[3] - rect[1]);
    return stored.isEmpty() ? widgets::firstStartGeometry(screen.availableGeometry(), QSize()).size()
                            : stored;
}

// A rectangle with no width is not applied; one with no height neither, since no window can
// take it.
bool TFormPlacement::applyNormalRect(const QRect& rect)
{
    if (rect.width() <= 0 || rect.height() <= 0)
        return false;
    // A form of fixed size takes only the stored position and keeps its own size.
    if (isSizeable(*FForm))
        FForm->setGeometry(rect);
    else
        FForm->setGeometry(QRect(rect.topLeft(), FForm->size()));
    return true;
}

void TFormPlacement::applyShowCmd(int showCmd)
{
    // Only the minimized and maximized bits are replaced; other states, such as full screen, stay
    // as they are.
    const Qt::WindowStates others =
        FForm->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
    FForm->setWindowState(others | shownStates(showCmd, FFlags));
}

// Minimized is tested first because a window can be both; currentFlags then records that it was
// maximized too.
int TFormPlacement::currentShowCmd() const
{
    if (FForm->isMinimized())
        return swShowMinimized;
    return FForm->isMaximized() ? swShowMaximized : swShowNormal;
}

// Recomputes only the restore-to-maximized bit and carries the other bits over from the last
// restore.
int TFormPlacement::currentFlags() const
{
    const bool backToMaximized = FForm->isMinimized() && FForm->isMaximized();
    return (FFlags & ~wpfRestoreToMaximized) | (backToMaximized ? wpfRestoreToMaximized : 0);
}

void TFormPlacement::SaveFormPlacement(TIniFile& ini) const
{
    const QRect normal = normalRect();
    const QString positions =
        joinFour({FMinPosition.x(), FMinPosition.y(), FMaxPosition.x(), FMaxPosition.y()});
    const QString rect = joinFour({normal.left(), normal.top(), normal.left() + normal.width(),
                                   normal.top() + normal.height()});
    ini.WriteInteger(FIniSection, Flags, currentFlags());
    ini.WriteInteger(FIniSection, ShowCmd, currentShowCmd());
    // The sized key serves this screen size alone. The plain key holds the latest save from any
    // screen, which readPositions uses when the sized one is missing or empty.
    ini.WriteString(FIniSection, screenSizeKey(MinMaxPos), positions);
    ini.WriteString(FIniSection, MinMaxPos, positions);
    ini.WriteString(FIniSection, screenSizeKey(NormPos), rect);
    ini.WriteString(FIniSection, NormPos, rect);
    ini.WriteString(FIniSection, Visible, QStringLiteral("0"));
}
