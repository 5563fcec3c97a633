#include "widgets/ScreenCursors.h"

#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QSvgRenderer>

static void InitResources() { Q_INIT_RESOURCE(tessella_resources); }

namespace {

QHash<int, QCursor>& Cursors()
{
    static QHash<int, QCursor> cursors;
    return cursors;
}

constexpr int DragCursorSize = 32;
constexpr QPoint DragCursorHotSpot(16, 17);

}  // namespace

void RegisterCursor(int id, const QCursor& cursor) { Cursors().insert(id, cursor); }

QCursor ScreenCursor(int id) { return Cursors().value(id, QCursor(Qt::ArrowCursor)); }

QCursor LoadDragCursor()
{
    InitResources();
    const QScreen* screen = QGuiApplication::primaryScreen();
    const qreal ratio = screen ? screen->devicePixelRatio() : 1.0;
    QPixmap pixmap(QSize(DragCursorSize, DragCursorSize) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(QStringLiteral(":/cursors/dragcur.svg"));
    QPainter painter(&pixmap);
    renderer.render(&painter, QRectF(0, 0, DragCursorSize, DragCursorSize));
    painter.end();
    return QCursor(pixmap, DragCursorHotSpot.x(), DragCursorHotSpot.y());
}

void RegisterProgramCursors() { RegisterCursor(crDragHand, LoadDragCursor()); }
