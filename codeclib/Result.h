#pragma once
// What the codec library hands back: a value, or an error with its code and text. Nothing
// crosses the library's surface as an exception.

#include <cstdint>
#include <utility>
#include <variant>

namespace codeclib {

// The error numbers of the library; errorText gives their texts.
enum class ErrorCode : std::int16_t {
    UnknownFormat = -1,   // the content is no format this library knows
    BadData = -2,         // damaged or truncated image data
    TooLarge = -3,        // the picture exceeds image::MaxPixels, or a file or frame limit
    NoMemory = -4,        // memory could not be had
    BadDepth = -5,        // a bit depth the format or call cannot take
    BadCombination = -6,  // an option the picture cannot take (CCITT of colour, ...)
    NoBitmap = -7,        // no picture given
    Unsupported = -8,     // a variant of the format that is not supported
    External = -9,        // the outside renderer (Ghostscript for EPS) failed or is missing
    BadArgument = -10,    // an option out of its range (compression tag, quality, ...)
    Quantise = -11,       // the colour quantiser failed
    Encode = -12,         // the encoder could not produce the file
    TemporaryFile = -13,  // a temporary file for the outside renderer could not be used
    Internal = -14,       // an unexpected fault inside the library (a bug, never bad input)
};

// The text of an error number, or nullptr for a number that is none of ErrorCode's.
const char* errorText(int code);

struct Error {
    ErrorCode code;
    const char* text() const { return errorText(static_cast<int>(code)); }
    bool operator==(const Error&) const = default;
};

template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : state_(std::move(value)) {}
    Result(Error error) : state_(error) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    // Only when ok().
    T& value() & { return std::get<0>(state_); }
    const T& value() const& { return std::get<0>(state_); }
    T&& value() && { return std::get<0>(std::move(state_)); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    // Only when !ok().
    Error error() const { return std::get<1>(state_); }

private:
    std::variant<T, Error> state_;
};

}  // namespace codeclib
