// JPEG (JFIF, Exif, Adobe), through libjpeg-turbo's libjpeg interface.
// Specified at: ITU-T T.81 (ISO/IEC 10918-1) and JFIF 1.02 (ITU-T T.871).
//
// Colour comes out as 24 bits, grayscale as 8 bits with a grey table; CMYK and YCCK (Adobe)
// are turned into RGB. Read at 8 or 4 bits, colour pictures go through libjpeg's own two-pass
// quantiser. A file that ends early, or whose entropy data stops short, is damage: libjpeg would
// paint the rest grey and carry on, we refuse it. A picture wanted smaller (a fitted view) can be
// decoded at one of libjpeg-turbo's DCT scales, 1/8 to 8/8, instead of at full size. Entropy
// decoding is sequential and dominates; where restart markers split the scan at row starts, bands
// of rows are decoded on several cores at once (JpegRestarts.h).
#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

// jpeglib.h needs size_t and FILE declared before it.
#include <jerror.h>
#include <jpeglib.h>

#include "codeclib/DepthConversion.h"
#include "codeclib/FormatCodec.h"
#include "codeclib/JpegRestarts.h"

namespace codeclib {

namespace {

// The decoder's working memory beyond the picture itself (progressive coefficients, quantiser
// tables): far above any picture within image::MaxPixels, far below what a hostile file could ask.
constexpr long MaxDecoderMemory = 3L << 30;
// A progressive file may split its data into many scans; real files use about ten.
constexpr int MaxScans = 1000;

struct ErrorManager {
    jpeg_error_mgr base{};
    std::jmp_buf jump{};
    bool truncated = false;
    ErrorCode status = ErrorCode::BadData;
};

ErrorManager& managerOf(j_common_ptr cinfo) { return *reinterpret_cast<ErrorManager*>(cinfo->err); }

void onError(j_common_ptr cinfo)
{
    const int code = cinfo->err->msg_code;
    ErrorManager& manager = managerOf(cinfo);
    if (code == JERR_OUT_OF_MEMORY)
        manager.status = ErrorCode::NoMemory;
    else if (code == JERR_NO_BACKING_STORE)  // the decoder wanted more than MaxDecoderMemory
        manager.status = ErrorCode::TooLarge;
    else if (code == JERR_BAD_PRECISION || code == JERR_NOT_COMPILED)
        manager.status = ErrorCode::Unsupported;
    std::longjmp(manager.jump, 1);
}

// Warnings (level -1) about data that ends early count as damage; other warnings (extra bytes
// between markers, which many cameras write) are harmless.
void onMessage(j_common_ptr cinfo, int level)
{
    const int code = cinfo->err->msg_code;
    if (level < 0 && (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER))
        managerOf(cinfo).truncated = true;
}

void silent(j_common_ptr) {}

// Called by libjpeg once per row of MCUs, while it reads scans and while it puts out rows: stops
// as soon as the data has run out (libjpeg would decode the rest of a huge picture from
// nothing) and when a progressive file holds implausibly many scans.
void watchProgress(j_common_ptr cinfo)
{
    ErrorManager& manager = managerOf(cinfo);
    auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (manager.truncated)
        manager.status = ErrorCode::BadData;
    else if (cinfo->is_decompressor && d->input_scan_number > MaxScans)
        manager.status = ErrorCode::Unsupported;
    else
        return;
    std::longjmp(manager.jump, 1);
}

void setUpErrors(ErrorManager& manager)
{
    jpeg_std_error(&manager.base);
    manager.base.error_exit = onError;
    manager.base.emit_message = onMessage;
    manager.base.output_message = silent;
}

// The one setjmp of this codec: libjpeg errors jump back here and become Failure. `work` must
// own nothing that needs destroying: every buffer it touches belongs to the caller.
template <class Work>
void guardedJpeg(ErrorManager& manager, Work&& work)
{
    if (setjmp(manager.jump))
        fail(manager.status);
    work();
}

class Decompressor {
public:
    Decompressor()
    {
        setUpErrors(errors_);
        cinfo_.err = &errors_.base;
        progress_.progress_monitor = watchProgress;
        guardedJpeg(errors_, [&] {
            jpeg_create_decompress(&cinfo_);
            created_ = true;
        });
    }
    // Reads the header of `bytes`, which must outlive the decompressor.
    void open(ByteView bytes)
    {
        guardedJpeg(errors_, [&] {
            cinfo_.progress = &progress_;
            cinfo_.mem->max_memory_to_use = MaxDecoderMemory;
            jpeg_mem_src(&cinfo_, bytes.data(), static_cast<unsigned long>(bytes.size()));
            jpeg_read_header(&cinfo_, TRUE);
        });
        if (cinfo_.image_width < 1 || cinfo_.image_height < 1)
            fail(ErrorCode::BadData);
        checkSize(cinfo_.image_width, cinfo_.image_height);
    }
    ~Decompressor()
    {
        if (created_)
            jpeg_destroy_decompress(&cinfo_);
    }
    Decompressor(const Decompressor&) = delete;
    Decompressor& operator=(const Decompressor&) = delete;

