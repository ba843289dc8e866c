#pragma once

// UTF-8 as the palette cache keeps names: decoded and lower-cased byte by
// byte, as fast as reading a file needs. Only PaletteCache's own files
// include this; the helpers are inline so that the reader and the search keep
// them in their loops.
#include <QByteArray>
#include <QByteArrayView>
#include <QChar>
#include <QString>
#include <QStringList>

#include <array>

namespace PaletteCacheText {

// The code point of the valid UTF-8 sequence at `p`, and its length.
inline char32_t decodeAt(const uchar* p, int& length)
{
    if (p[0] < 0x80) {
        length = 1;
        return p[0];
    }
    if (p[0] < 0xE0) {
        length = 2;
        return char32_t(p[0] & 0x1F) << 6 | (p[1] & 0x3F);
    }
    if (p[0] < 0xF0) {
        length = 3;
        return char32_t(p[0] & 0x0F) << 12 | char32_t(p[1] & 0x3F) << 6 | (p[2] & 0x3F);
    }
    length = 4;
    return char32_t(p[0] & 0x07) << 18 | char32_t(p[1] & 0x3F) << 12 | char32_t(p[2] & 0x3F) << 6 | (p[3] & 0x3F);
}

// The lower case of each two-byte code point (U+0080...U+07FF) where
// QString::toLower gives one code point of two bytes again; else 0.
inline const std::array<char16_t, 0x800>& lowerTwoByte()
{
    static const std::array<char16_t, 0x800> table = [] {
        std::array<char16_t, 0x800> out{};
        for (char16_t c = 0x80; c < 0x800; ++c) {
            const QString lower = QString(QChar(c)).toLower();
            if (lower.size() == 1 && lower[0].unicode() >= 0x80 && lower[0].unicode() < 0x800)
                out[c] = lower[0].unicode();
        }
        return out;
    }();
    return table;
}

// UTF-8 for `c` in `length` bytes (the length it had in the text).
inline void encodeAt(char32_t c, int length, uchar* out)
{
    switch (length) {
    case 1:
        out[0] = uchar(c);
        break;
    case 2:
        out[0] = uchar(0xC0 | (c >> 6));
        out[1] = uchar(0x80 | (c & 0x3F));
        break;
    case 3:
        out[0] = uchar(0xE0 | (c >> 12));
        out[1] = uchar(0x80 | ((c >> 6) & 0x3F));
        out[2] = uchar(0x80 | (c & 0x3F));
        break;
    default:
        out[0] = uchar(0xF0 | (c >> 18));
        out[1] = uchar(0x80 | ((c >> 12) & 0x3F));
        out[2] = uchar(0x80 | ((c >> 6) & 0x3F));
        out[3] = uchar(0x80 | (c & 0x3F));
        break;
    }
}

// The lower case of the character at `p`, past ASCII, in as many bytes as it
// has there; returns that length.
inline int lowerAt(const uchar* p, uchar* out)
{
    int length = 1;
    char32_t code = decodeAt(p, length);
    if (length == 2)
        code = lowerTwoByte()[code];
    encodeAt(code, length, out);
    return length;
}

inline char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// The named lines of `names`, lower-cased as QString::toLower does, a line
// break after each. `inPlace`: every character lowers in the same bytes.
QByteArray loweredNamedLines(QByteArrayView names, bool inPlace);

// Each line of `text` (a line break after each), decoded.
inline QStringList linesOf(QByteArrayView text, bool skipEmpty)
{
    QStringList out;
    qsizetype from = 0;
    while (from < text.size()) {
        const qsizetype end = text.indexOf('\n', from);
        if (end > from || !skipEmpty)
            out.append(QString::fromUtf8(text.constData() + from, end - from));
        from = end + 1;
    }
    return out;
}

} // namespace PaletteCacheText
