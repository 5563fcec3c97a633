// The GIF decoder and encoder of our own: LZW streams that giflib's encoder never writes, images
// without pixels, and our encoder's files read back by giflib.
#include <gtest/gtest.h>

#include <gif_lib.h>

#include <cstring>
#include <random>

#include "codeclib/GifDecoder.h"
#include "tests/codeclib/Support.h"

using namespace codeclib;
using namespace codeclibtest;

namespace {

// LZW codes written by hand, least significant bit first, with the code width a decoder uses:
// one more bit once the table's next entry needs it, at most 12.
class CodeStream {
public:
    explicit CodeStream(int rootBits) : rootBits_(rootBits) { clear(); }

    // A code the decoder makes an entry for (every code but the first after a clear).
    void put(int code)
    {
        write(code);
        if (!first_ && next_ < 4096)
            ++next_;
        first_ = false;
        if (next_ == (1 << bits_) && bits_ < 12)
            ++bits_;
    }
    void clear()
    {
        if (bits_ > 0)
            write(1 << rootBits_);
        bits_ = rootBits_ + 1;
        next_ = (1 << rootBits_) + 2;
        first_ = true;
    }
    int next() const { return next_; }
    // The end of information, then the data as sub-blocks.
    Bytes finish()
    {
        write((1 << rootBits_) + 1);
        if (count_ > 0)
            data_.push_back(static_cast<unsigned char>(accumulator_));
        Bytes blocks{static_cast<unsigned char>(rootBits_)};
        for (std::size_t at = 0; at < data_.size(); at += 255) {
            const std::size_t length = std::min<std::size_t>(255, data_.size() - at);
            blocks.push_back(static_cast<unsigned char>(length));
            blocks.insert(blocks.end(), data_.begin() + long(at),
                          data_.begin() + long(at + length));
        }
        blocks.push_back(0);
        return blocks;
    }

private:
    void write(int code)
    {
        accumulator_ |= std::uint32_t(code) << count_;
        count_ += bits_;
        while (count_ >= 8) {
            data_.push_back(static_cast<unsigned char>(accumulator_));
            accumulator_ >>= 8;
            count_ -= 8;
        }
    }

