// Reading a palette into the cache's small kept form: the palette-file
// readers on bytes taken at the file's own size, and GIMP palettes of UTF-8
// text straight from their bytes.
#include "Services/PaletteCache.h"

#include "Services/FileBytes.h"
#include "Services/PaletteCacheText.h"

#include <QFile>

#include <cmath>
#include <cstring>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The four palette formats read from bytes taken at the file's own size.
// (PaletteFile::readNamed reads through a buffer as large as its limit, 64 MiB,
// which costs more than the read itself for small files.) Stylesheets and
// anything else go through readNamed, after the check for a plain file.
using Reader = std::optional<PaletteFile::Swatches> (*)(const QByteArray&);

Reader readerFor(const QString& path)
{
    const qsizetype dot = path.lastIndexOf(u'.');
    if (dot <= path.lastIndexOf(u'/'))
        return nullptr;
    // Lower-cased as QString::toLower() would: no letter past ASCII becomes one of these.
    const QStringView extension = QStringView(path).mid(dot + 1);
    if (extension.size() != 3)
        return nullptr;
    char lowered[3];
    for (int i = 0; i < 3; ++i) {
        const char16_t c = extension[i].unicode();
        if (c >= 0x80)
            return nullptr;
        lowered[i] = c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : char(c);
    }
    const auto is = [&](const char* name) { return std::memcmp(lowered, name, 3) == 0; };
    return is("ase")   ? PaletteFile::ase
           : is("aco") ? PaletteFile::aco
           : is("gpl") ? PaletteFile::gpl
           : is("clr") ? PaletteFile::clr
                       : nullptr;
}

std::optional<PaletteFile::Swatches> readPaletteFile(const QString& path)
{
    const Reader reader = readerFor(path);
    if (!reader) {
        struct stat st {};
        if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
            return std::nullopt;
        return PaletteFile::readNamed(path);
    }
    const auto bytes = readRegularFile(path, PaletteFile::maxFileSize);
    return bytes ? reader(*bytes) : std::nullopt;
}

bool isAsciiText(const QByteArray& bytes)
{
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
    uchar any = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i)
        any |= p[i];
    return any < 0x80;
}

// Whether `bytes` is UTF-8 as strict as any decoder reads it: no overlong
// forms, surrogates, code points past U+10FFFF or noncharacters. Anything
// else is left to the reader, which falls back to Latin-1.
bool isStrictUtf8(const QByteArray& bytes)
{
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
    const uchar* const end = p + bytes.size();
    while (p < end) {
        if (*p < 0x80) {
            ++p;
            continue;
        }
        int length = *p >= 0xC2 && *p <= 0xDF ? 2 : *p >= 0xE0 && *p <= 0xEF ? 3 : *p >= 0xF0 && *p <= 0xF4 ? 4 : 0;
        if (length == 0 || end - p < length)
            return false;
        for (int i = 1; i < length; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
        }
        int decoded = 0;
        const char32_t c = PaletteCacheText::decodeAt(p, decoded);
        if ((length == 3 && c < 0x800) || (length == 4 && (c < 0x10000 || c > 0x10FFFF)) ||
            (c >= 0xD800 && c <= 0xDFFF) || (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE)
            return false;
        p += length;
    }
    return true;
}

// Whether lower-casing `c` keeps it as it is, in the same bytes.
bool lowersInPlace(char32_t c, int length)
{
    if (length == 1)
        return true;
    if (length == 2)
        return PaletteCacheText::lowerTwoByte()[c] != 0;
    return QChar::toLower(c) == c;
}

// A blank of the name rule: control characters become spaces, and spaces
// at the ends go.
bool trimsAway(char32_t c)
{
    return c <= 0x20 || (c >= 0x7F && c <= 0x9F) || QChar::isSpace(c);
}

// A component that is exactly k/255 (0 <= k <= 255), as k; else -1.
int byteOf(double c)
{
    if (!(c >= 0 && c <= 1) || std::signbit(c))
        return -1;
    const int k = int(c * 255 + 0.5);
    return double(k) / 255.0 == c ? k : -1;
}

std::optional<quint32> wordOf(const TvColor& c)
{
    const int r = byteOf(c.r), g = byteOf(c.g), b = byteOf(c.b), a = byteOf(c.a);
    if ((r | g | b | a) < 0)
        return std::nullopt;
    return quint32(r) << 24 | quint32(g) << 16 | quint32(b) << 8 | quint32(a);
}

} // namespace

