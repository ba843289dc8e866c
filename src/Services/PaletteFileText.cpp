#include "Services/PaletteFile.h"

#include "Model/TextSpacing.h"

#include <QStringDecoder>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

// The text reader: GIMP palettes, each line decoded on its own.
namespace PaletteFile {

namespace {

// "R G B name": three decimal integers up to 255, then white space or the end.
std::optional<Swatch> gplSwatch(QStringView line, QString* held = nullptr)
{
    qsizetype pos = 0;
    std::array<quint64, 3> values{};
    for (quint64& value : values) {
        while (pos < line.size() && isBlank(line[pos]))
            ++pos;
        const qsizetype start = pos;
        bool overflow = false;
        for (; pos < line.size() && line[pos] >= u'0' && line[pos] <= u'9'; ++pos) {
            const unsigned digit = line[pos].unicode() - u'0';
            if (value > (quint64(std::numeric_limits<qint64>::max()) - digit) / 10)
                overflow = true;
            else
                value = value * 10 + digit;
        }
        if (pos == start || overflow)
            return std::nullopt;
    }
    if (pos < line.size() && !isBlank(line[pos]))
        return std::nullopt;
    if (values[0] > 255 || values[1] > 255 || values[2] > 255)
        return std::nullopt;
    // The blanks after the numbers part the name from them; blanks at its
    // end are the name's own (the name rule trims them from what it shows).
    while (pos < line.size() && isBlank(line[pos]))
        ++pos;
    const QString name = line.sliced(pos).toString();
    if (held)
        *held = name;
    return Swatch{TvColor(values[0] / 255.0, values[1] / 255.0, values[2] / 255.0, 1), kept(name)};
}

// Windows-1252's characters for the bytes 0x80...0x9F; 0 where it has none
// (those bytes read as Latin-1's control characters).
constexpr char16_t windows1252[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

bool isAscii(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; });
}

// The line as UTF-8, when it is valid UTF-8.
std::optional<QString> utf8Line(QByteArrayView bytes)
{
    if (isAscii(bytes))
        return QString::fromLatin1(bytes);
    QStringDecoder utf8(QStringConverter::Utf8,
                        QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        return std::nullopt;
    return text;
}

} // namespace

QString decodeLine(QByteArrayView bytes)
{
    if (auto text = utf8Line(bytes))
        return std::move(*text);
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char c : bytes) {
        const uchar b = uchar(c);
        *out++ = QChar(b >= 0x80 && b <= 0x9F && windows1252[b - 0x80] ? windows1252[b - 0x80] : char16_t(b));
    }
    return text;
}

bool readsAsSingleByte(QByteArrayView bytes)
{
    return !utf8Line(bytes);
}

std::optional<QByteArray> encodeSingleByte(QStringView text)
{
    QByteArray out(text.size(), Qt::Uninitialized);
    char* at = out.data();
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x80 && u <= 0x9F && windows1252[u - 0x80])
            return std::nullopt; // Windows-1252 reads this byte as another character
        if (u <= 0xFF) {
            *at++ = char(u);
            continue;
        }
        const char16_t* found = std::find(std::begin(windows1252), std::end(windows1252), u);
        if (found == std::end(windows1252))
            return std::nullopt;
        *at++ = char(0x80 + (found - std::begin(windows1252)));
    }
    // Bytes that happen to be UTF-8 would read back as other characters.
    if (!readsAsSingleByte(out))
        return std::nullopt;
    return out;
}

namespace {

std::optional<Swatches> readGpl(const QByteArray& bytes, Document* document)
{
    // Each line is read on its own: files put together from several sources
    // mix UTF-8 lines with lines of a single-byte encoding, and one such line
    // must not garble the others. A UTF-8 byte order mark goes with the first line.
    QByteArrayView rest(bytes);
    if (rest.startsWith("\xEF\xBB\xBF"))
        rest = rest.sliced(3);

    Document held;
    held.kind = Document::Kind::gpl;
    QStringList pending;           // lines since the last swatch
    QList<QByteArray> pendingBytes; // the same lines as the file held them
    Swatches swatches;
    // Only CR, LF and CR LF end a line: the other Unicode line ends (NEL,
    // U+2028, U+2029) and VT and FF are characters of a name.
    const auto endsLine = [](char c) { return c == '\n' || c == '\r'; };
    swatches.reserve(std::count_if(rest.begin(), rest.end(), endsLine) + 1);
    bool first = true;
    while (!rest.isEmpty()) {
        const qsizetype end = std::find_if(rest.begin(), rest.end(), endsLine) - rest.begin();
        const QByteArrayView lineBytes = rest.first(end);
        const QByteArrayView lineBreak = rest.sliced(end).first(std::min<qsizetype>(2, rest.size() - end));
        const qsizetype next = std::min(end + (lineBreak == "\r\n" ? 2 : 1), rest.size());
        // The line with its break, as the file held it.
        const QByteArrayView stood = rest.first(next);
        rest = rest.sliced(next);
        if (lineBytes.isEmpty()) {
            // An empty line stays where it stood when the palette is written back.
            if (document && !first) {
                pending.append(QString());
                pendingBytes.append(stood.toByteArray());
            }
            continue;
        }
        const QString text = decodeLine(lineBytes);
        const QStringView line(text);
        if (first) {
            if (!line.startsWith(u"GIMP Palette"))
                return std::nullopt;
            first = false;
            if (document) {
                held.firstLine = text;
                // What came before it too: byte order marks and empty lines.
                held.firstLineBytes = bytes.first(stood.data() + stood.size() - bytes.constData());
                if (lineBreak == "\r\n")
                    held.lineBreak = QStringLiteral("\r\n");
                else if (lineBreak.startsWith('\r'))
                    held.lineBreak = QStringLiteral("\r");
            }
            continue;
        }
        const QStringView trimmed = trimmedBlanks(line);
        std::optional<Swatch> swatch;
        QString heldName;
        if (!trimmed.isEmpty() && !trimmed.startsWith(u'#'))
            swatch = gplSwatch(line.sliced(trimmed.data() - line.data()), document ? &heldName : nullptr);
        if (!swatch) {
            if (document) {
                pending.append(text);
                pendingBytes.append(stood.toByteArray());
                if (swatches.isEmpty() && !held.name && trimmed.startsWith(u"Name:"))
                    held.name = trimmedBlanks(trimmed.sliced(5)).toString();
            }
            continue;
        }
        if (document) {
            Document::Record record;
            record.color = swatch->color;
            record.name = swatch->name;
            record.line = text;
            record.lineBytes = stood.toByteArray();
            record.heldName = heldName;
            if (swatches.isEmpty()) {
                held.header = std::exchange(pending, {});
                held.headerBytes = std::exchange(pendingBytes, {});
            } else {
                record.linesBefore = std::exchange(pending, {});
                record.bytesBefore = std::exchange(pendingBytes, {});
            }
            held.records.append(std::move(record));
        }
        swatches.append(std::move(*swatch));
    }
    if (swatches.isEmpty())
        return std::nullopt;
    if (document) {
        held.linesAfter = std::move(pending);
        held.bytesAfter = std::move(pendingBytes);
        *document = std::move(held);
    }
    return swatches;
}

} // namespace

std::optional<Swatches> gpl(const QByteArray& bytes)
{
    return readGpl(bytes, nullptr);
}

std::optional<Swatches> gplDocument(const QByteArray& bytes, Document& document)
{
    return readGpl(bytes, &document);
}

} // namespace PaletteFile
