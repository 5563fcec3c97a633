/*
 * Turns the bytes of a still or animated cursor into one decoded image, and on request into a
 * bitmap over a background colour. The leading tag picks the path: a RIFF file is walked chunk by
 * chunk to find its first shown frame, while other bytes go straight to the icon directory reader.
 * Both paths end in the directory's standard entry. Malformed input raises an exception on the
 * way, which the bitmap path replaces with its single cursor error.
 */
#include "document/CursorFile.h"

#include <algorithm>
#include <functional>
#include <optional>

namespace document {
namespace {

constexpr int ChunkHeaderSize = 8;
constexpr int AniHeaderSize = 36;
constexpr std::uint32_t AF_ICON = 1;  // frames are icon or cursor files, not raw bitmaps

[[noreturn]] void damaged(const QString& what) { throw EInvalidGraphic(what); }

// Reads little-endian whatever the host's byte order; the 64-bit position keeps the bounds check
// from overflowing on sizes taken from the file.
std::uint32_t u32At(const QByteArray& bytes, qint64 at)
{
    if (at < 0 || at + 4 > bytes.size())
        damaged(QStringLiteral("Animated cursor is truncated"));
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData()) + at;
    return p[0] | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
           (std::uint32_t{p[3]} << 24);
}

// Bytes too short to hold the tag simply don't match, so callers can probe without checking the
// length first.
bool idAt(const QByteArray& bytes, qint64 at, const char* id)
{
    return at >= 0 && at + 4 <= bytes.size() && bytes.mid(at, 4) == QByteArray(id, 4);
}

struct Chunk {
    QByteArray Id;
    qint64 Offset = 0;  // of its data
    qint64 Size = 0;
};

// Calls visit for every chunk in [begin, end); chunk data is padded to an even length.
void forEachChunk(const QByteArray& bytes, qint64 begin, qint64 end,
                  const std::function<void(const Chunk&)>& visit)
{
    qint64 at = begin;
    // A tail shorter than a chunk header is ignored. Each pass advances at least 8 bytes, so an
    // empty chunk cannot stall the loop.
    while (at + ChunkHeaderSize <= end) {
        Chunk chunk{bytes.mid(at, 4), at + ChunkHeaderSize, qint64{u32At(bytes, at + 4)}};
        if (chunk.Offset + chunk.Size > end)
            damaged(QStringLiteral("Animated cursor chunk reaches past its end"));
        visit(chunk);
        // A chunk at 12 with 5 data bytes has its data at 20 and ends at 25, so the next one
        // starts at 26.
        at = chunk.Offset + chunk.Size + (chunk.Size & 1);
    }
}

IconImage decodeFrame(const QByteArray& frame)
{
    if (frame.size() < 4)
        damaged(QStringLiteral("Animated cursor frame is empty"));
    const auto type = static_cast<IconFileType>(static_cast<uchar>(frame[2]) |
                                                (static_cast<uchar>(frame[3]) << 8));
    const IconDirectory directory(frame, type == IconFileType::Icon ? IconFileType::Icon
                                                                    : IconFileType::Cursor);
    return directory.decode(directory.standardEntry());
}

IconImage readAnimatedCursor(const QByteArray& bytes)
{
    // The RIFF size leaves out its own 8-byte header: a stored 500 ends the walk at 508, or at the
    // end of the bytes if that comes sooner.
    const qint64 end = std::min<qint64>(bytes.size(), qint64{u32At(bytes, 4)} + ChunkHeaderSize);
    std::optional<std::uint32_t> flags;
    std::optional<std::uint32_t> firstStep;
    std::vector<Chunk> frames;
    // Frames are only noted here and picked after the walk, so the sequence chunk may stand before
    // or after the frame list.
    forEachChunk(bytes, 12, end, [&](const Chunk& chunk) {
        if (chunk.Id == "anih") {
            if (chunk.Size < AniHeaderSize)
                damaged(QStringLiteral("Animated cursor header is too short"));
            flags = u32At(bytes, chunk.Offset + 32);
        } else if (chunk.Id == "seq " && chunk.Size >= 4) {
            firstStep = u32At(bytes, chunk.Offset);
        } else if (chunk.Id == "LIST" && idAt(bytes, chunk.Offset, "fram")) {
            forEachChunk(bytes, chunk.Offset + 4, chunk.Offset + chunk.Size,
                         [&](const Chunk& frame) {
                             if (frame.Id == "icon")
                                 frames.push_back(frame);
                         });
        }
    });
    if (!flags)
        damaged(QStringLiteral("Animated cursor has no header"));
    if (!(*flags & AF_ICON))
        damaged(QStringLiteral("Animated cursor with raw bitmap frames"));
    const std::uint32_t index = firstStep.value_or(0);
    // Also catches a file without frames, since index 0 is then already out of range.
    if (index >= frames.size())
        damaged(QStringLiteral("Animated cursor has no frame %1").arg(index));
    const Chunk& first = frames[index];
    return decodeFrame(bytes.mid(first.Offset, first.Size));
}

}  // namespace

IconImage readCursorBytes(const QByteArray& bytes)
{
    if (idAt(bytes, 0, "RIFF")) {
        if (!idAt(bytes, 8, "ACON"))
            damaged(QStringLiteral("Not an animated cursor"));
        return readAnimatedCursor(bytes);
    }
    const IconDirectory directory(bytes, IconFileType::Cursor);
    return directory.decode(directory.standardEntry());
}

std::unique_ptr<TBitmap> cursorBitmap(const QByteArray& bytes, const QColor& color)
{
    IconImage cursor;
    // Only reading is covered; an exception while the bitmap is made or painted reaches the caller
    // unchanged.
    try {
        cursor = readCursorBytes(bytes);
    } catch (const std::exception&) {
        throw cursorError();
    }
    auto bitmap = std::make_unique<TBitmap>(cursor.width(), cursor.height(), color);
    bitmap->paint([&](QPainter& painter) {
        cursor.draw(painter, QRect(0, 0, cursor.width(), cursor.height()));
    });
    return bitmap;
}

ECurException cursorError() { return ECurException(QStringLiteral("Error loading cursor!")); }

}  // namespace document