// A GIMP palette of UTF-8 text straight into the kept form, without the
// reader's strings: the same rules as PaletteFile::gpl and the name rule
// (line breaks LF and CR; blanks space and tab; control characters become
// spaces; spaces at the ends go).
std::optional<PaletteCache::Cached> PaletteCache::readTextGpl(const QByteArray& bytes, Scratch& scratch)
{
    // Written in place and cut to size at the end: the names are never longer
    // than the file, and a swatch takes at least 6 bytes. Names whose lower
    // case keeps every character in the same bytes (ASCII among them) are
    // searched as they are, lower-cased as they are compared.
    scratch.words.resize(bytes.size() / 6 + 1);
    scratch.names.resize(bytes.size());
    quint32* word = scratch.words.data();
    const quint32* const words = word;
    char* name = scratch.names.data();
    const char* p = bytes.constData();
    const char* const end = p + bytes.size();
    const auto lineBreak = [](char c) { return c == '\n' || c == '\r'; };
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    bool first = true;
    bool inPlace = true;
    while (p < end) {
        const char* lineEnd = p;
        while (lineEnd < end && !lineBreak(*lineEnd))
            ++lineEnd;
        const char* from = p;
        const char* to = lineEnd;
        p = lineEnd < end ? lineEnd + 1 : end;
        if (from == to)
            continue;
        if (first) {
            if (to - from < 12 || std::memcmp(from, "GIMP Palette", 12) != 0)
                return std::nullopt;
            first = false;
            continue;
        }
        while (from < to && blank(*from))
            ++from;
        while (to > from && blank(to[-1]))
            --to;
        if (from == to || *from == '#')
            continue;
        // "R G B name": three decimal numbers up to 255, then a blank or the end.
        const char* at = from;
        quint64 values[3] = {0, 0, 0};
        bool swatch = true;
        for (quint64& value : values) {
            while (at < to && blank(*at))
                ++at;
            const char* digits = at;
            bool overflow = false;
            for (; at < to && *at >= '0' && *at <= '9'; ++at) {
                const unsigned digit = unsigned(*at - '0');
                if (value > (quint64(std::numeric_limits<qint64>::max()) - digit) / 10)
                    overflow = true;
                else
                    value = value * 10 + digit;
            }
            if (at == digits || overflow) {
                swatch = false;
                break;
            }
        }
        if (!swatch || (at < to && !blank(*at)) || values[0] > 255 || values[1] > 255 || values[2] > 255)
            continue;
        *word++ = quint32(values[0]) << 24 | quint32(values[1]) << 16 | quint32(values[2]) << 8 | 0xFFu;
        // The name rule: control characters become spaces, then spaces at the
        // ends go; nothing visible left, or "Untitled" in any case, is no name.
        const auto* start = reinterpret_cast<const uchar*>(at);
        const auto* stop = reinterpret_cast<const uchar*>(to);
        int length = 1;
        while (start < stop && trimsAway(PaletteCacheText::decodeAt(start, length)))
            start += length;
        while (stop > start) {
            const uchar* lead = stop - 1;
            while (lead > start && (*lead & 0xC0) == 0x80)
                --lead;
            if (!trimsAway(PaletteCacheText::decodeAt(lead, length)))
                break;
            stop = lead;
        }
        char* const named = name;
        bool visible = false;
        bool ascii = true;
        qsizetype units = 0; // UTF-16 code units
        for (const uchar* c = start; c < stop; c += length) {
            const char32_t code = PaletteCacheText::decodeAt(c, length);
            ++units;
            if (length == 1) {
                const bool control = code < 0x20 || code == 0x7F;
                *name++ = control ? ' ' : char(code);
                visible = visible || (!control && code != ' ');
                continue;
            }
            ascii = false;
            if (code <= 0x9F) { // a control character of Latin-1
                *name++ = ' ';
                continue;
            }
            units += length == 4 ? 1 : 0;
            std::memcpy(name, c, size_t(length));
            name += length;
            visible = visible || (QChar::category(code) != QChar::Other_Format && !QChar::isSpace(code));
            inPlace = inPlace && lowersInPlace(code, length);
        }
        const bool untitled = units == 8 && (ascii ? qstrnicmp(named, "untitled", 8) == 0
                                                   : QString::fromUtf8(named, name - named)
                                                             .compare(u"Untitled", Qt::CaseInsensitive) == 0);
        if (!visible || untitled)
            name = named;
        *name++ = '\n';
    }
    const qsizetype swatches = word - words;
    if (swatches == 0)
        return std::nullopt;
    const QByteArrayView names(scratch.names.constData(), name - scratch.names.constData());
    const QByteArray lowered = inPlace ? QByteArray() : PaletteCacheText::loweredNamedLines(names, false);
    return Cached::of(words, swatches, names, lowered, inPlace);
}

