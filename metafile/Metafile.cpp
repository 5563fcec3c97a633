/*
 * Recognises a metafile by its leading bytes, has it inspected into a layout, and later replays
 * its records through a GdiCanvas. A WMF may carry an EMF copy of the picture; when that copy is
 * usable, its bytes, layout and format replace the WMF's for playing, while format_ still says
 * WMF. Parsing throws Damaged for unusable input.
 */
#include "metafile/Metafile.h"

#include <utility>

namespace metafile {
namespace {

constexpr std::uint32_t PlaceableKey = 0x9AC6CDD7;
constexpr std::uint32_t EmfSignature = 0x464D4520;  // " EMF"

// The reader gets a pointer into the array, so keep the array alive and unmodified while reading.
ByteReader readerOf(const QByteArray& bytes)
{
    return ByteReader(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                      static_cast<std::size_t>(bytes.size()));
}

bool looksLikeEmf(const ByteReader& r)
{
    // 44 bytes are needed because the signature occupies bytes 40 to 43.
    return r.has(0, 44) && r.u32(0) == 1 && r.u32(40) == EmfSignature;
}

bool looksLikeWmf(const ByteReader& r)
{
    if (r.has(0, 4) && r.u32(0) == PlaceableKey)
        return true;
    // Without a placeable header, the file must start with type 1 or 2 and a header size of 9
    // 16-bit words.
    return r.has(0, 4) && (r.u16(0) == 1 || r.u16(0) == 2) && r.u16(2) == 9;
}

}  // namespace

Metafile Metafile::parse(QByteArray bytes)
{
    if (bytes.size() > MaxFileBytes)
        throw Damaged(QStringLiteral("Metafile too large"));
    const ByteReader file = readerOf(bytes);
    Metafile metafile(bytes, Format::Emf);
    metafile.played_ = bytes;
    if (looksLikeEmf(file)) {
        metafile.layout_ = inspectEmf(file);
    } else if (looksLikeWmf(file)) {
        metafile.format_ = metafile.playedFormat_ = Format::Wmf;
        metafile.layout_ = inspectWmf(file);
        // Must follow inspectWmf, which supplies the layout whose embeddedEmf is taken here.
        metafile.playEmbeddedEmf();
    } else {
        throw Damaged(QStringLiteral("Not a Windows metafile"));
    }
    const QSize size = metafile.layout_.pixelSize;
    if (size.width() > MaxPictureSide || size.height() > MaxPictureSide)
        throw Damaged(QStringLiteral("Metafile picture size out of range"));
    return metafile;
}

void Metafile::playEmbeddedEmf()
{
    const QByteArray emf = std::exchange(layout_.embeddedEmf, QByteArray());
    if (emf.isEmpty() || !looksLikeEmf(readerOf(emf)))
        return;
    try {
        // Built in a local so that a throw leaves the WMF layout, bytes and format untouched.
        Layout embedded = inspectEmf(readerOf(emf));
        // The picture keeps the size the WMF gave it, whichever records draw it.
        embedded.pixelSize = layout_.pixelSize;
        layout_ = std::move(embedded);
        played_ = emf;
        playedFormat_ = Format::Emf;
    } catch (const Damaged&) {
        // A damaged copy is ignored: the WMF records still draw the picture.
    }
}

void Metafile::play(QPainter& painter, const QRectF& target) const
{
    const ByteReader file = readerOf(played_);
    GdiCanvas canvas(painter, target, layout_.setup, Clipping::ToTarget);
    if (playedFormat_ == Format::Emf)
        playEmf(file, layout_, canvas);
    else
        playWmf(file, layout_, canvas);
}

}  // namespace metafile
