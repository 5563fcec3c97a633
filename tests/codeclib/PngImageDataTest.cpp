// The image data of non-interlaced 8-bit PNGs is read past libpng (ISA-L inflates it, our rows
// unfilter it): every such picture must show what libpng reads from it, and every damaged file
// must be refused, or let pass, as libpng decides.
#include <gtest/gtest.h>

#include <png.h>
#include <zlib.h>

#include <functional>
#include <string>

#include "codeclib/Alpha.h"
#include "tests/codeclib/Support.h"

using namespace codeclib;
using namespace codeclibtest;

namespace {

// The order must match the names in nameOf, which uses the value as an index. GrayKey is gray with
// one sample value marked transparent.
enum class Kind { Gray, GrayKey, Palette, Rgb, Rgba };

struct Written {
    Kind kind;
    int filter;            // libpng's PNG_FILTER_* mask
    std::size_t idatSize;  // the largest IDAT chunk libpng writes
    int width = 61;
    int height = 23;
};

// Names the test case, so it must be unique and made of letters and digits only. RGB with Paeth
// and 37-byte chunks gives "RgbPaethSmallChunks". Ways that differ in anything else, such as two
// chunk sizes above 100, would get the same name.
std::string nameOf(const Written& w)
{
    const char* kinds[] = {"Gray", "GrayKey", "Palette", "Rgb", "Rgba"};
    const char* filter = w.filter == PNG_FILTER_NONE    ? "None"
                         : w.filter == PNG_FILTER_SUB   ? "Sub"
                         : w.filter == PNG_FILTER_UP    ? "Up"
                         : w.filter == PNG_FILTER_AVG   ? "Average"
                         : w.filter == PNG_FILTER_PAETH ? "Paeth"
                                                        : "Adaptive";
    return std::string(kinds[int(w.kind)]) + filter + (w.idatSize < 100 ? "SmallChunks" : "") +
           (w.width > 1000 ? "Large" : "");
}

void PrintTo(const Written& w, std::ostream* out) { *out << nameOf(w); }

// A palette picture has one channel, as its alpha comes from the tRNS chunk and not from the
// samples.
int channelsOf(Kind kind) { return kind == Kind::Rgb ? 3 : kind == Kind::Rgba ? 4 : 1; }

// Samples that change in every direction, so that every filter has work, with alpha from clear
// to opaque and repeated colours, so that zlib finds matches.
Bytes samples(const Written& w)
{
    Bytes pixels;
    const Kind kind = w.kind;
    const int channels = channelsOf(kind);
    for (int y = 0; y < w.height; ++y)
        for (int x = 0; x < w.width; ++x)
            for (int c = 0; c < channels; ++c) {
                const int noise = (x * 131 + y * 71 + c * 29) % 17;
                // Palette indexes stay below 200, the number of entries libpngFile writes. Alpha
                // climbs from 0 in the first column to 255 in the last, so the width must be more
                // than 1.
                const int value = kind == Kind::Palette ? (x * 7 + y * 3) % 200
                                  : c == 3              ? (x * 255) / (w.width - 1)
                                                        : (x * 4 + y * 9 + c * 60 + noise) % 256;
                // Every eighth column, from column 5 on, is 40 in all channels. That is also the
                // transparent gray of the GrayKey files, so the key has pixels to match.
                pixels.push_back(static_cast<unsigned char>(x % 8 == 5 ? 40 : value));
            }
    return pixels;
}

void appendToBytes(png_structp png, png_bytep data, png_size_t size)
{
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + size);
}