    int rootBits_;
    int bits_ = 0;
    int next_ = 0;
    bool first_ = true;
    std::uint32_t accumulator_ = 0;
    int count_ = 0;
    Bytes data_;
};

void putU16(Bytes& bytes, int value)
{
    bytes.push_back(static_cast<unsigned char>(value & 0xff));
    bytes.push_back(static_cast<unsigned char>(value >> 8));
}

// A GIF89a file of a w x h screen with a global table of four colours and the given images.
Bytes gifFile(int width, int height, const std::vector<Bytes>& images)
{
    Bytes bytes = {'G', 'I', 'F', '8', '9', 'a'};
    putU16(bytes, width);
    putU16(bytes, height);
    bytes.insert(bytes.end(), {0x81, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255});
    for (const Bytes& image : images)
        bytes.insert(bytes.end(), image.begin(), image.end());
    bytes.push_back(0x3b);
    return bytes;
}

Bytes imageOf(int left, int top, int width, int height, const Bytes& data)
{
    Bytes image = {0x2c};
    putU16(image, left);
    putU16(image, top);
    putU16(image, width);
    putU16(image, height);
    image.push_back(0);
    image.insert(image.end(), data.begin(), data.end());
    return image;
}

// 4096 indexes whose LZW data fills the code table and then goes on without a clear code, using
// an entry made before the table filled: a decoder must keep the full table as it is. A clear
// code then starts a new table at the narrow code width for 64 more indexes.
struct DeferredClear {
    Bytes data;
    Bytes pixels;
};

DeferredClear deferredClear()
{
    DeferredClear stream;
    CodeStream codes(2);
    // Literal codes only: each one after the first makes the entry "previous, this".
    for (int i = 0; codes.next() < 4096; ++i) {
        codes.put(i % 4);
        stream.pixels.push_back(static_cast<unsigned char>(i % 4));
    }
    const std::size_t literals = stream.pixels.size();
    // Entry 4095 was made by the last two literals.
    codes.put(4095);
    stream.pixels.push_back(stream.pixels[literals - 2]);
    stream.pixels.push_back(stream.pixels[literals - 1]);
    while (stream.pixels.size() < 4096) {
        codes.put(3);
        stream.pixels.push_back(3);
    }
    codes.clear();
    for (int i = 0; i < 64; ++i) {
        codes.put(3 - i % 4);
        stream.pixels.push_back(static_cast<unsigned char>(3 - i % 4));
    }
    stream.data = codes.finish();
    return stream;
}

TEST(GifDecoder, KeepsAFullCodeTableUntilAClearCode)
{
    const DeferredClear stream = deferredClear();
    ASSERT_EQ(stream.pixels.size(), 4160u);
    const Bytes file = gifFile(64, 65, {imageOf(0, 0, 64, 65, stream.data)});

    const auto animation = gif::read(file, gif::Decode::AllFrames);
    ASSERT_TRUE(succeeds(animation));
    ASSERT_EQ(animation->frames.size(), 1u);
    EXPECT_TRUE(animation->frames[0].complete);
    EXPECT_FALSE(animation->truncated);
    EXPECT_EQ(animation->frames[0].pixels, stream.pixels);

    const auto still = readAny(file, 0);
    ASSERT_TRUE(succeeds(still));
    for (int i = 0; i < 4160; i += 97)
        EXPECT_EQ(still.value()->scanLine(i / 64)[i % 64], stream.pixels[std::size_t(i)]) << i;
    EXPECT_EQ(still.value()->scanLine(64)[63], stream.pixels.back());
}

TEST(GifDecoder, AnImageWithoutPixelsContributesNothingAndIsNoError)
{
    CodeStream codes(2);
    codes.put(1);
    codes.put(1);
    const Bytes empty = codes.finish();
    CodeStream blue(2);
    blue.put(2);
    CodeStream red(2);
    red.put(1);
    const Bytes file = gifFile(2, 1,
                               {imageOf(0, 0, 0, 5, empty), imageOf(1, 0, 1, 1, blue.finish()),
                                imageOf(0, 0, 7, 0, empty), imageOf(0, 0, 1, 1, red.finish())});

    const auto animation = gif::read(file, gif::Decode::AllFrames);
    ASSERT_TRUE(succeeds(animation));
    ASSERT_EQ(animation->frames.size(), 2u);
    EXPECT_EQ(animation->frames[0].left, 1);
    EXPECT_EQ(animation->frames[0].pixels, Bytes{2});
    EXPECT_EQ(animation->frames[1].pixels, Bytes{1}) << "the image after the empty ones";
    EXPECT_EQ(animation->frameCount, 2);
    EXPECT_FALSE(animation->truncated);

    const auto info = codeclib::describe(file);
    ASSERT_TRUE(succeeds(info));
    EXPECT_EQ(info->images, 2);
    const auto still = readAny(file, 24);
    ASSERT_TRUE(succeeds(still));
    EXPECT_EQ(still.value()->pixel(0, 0), image::rgb(255, 255, 255));  // not covered: white
    EXPECT_EQ(still.value()->pixel(1, 0), image::rgb(0, 0, 255));

    // Images without pixels alone are no picture.
    EXPECT_EQ(
        errorOf(gif::read(gifFile(2, 1, {imageOf(0, 0, 0, 0, empty)}), gif::Decode::AllFrames)),
        ErrorCode::BadData);
}

TEST(GifDecoder, DamageInsideTheLzwDataKeepsTheRowsBeforeIt)
{
    CodeStream codes(2);
    for (int i = 0; i < 8; ++i)
        codes.put(2);
    codes.put(15);  // the table holds 13 entries: no such code yet
    Bytes data = codes.finish();
    const Bytes file = gifFile(4, 4, {imageOf(0, 0, 4, 4, data)});
    const auto animation = gif::read(file, gif::Decode::AllFrames);
    ASSERT_TRUE(succeeds(animation));
    ASSERT_EQ(animation->frames.size(), 1u);
    EXPECT_FALSE(animation->frames[0].complete);
    EXPECT_TRUE(animation->truncated);
    EXPECT_EQ(Bytes(animation->frames[0].pixels.begin(), animation->frames[0].pixels.begin() + 8),
              Bytes(8, 2));
    // The still takes only whole frames.
    EXPECT_EQ(errorOf(readAny(file, 0)), ErrorCode::BadData);
}

TEST(GifDecoder, RefusesMoreFramesAndMorePixelsThanItsLimits)
{
    CodeStream codes(2);
    codes.put(1);
    const Bytes one = imageOf(0, 0, 1, 1, codes.finish());
    const Bytes three = gifFile(1, 1, {one, one, one});
    EXPECT_TRUE(succeeds(gif::read(three, gif::Decode::AllFrames, {3, 10})));
    EXPECT_EQ(errorOf(gif::read(three, gif::Decode::AllFrames, {2, 10})), ErrorCode::TooLarge);
    EXPECT_EQ(errorOf(gif::read(three, gif::Decode::AllFrames, {0, 2})), ErrorCode::TooLarge);
}

// giflib, an independent decoder, reads what our encoder writes.
Bytes pixelsByGiflib(const EncodedBytes& file, int& width, int& height)
{
    struct Source {
        const EncodedBytes& bytes;
        std::size_t at = 0;
    } source{file};
    const auto read = [](GifFileType* gif, GifByteType* out, int count) {
        auto* from = static_cast<Source*>(gif->UserData);
        const std::size_t n =
            std::min<std::size_t>(std::size_t(count), from->bytes.size() - from->at);
        std::memcpy(out, from->bytes.data() + from->at, n);
        from->at += n;
        return int(n);
    };
    int error = 0;
    GifFileType* gif = DGifOpen(&source, read, &error);
    EXPECT_NE(gif, nullptr);
    if (!gif)
        return {};
    Bytes pixels;
    if (DGifSlurp(gif) == GIF_OK && gif->ImageCount == 1) {
        const SavedImage& image = gif->SavedImages[0];
        width = image.ImageDesc.Width;
        height = image.ImageDesc.Height;
        pixels.assign(image.RasterBits, image.RasterBits + width * height);
    }
    DGifCloseFile(gif, &error);
    return pixels;
}

TEST(GifEncoder, WritesWhatGiflibReadsBackAtEveryDepth)
{
    std::mt19937 random(7);
    for (const int bits : {1, 4, 8}) {
        // Noise fills the code table many times over; a flat area makes long strings.
        auto picture = std::make_shared<image::Bitmap>(301, 97, bits);
        picture->setColorTable(image::grayTable(bits));
        for (int y = 0; y < picture->height(); ++y)
            for (int x = 0; x < picture->width(); ++x)
                picture->scanLine(y)[x] =
                    static_cast<std::uint8_t>(y < 60 ? random() % (1u << bits) : 1);
        const Bytes file = encoded("GIF", *picture, bits);
        int width = 0;
        int height = 0;
        const Bytes pixels = pixelsByGiflib(file, width, height);
        ASSERT_EQ(width, 301) << bits;
        ASSERT_EQ(height, 97) << bits;
        for (int y = 0; y < height; ++y)
            ASSERT_TRUE(std::equal(picture->scanLine(y), picture->scanLine(y) + width,
                                   pixels.begin() + long(y) * width))
                << bits << " bits, row " << y;
        EXPECT_EQ(std::memcmp(file.data(), "GIF87a", 6), 0);
    }
}

}  // namespace
