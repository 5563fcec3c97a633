/*
 * Sorts formats by the reader they need; the panel colour rule is derived from that choice, so the
 * two cannot disagree.
 */
#include "document/PictureReaders.h"

document::PictureReader document::pictureReaderOf(TCrImageFormat format)
{
    switch (format) {
    case ifGIF:
        return PictureReader::GIFImage;
    case ifICO:
        return PictureReader::Icon;
    case ifWMF:
    case ifEMF:
        return PictureReader::Metafile;
    case ifCUR:
    case ifANI:
        return PictureReader::Cursor;
    // A format without a case of its own lands here.
    default:
        return PictureReader::Codec;
    }
}

bool document::drawnOnPanelColor(TCrImageFormat format)
{
    const PictureReader reader = pictureReaderOf(format);
    return reader == PictureReader::Icon || reader == PictureReader::Metafile ||
           reader == PictureReader::Cursor;
}
