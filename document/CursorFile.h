#pragma once
// Cursor files: .cur (the icon layout with type 2 and a hot spot per image) and .ani (a RIFF
// "ACON" file whose frames are icons or cursors); an animated cursor gives the frame it shows
// first.

#include <QCursor>
#include <QString>

#include "document/Icon.h"

// The image a standard 32 x 32 cursor shows, with its hot spot. Throws EInvalidGraphic when the
// file cannot be read or is not a whole cursor or animated cursor.
TIconImage ReadCursorFile(const QString& fileName);
// The same from bytes held in memory; an "ACON" RIFF file is an animated cursor.
TIconImage ReadCursorBytes(const QByteArray& bytes);

// The file as a screen cursor (inverting pixels show black). Throws as ReadCursorFile.
QCursor LoadCursorFromFile(const QString& fileName);
