// The swatch files other applications read, ASE and GPL: written fresh, or
// over the file a palette was read from, keeping what that file held.
#include "Services/PaletteExportParts.h"

#include "Model/ColorSpace.h"

#include <QStringList>

#include <bit>
#include <cstdint>
#include <limits>

namespace PaletteExport {

using namespace Qt::StringLiterals;

namespace {

// A GIMP palette's lines end only at CR or LF: a name keeps every other
// character but NUL, which ends a line for the programs that read it as C
// text and goes in as U+FFFD, as a colour list's key does.
QString withoutGplLineEnds(const QString& text)
{
    const auto endsLine = [](QChar c) { return c == u'\n' || c == u'\r'; };
    if (std::none_of(text.cbegin(), text.cend(), [&](QChar c) { return endsLine(c) || c.isNull(); }))
        return text; // shared, not copied
    QString out = text;
    std::replace_if(out.begin(), out.end(), endsLine, QChar(u' '));
    out.replace(QChar(0), QChar::ReplacementCharacter);
    return out;
}

void appendU16(QByteArray& out, std::uint16_t v)
{
    out.append(char(v >> 8)).append(char(v));
}

void appendU32(QByteArray& out, std::uint32_t v)
{
    out.append(char(v >> 24)).append(char(v >> 16)).append(char(v >> 8)).append(char(v));
}

// The colour's own sRGB values, as the readers take them back.
TvColor::RGB255 srgb255(const TvColor& color)
{
    return color.rgb255In(ColorSpace::sRGB());
}

// An ASE name: the name-length field is 16 bits and counts the terminator; a
// longer name is cut, never inside a surrogate pair.
void appendAseName(QByteArray& out, const QString& name)
{
    qsizetype n = std::min<qsizetype>(name.size(), maxAseName);
    if (n < name.size() && n > 0 && name[n - 1].isHighSurrogate())
        --n;
    appendU16(out, std::uint16_t(n + 1));
    // A NUL would end the name for the programs that read it as a C string:
    // it goes in as U+FFFD, as in a colour list's key.
    for (qsizetype i = 0; i < n; ++i)
        appendU16(out, name[i].isNull() ? char16_t(QChar::ReplacementCharacter) : name[i].unicode());
    appendU16(out, 0);
}

// What follows an RGB entry's name: the model, the three values at the
// format's full precision (single floats, unclamped) and the colour type.
QByteArray aseRGB(const TvColor& color, std::uint16_t type)
{
    QByteArray out("RGB ", 4);
    // A value past a single float's range (a colour list holds doubles) is
    // written as the largest there is: as infinity it could not be read back.
    constexpr double largest = std::numeric_limits<float>::max();
    for (double channel : {color.r, color.g, color.b})
        appendU32(out, std::bit_cast<std::uint32_t>(float(std::clamp(channel, -largest, largest))));
    appendU16(out, type);
    return out;
}

QByteArray aseBlock(const QString& name, const QByteArray& afterName)
{
    QByteArray body;
    appendAseName(body, name);
    body.append(afterName);
    QByteArray out;
    out.reserve(6 + body.size());
    appendU16(out, 0x0001);
    appendU32(out, std::uint32_t(body.size()));
    return out.append(body);
}

QByteArray aseFile(std::uint16_t major, std::uint16_t minor, std::uint32_t blocks, const QByteArray& body)
{
    QByteArray out;
    out.reserve(12 + body.size());
    out.append("ASEF", 4);
    appendU16(out, major);
    appendU16(out, minor);
    appendU32(out, blocks);
    return out.append(body);
}

// The record each entry came from, when the document holds it.
const PaletteFile::Document::Record* recordOf(const Kept& kept, qsizetype entry)
{
    if (entry >= kept.records.size() || !kept.records[entry])
        return nullptr;
    const qsizetype index = *kept.records[entry];
    return index >= 0 && index < kept.document->records.size() ? &kept.document->records[index] : nullptr;
}

// The record an entry came from, claimed for it: none when another entry
// (a duplicate) claimed it first.
const PaletteFile::Document::Record* claimRecord(const Kept& kept, qsizetype entry, QList<bool>& used)
{
    const PaletteFile::Document::Record* record = recordOf(kept, entry);
    if (!record)
        return nullptr;
    bool& claimed = used[record - kept.document->records.constData()];
    if (claimed)
        return nullptr;
    claimed = true;
    return record;
}

// "%3d %3d %3d\t%@": each channel right-aligned in three, then a tab and the
// name. A line break would start a line of its own, which the reader could
// take for a swatch.
QString gplLine(const Entry& entry)
{
    QString out;
    out.reserve(13 + entry.name.size());
    auto channel = [&out](int v) { // 0...255, right-aligned in three
        char16_t digits[3] = {u' ', u' ', u' '};
        for (int i = 2; i >= 0; --i) {
            digits[i] = char16_t(u'0' + v % 10);
            v /= 10;
            if (v == 0)
                break;
        }
        out.append(QStringView(digits, 3));
    };
    const TvColor::RGB255 rgb = srgb255(entry.color);
    channel(rgb.r);
    out.append(u' ');
    channel(rgb.g);
    out.append(u' ');
    channel(rgb.b);
    // A swatch without a name is a line of three numbers, as GIMP's own palettes have them.
    if (entry.name.isEmpty())
        return out;
    return out.append(u'\t').append(withoutGplLineEnds(entry.name));
}

} // namespace

QByteArray ase(const QList<Entry>& entries)
{
    QByteArray body;
    for (const Entry& e : entries)
        body.append(aseBlock(e.name, aseRGB(e.color, 2)));
    return aseFile(1, 0, std::uint32_t(entries.size()), body);
}

QByteArray aseKeeping(const QList<Entry>& entries, const Kept& kept)
{
    const PaletteFile::Document& document = *kept.document;
    using Group = PaletteFile::Document::Group;
    const QList<Group>& groups = document.groups;
    QByteArray body;
    std::uint32_t blocks = 0;
    const auto put = [&](const QByteArray& block) {
        body.append(block);
        ++blocks;
    };
    const auto putAll = [&](const QList<QByteArray>& list) {
        for (const QByteArray& block : list)
            put(block);
    };
    // The groups open now, outermost first. What lies before a group's start
    // and after its last swatch is written once, the first time.
    QList<qsizetype> open;
    QList<bool> opened(groups.size(), false);
    QList<bool> closed(groups.size(), false);
    const auto closeTo = [&](qsizetype depth) {
        while (open.size() > depth) {
            const qsizetype g = open.takeLast();
            if (!closed[g])
                putAll(groups[g].tail);
            closed[g] = true;
            // A group the file left open stays so: closed, the file would
            // change with nothing edited.
            if (!groups[g].end.isEmpty())
                put(groups[g].end);
        }
    };
    const auto openGroup = [&](qsizetype g) {
        if (!opened[g])
            putAll(groups[g].before);
        opened[g] = true;
        put(groups[g].start);
        open.append(g);
    };
    // The chain of groups a record lies in, outermost first.
    const auto chainOf = [&](qsizetype g) {
        QList<qsizetype> chain;
        for (qsizetype depth = 0; g >= 0 && g < groups.size() && depth <= groups.size(); ++depth) {
            chain.prepend(g);
            g = groups[g].parent < g ? groups[g].parent : -1;
        }
        return chain;
    };
    QList<bool> used(document.records.size(), false);
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        const PaletteFile::Document::Record* record = claimRecord(kept, i, used);
        const QList<qsizetype> chain = chainOf(record ? record->group : -1);
        qsizetype common = 0;
        while (common < open.size() && common < chain.size() && open[common] == chain[common])
            ++common;
        closeTo(common);
        for (qsizetype d = common; d < chain.size(); ++d)
            openGroup(chain[d]);
        if (!record) {
            put(aseBlock(e.name, aseRGB(e.color, 2)));
            continue;
        }
        putAll(record->blocksBefore);
        if (record->color != e.color)
            put(aseBlock(e.name, aseRGB(e.color, record->type)));
        else if (e.name == record->heldName)
            put(record->block);
        else
            put(aseBlock(e.name, record->afterName));
    }
    closeTo(0);
    // What this system does not read stays in the file, after the swatches
    // when the swatch it stood before is gone; so do groups whose swatches
    // are all gone, empty.
    for (qsizetype r = 0; r < document.records.size(); ++r) {
        if (!used[r])
            putAll(document.records[r].blocksBefore);
    }
    for (qsizetype g = 0; g < groups.size(); ++g) {
        if (!opened[g]) {
            putAll(groups[g].before);
            put(groups[g].start);
            putAll(groups[g].tail);
            if (!groups[g].end.isEmpty())
                put(groups[g].end);
        }
    }
    putAll(document.blocksAfter);
    // A header that counted otherwise than the blocks it holds stays as it was.
    const bool asRead = blocks == document.blocksRead && document.blockCount > document.blocksRead;
    return aseFile(document.major, document.minor, asRead ? document.blockCount : blocks, body);
}