// A PNG that libpng writes with the given filters and IDAT chunk size.
Bytes libpngFile(const Written& w)
{
    Bytes file;
    Bytes pixels = samples(w);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // With no error handler given, libpng reports a failure by jumping back to this point, so it
    // must be set before the calls that write.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        ADD_FAILURE() << "libpng could not write " << nameOf(w);
        return {};
    }
    png_set_write_fn(png, &file, appendToBytes, nullptr);
    // libpng starts a new IDAT chunk whenever this buffer is full, so 37 bytes spread the
    // compressed stream over many chunks.
    png_set_compression_buffer_size(png, w.idatSize);
    const int colourType = w.kind == Kind::Palette ? PNG_COLOR_TYPE_PALETTE
                           : w.kind == Kind::Rgb   ? PNG_COLOR_TYPE_RGB
                           : w.kind == Kind::Rgba  ? PNG_COLOR_TYPE_RGB_ALPHA
                                                   : PNG_COLOR_TYPE_GRAY;
    png_set_IHDR(png, info, png_uint_32(w.width), png_uint_32(w.height), 8, colourType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    std::vector<png_byte> alphas;
    for (int i = 0; i < 200; ++i) {
        // The blue value wraps at 256: entry 100 gets 300 - 256 = 44.
        palette.push_back({png_byte(i), png_byte(255 - i), png_byte(i * 3)});
        // Every third entry has its own index as alpha, from clear at 0 to 198; the others are
        // opaque.
        alphas.push_back(png_byte(i % 3 == 0 ? i : 255));
    }
    png_color_16 key{};
    key.gray = 40;
    if (w.kind == Kind::Palette) {
        png_set_PLTE(png, info, palette.data(), int(palette.size()));
        png_set_tRNS(png, info, alphas.data(), int(alphas.size()), nullptr);
    } else if (w.kind == Kind::GrayKey) {
        png_set_tRNS(png, info, nullptr, 0, &key);
    }
    // A mask of one filter forces it on the rows, while PNG_ALL_FILTERS lets libpng choose for
    // each row.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, w.filter);
    // Writes the chunks that come before the image data, so palette and transparency must be set
    // by now.
    png_write_info(png, info);
    const std::size_t stride = std::size_t(w.width) * channelsOf(w.kind);
    for (int y = 0; y < w.height; ++y)
        png_write_row(png, pixels.data() + stride * y);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return file;
}

// What libpng's own simplified reader shows: its RGBA over white.
std::vector<image::Rgb> libpngColours(const Bytes& file)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    // A failure here or below gives an empty list, which the size check in the test catches.
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size()))
        return {};
    // The format must be set before PNG_IMAGE_SIZE, which works out the buffer from it.
    image.format = PNG_FORMAT_RGBA;
    Bytes rgba(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr))
        return {};
    std::vector<image::Rgb> colours;
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
        // The alpha is kept in the requested format, so the blending over white is done here, with
        // the codec library's own function.
        const unsigned a = rgba[i + 3];
        colours.push_back(image::rgb(overWhite(rgba[i], a), overWhite(rgba[i + 1], a),
                                     overWhite(rgba[i + 2], a)));
    }
    return colours;
}

class WrittenByLibpng : public ::testing::TestWithParam<Written> {};

TEST_P(WrittenByLibpng, ShowsWhatLibpngReads)
{
    const Written& w = GetParam();
    const Bytes file = libpngFile(w);
    const std::vector<image::Rgb> want = libpngColours(file);
    ASSERT_EQ(want.size(), std::size_t(w.width) * w.height);
    const auto read = readAny(file, 0);
    ASSERT_TRUE(succeeds(read));
    const image::Bitmap& bitmap = *read.value();
    // Gray and palette pictures stay at 8 bits even with transparency; RGB and RGBA both become 24
    // bits, alpha being blended away.
    EXPECT_EQ(bitmap.bitsPerPixel(), channelsOf(w.kind) == 1 ? 8 : 24);
    // Wrong pixels are counted and reported once, as the large pictures have 1.5 million of them.
    int wrong = 0;
    for (int y = 0; y < w.height; ++y)
        for (int x = 0; x < w.width; ++x)
            wrong += bitmap.pixel(x, y) != (want[std::size_t(y) * w.width + x] | 0xff000000u);
    EXPECT_EQ(wrong, 0);
}

std::vector<Written> everyWay()
{
    // Five kinds, six filter choices and two chunk sizes make 60 small pictures; the large ones
    // add three.
    std::vector<Written> ways;
    for (const Kind kind : {Kind::Gray, Kind::GrayKey, Kind::Palette, Kind::Rgb, Kind::Rgba})
        for (const int filter : {PNG_FILTER_NONE, PNG_FILTER_SUB, PNG_FILTER_UP, PNG_FILTER_AVG,
                                 PNG_FILTER_PAETH, PNG_ALL_FILTERS})
            for (const std::size_t idatSize : {std::size_t{37}, std::size_t{8192}})
                ways.push_back({kind, filter, idatSize});
    // Large enough for the image data to be inflated on a thread of its own.
    for (const Kind kind : {Kind::Palette, Kind::Rgb, Kind::Rgba})
        ways.push_back({kind, PNG_ALL_FILTERS, 8192, 1500, 1000});
    return ways;
}