    jpeg_decompress_struct& cinfo() { return cinfo_; }
    ErrorManager& errors() { return errors_; }

private:
    ErrorManager errors_;
    jpeg_progress_mgr progress_{};
    jpeg_decompress_struct cinfo_{};
    bool created_ = false;
};

bool isGray(const jpeg_decompress_struct& cinfo) { return cinfo.jpeg_color_space == JCS_GRAYSCALE; }
bool isCmyk(const jpeg_decompress_struct& cinfo)
{
    return cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
}

bool recogniseJpeg(ByteView bytes)
{
    return bytes.size() >= 3 && bytes[0] == 0xff && bytes[1] == 0xd8 && bytes[2] == 0xff;
}

FileInfo describeJpeg(ByteView bytes)
{
    Decompressor d;
    d.open(bytes);
    const jpeg_decompress_struct& c = d.cinfo();
    FileInfo info;
    info.width = static_cast<int>(c.image_width);
    info.height = static_cast<int>(c.image_height);
    info.bitsPerPixel = isGray(c) ? 8 : 24;
    info.detail = c.progressive_mode ? "Progressive" : c.arith_code ? "Arithmetic" : "Baseline";
    return info;
}

// Adobe applications write CMYK inverted (0 is full ink) and mark it with their APP14 segment.
void cmykToRgb(const std::uint8_t* cmyk, image::Rgb* line, int width, bool inverted)
{
    for (int x = 0; x < width; ++x, cmyk += 4) {
        const unsigned k = inverted ? cmyk[3] : 255u - cmyk[3];
        auto channel = [&](unsigned v) { return ((inverted ? v : 255u - v) * k + 127) / 255; };
        line[x] = image::rgb(channel(cmyk[0]), channel(cmyk[1]), channel(cmyk[2]));
    }
}

// What the decoder is asked to put out, and the bitmap that takes it.
struct Output {
    int bits = 24;
    bool quantised = false;
};

Output chooseOutput(jpeg_decompress_struct& c, const DecodeRequest& request)
{
    if (isGray(c)) {
        c.out_color_space = JCS_GRAYSCALE;
        return {8, false};
    }
    if (isCmyk(c)) {
        c.out_color_space = JCS_CMYK;
        return {24, false};
    }
    c.out_color_space = JCS_EXT_BGRX;  // the byte order of a 24-bit bitmap's words
    if (request.bitsPerPixel == 8 || request.bitsPerPixel == 4) {
        c.out_color_space = JCS_RGB;
        c.quantize_colors = TRUE;
        c.two_pass_quantize = TRUE;
        c.desired_number_of_colors = 1 << request.bitsPerPixel;
        c.dither_mode = request.dither ? JDITHER_FS : JDITHER_NONE;
        return {request.bitsPerPixel, true};
    }
    return {24, false};
}

// Huffman coding spends at least one bit on every 8 x 8 block of every component (its DC code, in
// a sequential scan or a progressive file's first DC scan), so the data after the first scan
// header holds at least a bit per block of the picture. This refuses a few bytes that declare a
// huge picture before its memory is taken. Arithmetic coding adapts its probabilities and can
// code a flat picture in less, so it is left to the end-of-data check.
void checkDataCoversBlocks(const jpeg_decompress_struct& c)
{
    if (c.arith_code)
        return;
    std::uint64_t blocks = 0;
    for (int i = 0; i < c.num_components; ++i) {
        const jpeg_component_info& component = c.comp_info[i];
        blocks += std::uint64_t{component.width_in_blocks} * component.height_in_blocks;
    }
    if (c.src->bytes_in_buffer * 8 < blocks)
        fail(ErrorCode::BadData);
}

std::vector<image::Rgb> quantiserTable(const jpeg_decompress_struct& c)
{
    std::vector<image::Rgb> table;
    for (int i = 0; i < c.actual_number_of_colors; ++i)
        table.push_back(image::rgb(c.colormap[0][i], c.colormap[1][i], c.colormap[2][i]));
    return table;
}

// The smallest of the DCT scales 1/8, 1/4 and 1/2 at which the picture still covers width x
// height (both sides at least as long), left set in c; 8/8 when only the full size does.
// libjpeg-turbo then computes only the low frequencies of each block: a 1/2 scale does about a
// quarter of the inverse transform's and colour conversion's work, 1/8 one coefficient per block.
// The other eighths take its slower general paths: 3/8 of a 24 MP photo took longer than 1/2.
int chooseCoveringScale(Decompressor& d, int width, int height)
{
    jpeg_decompress_struct& c = d.cinfo();
    int eighths = 1;
    guardedJpeg(d.errors(), [&] {
        c.scale_denom = 8;
        for (; eighths <= 8; eighths *= 2) {
            c.scale_num = static_cast<unsigned>(eighths);
            jpeg_calc_output_dimensions(&c);
            const bool covers = static_cast<int>(c.output_width) >= width &&
                                static_cast<int>(c.output_height) >= height;
            if (covers || eighths == 8)
                break;
        }
    });
    return eighths;
}

// Rows of the picture as libjpeg puts them out: the first `skip` are decoded only as the
// neighbours of the rest, the next `count` go into the picture from row `top` on.
struct RowRange {
    int skip = 0;
    int top = 0;
    int count = 0;
};

// Reads the rows of c (started) into bitmap; stops once the data has run out, since the rest
// would only be padding. Runs inside guardedJpeg, so it owns nothing: `line` is the caller's.
void readRows(jpeg_decompress_struct& c, const ErrorManager& errors, image::Bitmap& bitmap,
              const RowRange& rows, std::vector<std::uint8_t>& line)
{
    const bool cmyk = c.out_color_space == JCS_CMYK;
    line.resize(static_cast<std::size_t>(c.output_width) * 4);
    const auto end = static_cast<JDIMENSION>(rows.skip + rows.count);
    while (c.output_scanline < end && !errors.truncated) {
        const int decoded = static_cast<int>(c.output_scanline);
        const bool kept = decoded >= rows.skip;
        const int y = rows.top + decoded - rows.skip;
        JSAMPROW row = cmyk || !kept ? line.data() : bitmap.scanLine(y);
        jpeg_read_scanlines(&c, &row, 1);
        if (cmyk && kept)
            cmykToRgb(line.data(), bitmap.rgbLine(y), bitmap.width(), c.saw_Adobe_marker);
    }
}

void setGreyTable(image::Bitmap& bitmap)
{
    if (bitmap.indexed())
        bitmap.setColorTable(image::grayTable(8));
}

// The picture at the scale set in d (full size unless chooseCoveringScale set another), decoded
// whole on this thread.
image::SharedBitmap decodeWhole(Decompressor& d, const DecodeRequest& request)
{
    jpeg_decompress_struct& c = d.cinfo();
    const Output output = chooseOutput(c, request);
    std::vector<std::uint8_t> line;
    std::vector<image::Rgb> table;
    image::SharedBitmap bitmap;
    guardedJpeg(d.errors(), [&] {
        checkDataCoversBlocks(c);
        // A progressive file is read whole here: its picture is allocated only once its data
        // has proved to last.
        jpeg_start_decompress(&c);
        bitmap = std::make_shared<image::Bitmap>(static_cast<int>(c.output_width),
                                                 static_cast<int>(c.output_height), output.bits);
        readRows(c, d.errors(), *bitmap, {0, 0, bitmap->height()}, line);
        // The quantiser's table lives until jpeg_finish_decompress.
        if (output.quantised)
            table = quantiserTable(c);
        if (!d.errors().truncated)
            jpeg_finish_decompress(&c);
    });
    if (d.errors().truncated)
        fail(ErrorCode::BadData);
    if (output.quantised)
        bitmap->setColorTable(std::move(table));
    else
        setGreyTable(*bitmap);
    return bitmap;
}

// The MCU grid of a file that can be decoded in bands: baseline or extended sequential Huffman
// coding, 8-bit samples, restarts, one scan holding every component; nothing for another file.
std::optional<ScanGeometry> bandGeometry(const jpeg_decompress_struct& c)
{
    const bool single = c.num_components == 1;
    if (c.progressive_mode || c.arith_code || c.restart_interval == 0 || c.data_precision != 8 ||
        c.comps_in_scan != c.num_components ||
        (single && (c.max_h_samp_factor != 1 || c.max_v_samp_factor != 1)))
        return std::nullopt;
    const int mcuWidth = c.max_h_samp_factor * DCTSIZE;
    ScanGeometry geometry;
    geometry.mcuHeight = c.max_v_samp_factor * DCTSIZE;
    geometry.mcusPerRow = (static_cast<int>(c.image_width) + mcuWidth - 1) / mcuWidth;
    geometry.mcuRows =
        (static_cast<int>(c.image_height) + geometry.mcuHeight - 1) / geometry.mcuHeight;
    geometry.imageHeight = static_cast<int>(c.image_height);
    geometry.restartInterval = static_cast<int>(c.restart_interval);
    for (int i = 0; i < c.num_components; ++i)
        geometry.verticalContext |= c.comp_info[i].v_samp_factor < c.max_v_samp_factor;
    return geometry;
}

// What every band shares: the file, its layout and the picture the bands fill.
struct BandJob {
    ByteView bytes;
    ScanLayout layout;
    ScanGeometry geometry;
    DecodeRequest request;
    unsigned scaleNum = 1;
    unsigned scaleDenom = 1;
    int outputRowsPerMcuRow = 0;
    image::Bitmap* bitmap = nullptr;
};

// Decodes one band into its rows of the picture; false when it fails in any way (the whole
// decode then judges the file).
bool decodeBand(const BandJob& job, const Band& band) noexcept
{
    try {
        const std::vector<std::uint8_t> stream =
            bandStream(job.bytes, job.layout, job.geometry, band);
        Decompressor d;
        d.open(stream);
        jpeg_decompress_struct& c = d.cinfo();
        c.scale_num = job.scaleNum;
        c.scale_denom = job.scaleDenom;
        chooseOutput(c, job.request);
        const int rowsPerMcuRow = job.outputRowsPerMcuRow;
        const int top = band.firstRow * rowsPerMcuRow;
        const RowRange rows{(band.firstRow - band.decodedFrom) * rowsPerMcuRow, top,
                            std::min(band.endRow * rowsPerMcuRow, job.bitmap->height()) - top};
        const bool last = band.endRow == job.geometry.mcuRows;
        const auto expectedHeight = static_cast<JDIMENSION>(
            (band.pixelHeight(job.geometry) * job.scaleNum + job.scaleDenom - 1) / job.scaleDenom);
        std::vector<std::uint8_t> line;
        guardedJpeg(d.errors(), [&] {
            jpeg_start_decompress(&c);
            if (static_cast<int>(c.output_width) != job.bitmap->width() ||
                c.output_height != expectedHeight)
                fail(ErrorCode::BadData);
            readRows(c, d.errors(), *job.bitmap, rows, line);
            // The last band reads the file's end as the whole decode does.
            if (last && !d.errors().truncated)
                jpeg_finish_decompress(&c);
        });
        return !d.errors().truncated;
    } catch (...) {
        return false;
    }
}

// Runs every band, the first on this thread and each other on a thread of its own (on this one
// too when no thread can be had); true when all of them succeeded.
bool decodeBands(const BandJob& job, const std::vector<Band>& bands)
{
    std::vector<char> succeeded(bands.size(), 0);
    {
        std::vector<std::jthread> workers;
        for (std::size_t i = 1; i < bands.size(); ++i) {
            try {
                workers.emplace_back([&, i] { succeeded[i] = decodeBand(job, bands[i]); });
            } catch (const std::system_error&) {
                succeeded[i] = decodeBand(job, bands[i]);
            }
        }
        succeeded[0] = decodeBand(job, bands[0]);
    }
    return std::all_of(succeeded.begin(), succeeded.end(), [](char ok) { return ok != 0; });
}

// The picture decoded in bands of MCU rows at once, split at restart markers; nullptr when the
// file does not split into more than one band, or when a band failed: the whole decode then
// serves it, or gives the file's error.
image::SharedBitmap decodeInBands(ByteView bytes, Decompressor& d, const DecodeRequest& request,
                                  int maxBands, int& bandsUsed)
{
    jpeg_decompress_struct& c = d.cinfo();
    const std::optional<ScanGeometry> geometry = bandGeometry(c);
    if (!geometry)
        return nullptr;
    const std::vector<Band> bands = planBands(*geometry, static_cast<int>(c.image_width), maxBands);
    // The two-pass quantiser chooses its colours from the whole picture.
    const Output output = chooseOutput(c, request);
    if (bands.size() < 2 || output.quantised)
        return nullptr;
    // libjpeg read the header from the file's bytes up to the scan's data (a source that ran out
    // would have said so).
    if (d.errors().truncated || c.src->bytes_in_buffer > bytes.size())
        return nullptr;
    const std::size_t scanData = bytes.size() - c.src->bytes_in_buffer;
    const auto intervals = static_cast<std::size_t>(bands.back().endInterval);
    std::optional<ScanLayout> layout = findScanLayout(bytes, scanData, intervals - 1);
    if (!layout)
        return nullptr;
    guardedJpeg(d.errors(), [&] {
        checkDataCoversBlocks(c);
        jpeg_calc_output_dimensions(&c);
    });
    BandJob job{bytes, std::move(*layout), *geometry, request, c.scale_num, c.scale_denom};
    job.outputRowsPerMcuRow =
        static_cast<int>(static_cast<unsigned>(geometry->mcuHeight) * c.scale_num / c.scale_denom);
    auto bitmap = std::make_shared<image::Bitmap>(static_cast<int>(c.output_width),
                                                  static_cast<int>(c.output_height), output.bits);
    job.bitmap = bitmap.get();
    if (!decodeBands(job, bands))
        return nullptr;
    setGreyTable(*bitmap);
    bandsUsed = static_cast<int>(bands.size());
    return bitmap;
}

image::SharedBitmap decodeJpeg(ByteView bytes, const DecodeRequest& request)
{
    return decodeJpegPicture(bytes, request, std::nullopt, jpegBandLimit()).scaled.picture;
}

struct EncodedBuffer {
    unsigned char* data = nullptr;
    unsigned long size = 0;
    EncodedBuffer() = default;
    ~EncodedBuffer() { std::free(data); }
    EncodedBuffer(const EncodedBuffer&) = delete;
    EncodedBuffer& operator=(const EncodedBuffer&) = delete;
};

class Compressor {
public:
    Compressor()
    {
        setUpErrors(errors_);
        cinfo_.err = &errors_.base;
        guardedJpeg(errors_, [&] {
            jpeg_create_compress(&cinfo_);
            created_ = true;
        });
    }
    ~Compressor()
    {
        if (created_)
            jpeg_destroy_compress(&cinfo_);
    }
    Compressor(const Compressor&) = delete;
    Compressor& operator=(const Compressor&) = delete;
    jpeg_compress_struct& cinfo() { return cinfo_; }
    ErrorManager& errors() { return errors_; }

private:
    ErrorManager errors_;
    jpeg_compress_struct cinfo_{};
    bool created_ = false;
};

// Colour as baseline YCbCr 4:2:0 from the bitmap's words directly; grayscale (bits per pixel 1)
// through one line of luminance.
EncodedBytes encodeJpeg(const image::Bitmap& bitmap, const EncodeOptions& options)
{
    if (bitmap.indexed())
        fail(ErrorCode::BadDepth);
    if (options.jpegQuality < 0 || options.jpegQuality > 100 || options.jpegSmoothing < 0 ||
        options.jpegSmoothing > 100)
        fail(ErrorCode::BadArgument);
    const bool gray = options.bitsPerPixel == 1;
    Compressor compressor;
    jpeg_compress_struct& c = compressor.cinfo();
    compressor.errors().status = ErrorCode::Encode;
    EncodedBuffer encoded;
    std::vector<std::uint8_t> grayLine(gray ? static_cast<std::size_t>(bitmap.width()) : 0);
    guardedJpeg(compressor.errors(), [&] {
        jpeg_mem_dest(&c, &encoded.data, &encoded.size);
        c.image_width = static_cast<JDIMENSION>(bitmap.width());
        c.image_height = static_cast<JDIMENSION>(bitmap.height());
        c.input_components = gray ? 1 : 4;
        c.in_color_space = gray ? JCS_GRAYSCALE : JCS_EXT_BGRX;
        jpeg_set_defaults(&c);
        jpeg_set_quality(&c, options.jpegQuality, TRUE);
        c.smoothing_factor = options.jpegSmoothing;
        c.optimize_coding = TRUE;
        jpeg_start_compress(&c, TRUE);
        while (c.next_scanline < c.image_height) {
            const int y = static_cast<int>(c.next_scanline);
            const image::Rgb* line = bitmap.rgbLine(y);
            for (std::size_t x = 0; x < grayLine.size(); ++x)
                grayLine[x] = static_cast<std::uint8_t>(luminance(line[x]));
            JSAMPROW row = gray ? grayLine.data()
                                : const_cast<JSAMPROW>(reinterpret_cast<const JSAMPLE*>(line));
            jpeg_write_scanlines(&c, &row, 1);
        }
        jpeg_finish_compress(&c);
    });
    return EncodedBytes(encoded.data, encoded.data + encoded.size);
}

// The encoder takes 24 bits whatever depth is asked: 1 only chooses grayscale.
int jpegDepth(int) { return 24; }

}  // namespace

int jpegBandLimit()
{
    // The decode already runs on one of the viewer's workers: a few cores serve it best. The
    // count of cores is read from the system once, not at every decode.
    constexpr unsigned MaxBands = 8;
    static const int limit =
        static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, MaxBands));
    return limit;
}

JpegPicture decodeJpegPicture(ByteView bytes, const DecodeRequest& request,
                              std::optional<ViewSize> covering, int maxBands)
{
    Decompressor d;
    d.open(bytes);
    JpegPicture result;
    if (covering)
        result.scaled.eighths = chooseCoveringScale(d, covering->width, covering->height);
    result.scaled.picture = decodeInBands(bytes, d, request, maxBands, result.bands);
    if (!result.scaled.picture)
        result.scaled.picture = decodeWhole(d, request);
    return result;
}

ScaledPicture decodeJpegCovering(ByteView bytes, const DecodeRequest& request, int width,
                                 int height)
{
    return decodeJpegPicture(bytes, request, ViewSize{width, height}, jpegBandLimit()).scaled;
}

const FormatCodec& jpegCodec()
{
    static const FormatCodec codec{"JPEG",     recogniseJpeg, describeJpeg,
                                   decodeJpeg, encodeJpeg,    jpegDepth};
    return codec;
}

}  // namespace codeclib
