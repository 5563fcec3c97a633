/*
 * Pushes a wait cursor on Qt's override stack and pops it on destruction, so nested objects
 * balance.
 */
#include "document/WaitCursor.h"

#include <QCursor>
#include <QGuiApplication>

#include "platform/FileStatus.h"

namespace document {

bool showsHourglass(const QString& fileName)
{
    constexpr qint64 HourglassFileSize = 30000;
    // Exactly 30000 bytes shows none, 30001 does.
    return platform::fileSize(fileName) > HourglassFileSize;
}

// The cast gives null for a plain QCoreApplication or no application.
WaitCursor::WaitCursor(bool show)
    : shown_(show && qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
{
    if (shown_)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

WaitCursor::~WaitCursor()
{
    if (shown_)
        QGuiApplication::restoreOverrideCursor();
}

}  // namespace document
