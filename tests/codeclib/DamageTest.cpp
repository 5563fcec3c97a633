// Damaged, truncated and hostile files give an error status, never a crash or a huge allocation;
// failed writes leave what was at the path.
#include <gtest/gtest.h>

#include "tests/codeclib/Support.h"

using namespace codeclib;
using namespace codeclibtest;

namespace {

struct Damaged {
    const char* label;
    std::vector<unsigned char> bytes;
    Status status;  // what reading gives; 0: any error
};

void PrintTo(const Damaged& d, std::ostream* out) { *out << d.label; }

class DamagedFile : public ::testing::TestWithParam<Damaged> {};

TEST_P(DamagedFile, GivesAnErrorStatus)
{
    const Damaged& d = GetParam();
    Scratch scratch;
    const std::string path = scratch.path("damaged");
    writeBytes(path, d.bytes);
    image::SharedBitmap bitmap;
    SharedPalette palette;
    std::int16_t frames = 0;
    const Status statuses[] = {
        readbmpfile(path.c_str(), 0, 0, &bitmap, &palette, nullptr, 0, 0),
        readpngfile(path.c_str(), 24, 0, &bitmap, &palette, nullptr, 0, 0),
        readjpgfile(path.c_str(), 8, 1, 1, &bitmap, &palette, nullptr, 0, 0),
        readgiffile(path.c_str(), 0, 0, &bitmap, &palette, &frames, nullptr, 0, 0)};
    EXPECT_FALSE(bitmap);
    bool claimed = false;
    for (const Status s : statuses) {
        EXPECT_NE(s, Success);
        if (s != ErrUnknownFormat) {
            claimed = true;
            EXPECT_TRUE(d.status == 0 || s == d.status) << s;
        }
    }
    EXPECT_TRUE(claimed || d.status == ErrUnknownFormat) << "no reader recognised the file";
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, DamagedFile,
    ::testing::Values(
        Damaged{"Empty", {}, ErrUnknownFormat},
        Damaged{"NoKnownSignature", {'G', 'I', 'F', '9', '0', 'a', 0, 0}, ErrUnknownFormat},
        Damaged{"BmpMagicOnly", {'B', 'M', 0, 0}, ErrUnknownFormat},
        Damaged{"BmpHeaderCut",
                {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 2},
                ErrBadData},
        Damaged{"BmpHugeSides",
                {'B',  'M', 0, 0,    0,    0, 0, 0, 0, 0,  54, 0, 0, 0, 40, 0, 0, 0, 0xa0,
                 0x86, 1,   0, 0xa0, 0x86, 1, 0, 1, 0, 24, 0,  0, 0, 0, 0,  0, 0, 0, 0,
                 0,    0,   0, 0,    0,    0, 0, 0, 0, 0,  0,  0, 0, 0, 0,  0, 0, 0},
                ErrTooLarge},
        Damaged{"BmpZeroWidth",
                {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0,
                 0,   0,   0, 0, 1, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0,  0, 0, 0,
                 0,   0,   0, 0, 0, 0, 0, 0, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0},
                ErrBadData},
        Damaged{"BmpPixelsMissing",
                {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0,  54, 0, 0, 0, 40, 0, 0, 0, 4,
                 0,   0,   0, 4, 0, 0, 0, 1, 0, 24, 0,  0, 0, 0, 0,  0, 0, 0, 0,
                 0,   0,   0, 0, 0, 0, 0, 0, 0, 0,  0,  0, 0, 0, 0,  0, 1, 2, 3},
                ErrBadData},
        Damaged{"BmpRleLiteralPastTheEnd",
                {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 58, 0, 0, 0, 40, 0, 0, 0,   4, 0, 0,
                 0,   1,   0, 0, 0, 1, 0, 8, 0, 1, 0,  0, 0, 0, 0,  0, 0, 0,   0, 0, 0,
                 0,   0,   0, 0, 1, 0, 0, 0, 0, 0, 0,  0, 0, 0, 0,  0, 0, 200, 1},
                ErrBadData},
        Damaged{"PngSignatureOnly", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'}, ErrBadData},
        Damaged{"JpegMarkersOnly", {0xff, 0xd8, 0xff, 0xd9}, ErrBadData},
        Damaged{"GifHeaderOnly", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0}, ErrBadData},
        Damaged{"GifHugeFrame",
                {'G',  'I',  'F',  '8',  '9', 'a', 0xff, 0xff, 0xff, 0xff, 0x80, 0,
                 0,    0,    0,    0,    255, 255, 255,  0x2c, 0,    0,    0,    0,
                 0xff, 0xff, 0xff, 0xff, 0,   2,   2,    0x4c, 0x01, 0,    0x3b},
                ErrTooLarge}),
    [](const ::testing::TestParamInfo<Damaged>& param) { return std::string(param.param.label); });

enum class Kind { Bmp, Png, Gif, Jpeg };

Status writeKind(Kind kind, const std::string& path, const image::SharedBitmap& bitmap)
{
    switch (kind) {
    case Kind::Bmp:
        return writebmpfile(path.c_str(), 24, bitmap, nullptr, nullptr, 0, 0);
    case Kind::Png:
        return writepngfile(path.c_str(), 24, 1, bitmap, nullptr, nullptr, 0, 0);
    case Kind::Gif:
        return writegiffile(path.c_str(), 8, bitmap, nullptr, nullptr, 0, 0);
    case Kind::Jpeg:
        return writejpgfile(path.c_str(), 90, 0, 24, bitmap, nullptr, nullptr, 0, 0);
    }
    return ErrBadArgument;
}

class TruncatedFile : public ::testing::TestWithParam<Kind> {};

TEST_P(TruncatedFile, EveryCutGivesAnError)
{
    Scratch scratch;
    const std::string whole = scratch.path("whole");
    ASSERT_EQ(writeKind(GetParam(), whole, gradient(40, 40)), Success);
    const std::vector<unsigned char> bytes = readBytes(whole);
    const std::string cut = scratch.path("cut");
    for (const std::size_t keep :
         {std::size_t{12}, std::size_t{40}, bytes.size() / 2, bytes.size() - 3}) {
        writeBytes(cut, {bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(keep)});
        image::SharedBitmap bitmap;
        // fileinfo may still describe a file whose header survived; reading must fail.
        const Status status = readAny(cut, 0, bitmap);
        EXPECT_NE(status, Success) << keep << " of " << bytes.size();
        EXPECT_FALSE(bitmap);
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, TruncatedFile,
                         ::testing::Values(Kind::Bmp, Kind::Png, Kind::Gif, Kind::Jpeg));

TEST(FailedWrite, LeavesTheOldFileWhole)
{
    Scratch scratch;
    const std::string path = scratch.path("keep.bmp");
    ASSERT_EQ(writebmpfile(path.c_str(), 24, gradient(10, 10), nullptr, nullptr, 0, 0), Success);
    const auto before = readBytes(path);
    EXPECT_EQ(writebmpfile(path.c_str(), 2, gradient(10, 10), nullptr, nullptr, 0, 0), ErrBadDepth);
    EXPECT_EQ(writejpgfile(path.c_str(), 200, 0, 24, gradient(10, 10), nullptr, nullptr, 0, 0),
              ErrBadArgument);
    EXPECT_EQ(readBytes(path), before);
}

TEST(FailedWrite, IntoAMissingFolderOrOverAFolderLeavesNothingBehind)
{
    Scratch scratch;
    const std::string missing = scratch.path("no/such/folder/x.png");
    EXPECT_EQ(writepngfile(missing.c_str(), 24, 0, gradient(4, 4), nullptr, nullptr, 0, 0),
              ErrCreate);
    const std::string folder = scratch.path("a-folder");
    std::filesystem::create_directory(folder);
    std::filesystem::create_directory(folder + "/inside");
    EXPECT_NE(writepngfile(folder.c_str(), 24, 0, gradient(4, 4), nullptr, nullptr, 0, 0), Success);
    EXPECT_TRUE(std::filesystem::is_directory(folder + "/inside"));
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(scratch.folder()))
        ++entries;
    EXPECT_EQ(entries, 1) << "a temporary file was left behind";
}

}  // namespace
