// Public test suites: PngSuite and Go's image test files, as Debian's golang-1.19-src package
// ships them. The package is fetched once into the build folder by fetch-go-testdata.sh; without
// it the tests are skipped with the reason.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/codeclib/Support.h"

using namespace codeclib;
using namespace codeclibtest;
namespace fs = std::filesystem;

namespace {

// Fetches the data once for the whole suite and lets the tests share the outcome. SetUpTestSuite
// leaves either a usable cache_ or a reason in problem_, and SetUp turns a reason into a skip
// before the test body runs.
class Suites : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        const char* source = std::getenv("TESSELLA_SOURCE_DIR");
        const char* binary = std::getenv("TESSELLA_BINARY_DIR");
        if (!source || !binary) {
            problem_ = "TESSELLA_SOURCE_DIR and TESSELLA_BINARY_DIR are not set";
            return;
        }
        cache_ = fs::path(binary) / "test-data" / "golang-1.19-src";
        // The single quotes keep a path with spaces together as one argument of the script.
        const std::string command = "sh '" + std::string(source) +
                                    "/tests/codeclib/fetch-go-testdata.sh' '" + cache_.string() +
                                    "'";
        // A status other than zero covers a failing script as well as a shell that could not be
        // started.
        if (std::system(command.c_str()) != 0)
            problem_ = "Go's image test data (Debian package golang-1.19-src) could not be fetched";
    }
    void SetUp() override
    {
        if (!problem_.empty())
            GTEST_SKIP() << problem_;
    }
    static std::string file(const std::string& relative) { return (cache_ / relative).string(); }

    // These are static because GoogleTest builds a new fixture object for every test, while
    // SetUpTestSuite runs once and has no object. Being inline, they need no definition outside
    // the class.
    static inline fs::path cache_;
    static inline std::string problem_;
};

// Go's reference pairs and tolerances (per 8-bit channel), from its image decoding test. Go
// widens subsampled chroma by repeating samples, libjpeg by its triangle filter; where the
// subsampling is unusual that differs at colour edges, so those pairs are held to a PSNR instead.
TEST_F(Suites, GoFilesDecodeToTheirReferencePictures)
{
    struct Pair {
        const char* golden;
        const char* file;
        int tolerance;  // largest channel difference; 0: judged by PSNR
        double minimumPsnr;
    };
    const Pair pairs[] = {
        {"video-001.png", "video-001.gif", 64, 0},
        {"video-001.png", "video-001.interlaced.gif", 64, 0},
        {"video-001.png", "video-001.5bpp.gif", 128, 0},
        {"video-001.png", "video-001.jpeg", 8, 0},
        {"video-001.png", "video-001.progressive.jpeg", 8, 0},
        {"video-001.cmyk.png", "video-001.cmyk.jpeg", 8, 0},
        {"video-005.gray.png", "video-005.gray.jpeg", 8, 0},
        {"video-001.progressive.truncated.png", "video-001.progressive.truncated.jpeg", 8, 0},
        {"video-001.221212.png", "video-001.221212.jpeg", 0, 38},
        {"video-001.rgb.png", "video-001.rgb.jpeg", 0, 26},
    };
    for (const Pair& p : pairs) {
        const auto goldenRead = readFile(file("testdata/") + p.golden);
        const auto decodedRead = readFile(file("testdata/") + p.file);
        ASSERT_TRUE(succeeds(goldenRead)) << p.golden;
        ASSERT_TRUE(succeeds(decodedRead)) << p.file;
        const image::SharedBitmap& golden = goldenRead.value();
        const image::SharedBitmap& decoded = decodedRead.value();
        ASSERT_EQ(decoded->width(), golden->width()) << p.file;
        ASSERT_EQ(decoded->height(), golden->height()) << p.file;
        // Exactly one of the two limits applies: a tolerance above 0 bounds the worst single
        // channel, while 0 passes the pair on to the PSNR over the whole picture.
        if (p.tolerance > 0)
            EXPECT_LE(maxDifference(*golden, *decoded), p.tolerance) << p.file;
        else
            EXPECT_GE(psnr(*golden, *decoded), p.minimumPsnr) << p.file;
    }
}

// A progressive file holds the same picture as its baseline twin, to the pixel.
TEST_F(Suites, ProgressiveJpegsMatchTheirBaselineTwins)
{
    int pairs = 0;
    for (const auto& entry : fs::directory_iterator(file("testdata"))) {
        const std::string name = entry.path().filename().string();
        const auto at = name.find(".progressive.jpeg");
        if (at == std::string::npos || name.find("truncated") != std::string::npos)
            continue;
        // Cuts the name at the match and adds the plain ending: video-001.progressive.jpeg is
        // compared with video-001.jpeg.
        const std::string twin = name.substr(0, at) + ".jpeg";
        const auto progressive = readFile(entry.path().string());
        const auto baseline = readFile(file("testdata/") + twin);
        ASSERT_TRUE(succeeds(progressive)) << name;
        ASSERT_TRUE(succeeds(baseline)) << twin;
        EXPECT_TRUE(samePixels(*progressive.value(), *baseline.value())) << name;
        ++pairs;
    }
    // Without a lower bound, an empty folder or a changed naming scheme would let the test pass
    // with nothing compared.
    EXPECT_GE(pairs, 10);
}

