/*
 * Passes the fuzz input to a reader as a file and checks what comes back. readAtFuzzDepths writes
 * the input once through writeInput, then readAt runs the reader over that file at each depth and
 * aborts on a broken promise. The folder is made at the first write and its one file is
 * overwritten by each later input, so an input must be finished with before the next is written.
 */
#include "fuzz/FuzzInput.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace fuzz {

namespace {

// Owns the folder for as long as it lives. Copying is barred because a copy's destructor would
// remove the folder under the other object.
class InputFolder {
public:
    InputFolder()
    {
        // mkdtemp replaces the X's in place, so this must be a writable array and not a pointer to
        // a literal.
        char pattern[] = "/dev/shm/tessella-fuzz-XXXXXX";
        const char* made = mkdtemp(pattern);
        if (made == nullptr) {
            std::perror("mkdtemp");
            std::abort();
        }
        folder_ = made;
        file_ = folder_ + "/input";
    }
    ~InputFolder()
    {
        std::error_code ignored;
        // The overload with an error code does not throw for a failed removal, which matters
        // inside a destructor.
        std::filesystem::remove_all(folder_, ignored);
    }
    InputFolder(const InputFolder&) = delete;
    InputFolder& operator=(const InputFolder&) = delete;

    const std::string& file() const { return file_; }

private:
    std::string folder_;
    std::string file_;
};

void check(bool promise, const char* what)
{
    if (!promise) {
        std::fprintf(stderr, "broken promise: %s\n", what);
        std::abort();
    }
}

void readAt(const char* name, std::int16_t bits, std::int16_t dither, Reader reader)
{
    image::SharedBitmap bitmap;
    image::SharedPalette palette;
    if (reader(name, bits, dither, &bitmap, &palette) != codeclib::Success)
        return;
    check(bitmap != nullptr, "a successful read returns a bitmap");
    check(bitmap->bitsPerPixel() <= bits, "a read is at most as deep as asked");
    check(bitmap->colorTable().size() <= (bitmap->indexed() ? 1u << bitmap->bitsPerPixel() : 0u),
          "the colour table fits the depth");
}

}  // namespace

const char* writeInput(const std::uint8_t* data, std::size_t size)
{
    // Static, so the returned path stays valid after the call.
    static const InputFolder folder;
    std::FILE* file = std::fopen(folder.file().c_str(), "wb");
    check(file != nullptr, "the input file can be created");
    // An empty input skips fwrite, as data may then be null.
    const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    // fclose comes first so that the file is closed even after a short write; it also reports
    // errors of the buffered bytes.
    check(std::fclose(file) == 0 && written, "the input file can be written");
    return folder.file().c_str();
}

int readAtFuzzDepths(const std::uint8_t* data, std::size_t size, Reader reader)
{
    const char* name = writeInput(data, size);
    readAt(name, 24, 0, reader);
    readAt(name, 8, 1, reader);
    return 0;
}

}  // namespace fuzz
