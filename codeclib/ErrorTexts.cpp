/*
 * Maps an error number to a fixed English sentence through one switch, with a null pointer for
 * numbers that have no text.
 */
#include "codeclib/Result.h"

#include <cstdint>

namespace codeclib {

// The texts are string literals: they outlive every caller and must not be freed.
const char* errorText(int code)
{
    // Tested before the cast, since narrowing to 16 bits would turn 65537 into 1, which could then
    // pass for a different code.
    if (code < INT16_MIN || code > INT16_MAX)
        return nullptr;
    switch (static_cast<ErrorCode>(code)) {
    case ErrorCode::UnknownFormat:
        return "Unknown or unsupported file format";
    case ErrorCode::BadData:
        return "The image data is damaged or incomplete";
    case ErrorCode::TooLarge:
        return "The image is too large";
    case ErrorCode::NoMemory:
        return "Not enough memory for the image";
    case ErrorCode::BadDepth:
        return "The image format cannot take this colour depth";
    case ErrorCode::BadCombination:
        return "The image format cannot take this combination of options";
    case ErrorCode::NoBitmap:
        return "There is no image to work on";
    case ErrorCode::Unsupported:
        return "This variant of the image format is not supported";
    case ErrorCode::External:
        return "The outside renderer failed or is not installed";
    case ErrorCode::BadArgument:
        return "An option is out of its range";
    case ErrorCode::Quantise:
        return "The colours of the image could not be reduced";
    case ErrorCode::Encode:
        return "The image could not be encoded";
    case ErrorCode::TemporaryFile:
        return "A temporary file for the outside renderer could not be used";
    case ErrorCode::Internal:
        return "Internal error in the image codec library";
    }
    // Numbers in range that match no case end here; without a default label, compilers can warn
    // about an enumerator left out.
    return nullptr;
}

}  // namespace codeclib