TEST_F(Suites, InvalidPngsGiveErrors)
{
    int files = 0;
    for (const auto& entry : fs::directory_iterator(file("png/testdata"))) {
        const std::string name = entry.path().filename().string();
        // rfind with position 0 can match only at the very start, so this is a prefix test.
        if (name.rfind("invalid-", 0) != 0)
            continue;
        EXPECT_FALSE(readFile(entry.path().string()).ok()) << name;
        ++files;
    }
    EXPECT_EQ(files, 5);
}

// The text form (sng) that PngSuite's reference pixels come in: header, palette, transparency
// and the pixel rows in hex.
struct Sng {
    int width = 0, height = 0, bitDepth = 0, channels = 1;
    bool palette = false, alpha = false;
    std::vector<image::Rgb> plte;
    std::vector<int> paletteAlpha;
    // -1 stands for no transparent colour. Samples are never negative, so it cannot match one in
    // referencePixel.
    int keyGray = -1, keyRed = -1, keyGreen = -1, keyBlue = -1;
    std::vector<std::vector<unsigned>> rows;  // samples, channels per pixel
};

// Gives the text between the braces of the first section with this name, or an empty string if
// there is none. It stops at the first closing brace, so sections must not contain nested ones.
std::string section(const std::string& text, const std::string& name)
{
    const auto start = text.find(name + " {");
    if (start == std::string::npos)
        return "";
    const auto open = text.find('{', start);
    return text.substr(open + 1, text.find('}', open) - open - 1);
}

// Reads the whole number after the first "name:", or gives -1 if the name is absent. stoi skips
// leading spaces and stops at the first character that isn't a digit, so "width: 32;" gives 32.
int field(const std::string& text, const std::string& name)
{
    const auto at = text.find(name + ":");
    return at == std::string::npos ? -1 : std::stoi(text.substr(at + name.size() + 1));
}

Sng parseSng(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    Sng sng;
    const std::string ihdr = section(text, "IHDR");
    sng.width = field(ihdr, "width");
    sng.height = field(ihdr, "height");
    sng.bitDepth = field(ihdr, "bitdepth");
    sng.palette = ihdr.find("palette") != std::string::npos;
    sng.alpha = ihdr.find("alpha") != std::string::npos;
    const bool colour = ihdr.find("using color") != std::string::npos;
    // A palette pixel is a single index, whatever else the header says. Otherwise colour counts 3
    // and grey 1, plus 1 for alpha: grey with alpha has 2 samples, colour with alpha 4.
    sng.channels = sng.palette ? 1 : (colour ? 3 : 1) + (sng.alpha ? 1 : 0);
    const std::string plte = section(text, "PLTE");
    // Tries every opening bracket and resumes one character later, so a bracket that doesn't begin
    // a triple of numbers is passed over. The order of the entries is kept, since pixels refer to
    // them by position.
    for (auto at = plte.find('('); at != std::string::npos; at = plte.find('(', at + 1)) {
        unsigned r = 0, g = 0, b = 0;
        if (std::sscanf(plte.c_str() + at, "(%u,%u,%u)", &r, &g, &b) == 3)
            sng.plte.push_back(image::rgb(r, g, b));
    }
    const std::string trns = section(text, "tRNS");
    // The section has two shapes: for a palette, a bare list of alpha values in palette order;
    // otherwise, named samples of the one transparent colour. Names that don't occur stay at -1.
    if (sng.palette) {
        std::istringstream values(trns);
        for (int v = 0; values >> v;)
            sng.paletteAlpha.push_back(v);
    } else {
        sng.keyGray = field(trns, "gray");
        sng.keyRed = field(trns, "red");
        sng.keyGreen = field(trns, "green");
        sng.keyBlue = field(trns, "blue");
    }
    const std::string pixels = section(text, "IMAGE");
    // The 10 is the length of "pixels hex". Those words have to be skipped, since the letter e in
    // them would otherwise be collected as hex digits and make up a row.
    std::istringstream image(pixels.substr(pixels.find("pixels hex") + 10));
    std::string line;
    while (std::getline(image, line)) {
        std::string hex;
        // Keeping only the hex digits makes the spacing between samples irrelevant; a line without
        // digits is no row.
        for (const char c : line)
            if (std::isxdigit(static_cast<unsigned char>(c)))
                hex += c;
        if (hex.empty())
            continue;
        std::vector<unsigned char> bytes;
        for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
            bytes.push_back(static_cast<unsigned char>(std::stoul(hex.substr(i, 2), nullptr, 16)));
        std::vector<unsigned> samples;
        const int count = sng.width * sng.channels;
        for (int i = 0; i < count; ++i) {
            if (sng.bitDepth == 16) {
                // 16-bit samples come high byte first: 0x12 and 0x34 make 0x1234. A row that is
                // too short makes at() throw instead of yielding invented samples.
                samples.push_back(bytes.at(2 * i) << 8 | bytes.at(2 * i + 1));
            } else if (sng.bitDepth == 8) {
                samples.push_back(bytes.at(i));
            } else {
                const int bit = i * sng.bitDepth;
                // Samples below 8 bits are packed from the high end of each byte. At depth 2,
                // sample 5 starts at bit 10, which is byte 1 with 2 bits before it, so the shift
                // is 8 - 2 - 2 = 4 and the mask is 3.
                samples.push_back((bytes.at(bit / 8) >> (8 - sng.bitDepth - bit % 8)) &
                                  ((1 << sng.bitDepth) - 1));
            }
        }
        sng.rows.push_back(samples);
    }
    return sng;
}

