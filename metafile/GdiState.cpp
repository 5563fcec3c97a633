/*
 * Turns raw record values into the values DcState holds: colours, text, and the stock pens,
 * brushes and fonts. Nothing here keeps state between calls. Each stock lookup returns nullopt for
 * an index outside its own kind, so one index can be tried against all three. Stock objects start
 * from the struct defaults, and only fields that differ are set; changing a default in GdiState.h
 * therefore changes them too.
 */
#include "metafile/GdiState.h"

namespace metafile {

QColor colorFromRef(std::uint32_t ref, const std::vector<QRgb>& palette)
{
    // 0x01000002 picks palette[2], and an index past the end gives black. Any other top byte is
    // ignored, so 0x000000FF is plain red.
    if ((ref >> 24) == 0x01) {
        const std::size_t index = ref & 0xFFFFu;
        return index < palette.size() ? QColor(palette[index]) : QColor(Qt::black);
    }
    return QColor(static_cast<int>(ref & 0xFF), static_cast<int>((ref >> 8) & 0xFF),
                  static_cast<int>((ref >> 16) & 0xFF));
}

QString decodeAnsi(const std::uint8_t* bytes, std::size_t count)
{
    // 0x80..0x9F of Windows-1252; the rest of the code page is Latin-1.
    static const char16_t high[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    QString text;
    text.reserve(static_cast<qsizetype>(count));
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t b = bytes[i];
        // One byte gives exactly one QChar, zero bytes included, so character positions still
        // match byte positions. For example, 0x93 reads high[19], the left double quote 0x201C.
        text.append(QChar(b >= 0x80 && b < 0xA0 ? high[b - 0x80] : char16_t{b}));
    }
    return text;
}

std::optional<Pen> stockPen(unsigned index)
{
    Pen pen;
    switch (index) {
    case 6:
        pen.color = Qt::white;
        return pen;  // WHITE_PEN
    case 7:
    case 19:
        return pen;  // BLACK_PEN, DC_PEN
    case 8:
        pen.style = PS_NULL;
        return pen;  // NULL_PEN
    default:
        return std::nullopt;
    }
}

std::optional<Brush> stockBrush(unsigned index)
{
    static const QRgb greys[] = {qRgb(255, 255, 255), qRgb(192, 192, 192), qRgb(128, 128, 128),
                                 qRgb(64, 64, 64), qRgb(0, 0, 0)};
    Brush brush;
    // Indices 0 to 4 run from white to black in the same order as greys, so the index is used
    // directly.
    if (index <= 4) {  // WHITE_BRUSH .. BLACK_BRUSH
        brush.color = QColor(greys[index]);
        return brush;
    }
    if (index == 5) {  // NULL_BRUSH
        brush.style = BS_NULL;
        return brush;
    }
    if (index == 18)  // DC_BRUSH
        return brush;
    return std::nullopt;
}

std::optional<Font> stockFont(unsigned index)
{
    Font font;
    switch (index) {
    case 10:
    case 11:
    case 16:  // OEM, ANSI and system fixed fonts
        font.height = 12;
        font.face = QStringLiteral("Courier New");
        font.pitchAndFamily = 0x31;
        return font;
    case 12:
    case 17:  // ANSI_VAR_FONT, DEFAULT_GUI_FONT
        // Negative means character height, unlike the positive cell heights of the other stock
        // fonts.
        font.height = -11;
        font.face = QStringLiteral("MS Sans Serif");
        font.pitchAndFamily = 0x22;
        return font;
    case 13:
    case 14:  // SYSTEM_FONT, DEVICE_DEFAULT_FONT
        font.height = 16;
        font.weight = 700;
        font.face = QStringLiteral("System");
        font.pitchAndFamily = 0x22;
        return font;
    default:
        return std::nullopt;
    }
}

}  // namespace metafile
