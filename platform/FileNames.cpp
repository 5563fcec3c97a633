/*
 * Converts names between stored bytes and QString, and from there to forms for display and for
 * settings text. Decoding walks the bytes: validSequenceLength judges each position, a valid
 * sequence becomes its character and any other byte a lone surrogate. Encoding walks back over the
 * text and asks pairAt first, so half of a real pair is not taken for a kept byte. The settings
 * forms are built on these two conversions.
 */
#include "platform/FileNames.h"

#include <QChar>

#include <algorithm>
#include <cstdint>

namespace platform {

namespace {

// The lone surrogate a kept byte (0x80-0xFF) becomes: U+DC80-U+DCFF.
constexpr char16_t KeptByteBase = 0xDC00;

bool isContinuation(std::uint8_t byte) { return (byte & 0xC0) == 0x80; }

// The length of the valid UTF-8 sequence at bytes[at] (RFC 3629: no overlong forms, no
// surrogates, nothing above U+10FFFF), or 0 when the byte there starts none.
int validSequenceLength(QByteArrayView bytes, qsizetype at)
{
    const auto byte = [&](qsizetype i) { return static_cast<std::uint8_t>(bytes[at + i]); };
    const qsizetype left = bytes.size() - at;
    const std::uint8_t lead = byte(0);
    if (lead < 0x80)
        return 1;
    int length = 0;
    // Bounds for the second byte, which some lead bytes narrow. After E0 it starts at A0, since E0
    // 80 80 would be an overlong form; after ED it ends at 9F, since ED A0 80 would be the
    // surrogate U+D800. F0 and F4 are narrowed likewise.
    std::uint8_t low = 0x80;
    std::uint8_t high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    // The length test comes first, so a sequence cut off by the end of the name is not read past
    // it.
    if (left < length || byte(1) < low || byte(1) > high)
        return 0;
    for (int i = 2; i < length; ++i) {
        if (!isContinuation(byte(i)))
            return 0;
    }
    return length;
}

// Needs a length that validSequenceLength returned above 0. E2 82 AC gives 0x2, then 0x82, then
// 0x20AC.
char32_t decodeSequence(QByteArrayView bytes, qsizetype at, int length)
{
    const auto byte = [&](qsizetype i) { return static_cast<std::uint8_t>(bytes[at + i]); };
    static constexpr std::uint8_t LeadMask[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    char32_t code = byte(0) & LeadMask[length];
    for (int i = 1; i < length; ++i)
        code = (code << 6) | (byte(i) & 0x3F);
    return code;
}

void appendUtf8(QByteArray& out, char32_t code)
{
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xF0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3F));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

const QString FileUrlScheme = QStringLiteral("file://");

bool isKeptByte(char16_t unit)
{
    // Bytes below 0x80 are valid UTF-8 by themselves, so U+DC00 to U+DC7F stand for no byte.
    return unit >= KeptByteBase + 0x80 && unit <= KeptByteBase + 0xFF;
}

// Whether a whole surrogate pair (one character beyond U+FFFF) starts at text[i].
bool pairAt(const QString& text, qsizetype i)
{
    return i + 1 < text.size() && text[i].isHighSurrogate() && text[i + 1].isLowSurrogate();
}

}  // namespace

QString decodeFileName(QByteArrayView bytes)
{
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) == 0; }))
        return QString::fromLatin1(bytes);
    QString text;
    text.reserve(bytes.size());
    for (qsizetype at = 0; at < bytes.size();) {
        const int length = validSequenceLength(bytes, at);
        if (length == 0) {
            // A lone E9 becomes U+DCE9. The step is one byte, so the bytes after a broken lead are
            // judged afresh.
            text += QChar(char16_t(KeptByteBase + static_cast<std::uint8_t>(bytes[at])));
            ++at;
            continue;
        }
        const char32_t code = decodeSequence(bytes, at, length);
        if (QChar::requiresSurrogates(code)) {
            text += QChar(QChar::highSurrogate(code));
            text += QChar(QChar::lowSurrogate(code));
        } else {
            text += QChar(char16_t(code));
        }
        at += length;
    }
    return text;
}

QByteArray encodeFileName(const QString& name)
{
    QByteArray bytes;
    bytes.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t unit = name[i].unicode();
        // Must come before isKeptByte: U+1F480 is the pair D83D DC80, and its second half alone
        // would read as the kept byte 80.
        if (pairAt(name, i)) {
            appendUtf8(bytes, QChar::surrogateToUcs4(unit, name[i + 1].unicode()));
            ++i;
        } else if (isKeptByte(unit)) {
            bytes += char(unit - KeptByteBase);
        } else if (QChar::isSurrogate(unit)) {
            appendUtf8(bytes, QChar::ReplacementCharacter);
        } else {
            appendUtf8(bytes, unit);
        }
    }
    return bytes;
}

QString displayFileName(const QString& name)
{
    // Most names hold no lone surrogate and are shared, not copied.
    QString shown = name;
    // One unit replaces one unit, so indexes into name and shown stay equal.
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (pairAt(name, i))
            ++i;
        else if (name[i].isSurrogate())
            shown[i] = QChar::ReplacementCharacter;
    }
    return shown;
}

bool holdsKeptBytes(const QString& name)
{
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (pairAt(name, i))
            ++i;
        else if (isKeptByte(name[i].unicode()))
            return true;
    }
    return false;
}

QString fileNameAsText(const QString& name)
{
    if (!holdsKeptBytes(name))
        return name;
    return FileUrlScheme + QString::fromLatin1(encodeFileName(name).toPercentEncoding("/"));
}

QString fileNameFromText(const QString& text)
{
    // Percent signs in a plain path are left alone: "a%20b" stays as it is.
    if (!text.startsWith(FileUrlScheme))
        return text;
    return decodeFileName(QByteArray::fromPercentEncoding(text.mid(FileUrlScheme.size()).toUtf8()));
}

}  // namespace platform
