// A program the run-with tests start: it writes its arguments, each ended by a NUL byte, to the
// file that TESSELLA_RECORD_TO names. It writes a file beside it and renames that over the
// record, so a test that waits for the record never reads half of it.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv)
{
    const char* record = std::getenv("TESSELLA_RECORD_TO");
    if (!record)
        return 2;
    const std::string part = std::string(record) + ".part";
    std::FILE* file = std::fopen(part.c_str(), "wb");
    if (!file)
        return 3;
    for (int i = 1; i < argc; ++i)
        std::fwrite(argv[i], 1, std::strlen(argv[i]) + 1, file);
    if (std::fclose(file) != 0)
        return 4;
    return std::rename(part.c_str(), record) == 0 ? 0 : 5;
}
