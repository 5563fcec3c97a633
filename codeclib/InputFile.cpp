#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "codeclib/Format.h"

namespace codeclib {

namespace {

// No picture this library reads needs a bigger file; a larger one is refused before any read.
constexpr off_t MaxFileSize = off_t{1} << 30;

class Descriptor {
public:
    // O_NONBLOCK: opening a FIFO or a device must not wait for a writer; regular files, the
    // only kind read, ignore the flag.
    explicit Descriptor(const char* path) : fd_(::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK)) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

}  // namespace

InputFile::InputFile(const char* path) : path_(path ? path : "")
{
    if (!path || !*path)
        fail(ErrOpen);
    Descriptor fd(path);
    if (fd.get() < 0)
        fail(ErrOpen);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        fail(ErrRead);
    if (!S_ISREG(st.st_mode))
        fail(ErrOpen);
    if (st.st_size > MaxFileSize)
        fail(ErrTooLarge);
    data_.resize(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    // The file may shrink or grow while we read: take what is there, up to the limit.
    for (;;) {
        if (done == data_.size()) {
            if (done > static_cast<std::size_t>(MaxFileSize))
                fail(ErrTooLarge);
            data_.resize(done + 65536);
        }
        const ssize_t got = ::read(fd.get(), data_.data() + done, data_.size() - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            fail(ErrRead);
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    if (done > static_cast<std::size_t>(MaxFileSize))
        fail(ErrTooLarge);
    data_.resize(done);
}

// Fuzz builds refuse pictures beyond a smaller size: a legal picture costs time and memory in
// proportion to its size, and hundreds of megapixels under the sanitizers only slow the search.
#ifdef TESSELLA_FUZZ_MAX_PIXELS
constexpr std::int64_t PixelLimit = TESSELLA_FUZZ_MAX_PIXELS;
#else
constexpr std::int64_t PixelLimit = image::MaxPixels;
#endif

void checkSize(std::int64_t width, std::int64_t height)
{
    if (width < 1 || height < 1)
        fail(ErrBadData);
    if (width > PixelLimit || height > PixelLimit || width * height > PixelLimit)
        fail(ErrTooLarge);
}

}  // namespace codeclib
