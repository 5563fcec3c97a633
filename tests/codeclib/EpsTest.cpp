/*
 * Tests the EPS codec on small PostScript documents built as text, plain or inside the DOS binary
 * wrapper. Each document goes to a file in a scratch folder and is read back through the codec,
 * once for its description and once for its pixels. The drawing is red on the left and blue on the
 * right, so a wrong origin, size or mirroring shows in two pixels. The other tests cover
 * recognition, PostScript that fails, oversized bounding boxes, truncation and a missing
 * Ghostscript. Decoding finds that program through PATH, so these tests need it installed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <string>

#include "tests/codeclib/Fixtures.h"

using namespace fixtures;

namespace {

// Red on the left half, blue on the right, drawn inside the bounding box wherever it lies.
std::string rectangles(int left, int bottom)
{
    const std::string x = std::to_string(left), y = std::to_string(bottom);
    // The box is 40 x 20 points and the two squares of 20 fill it completely. With left = 300 and
    // bottom = 500 it reads 300 500 340 520, and the blue square starts at x = 320.
    return "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: " + x + " " + y + " " +
           std::to_string(left + 40) + " " + std::to_string(bottom + 20) +
           "\n%%EndComments\n1 0 0 setrgbcolor " + x + " " + y +
           " 20 20 rectfill\n"
           "0 0 1 setrgbcolor " +
           std::to_string(left + 20) + " " + y +
           " 20 20 rectfill\n"
           "showpage\n%%EOF\n";
}

Bytes asBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Stores the value low byte first over four existing bytes: 100000, or 0x000186a0, becomes a0 86
// 01 00. The vector must already reach at + 4, as nothing is appended.
void put32(Bytes& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// The DOS binary wrapper: a 30-byte header, then a (fake) TIFF preview, then the PostScript.
Bytes dosEps(const std::string& postScript, bool withPreview)
{
    const Bytes preview = withPreview ? Bytes{'I', 'I', 42, 0, 1, 2, 3, 4} : Bytes{};
    Bytes bytes(30, 0);
    put32(bytes, 0, 0xc6d3d0c5);
    // The offset and the length of the PostScript. It starts at 38 behind the 8-byte preview, or
    // at 30 directly behind the header.
    put32(bytes, 4, static_cast<std::uint32_t>(30 + preview.size()));
    put32(bytes, 8, static_cast<std::uint32_t>(postScript.size()));
    // The offset and the length of the preview, both zero when there is none.
    put32(bytes, 20, withPreview ? 30 : 0);
    put32(bytes, 24, static_cast<std::uint32_t>(preview.size()));
    bytes[28] = bytes[29] = 0xff;
    // Appended element by element: g++ 12 at -O3 misreads an insert after a fixed-size vector
    // as a copy out of bounds (-Warray-bounds).
    std::copy(preview.begin(), preview.end(), std::back_inserter(bytes));
    // The PostScript has to follow the preview, because the offsets written above assume that
    // order.
    std::copy(postScript.begin(), postScript.end(), std::back_inserter(bytes));
    return bytes;
}

// An input file and the detail text that its description should carry; size and colours are the
// same for all cases.
struct EpsCase {
    const char* name;
    Bytes file;
    const char* detail;
};

class EpsRenders : public ::testing::TestWithParam<EpsCase> {};

TEST_P(EpsRenders, TheBoundingBoxAtScreenResolution)
{
    const EpsCase& c = GetParam();
    ScratchFolder folder;
    const std::string path = folder.file("picture.eps");
    writeBytes(path, c.file);
    EXPECT_TRUE(epsCodec().recognises(c.file));
    // The description and the decoded bitmap are checked separately, and both must arrive at 40 x
    // 20, one pixel per point of the bounding box.
    const codeclib::FileInfo info = infoWith(epsCodec(), path);
    EXPECT_EQ(info.name, "EPS");
    EXPECT_EQ(info.bitsPerPixel, 24);
    EXPECT_EQ(info.detail, c.detail);
    EXPECT_EQ(info.width, 40);
    EXPECT_EQ(info.height, 20);
    const image::SharedBitmap bitmap = readWith(epsCodec(), path);
    ASSERT_EQ(bitmap->width(), 40);
    ASSERT_EQ(bitmap->height(), 20);
    // Both points lie well inside their halves, away from the border at x = 20, so smoothing of
    // edges cannot change them.
    EXPECT_EQ(bitmap->pixel(5, 10), image::rgb(255, 0, 0));
    EXPECT_EQ(bitmap->pixel(35, 10), image::rgb(0, 0, 255));
}

// The box away from the origin proves that the drawing is moved into the picture: rendered from 0,
// 0 it would show nothing but background.
INSTANTIATE_TEST_SUITE_P(
    Wrappings, EpsRenders,
    ::testing::Values(
        EpsCase{"PlainAtTheOrigin", asBytes(rectangles(0, 0)), "PostScript"},
        EpsCase{"PlainAwayFromTheOrigin", asBytes(rectangles(300, 500)), "PostScript"},
        EpsCase{"DosWithTiffPreview", dosEps(rectangles(10, 10), true), "DOS EPS with preview"},
        EpsCase{"DosWithoutPreview", dosEps(rectangles(0, 0), false), "DOS EPS"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(EpsRecognise, WantsTheEpsfCommentOrTheDosHeader)
{
    EXPECT_TRUE(epsCodec().recognises(asBytes("%!PS-Adobe-3.0 EPSF-3.0\n")));
    EXPECT_TRUE(epsCodec().recognises(asBytes("%!PS-Adobe-2.0 EPSF-1.2\r\n")));
    // The EPSF mark counts only on the first line; here it stands on the third, in an ordinary
    // PostScript document.
    EXPECT_FALSE(epsCodec().recognises(asBytes("%!PS-Adobe-3.0\n%%Pages: 3\n EPSF-3.0\n")));
    EXPECT_FALSE(epsCodec().recognises(asBytes("%!PS\n")));
    Bytes pointsOutside = dosEps(rectangles(0, 0), false);
    // Offset 8 holds the length of the PostScript, which now runs far past the end of the file.
    put32(pointsOutside, 8, 100000);
    EXPECT_FALSE(epsCodec().recognises(pointsOutside));
}

TEST(EpsDamage, PostScriptThatFailsGivesAnError)
{
    ScratchFolder folder;
    const std::string path = folder.file("broken.eps");
    writeBytes(path, asBytes("%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 10 10\n1 0 0 setrgbcolor "
                             "0 0 moveto (unclosed\n"));
    // Only the presence of an error is checked, not its code. The first document ends inside an
    // open string, the second calls an operator that does not exist.
    EXPECT_TRUE(errorOf([&] { readWith(epsCodec(), path); }).has_value());
    writeBytes(path,
               asBytes("%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 10 10\nundefinedoperator\n"));
    EXPECT_TRUE(errorOf([&] { readWith(epsCodec(), path); }).has_value());
}

TEST(EpsDamage, AHugeBoundingBoxIsRefusedBeforeRendering)
{
    ScratchFolder folder;
    const std::string path = folder.file("huge.eps");
    // The second box has numbers that no integer can hold, so the limit must also work for values
    // that cannot simply be converted.
    for (const char* box : {"0 0 100000 100000", "0 0 1e300 inf"}) {
        writeBytes(path, asBytes(std::string("%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: ") + box +
                                 "\nshowpage\n"));
        EXPECT_EQ(errorOf([&] { readWith(epsCodec(), path); }), codeclib::ErrorCode::TooLarge)
            << box;
        // Describing the same file succeeds: the limit applies to decoding alone.
        EXPECT_EQ(errorOf([&] { infoWith(epsCodec(), path); }), std::nullopt) << box;
    }
}

TEST(EpsDamage, ATruncatedDosWrapperGivesAnError)
{
    // With the preview included, the cuts fall in the header, in the preview and in the
    // PostScript, whose stated length is then no longer met.
    expectTruncationsFailCleanly(epsCodec(), dosEps(rectangles(0, 0), true));
}

TEST(EpsRenderer, AMissingGhostscriptGivesTheExternalError)
{
    ScratchFolder folder;
    const std::string path = folder.file("picture.eps");
    writeBytes(path, asBytes(rectangles(0, 0)));
    // Copied into a string, because the pointer from getenv may become invalid once setenv changes
    // the variable.
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", folder.file("").c_str(), 1);  // a folder without gs
    // The outcome is kept and checked only after PATH has been put back, since the variable
    // belongs to the whole process and later tests need it.
    const auto error = errorOf([&] { readWith(epsCodec(), path); });
    ::setenv("PATH", oldPath.c_str(), 1);
    EXPECT_EQ(error, codeclib::ErrorCode::External);
}

}  // namespace
