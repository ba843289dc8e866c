/*
 * Converts between the bytes of file names and QString, giving bytes that are not valid UTF-8 a
 * place in the string. Decoding turns each such byte into a lone low surrogate from 0xDC80 to
 * 0xDCFF, and native() turns it back into the byte. The URL functions and the display text are
 * built on that pair.
 */
#include "Platform/FileNames.h"

#include <QStringDecoder>

namespace {

// Added to the byte: 0xE9 becomes 0xDCE9. Bytes below 0x80 are valid by themselves and never need
// it.
constexpr char16_t escapeBase = 0xDC00;

bool isEscape(char16_t c)
{
    return c >= 0xDC80 && c <= 0xDCFF;
}

bool isContinuation(unsigned char b)
{
    return (b & 0xC0) == 0x80;
}

// The length of the valid UTF-8 sequence at `at`, or 0.
qsizetype sequenceAt(QByteArrayView bytes, qsizetype at)
{
    const auto b = [&](qsizetype i) { return static_cast<unsigned char>(bytes[at + i]); };
    const qsizetype left = bytes.size() - at;
    // `at` must lie inside the bytes: the lead byte is read before any length check.
    const unsigned char lead = b(0);
    if (lead < 0x80)
        return 1;
    qsizetype length = 0;
    // The range allowed for the second byte; some lead bytes narrow it below.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // No overlong forms, no surrogates.
        if (lead == 0xE0)
            low = 0xA0;
        if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // Keeps out overlong forms here, and code points above U+10FFFF for the lead 0xF4.
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    // The length is tested first, so the second byte is not read past the end.
    if (left < length || b(1) < low || b(1) > high)
        return 0;
    for (qsizetype i = 2; i < length; ++i) {
        if (!isContinuation(b(i)))
            return 0;
    }
    return length;
}

} // namespace

QByteArray FileNames::native(QStringView path)
{
    bool escaped = false;
    for (const QChar c : path)
        escaped = escaped || isEscape(c.unicode());
    // The low half of an ordinary pair can also look like an escape; such a path just takes the
    // longer way, with the same result.
    if (!escaped)
        return path.toUtf8();
    QByteArray out;
    out.reserve(path.size() * 3);
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < path.size(); ++i) {
        const char16_t c = path[i].unicode();
        // A low surrogate after a high one is half of a pair, not an escape.
        if (!isEscape(c) || (i > 0 && QChar::isHighSurrogate(path[i - 1].unicode())))
            continue;
        // The text before the escape is written first: "caf" and 0xDCE9 give the bytes of "caf",
        // then 0xE9.
        out += path.sliced(runStart, i - runStart).toUtf8();
        out += char(c - escapeBase);
        runStart = i + 1;
    }
    out += path.sliced(runStart).toUtf8();
    return out;
}

QString FileNames::decoded(QByteArrayView bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString plain = utf8(bytes);
    if (!utf8.hasError())
        return plain;
    QString out;
    out.reserve(bytes.size());
    qsizetype at = 0;
    while (at < bytes.size()) {
        const qsizetype length = sequenceAt(bytes, at);
        if (length == 0) {
            // Only this one byte is escaped, and the next may start a valid sequence: 0xE9 0x41
            // gives 0xDCE9 and "A".
            out += QChar(char16_t(escapeBase + static_cast<unsigned char>(bytes[at])));
            ++at;
            continue;
        }
        out += QString::fromUtf8(bytes.sliced(at, length));
        at += length;
    }
    return out;
}

QString FileNames::shown(QStringView path)
{
    // Escaped bytes turn into replacement characters, so the result is for display and cannot be
    // turned back into the path.
    return QString::fromUtf8(native(path));
}

QString FileNames::localFile(const QUrl& url)
{
    if (!url.isLocalFile())
        return {};
    // A host names another machine's file: Qt's own form for that.
    if (!url.host().isEmpty())
        return url.toLocalFile();
    // Percent-decoding goes to bytes rather than text, so "%E9" reaches decoded() as the byte
    // 0xE9.
    return decoded(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()));
}

QUrl FileNames::url(const QString& path)
{
    const QByteArray bytes = native(path);
    QUrl plain = QUrl::fromLocalFile(path);
    // Equal when the path holds no escapes; then Qt's own URL will do.
    if (QString::fromUtf8(bytes) == path)
        return plain;
    // Kept percent-encoded: Qt leaves encodings that are not UTF-8 as they are.
    QUrl kept;
    kept.setScheme(QStringLiteral("file"));
    // The slash is left unencoded to stay a separator: "/caf" and 0xDCE9 give "/caf%E9".
    kept.setPath(QString::fromLatin1(bytes.toPercentEncoding("/")), QUrl::TolerantMode);
    return kept;
}
