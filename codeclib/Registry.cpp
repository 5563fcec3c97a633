#include "codeclib/Registry.h"

#include <algorithm>

namespace codeclib {

namespace {

// A TGA file has no magic number at its start; its header can only be judged plausible, so every
// other format gets its say first.
bool weakSignature(const FormatCodec* codec) { return codec == &tgaCodec(); }

}  // namespace

const std::array<const FormatCodec*, 9>& formatTable()
{
    static const std::array<const FormatCodec*, 9> table = {&bmpCodec(), &gifCodec(), &jpegCodec(),
                                                            &pngCodec(), &pcxCodec(), &tiffCodec(),
                                                            &tgaCodec(), &epsCodec(), &pcdCodec()};
    return table;
}

const FormatCodec* recogniseFormat(std::span<const std::uint8_t> bytes)
{
    const auto& table = formatTable();
    for (const bool weak : {false, true}) {
        const auto found = std::find_if(table.begin(), table.end(), [&](const FormatCodec* codec) {
            return weakSignature(codec) == weak && codec->recognise(bytes);
        });
        if (found != table.end())
            return *found;
    }
    return nullptr;
}

}  // namespace codeclib