// Blends one channel with a white background; alpha runs from 0 to 1. Adding 0.5 before the cut to
// a whole number rounds it: 0 at alpha 0.5 gives 127.5 and so 128.
unsigned overWhite(double value, double alpha)
{
    return unsigned(value * alpha + 255 * (1 - alpha) + 0.5);
}

// The reference colour of a pixel, composited over white as the reader does.
image::Rgb referencePixel(const Sng& sng, int x, int y)
{
    const std::vector<unsigned>& row = sng.rows.at(static_cast<std::size_t>(y));
    const unsigned* s = &row.at(static_cast<std::size_t>(x * sng.channels));
    if (sng.palette) {
        const image::Rgb c = sng.plte.at(s[0]);
        // The alpha list may be shorter than the palette; entries beyond its end are opaque.
        const double a = s[0] < sng.paletteAlpha.size() ? sng.paletteAlpha[s[0]] / 255.0 : 1.0;
        return image::rgb(overWhite(image::red(c), a), overWhite(image::green(c), a),
                          overWhite(image::blue(c), a));
    }
    const double max = (1 << sng.bitDepth) - 1;
    const bool colour = sng.channels >= 3;
    double alpha = sng.alpha ? s[sng.channels - 1] / max : 1.0;
    // The key is compared with the raw sample, before scaling, because it is given at the file's
    // own depth. A match makes the pixel fully transparent, which comes out as white.
    if (!colour && int(s[0]) == sng.keyGray)
        alpha = 0;
    if (colour && int(s[0]) == sng.keyRed && int(s[1]) == sng.keyGreen && int(s[2]) == sng.keyBlue)
        alpha = 0;
    // Grey repeats sample 0 in all three channels. Scaling is done in floating point from the
    // file's depth to 8 bits: 5 of 15 at depth 4 becomes 85.
    auto channel = [&](int i) { return overWhite(s[colour ? i : 0] / max * 255.0, alpha); };
    return image::rgb(channel(0), channel(1), channel(2));
}

TEST_F(Suites, PngSuiteDecodesToItsReferencePixels)
{
    int files = 0;
    for (const auto& entry : fs::directory_iterator(file("png/testdata/pngsuite"))) {
        const fs::path png = entry.path();
        if (png.extension() != ".png")
            continue;
        const std::string name = png.filename().string();
        const auto read = readFile(png.string());
        ++files;
        // These have to be refused, yet they still count as files seen.
        if (name[0] == 'x') {  // PngSuite's invalid files
            EXPECT_FALSE(read.ok()) << name;
            continue;
        }
        ASSERT_TRUE(succeeds(read)) << name;
        const image::SharedBitmap& bitmap = read.value();
        fs::path sngPath = png;
        sngPath.replace_extension(".sng");
        // Without reference pixels the check ends with the successful decode above.
        if (!fs::exists(sngPath))
            continue;
        SCOPED_TRACE(name);
        const Sng sng = parseSng(sngPath.string());
        ASSERT_EQ(bitmap->width(), sng.width) << name;
        ASSERT_EQ(bitmap->height(), sng.height) << name;
        ASSERT_EQ(static_cast<int>(sng.rows.size()), sng.height) << name;
        int worst = 0;
        for (int y = 0; y < sng.height; ++y)
            for (int x = 0; x < sng.width; ++x) {
                const image::Rgb want = referencePixel(sng, x, y);
                const image::Rgb got = bitmap->pixel(x, y);
                for (const auto c : {image::red, image::green, image::blue})
                    worst = std::max(worst, std::abs(int(c(want)) - int(c(got))));
            }
        // The worst channel over the whole picture is checked once, so a bad file gives one
        // message and not one per pixel. A difference of 2 leaves room for rounding in scaling and
        // blending.
        EXPECT_LE(worst, 2) << name;
    }
    EXPECT_GE(files, 35);
}

}  // namespace
