#pragma once
// Cursor files: .cur (the icon layout with type 2 and a hot spot per image) and .ani (a RIFF
// "ACON" file whose frames are icons or cursors); an animated cursor gives the frame it shows
// first.

#include <QByteArray>
#include <QColor>
#include <QString>

#include <memory>
#include <stdexcept>

#include "document/Bitmap.h"
#include "document/Icon.h"

// A cursor file that cannot be shown; carries only its message.
class ECurException : public std::runtime_error {
public:
    explicit ECurException(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString Message() const { return QString::fromStdString(what()); }
};

namespace document {

// The image a standard 32 x 32 cursor shows, with its hot spot; an "ACON" RIFF file is an
// animated cursor. Throws EInvalidGraphic when the bytes are not a whole cursor or animated
// cursor.
IconImage readCursorBytes(const QByteArray& bytes);

// The cursor's image at its own size drawn on color as the screen shows it: pixels the mask
// hides show the colour, inverting ones the colour inverted. Throws cursorError() when the bytes
// are no readable cursor.
std::unique_ptr<TBitmap> cursorBitmap(const QByteArray& bytes, const QColor& color);

// "Error loading cursor!"
ECurException cursorError();

}  // namespace document
