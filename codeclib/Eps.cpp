// Encapsulated PostScript, rendered by Ghostscript as a separate process. Specified at: Adobe
// Encapsulated PostScript File Format Specification, version 3.0 (1992), which also defines the
// DOS binary header (0xC5D0D3C6) that wraps the PostScript with a TIFF or WMF preview; the
// preview is ignored, the PostScript itself is rendered.
//
// Ghostscript runs with -dSAFER, from an argument vector (never a shell), with its output to a
// file of ours, under limits on time, output size and memory, and is killed when it overruns.

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "codeclib/ByteReader.h"
#include "codeclib/FormatCodec.h"

namespace codeclib {

namespace {

constexpr std::uint32_t DosSignature = 0xc6d3d0c5;  // C5 D0 D3 C6 as a little-endian word
constexpr std::size_t DosHeaderSize = 30;
constexpr std::string_view PostScriptStart = "%!PS-Adobe-";
constexpr int Resolution = 72;
constexpr auto RenderTimeout = std::chrono::seconds(20);
constexpr rlim_t RendererMemory = rlim_t{4} << 30;

bool isDosEps(ByteView bytes)
{
    const ByteReader in(bytes);
    return in.has(0, DosHeaderSize) && in.u32le(0) == DosSignature;
}

std::string_view asText(ByteView bytes)
{
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// The PostScript section: the whole file, or the part the DOS header points to.
std::span<const std::uint8_t> postScript(ByteView bytes)
{
    if (!isDosEps(bytes))
        return bytes;
    const ByteReader in(bytes);
    return in.range(in.u32le(4), in.u32le(8));
}

bool hasPreview(ByteView bytes)
{
    const ByteReader in(bytes);
    return in.u32le(16) != 0 || in.u32le(24) != 0;  // the WMF and TIFF preview lengths
}

// "%!PS-Adobe-x.y EPSF-x.y" on the first line.
bool isEpsPostScript(ByteView bytes)
{
    const std::string_view text = asText(bytes.first(std::min<std::size_t>(bytes.size(), 256)));
    if (!text.starts_with(PostScriptStart))
        return false;
    const std::string_view firstLine = text.substr(0, text.find_first_of("\r\n"));
    return firstLine.find(" EPSF-") != std::string_view::npos;
}

bool recogniseEps(ByteView bytes)
{
    if (isDosEps(bytes)) {
        const ByteReader in(bytes);
        const std::uint32_t offset = in.u32le(4);
        const std::uint32_t length = in.u32le(8);
        return in.has(offset, length) &&
               asText(in.range(offset, length)).starts_with(PostScriptStart);
    }
    return isEpsPostScript(bytes);
}

// Sides in pixels, clamped so that absurd boxes stay representable (and fail checkSize).
std::int64_t pixelsFor(double points)
{
    return static_cast<std::int64_t>(std::min(std::ceil(points * Resolution / 72.0), 1e9));
}

struct BoundingBox {
    double left = 0, bottom = 0, right = 0, top = 0;
    std::int64_t width() const { return pixelsFor(right - left); }
    std::int64_t height() const { return pixelsFor(top - bottom); }
};

// The %%BoundingBox comment of the header, or of the trailer when the header defers it with
// "(atend)"; false when there is none.
bool boundingBoxOf(std::string_view text, BoundingBox& box)
{
    constexpr std::string_view Comment = "%%BoundingBox:";
    const auto lineAfter = [&](std::size_t at) {
        const std::string_view rest = text.substr(at + Comment.size());
        return std::string(rest.substr(0, std::min(rest.find_first_of("\r\n"), std::size_t{200})));
    };
    const std::size_t first = text.find(Comment);
    if (first == std::string_view::npos)
        return false;
    std::string line = lineAfter(first);
    if (line.find("(atend)") != std::string::npos)
        line = lineAfter(text.rfind(Comment));
    return std::sscanf(line.c_str(), "%lf %lf %lf %lf", &box.left, &box.bottom, &box.right,
                       &box.top) == 4 &&
           box.right > box.left && box.top > box.bottom;
}

FileInfo describeEps(ByteView bytes)
{
    if (!recogniseEps(bytes))
        fail(ErrorCode::BadData);
    FileInfo info;
    info.bitsPerPixel = 24;
    info.detail = !isDosEps(bytes)    ? "PostScript"
                  : hasPreview(bytes) ? "DOS EPS with preview"
                                      : "DOS EPS";
    BoundingBox box;
    if (boundingBoxOf(asText(postScript(bytes)), box)) {
        info.width = static_cast<int>(box.width());
        info.height = static_cast<int>(box.height());
    }
    return info;
}

// ---- rendering

class TempFile {
public:
    TempFile()
    {
        const char* folder = std::getenv("TMPDIR");
        path_ = std::string(folder && *folder ? folder : "/tmp") + "/tessella-eps-XXXXXX";
        fd_ = ::mkstemp(path_.data());
        if (fd_ < 0)
            fail(ErrorCode::TemporaryFile);
        ::fcntl(fd_, F_SETFD, FD_CLOEXEC);
    }
    ~TempFile()
    {
        ::close(fd_);
        ::unlink(path_.c_str());
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    const std::string& path() const { return path_; }

    void write(ByteView bytes)
    {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                fail(ErrorCode::TemporaryFile);
            done += static_cast<std::size_t>(n);
        }
    }

    std::vector<std::uint8_t> read() const
    {
        struct stat st {};
        if (::fstat(fd_, &st) != 0)
            fail(ErrorCode::TemporaryFile);
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(st.st_size));
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n =
                ::pread(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                fail(ErrorCode::TemporaryFile);
            done += static_cast<std::size_t>(n);
        }
        return bytes;
    }

private:
    std::string path_;
    int fd_ = -1;
};

// Ghostscript on the PATH, found before forking (the child may only make async-safe calls).
std::string findGhostscript()
{
    const char* path = std::getenv("PATH");
    std::string_view folders = path ? path : "/usr/bin:/bin";
    while (!folders.empty()) {
        const std::size_t colon = folders.find(':');
        const std::string candidate = std::string(folders.substr(0, colon)) + "/gs";
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        folders = colon == std::string_view::npos ? std::string_view{} : folders.substr(colon + 1);
    }
    fail(ErrorCode::External);
}

[[noreturn]] void runInChild(const std::string& program, const std::vector<char*>& arguments,
                             rlim_t outputLimit)
{
    const int null = ::open("/dev/null", O_RDWR);
    if (null >= 0) {
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(null, 2);
    }
    ::close_range(3, ~0u, 0);  // the renderer gets none of the program's files or sockets
    const rlimit output{outputLimit, outputLimit};
    const rlimit memory{RendererMemory, RendererMemory};
    const rlim_t seconds = static_cast<rlim_t>(RenderTimeout.count()) + 5;
    const rlimit cpu{seconds, seconds};
    ::setrlimit(RLIMIT_FSIZE, &output);
    ::setrlimit(RLIMIT_AS, &memory);
    ::setrlimit(RLIMIT_CPU, &cpu);
    ::execv(program.c_str(), arguments.data());
    ::_exit(127);
}

// Waits for the child up to the timeout, then kills it. Returns its exit status, or -1 when it
// was killed or did not end normally.
int waitForChild(pid_t child)
{
    const auto deadline = std::chrono::steady_clock::now() + RenderTimeout;
    for (;;) {
        int status = 0;
        const pid_t done = ::waitpid(child, &status, WNOHANG);
        if (done == child)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (done < 0 && errno != EINTR)
            return -1;
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
            }
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// Ghostscript reads "%d" in an output file name as the page number: a literal "%" is "%%".
std::string outputArgument(const std::string& path)
{
    std::string argument = "-sOutputFile=";
    for (const char c : path) {
        argument += c;
        if (c == '%')
            argument += '%';
    }
    return argument;
}

void renderToPpm(const std::string& input, const std::string& output, rlim_t outputLimit)
{
    const std::string program = findGhostscript();
    std::vector<std::string> words = {"gs",
                                      "-q",
                                      "-dSAFER",
                                      "-dBATCH",
                                      "-dNOPAUSE",
                                      "-dEPSCrop",
                                      "-dLastPage=1",
                                      "-dTextAlphaBits=4",
                                      "-dGraphicsAlphaBits=4",
                                      "-sDEVICE=ppmraw",
                                      "-r" + std::to_string(Resolution),
                                      outputArgument(output),
                                      "--",
                                      input};
    std::vector<char*> arguments;
    for (std::string& word : words)
        arguments.push_back(word.data());
    arguments.push_back(nullptr);
    const pid_t child = ::fork();
    if (child < 0)
        fail(ErrorCode::External);
    if (child == 0)
        runInChild(program, arguments, outputLimit);
    const int status = waitForChild(child);
    if (status == 127 || status < 0)
        fail(ErrorCode::External);
    if (status != 0)
        fail(ErrorCode::BadData);  // Ghostscript met PostScript it could not render
}

// "P6", width, height, maximum 255, one whitespace, then the RGB triples.
image::SharedBitmap decodePpm(const std::vector<std::uint8_t>& bytes)
{
    const std::string_view text = asText(bytes);
    if (!text.starts_with("P6"))
        fail(ErrorCode::BadData);
    std::size_t at = 2;
    const auto number = [&] {
        while (at < text.size() &&
               (std::isspace(static_cast<unsigned char>(text[at])) || text[at] == '#'))
            at = text[at] == '#' ? text.find('\n', at) : at + 1;
        long value = 0;
        std::size_t digits = 0;
        while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) &&
               digits < 9) {
            value = value * 10 + (text[at++] - '0');
            ++digits;
        }
        if (digits == 0)
            fail(ErrorCode::BadData);
        return value;
    };
    const long width = number();
    const long height = number();
    if (number() != 255)
        fail(ErrorCode::Unsupported);
    checkSize(width, height);
    ++at;  // the single whitespace before the pixels
    const ByteReader in({bytes.data(), bytes.size()});
    const auto pixels = in.range(at, static_cast<std::size_t>(width) * height * 3);
    auto bitmap =
        std::make_shared<image::Bitmap>(static_cast<int>(width), static_cast<int>(height), 24);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = pixels.data() + static_cast<std::size_t>(y) * width * 3;
        image::Rgb* out = bitmap->rgbLine(y);
        for (int x = 0; x < width; ++x)
            out[x] = image::rgb(row[3 * x], row[3 * x + 1], row[3 * x + 2]);
    }
    return bitmap;
}

// The rendered page may not exceed what the bounding box announces, nor the largest picture.
rlim_t outputLimitFor(std::span<const std::uint8_t> postScriptBytes)
{
    BoundingBox box;
    std::int64_t pixels = image::MaxPixels;
    if (boundingBoxOf(asText(postScriptBytes), box)) {
        checkSize(box.width(), box.height());
        pixels = (box.width() + 2) * (box.height() + 2);
    }
    return static_cast<rlim_t>(pixels * 3 + 64);
}

image::SharedBitmap decodeEps(ByteView bytes, const DecodeRequest&)
{
    if (!recogniseEps(bytes))
        fail(ErrorCode::BadData);
    const std::span<const std::uint8_t> source = postScript(bytes);
    const rlim_t outputLimit = outputLimitFor(source);
    TempFile input;
    input.write(source);
    TempFile output;
    renderToPpm(input.path(), output.path(), outputLimit);
    return decodePpm(output.read());
}

}  // namespace

const FormatCodec& epsCodec()
{
    static const FormatCodec codec{"EPS", recogniseEps, describeEps, decodeEps, nullptr, nullptr};
    return codec;
}

}  // namespace codeclib