QString gpl(const QList<Entry>& entries, const QString& name)
{
    QString out = u"GIMP Palette\nName: "_s + withoutGplLineEnds(name) + u"\nColumns: 0\n#\n"_s;
    QStringList lines;
    lines.reserve(entries.size());
    for (const Entry& e : entries)
        lines.append(gplLine(e));
    return out.append(lines.join(u'\n')).append(u'\n');
}

QByteArray gplKeeping(const QList<Entry>& entries, const QString& name, const Kept& kept)
{
    const PaletteFile::Document& document = *kept.document;
    const QByteArray lineBreak = document.lineBreak.toUtf8();
    QByteArray out = document.firstLineBytes.isEmpty() ? document.firstLine.toUtf8() + lineBreak
                                                       : document.firstLineBytes;
    // A line as the file held it, with its own line break; the file's last
    // line may have had none, and gets one when more follows.
    const auto keep = [&](const QByteArray& bytes) {
        if (!out.endsWith('\n') && !out.endsWith('\r'))
            out.append(lineBreak);
        out.append(bytes);
    };
    // A line written anew: in the single-byte encoding the line it replaces
    // was read in, where every character has a byte there (a swatch whose
    // colour changed keeps its name's bytes), else UTF-8.
    const auto write = [&](const QString& line, const QByteArray& replaced = {}) {
        std::optional<QByteArray> bytes;
        if (!replaced.isEmpty() && PaletteFile::readsAsSingleByte(replaced))
            bytes = PaletteFile::encodeSingleByte(line);
        keep(bytes.value_or(line.toUtf8()) + lineBreak);
    };
    // Lines read before this document kept their bytes: written as UTF-8.
    const auto keepAll = [&](const QStringList& lines, const QList<QByteArray>& bytes) {
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i < bytes.size())
                keep(bytes[i]);
            else
                write(lines[i]);
        }
    };
    bool named = false;
    for (qsizetype i = 0; i < document.header.size(); ++i) {
        const QString& line = document.header[i];
        const QByteArray bytes = document.headerBytes.value(i);
        // The header's name line names the palette: it follows the name the
        // palette is written under, and stays as it stood while that is the same.
        if (!named && trimmedBlanks(line).startsWith(u"Name:")) {
            named = true;
            if (document.name != name) {
                write(u"Name: "_s + withoutGplLineEnds(name), bytes);
                continue;
            }
        }
        if (bytes.isEmpty())
            write(line);
        else
            keep(bytes);
    }
    QList<bool> used(document.records.size(), false);
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        const PaletteFile::Document::Record* record = claimRecord(kept, i, used);
        if (!record) {
            write(gplLine(e));
            continue;
        }
        keepAll(record->linesBefore, record->bytesBefore);
        const bool same = record->color == e.color && e.name == record->heldName;
        if (same && !record->lineBytes.isEmpty())
            keep(record->lineBytes);
        else
            write(same ? record->line : gplLine(e), record->lineBytes);
    }
    // Comments that stood before a swatch that is gone stay, after the swatches.
    for (qsizetype r = 0; r < document.records.size(); ++r) {
        if (!used[r])
            keepAll(document.records[r].linesBefore, document.records[r].bytesBefore);
    }
    keepAll(document.linesAfter, document.bytesAfter);
    return out;
}

} // namespace PaletteExport
