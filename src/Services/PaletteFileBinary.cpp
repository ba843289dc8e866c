#include "Services/PaletteFile.h"
#include "Services/PaletteFileParts.h"

#include "Model/ColorProfiles.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <utility>

// The binary readers: Adobe Swatch Exchange and Photoshop colour swatches.
namespace PaletteFile {

namespace {

// A big-endian cursor over the bytes of a binary palette. Every read checks
// the bytes left, so no length in the file can move it past the end.
class Reader {
public:
    explicit Reader(const QByteArray& bytes)
        : m_data(reinterpret_cast<const uchar*>(bytes.constData())), m_size(bytes.size())
    {
    }
    Reader(const uchar* data, qint64 size) : m_data(data), m_size(size) {}

    [[nodiscard]] qint64 position() const { return m_position; }
    [[nodiscard]] qint64 size() const { return m_size; }
    [[nodiscard]] qint64 remaining() const { return m_size - m_position; }
    void seek(qint64 position) { m_position = std::clamp<qint64>(position, 0, m_size); }
    [[nodiscard]] const uchar* here() const { return m_data + m_position; }

    std::optional<quint16> u16()
    {
        if (remaining() < 2)
            return std::nullopt;
        const quint16 v = quint16(m_data[m_position] << 8 | m_data[m_position + 1]);
        m_position += 2;
        return v;
    }

    std::optional<quint32> u32()
    {
        if (remaining() < 4)
            return std::nullopt;
        const uchar* p = m_data + m_position;
        const quint32 v = quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | quint32(p[3]);
        m_position += 4;
        return v;
    }

