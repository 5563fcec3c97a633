// Fuzzes one reader of the codec library, named by TESSELLA_FUZZ_READER at build time.

#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const fuzz::Reader reader = fuzz::readerNamed(TESSELLA_FUZZ_READER);
    return fuzz::readAtFuzzDepths(data, size, reader);
}