INSTANTIATE_TEST_SUITE_P(Ways, WrittenByLibpng, ::testing::ValuesIn(everyWay()),
                         [](const ::testing::TestParamInfo<Written>& p) {
                             return nameOf(p.param);
                         });

// Hand-made files: an RGB picture whose rows (filter bytes included) zlib deflates; small, and
// large enough for its image data to be inflated on a thread of its own.
struct Picture {
    const char* name;
    int width;
    int rows;
};

// A row is one filter byte and three bytes a pixel, so Small has 23 rows of 112 bytes, 2576 in
// all, and Large about 2.5 million.
constexpr Picture Small{"Small", 37, 23};
constexpr Picture Large{"Large", 1200, 700};

// Every row Paeth-filtered, or with the filter given; the last row with its own filter when asked.
Bytes filteredRows(const Picture& p, int rows, unsigned char filter = 4, int lastFilter = -1)
{
    // The bytes after the filter are made up rather than filtered from real samples. Any values
    // unfilter to some picture, and the tests only compare readings of the same rows. `rows` is
    // separate from the picture's own count so that a case can leave one out.
    Bytes raw;
    for (int y = 0; y < rows; ++y) {
        // A negative lastFilter means that the last row gets the same filter as the others.
        raw.push_back(y == rows - 1 && lastFilter >= 0 ? static_cast<unsigned char>(lastFilter)
                                                       : filter);
        for (int i = 0; i < p.width * 3; ++i)
            raw.push_back(static_cast<unsigned char>(i * 7 + y * 3));
    }
    return raw;
}