PaletteCache::Scratch::~Scratch()
{
    if (m_folder >= 0)
        ::close(m_folder);
}

bool PaletteCache::Scratch::readFile(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    const char* slash = std::strrchr(native.constData(), '/');
    if (!keepsFolder || !slash || slash == native.constData())
        return readRegularFileInto(path, PaletteFile::maxFileSize, bytes);
    // The files of one folder come one after another: the folder is opened
    // once, and each file by its name in it, so the system does not walk the
    // folder's whole path again for every file.
    const qsizetype parent = slash - native.constData();
    if (m_folder < 0 || m_folderPath.size() != parent ||
        std::memcmp(m_folderPath.constData(), native.constData(), size_t(parent)) != 0) {
        if (m_folder >= 0)
            ::close(m_folder);
        m_folderPath = native.left(parent);
        m_folder = ::open(m_folderPath.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    }
    if (m_folder < 0)
        return readRegularFileInto(path, PaletteFile::maxFileSize, bytes);
    return readRegularFileAt(m_folder, slash + 1, PaletteFile::maxFileSize, bytes);
}

PaletteCache::Cached PaletteCache::read(const PaletteStore::Entry& entry, Scratch& scratch)
{
    const Reader reader = entry.url ? readerFor(*entry.url) : nullptr;
    if (!reader)
        return prepare(load(entry));
    if (!scratch.readFile(*entry.url))
        return reader == PaletteFile::gpl ? Cached() : prepare({});
    if (reader == PaletteFile::gpl && scratch.bytes.size() <= Cached::maxNames &&
        (isAsciiText(scratch.bytes) || isStrictUtf8(scratch.bytes)) && !scratch.bytes.startsWith("\xEF\xBB\xBF")) {
        auto fast = readTextGpl(scratch.bytes, scratch);
        return fast ? std::move(*fast) : Cached();
    }
    return prepare(reader(scratch.bytes).value_or(PaletteFile::Swatches()));
}

PaletteFile::Swatches PaletteCache::load(const PaletteStore::Entry& entry)
{
    if (!entry.url)
        return PaletteStore::loadNamed(entry.name);
    return readPaletteFile(*entry.url).value_or(PaletteFile::Swatches());
}

PaletteCache::Cached PaletteCache::prepare(const PaletteFile::Swatches& swatches)
{
    QList<quint32> words;
    words.reserve(swatches.size());
    for (const PaletteFile::Swatch& s : swatches) {
        const auto word = wordOf(s.color);
        if (!word) {
            words.clear();
            break;
        }
        words.append(*word);
    }

    struct {
        QByteArray names;
        QByteArray searchText;
    } out;
    bool whole = false;
    bool allAscii = true;
    for (const PaletteFile::Swatch& s : swatches) {
        if (!s.name) {
            out.names.append('\n');
            continue;
        }
        const QString& name = *s.name;
        const qsizetype at = out.names.size();
        bool ascii = true;
        for (const QChar ch : name)
            ascii = ascii && ch.unicode() < 0x80;
        if (ascii) {
            // Most names: lower-cased byte by byte, as QString::toLower does below 0x80.
            out.names.resize(at + name.size());
            char* names = out.names.data() + at;
            for (qsizetype i = 0; i < name.size(); ++i)
                names[i] = char(name[i].unicode());
            out.searchText.append(names, name.size());
            for (char* c = out.searchText.data() + out.searchText.size() - name.size();
                 c != out.searchText.data() + out.searchText.size(); ++c) {
                if (*c >= 'A' && *c <= 'Z')
                    *c = char(*c - 'A' + 'a');
            }
        } else {
            allAscii = false;
            const QByteArray utf8 = name.toUtf8();
            if (QString::fromUtf8(utf8) != name)
                whole = true;
            out.names.append(utf8);
            out.searchText.append(name.toLower().toUtf8());
        }
        whole = whole || name.isEmpty() || name.contains(u'\n');
        out.names.append('\n');
        out.searchText.append('\n');
    }
    // Names beyond what the kept form counts are kept whole too.
    whole = whole || out.names.size() > Cached::maxNames;
    if (whole)
        out.names.clear();
    else if (allAscii)
        out.searchText.clear();
    Cached kept = Cached::of(words.constData(), words.size(), out.names, out.searchText, !whole && allAscii);
    if (words.size() != swatches.size()) {
        QList<TvColor>& colors = extraOf(kept).colors;
        colors.reserve(swatches.size());
        for (const PaletteFile::Swatch& s : swatches)
            colors.append(s.color);
    }
    if (whole)
        extraOf(kept).swatches = swatches;
    return kept;
}
