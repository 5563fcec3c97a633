/*
 * Keeps a program-wide table of cursors by number, draws the drag cursor from an SVG resource and
 * ties the wait cursor to an object's lifetime.
 */
#include "widgets/ScreenCursors.h"

#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QSvgRenderer>

// Q_INIT_RESOURCE cannot be used inside a namespace, so this function stands outside widgets.
static void initResources() { Q_INIT_RESOURCE(tessella_resources); }

namespace widgets {

namespace {

QHash<int, QCursor>& cursors()
{
    static QHash<int, QCursor> registered;
    return registered;
}

constexpr int DragCursorSize = 32;
constexpr QPoint DragCursorHotSpot(16, 17);

}  // namespace

void registerCursor(int id, const QCursor& cursor) { cursors().insert(id, cursor); }

QCursor screenCursor(int id) { return cursors().value(id, QCursor(Qt::ArrowCursor)); }

QCursor loadDragCursor()
{
    initResources();
    const QScreen* screen = QGuiApplication::primaryScreen();
    const qreal ratio = screen ? screen->devicePixelRatio() : 1.0;
    // At a ratio of 1.5 the pixmap has 48 by 48 real pixels, while drawing still uses coordinates
    // up to 32.
    QPixmap pixmap(QSize(DragCursorSize, DragCursorSize) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(QStringLiteral(":/cursors/dragcur.svg"));
    QPainter painter(&pixmap);
    renderer.render(&painter, QRectF(0, 0, DragCursorSize, DragCursorSize));
    painter.end();
    return QCursor(pixmap, DragCursorHotSpot.x(), DragCursorHotSpot.y());
}

void registerProgramCursors() { registerCursor(crDragHand, loadDragCursor()); }

// Qt stacks override cursors, so hourglasses can nest as long as each push meets one pop.
Hourglass::Hourglass() { QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }

Hourglass::~Hourglass() { QGuiApplication::restoreOverrideCursor(); }

}  // namespace widgets