// Compresses in the zlib format, with its two-byte header and closing checksum. windowBits is the
// window's power of two: 15 for 32K, 10 for 1K.
Bytes deflated(const Bytes& data, int windowBits = 15)
{
    z_stream z{};
    deflateInit2(&z, 6, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    // deflateBound gives room for the worst case, so one call with Z_FINISH completes the stream;
    // the buffer is cut to the real length afterwards.
    Bytes out(deflateBound(&z, uLong(data.size())));
    z.next_in = const_cast<Bytef*>(data.data());
    z.avail_in = uInt(data.size());
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// The stream with another compression info (window size) or a preset dictionary's flag and
// identifier, its header check made right again.
Bytes withHeader(Bytes stream, unsigned windowInfo, bool dictionary)
{
    // The low four bits name the deflate method; the high four are the window's power of two less
    // 8. So 7 means 32K, and 8 means 64K, more than the format allows.
    stream[0] = static_cast<unsigned char>((windowInfo << 4) | 8);
    // Keeps only the two bits of the compression level; the dictionary flag and the old check bits
    // are dropped.
    unsigned flags = stream[1] & 0xc0u;
    if (dictionary) {
        flags |= 0x20u;
        stream.insert(stream.begin() + 2, {0, 0, 0, 1});
    }
    // The two header bytes, read as a big-endian number, must be a multiple of 31. For 0x88 and
    // flags 0x80 that is 34944, which leaves 7, so 24 is added and the flags become 0x98. The
    // outer remainder adds nothing when the number already fits.
    flags += (31 - (stream[0] * 256u + flags) % 31) % 31;
    stream[1] = static_cast<unsigned char>(flags);
    return stream;
}

// The picture's file: its image data in these IDAT chunks, `between` put after the first of them,
// `after` after the last, then IEND when asked.
Bytes pngOf(const Picture& p, const std::vector<Bytes>& idats, const Bytes& between = {},
            const Bytes& after = {}, bool iend = true)
{
    Bytes file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    Bytes header;
    putU32be(header, std::uint32_t(p.width));
    putU32be(header, std::uint32_t(p.rows));
    // 8 bits a sample, colour type 2 for RGB, then the default compression and filter methods and
    // no interlacing.
    header.insert(header.end(), {8, 2, 0, 0, 0});
    pngChunk(file, "IHDR", header);
    for (std::size_t i = 0; i < idats.size(); ++i) {
        // An empty element still makes a chunk, one with a length of zero.
        pngChunk(file, "IDAT", idats[i]);
        if (i == 0)
            file.insert(file.end(), between.begin(), between.end());
    }
    file.insert(file.end(), after.begin(), after.end());
    if (iend)
        pngChunk(file, "IEND", {});
    return file;
}

Bytes chunk(const char* type, const Bytes& data)
{
    Bytes out;
    pngChunk(out, type, data);
    return out;
}

Bytes damagedCrc(Bytes chunkBytes)
{
    // A chunk ends with its CRC, so this leaves length, type and data intact.
    chunkBytes.back() ^= 1;
    return chunkBytes;
}

Bytes flippedLast(Bytes stream)
{
    // A zlib stream ends with its Adler-32 checksum, so the compressed rows before it stay intact.
    stream.back() ^= 1;
    return stream;
}

std::vector<Bytes> halves(const Bytes& stream)
{
    const auto middle = stream.begin() + std::ptrdiff_t(stream.size() / 2);
    return {Bytes(stream.begin(), middle), Bytes(middle, stream.end())};
}

std::vector<Bytes> pieces(const Bytes& stream, std::size_t size)
{
    std::vector<Bytes> out;
    for (std::size_t at = 0; at < stream.size(); at += size)
        out.emplace_back(stream.begin() + std::ptrdiff_t(at),
                         stream.begin() + std::ptrdiff_t(std::min(stream.size(), at + size)));
    return out;
}

struct Case {
    const char* label;
    // Takes the picture as an argument, so that every case runs on both the small and the large
    // one.
    std::function<Bytes(const Picture&)> file;
    bool shown;  // libpng shows the picture; else it refuses the file
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.label; }

// The picture's rows, deflated whole.
Bytes stream(const Picture& p) { return deflated(filteredRows(p, p.rows)); }

class HandMade : public ::testing::TestWithParam<std::tuple<Case, Picture>> {};

TEST_P(HandMade, IsShownOrRefusedAsLibpngDecides)
{
    const auto& [made, picture] = GetParam();
    const auto read = readAny(made.file(picture), 0);
    if (!made.shown) {
        // The kind of error matters as well: damage must be reported as bad data and not as an
        // unsupported file.
        EXPECT_EQ(errorOf(read), ErrorCode::BadData);
        return;
    }
    ASSERT_TRUE(succeeds(read));
    // The reference is the same rows in one intact chunk, so a tolerated oddity must not change a
    // single pixel.
    const auto whole = readAny(pngOf(picture, {stream(picture)}), 0);
    ASSERT_TRUE(succeeds(whole));
    EXPECT_TRUE(samePixels(*read.value(), *whole.value()));
}

Bytes withBytesAfter(Bytes stream, const Bytes& more)
{
    stream.insert(stream.end(), more.begin(), more.end());
    return stream;
}

// The rows and ten bytes more.
Bytes longerRows(const Picture& p) { return withBytesAfter(filteredRows(p, p.rows), Bytes(10, 0)); }

const Case cases[] = {
    {"OneChunk", [](const Picture& p) { return pngOf(p, {stream(p)}); }, true},
    {"ChunksOfSevenBytes", [](const Picture& p) { return pngOf(p, pieces(stream(p), 7)); }, true},
    {"EmptyChunkFirst",
     [](const Picture& p) {
         // The zlib header is then found only in the second chunk.
         return pngOf(p, {Bytes(), stream(p)});
     },
     true},
    {"SmallWindow",
     [](const Picture& p) { return pngOf(p, {deflated(filteredRows(p, p.rows), 10)}); }, true},
    {"BytesAfterTheStream",
     [](const Picture& p) {
         // The extra bytes share the chunk with the finished stream, and the chunk's CRC covers
         // them.
         return pngOf(p, {withBytesAfter(stream(p), {'j', 'u', 'n', 'k'})});
     },
     true},
    {"IdatAfterTheStream",
     [](const Picture& p) {
         return pngOf(p, {stream(p), {'x'}});
     },
     true},
    {"DataBeyondTheRows", [](const Picture& p) { return pngOf(p, {deflated(longerRows(p))}); },
     true},
    // libpng stops reading at the first byte beyond the rows, before the checksum.
    {"DataBeyondTheRowsWithABadChecksum",
     [](const Picture& p) { return pngOf(p, {flippedLast(deflated(longerRows(p)))}); }, true},
    {"DamagedAncillaryChunkAfter",
     [](const Picture& p) {
         // The small first letter of tEXt marks the chunk as one a reader may skip, so its wrong
         // CRC is no reason to refuse the picture.
         return pngOf(p, {stream(p)}, {}, damagedCrc(chunk("tEXt", {'a', 0, 'b'})));
     },
     true},
    {"UnknownCriticalChunkAfter",
     [](const Picture& p) {
         // The capital first letter marks a chunk that readers must understand, yet after the
         // image data libpng lets an unknown one pass as long as its CRC is right;
         // DamagedCriticalChunkAfter is the counterpart.
         return pngOf(p, {stream(p)}, {}, chunk("XXXX", {1, 2}));
     },
     true},
    {"IdatAfterAnotherChunk",
     [](const Picture& p) {
         // The stream is already complete when this second IDAT comes. In ChunkBetweenIdats the
         // stream is still unfinished, and the file is refused.
         return pngOf(p, {stream(p)}, {},
                      withBytesAfter(chunk("tEXt", {'a', 0}), chunk("IDAT", {1})));
     },
     true},
    {"DamagedIdat",
     [](const Picture& p) {
         const Bytes data = stream(p);
         Bytes file = pngOf(p, {data});
         // After the signature, the header chunk and the IDAT's length, type and data.
         file[8 + 25 + 8 + data.size()] ^= 1;
         return file;
     },
     false},
    {"DamagedLastIdat",
     [](const Picture& p) {
         // IEND is left out at first so that the file's last byte belongs to the CRC of the last
         // IDAT; it is added after the damage.
         Bytes file = pngOf(p, pieces(stream(p), 1000), {}, {}, false);
         file.back() ^= 1;
         pngChunk(file, "IEND", {});
         return file;
     },
     false},
    {"BadChecksum", [](const Picture& p) { return pngOf(p, {flippedLast(stream(p))}); }, false},
    {"NoChecksum",
     [](const Picture& p) {
         const Bytes data = stream(p);
         // The last four bytes are the checksum, so all the rows are there and only their
         // confirmation is missing.
         return pngOf(p, {Bytes(data.begin(), data.end() - 4)});
     },
     false},
    {"RowsMissing",
     [](const Picture& p) { return pngOf(p, {deflated(filteredRows(p, p.rows - 1))}); }, false},
    {"UnknownFilter",
     [](const Picture& p) { return pngOf(p, {deflated(filteredRows(p, p.rows, 5))}); }, false},
    {"UnknownFilterInTheLastRow",
     [](const Picture& p) { return pngOf(p, {deflated(filteredRows(p, p.rows, 4, 5))}); }, false},
    {"WindowAbove32K", [](const Picture& p) { return pngOf(p, {withHeader(stream(p), 8, false)}); },
     false},
    {"PresetDictionary",
     [](const Picture& p) { return pngOf(p, {withHeader(stream(p), 7, true)}); }, false},
    {"BadHeaderCheck",
     [](const Picture& p) {
         Bytes bad = stream(p);
         // Changes the header number by one, so it is no longer a multiple of 31.
         bad[1] ^= 1;
         return pngOf(p, {bad});
     },
     false},
    {"ChunkBetweenIdats",
     [](const Picture& p) {
         return pngOf(p, halves(stream(p)), chunk("tEXt", {'a', 0, 'b'}));
     },
     false},
    {"DamagedCriticalChunkAfter",
     [](const Picture& p) {
         return pngOf(p, {stream(p)}, {}, damagedCrc(chunk("XXXX", {1, 2})));
     },
     false},
    {"SecondHeaderAfter",
     [](const Picture& p) { return pngOf(p, {stream(p)}, {}, chunk("IHDR", Bytes(13, 1))); },
     false},
    {"NoIend", [](const Picture& p) { return pngOf(p, {stream(p)}, {}, {}, false); }, false},
    {"LastChunkCut",
     [](const Picture& p) {
         Bytes cut = chunk("tEXt", {'a', 0, 'b', 'c'});
         // Takes three of the four CRC bytes, so the file ends inside the chunk, with no IEND
         // after it.
         cut.resize(cut.size() - 3);
         return pngOf(p, {stream(p)}, {}, cut, false);
     },
     false},
};

INSTANTIATE_TEST_SUITE_P(Files, HandMade,
                         ::testing::Combine(::testing::ValuesIn(cases),
                                            ::testing::Values(Small, Large)),
                         [](const ::testing::TestParamInfo<std::tuple<Case, Picture>>& p) {
                             // The picture's name comes first, as in "SmallOneChunk"; labels must
                             // differ from each other, as test names have to be unique.
                             return std::string(std::get<1>(p.param).name) +
                                    std::get<0>(p.param).label;
                         });

}  // namespace
