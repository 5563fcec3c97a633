// Fuzzes the decoder of one codec of the table, named by TESSELLA_FUZZ_CODEC at build time, at 24
// bits and at 8 bits with dithering.

#include "fuzz/Promises.h"

namespace {

const codeclib::Codec& harnessCodec()
{
    static const codeclib::Codec* codec = codeclib::codecNamed(TESSELLA_FUZZ_CODEC);
    fuzz::check(codec != nullptr, "the codec " TESSELLA_FUZZ_CODEC " is in the table");
    return *codec;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const codeclib::ByteView bytes(data, size);
    const codeclib::Codec& codec = harnessCodec();
    fuzz::checkDecoded(codec.decode(bytes, {24, false}), 24);
    fuzz::checkDecoded(codec.decode(bytes, {8, true}), 8);
    return 0;
}
