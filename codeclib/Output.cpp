/*
 * Writes all bytes through a ReplacingFile, whose commit comes last, after the write.
 */
#include "codeclib/Output.h"

#include "codeclib/ReplaceFile.h"

namespace codeclib {

void writeFileWhole(const char* path, std::span<const std::uint8_t> bytes)
{
    ReplacingFile file(path, StartWith::Nothing);
    file.write(bytes);
    file.commit();
}

}  // namespace codeclib
