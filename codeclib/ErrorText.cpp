/*
 * Maps a status code to a fixed English message through a single switch, with no state and no
 * allocation. The messages are string literals, so the returned pointer stays valid for the whole
 * run and the caller must not free it.
 */
#include "codeclib/codeclib.h"

namespace codeclib {

// A status without a case of its own yields a null pointer, so callers have to test the result
// before printing it. A newly added status does the same until it gets a case here.
const char* codecerrortext(Status status)
{
    switch (status) {
    case Success:
        return "";
    case ErrOpen:
        return "The file cannot be opened";
    case ErrRead:
        return "The file cannot be read";
    case ErrCreate:
        return "The output file cannot be created";
    case ErrWrite:
        return "The output file cannot be written";
    case ErrUnknownFormat:
        return "Unknown or unsupported file format";
    case ErrBadData:
        return "The image data is damaged or incomplete";
    case ErrTooLarge:
        return "The image is too large";
    case ErrNoMemory:
        return "Not enough memory for the image";
    case ErrBadDepth:
        return "The image format cannot take this colour depth";
    case ErrBadCombination:
        return "The image format cannot take this combination of options";
    case ErrNoBitmap:
        return "There is no image to work on";
    case ErrUnsupported:
        return "This variant of the image format is not supported";
    case ErrExternal:
        return "The outside renderer failed or is not installed";
    case ErrBadArgument:
        return "An option is out of its range";
    case ErrQuantise:
        return "The colours of the image could not be reduced";
    case ErrInternal:
        return "Internal error in the image codec library";
    default:
        return nullptr;
    }
}

}  // namespace codeclib