    // `count` big-endian UTF-16 units; one trailing NUL dropped; ill-formed
    // sequences become U+FFFD.
    std::optional<QString> utf16(qint64 count)
    {
        if (count <= 0 || remaining() / 2 < count)
            return std::nullopt;
        const uchar* p = m_data + m_position;
        m_position += 2 * count;
        if (p[2 * count - 2] == 0 && p[2 * count - 1] == 0)
            --count;
        QString text(count, Qt::Uninitialized);
        QChar* out = text.data();
        for (qint64 i = 0; i < count; ++i)
            out[i] = QChar(char16_t(p[2 * i] << 8 | p[2 * i + 1]));
        for (qint64 i = 0; i < count; ++i) {
            if (out[i].isHighSurrogate() && i + 1 < count && out[i + 1].isLowSurrogate())
                ++i;
            else if (out[i].isSurrogate())
                out[i] = QChar::ReplacementCharacter;
        }
        return text;
    }

private:
    const uchar* m_data;
    qint64 m_size;
    qint64 m_position = 0;
};

double clamp01(double v)
{
    return v >= 0 ? std::min(v, 1.0) : 0.0; // NaN gives 0
}

// CIE L*a*b* (D50) to gamma-encoded sRGB, clamped.
TvColor fromLab(double L, double a, double b)
{
    const double fy = (L + 16) / 116;
    const double fx = fy + a / 500;
    const double fz = fy - b / 200;
    auto inverse = [](double f) {
        const double f3 = f * f * f;
        return f3 > 216.0 / 24389.0 ? f3 : (116 * f - 16) * 27 / 24389;
    };
    const double X = 0.96422 * inverse(fx);
    const double Y = inverse(fy);
    const double Z = 0.82521 * inverse(fz);
    const double r = 3.1338561 * X - 1.6168667 * Y - 0.4906146 * Z;
    const double g = -0.9787684 * X + 1.9161415 * Y + 0.033454 * Z;
    const double bl = 0.0719453 * X - 0.2289914 * Y + 1.4052427 * Z;
    return {clamp01(TvColor::encode(r)), clamp01(TvColor::encode(g)), clamp01(TvColor::encode(bl)), 1};
}

// Ink 0...1 in the chosen CMYK profile, to sRGB.
std::optional<TvColor> fromCMYK(double c, double m, double y, double k)
{
    const auto rgb =
        ColorProfiles::shared().cmykSpace().sRGBFromCMYK(clamp01(c), clamp01(m), clamp01(y), clamp01(k));
    if (!rgb || !std::isfinite((*rgb)[0]) || !std::isfinite((*rgb)[1]) || !std::isfinite((*rgb)[2]))
        return std::nullopt;
    return TvColor((*rgb)[0], (*rgb)[1], (*rgb)[2], 1);
}

// The colour values of one ASE colour entry. A value that is not a finite
// number makes the entry unreadable: it would otherwise reach the palette.
std::optional<TvColor> value(QLatin1StringView model, Reader& reader)
{
    auto floats = [&](int count) -> std::optional<std::array<double, 4>> {
        std::array<double, 4> out{};
        for (int i = 0; i < count; ++i) {
            const auto bits = reader.u32();
            if (!bits)
                return std::nullopt;
            out[i] = double(std::bit_cast<float>(*bits));
            if (!std::isfinite(out[i]))
                return std::nullopt;
        }
        return out;
    };
    if (model == QLatin1StringView("RGB ")) {
        const auto v = floats(3);
        return v ? std::optional(TvColor((*v)[0], (*v)[1], (*v)[2], 1)) : std::nullopt;
    }
    if (model == QLatin1StringView("CMYK")) {
        const auto v = floats(4);
        return v ? fromCMYK((*v)[0], (*v)[1], (*v)[2], (*v)[3]) : std::nullopt;
    }
    if (model == QLatin1StringView("LAB ")) {
        const auto v = floats(3);
        return v ? std::optional(fromLab(100 * (*v)[0], (*v)[1], (*v)[2])) : std::nullopt;
    }
    if (model == QLatin1StringView("Gray")) {
        const auto v = floats(1);
        return v ? std::optional(TvColor((*v)[0], (*v)[0], (*v)[0], 1)) : std::nullopt;
    }
    return std::nullopt;
}

TvColor fromHSB(double h, double s, double v)
{
    const double sector = std::floor(h * 6);
    const double f = h * 6 - sector;
    const double p = v * (1 - s), q = v * (1 - f * s), t = v * (1 - (1 - f) * s);
    switch (int(sector) % 6) {
    case 0:
        return {v, t, p, 1};
    case 1:
        return {q, v, p, 1};
    case 2:
        return {p, v, t, 1};
    case 3:
        return {p, q, v, 1};
    case 4:
        return {t, p, v, 1};
    default:
        return {v, p, q, 1};
    }
}

std::optional<TvColor> acoColor(quint16 space, quint16 w, quint16 x, quint16 y, quint16 z)
{
    switch (space) {
    case 0:
        return TvColor(w / 65535.0, x / 65535.0, y / 65535.0, 1);
    case 1: {
        const double h = w / 65535.0;
        return fromHSB(h - std::floor(h), x / 65535.0, y / 65535.0);
    }
    case 2: // 0 is full ink
        return fromCMYK(1 - w / 65535.0, 1 - x / 65535.0, 1 - y / 65535.0, 1 - z / 65535.0);
    case 7:
        return fromLab(qint16(w) / 100.0, qint16(x) / 100.0, qint16(y) / 100.0);
    case 8: {
        const double g = w / 10000.0;
        return TvColor(g, g, g, 1);
    }
    default:
        return std::nullopt;
    }
}

} // namespace

namespace {

std::optional<Swatches> readAse(const QByteArray& bytes, Document* document)
{
    if (!bytes.startsWith("ASEF"))
        return std::nullopt;
    Reader reader(bytes);
    reader.seek(4);
    const auto major = reader.u16();
    const auto minor = reader.u16();
    const auto count = reader.u32();
    if (!major || !minor || !count)
        return std::nullopt;
    const quint32 blocks = std::min<quint32>(*count, 100000);
    Document held;
    held.kind = Document::Kind::ase;
    held.major = *major;
    held.minor = *minor;
    QList<QByteArray> pending; // blocks not read as swatches, waiting for the next swatch
    // The groups open at this point, outermost first; `mark` is the number of
    // pending blocks that came before the group's start.
    struct Open {
        qsizetype index;
        qsizetype mark;
        bool holds; // a swatch lies in it
    };
    QList<Open> open;
    // A swatch comes: the groups it lies in hold one; the blocks pending from
    // before a group's start go before that start.
    const auto holdSwatch = [&] {
        qsizetype taken = 0;
        for (Open& group : open) {
            if (group.holds)
                continue;
            group.holds = true;
            held.groups[group.index].before = pending.mid(taken, group.mark - taken);
            taken = group.mark;
        }
        pending.remove(0, taken);
        for (Open& group : open)
            group.mark = 0;
    };
    // A group ends: one holding swatches takes the blocks since its last
    // swatch; one holding none goes back among the pending blocks, whole.
    const auto closeGroup = [&](const QByteArray& endBlock) {
        const Open group = open.takeLast();
        Document::Group& g = held.groups[group.index];
        if (group.holds) {
            g.end = endBlock;
            g.tail = std::exchange(pending, {});
            return;
        }
        pending.insert(group.mark, g.start);
        if (!endBlock.isNull())
            pending.append(endBlock);
        held.groups.removeAt(group.index); // the last group made: no index moves
    };

    Swatches swatches;
    // A capacity hint: the count may lie, the bytes cannot.
    swatches.reserve(std::min<qsizetype>(blocks, bytes.size() / 22));
    bool stopped = false;
    quint32 i = 0;
    for (; i < blocks; ++i) {
        const qint64 start = reader.position();
        const auto type = reader.u16();
        const auto length = reader.u32();
        if (!type || !length) {
            reader.seek(start);
            break;
        }
        const qint64 end = reader.position() + qint64(*length);
        const auto whole = [&] { return bytes.mid(start, std::min<qint64>(end, reader.size()) - start); };
        // A block the data ends inside: written back whole, it would take
        // in whatever follows it. Only a colour entry whose colour is all
        // there is read from it (below).
        const bool cutByEnd = end > reader.size();
        if (*type != 0x0001) {
            if (cutByEnd) {
                stopped = true;
                break;
            }
            if (document && *type == 0xC001) {
                held.groups.append({whole(), {}, open.isEmpty() ? -1 : open.constLast().index, {}, {}});
                open.append({held.groups.size() - 1, pending.size(), false});
            } else if (document && *type == 0xC002 && !open.isEmpty()) {
                closeGroup(whole());
            } else if (document) {
                pending.append(whole());
            }
            reader.seek(end);
            continue;
        }
        // The entry's fields are read within its block: a name or values
        // running past the block's end would read the next block as this one.
        const qint64 bodyEnd = std::min<qint64>(end, reader.size());
        Reader entry(reader.here(), bodyEnd - reader.position());
        const auto nameLength = entry.u16();
        std::optional<QString> name;
        std::optional<TvColor> color;
        qint64 modelAt = -1;
        qint64 valuesEnd = -1;
        bool overruns = !nameLength;
        if (nameLength) {
            name = entry.utf16(*nameLength);
            overruns = *nameLength > 0 && !name;
        }
        if (!overruns) {
            if (entry.remaining() < 4) {
                overruns = true;
            } else {
                modelAt = reader.position() + entry.position();
                const char* model = reinterpret_cast<const char*>(entry.here());
                if (std::any_of(model, model + 4, [](char ch) { return uchar(ch) > 0x7f; })) {
                    stopped = true;
                    break;
                }
                entry.seek(entry.position() + 4);
                color = value(QLatin1StringView(model, 4), entry);
                valuesEnd = reader.position() + entry.position();
            }
        }
        // Cut short by the end of the data: reading stops here.
        if (cutByEnd && (overruns || !color)) {
            stopped = true;
            break;
        }
        if (color)
            swatches.append({*color, kept(name)});
        if (document) {
            if (color) {
                Document::Record record;
                record.color = *color;
                record.name = swatches.constLast().name;
                record.block = whole();
                record.heldName = name.value_or(QString());
                record.afterName = bytes.mid(modelAt, bodyEnd - modelAt);
                if (end - valuesEnd >= 2 && !cutByEnd)
                    record.type = quint16(uchar(bytes[end - 2]) << 8 | uchar(bytes[end - 1]));
                if (cutByEnd) {
                    // Mended: the entry as read, with the normal type, in a
                    // block of its true length.
                    record.afterName = bytes.mid(modelAt, valuesEnd - modelAt) + QByteArray("\0\x02", 2);
                    const QByteArray body = bytes.mid(start + 6, modelAt - start - 6) + record.afterName;
                    record.block = QByteArray("\0\x01", 2);
                    for (int shift = 24; shift >= 0; shift -= 8)
                        record.block.append(char(quint32(body.size()) >> shift));
                    record.block.append(body);
                    stopped = true;
                }
                record.group = open.isEmpty() ? -1 : open.constLast().index;
                holdSwatch();
                record.blocksBefore = std::exchange(pending, {});
                held.records.append(std::move(record));
            } else {
                pending.append(whole());
            }
        }
        reader.seek(end);
    }
    // Groups the file leaves open end with it.
    while (document && !open.isEmpty())
        closeGroup(QByteArray());
    // Bytes left unread (damage stopped reading, or they lie past the blocks
    // the header counts): a write of what was read would lose them.
    held.partial = stopped || reader.position() < reader.size();
    held.blockCount = *count;
    held.blocksRead = i;
    if (swatches.isEmpty())
        return std::nullopt;
    if (document) {
        held.blocksAfter = std::move(pending);
        *document = std::move(held);
    }
    return swatches;
}

} // namespace

std::optional<Swatches> ase(const QByteArray& bytes)
{
    return readAse(bytes, nullptr);
}

std::optional<Swatches> aseDocument(const QByteArray& bytes, Document& document)
{
    return readAse(bytes, &document);
}

namespace {

// One section of a Photoshop swatch file from the cursor on: its version and
// what it reads as. `complete` tells whether every record was there.
std::optional<Swatches> acoSection(Reader& reader, quint16& version, bool& complete,
                                   qsizetype* skipped = nullptr, QStringList* held = nullptr)
{
    complete = false;
    const auto read = reader.u16();
    const auto count = reader.u16();
    if (!read || !count || (*read != 1 && *read != 2))
        return std::nullopt;
    version = *read;

    Swatches swatches;
    swatches.reserve(std::min<qsizetype>(*count, reader.remaining() / 10));
    for (quint16 i = 0; i < *count; ++i) {
        const auto space = reader.u16();
        const auto w = reader.u16();
        const auto x = reader.u16();
        const auto y = reader.u16();
        const auto z = reader.u16();
        if (!space || !w || !x || !y || !z)
            return swatches;
        std::optional<QString> name;
        if (version == 2) {
            const auto length = reader.u32();
            if (!length)
                return swatches;
            name = reader.utf16(*length);
        }
        if (const auto color = acoColor(*space, *w, *x, *y, *z)) {
            swatches.append({*color, kept(name)});
            if (held)
                held->append(name.value_or(QString()));
        } else if (skipped)
            ++*skipped;
    }
    complete = true;
    return swatches;
}

} // namespace

namespace Parts {

std::optional<Swatches> readAco(const QByteArray& bytes, qsizetype* skipped, QStringList* held)
{
    Reader reader(bytes);
    quint16 version = 0;
    bool complete = false;
    qsizetype first = 0;
    QStringList firstHeld;
    auto swatches = acoSection(reader, version, complete, &first, &firstHeld);
    if (!swatches)
        return std::nullopt;
    // Files with names hold the colours twice: an unnamed version-1 section,
    // then a version-2 section with the names. The second is the one to read.
    if (version == 1 && complete && reader.remaining() >= 4) {
        quint16 second = 0;
        bool secondComplete = false;
        qsizetype inSecond = 0;
        QStringList secondHeld;
        if (auto named = acoSection(reader, second, secondComplete, &inSecond, &secondHeld);
            named && second == 2 && !named->isEmpty() && named->size() >= swatches->size()) {
            swatches = std::move(named);
            first = inSecond;
            firstHeld = std::move(secondHeld);
        }
    }
    if (swatches->isEmpty())
        return std::nullopt;
    if (skipped)
        *skipped = first;
    if (held)
        *held = std::move(firstHeld);
    return swatches;
}

} // namespace Parts

std::optional<Swatches> aco(const QByteArray& bytes)
{
    return Parts::readAco(bytes, nullptr);
}

} // namespace PaletteFile
