/*
 * Recognises a metafile by its first bytes, has the inspector for that format work out its layout,
 * and keeps bytes, format and layout together for playing. Input that is too large, of neither
 * format or with too large a picture throws Damaged before a Document exists. Playing reads the
 * stored bytes again through the layout found at parsing.
 */
#include "platform/metafile/Player.h"

namespace metafile {
namespace {

constexpr std::uint32_t PlaceableKey = 0x9AC6CDD7;
constexpr std::uint32_t EmfSignature = 0x464D4520;  // " EMF"

bool looksLikeEmf(const ByteReader& r)
{
    // Checking for 44 bytes first covers the last read, four bytes at offset 40.
    return r.has(0, 44) && r.u32(0) == 1 && r.u32(40) == EmfSignature;
}

bool looksLikeWmf(const ByteReader& r)
{
    if (r.has(0, 4) && r.u32(0) == PlaceableKey)
        return true;
    return r.has(0, 4) && (r.u16(0) == 1 || r.u16(0) == 2) && r.u16(2) == 9;
}

}  // namespace

Document Document::parse(QByteArray bytes)
{
    if (bytes.size() > MaxFileBytes)
        throw Damaged(QStringLiteral("Metafile too large"));
    const ByteReader file(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                          static_cast<std::size_t>(bytes.size()));
    Format format;
    Layout layout;
    if (looksLikeEmf(file)) {
        format = Format::Emf;
        layout = inspectEmf(file);
    } else if (looksLikeWmf(file)) {
        format = Format::Wmf;
        layout = inspectWmf(file);
    } else {
        throw Damaged(QStringLiteral("Not a Windows metafile"));
    }
    if (layout.pixelSize.width() > MaxPictureSide || layout.pixelSize.height() > MaxPictureSide)
        throw Damaged(QStringLiteral("Metafile picture size out of range"));
    // The reader points into bytes, so they are moved away only after inspection has finished.
    return Document(std::move(bytes), format, std::move(layout));
}

void Document::play(QPainter& painter, const QRectF& target) const
{
    const ByteReader file(reinterpret_cast<const std::uint8_t*>(bytes_.constData()),
                          static_cast<std::size_t>(bytes_.size()));
    GdiCanvas canvas(painter, target, layout_.setup, Clipping::ToTarget);
    if (format_ == Format::Emf)
        playEmf(file, layout_, canvas);
    else
        playWmf(file, layout_, canvas);
}

}  // namespace metafile
