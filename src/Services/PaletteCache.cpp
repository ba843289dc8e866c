#include "Services/PaletteCache.h"

#include "Model/CieLab.h"
#include "Platform/ThreadHandoff.h"
#include "Services/FileBytes.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>

#include <array>
#include <cstring>
#include <limits>
#include <cmath>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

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

void trimHeap()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

bool isAsciiText(const QByteArray& bytes)
{
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
    uchar any = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i)
        any |= p[i];
    return any < 0x80;
}

} // namespace

namespace {

// The code point of the valid UTF-8 sequence at `p`, and its length.
char32_t decodeAt(const uchar* p, int& length)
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
        const char32_t c = decodeAt(p, decoded);
        if ((length == 3 && c < 0x800) || (length == 4 && (c < 0x10000 || c > 0x10FFFF)) ||
            (c >= 0xD800 && c <= 0xDFFF) || (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE)
            return false;
        p += length;
    }
    return true;
}

// The lower case of each two-byte code point (U+0080...U+07FF) where
// QString::toLower gives one code point of two bytes again; else 0.
const std::array<char16_t, 0x800>& lowerTwoByte()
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

// Whether lower-casing `c` keeps it as it is, in the same bytes.
bool lowersInPlace(char32_t c, int length)
{
    if (length == 1)
        return true;
    if (length == 2)
        return lowerTwoByte()[c] != 0;
    return QChar::toLower(c) == c;
}

// A blank of the name rule: control characters become spaces, and spaces
// at the ends go.
bool trimsAway(char32_t c)
{
    return c <= 0x20 || (c >= 0x7F && c <= 0x9F) || QChar::isSpace(c);
}

// UTF-8 for `c` in `length` bytes (the length it had in the text).
void encodeAt(char32_t c, int length, uchar* out)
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
int lowerAt(const uchar* p, uchar* out)
{
    int length = 1;
    char32_t code = decodeAt(p, length);
    if (length == 2)
        code = lowerTwoByte()[code];
    encodeAt(code, length, out);
    return length;
}

char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// The named lines of `names`, lower-cased as QString::toLower does, a line
// break after each. `inPlace`: every character lowers in the same bytes.
QByteArray loweredNamedLines(const QByteArray& names, bool inPlace)
{
    QByteArray out;
    if (!inPlace) {
        // Lower case has no context: the whole text at once is each name in turn.
        const QByteArray lowered = QString::fromUtf8(names).toLower().toUtf8();
        out.reserve(lowered.size());
        qsizetype from = 0;
        while (from < lowered.size()) {
            const qsizetype end = lowered.indexOf('\n', from);
            if (end > from)
                out.append(lowered.constData() + from, end + 1 - from);
            from = end + 1;
        }
        return out;
    }
    out.reserve(names.size());
    qsizetype from = 0;
    while (from < names.size()) {
        const qsizetype end = names.indexOf('\n', from);
        if (end > from) {
            const auto* c = reinterpret_cast<const uchar*>(names.constData()) + from;
            const auto* const stop = reinterpret_cast<const uchar*>(names.constData()) + end;
            while (c < stop) {
                if (*c < 0x80) {
                    out.append(lowerAscii(char(*c++)));
                    continue;
                }
                uchar lowered[4];
                const int length = lowerAt(c, lowered);
                out.append(reinterpret_cast<const char*>(lowered), length);
                c += length;
            }
            out.append('\n');
        }
        from = end + 1;
    }
    return out;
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
        while (start < stop && trimsAway(decodeAt(start, length)))
            start += length;
        while (stop > start) {
            const uchar* lead = stop - 1;
            while (lead > start && (*lead & 0xC0) == 0x80)
                --lead;
            if (!trimsAway(decodeAt(lead, length)))
                break;
            stop = lead;
        }
        char* const named = name;
        bool visible = false;
        bool ascii = true;
        qsizetype units = 0; // UTF-16 code units
        for (const uchar* c = start; c < stop; c += length) {
            const char32_t code = decodeAt(c, length);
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
    Cached out;
    out.words = QList<quint32>(scratch.words.cbegin(), scratch.words.cbegin() + swatches);
    out.names = QByteArray(scratch.names.constData(), name - scratch.names.constData());
    if (inPlace)
        out.namesInPlace = true;
    else
        out.searchText = loweredNamedLines(out.names, false);
    return out;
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
    if (reader == PaletteFile::gpl && (isAsciiText(scratch.bytes) || isStrictUtf8(scratch.bytes)) &&
        !scratch.bytes.startsWith("\xEF\xBB\xBF")) {
        auto fast = readTextGpl(scratch.bytes, scratch);
        return fast ? std::move(*fast) : Cached();
    }
    return prepare(reader(scratch.bytes).value_or(PaletteFile::Swatches()));
}

// One warm() pass. It walks its entries on the main thread; a run of file
// entries goes to one background reader, which reads them one at a time, in
// order, and hands each result over as soon as it has it, so the next file is
// being read while the main thread stores the last one. The main thread takes
// the results in slices of a few milliseconds, so that however far the reader
// runs ahead, timers and input are served in between.
class PaletteCache::WarmPass : public QObject {
public:
    WarmPass(PaletteCache* cache, QList<PaletteStore::Entry> entries, std::function<void()> done)
        : QObject(cache), m_cache(cache), m_entries(std::move(entries)), m_done(std::move(done)),
          m_generation(cache->m_generation)
    {
    }

    void cancel()
    {
        m_cancelled = true;
        deleteLater();
    }

    void next()
    {
        if (m_cancelled)
            return;
        if (stale()) {
            finish();
            return;
        }
        QElapsedTimer slice;
        slice.start();
        while (m_index < m_entries.size()) {
            if ((m_index & 63) == 0 && slice.elapsed() >= sliceMs) {
                QTimer::singleShot(0, this, [this] { next(); });
                return;
            }
            const PaletteStore::Entry& entry = m_entries.at(m_index);
            if (m_cache->m_store.contains(entry.id())) {
                ++m_index;
                continue;
            }
            if (!entry.url) {
                ++m_index;
                m_cache->m_store.insert(entry.id(), prepare(PaletteStore::loadNamed(entry.name)));
                emit m_cache->stored();
                QTimer::singleShot(0, this, [this] { next(); }); // yield once
                return;
            }
            readRun();
            return;
        }
        finish();
    }

private:
    static constexpr qint64 sliceMs = 4;
    static constexpr qsizetype handOver = 64;

    // The cache was cleared since this pass began: what it read may be older
    // than the files now, so it stores nothing more.
    [[nodiscard]] bool stale() const { return m_cache->m_generation != m_generation; }

    void finish()
    {
        m_channel.reset();
        m_pending.clear();
        if (m_done)
            m_done();
        deleteLater();
    }

    // What the reader hands over; shared with it, so it outlives the pass.
    struct Channel {
        std::mutex lock;
        QList<std::pair<QString, Cached>> ready;
        bool finished = false;
        bool drainPosted = false;
    };

    // Hands the files from here up to the next colour list to the reader.
    void readRun()
    {
        // The reader takes the shared listing and the positions to read, so
        // the main thread copies no entries.
        std::vector<qsizetype> run;
        const qsizetype from = m_index;
        while (m_index < m_entries.size() && m_entries.at(m_index).url)
            ++m_index;
        run.reserve(size_t(m_index - from));
        for (qsizetype i = from; i < m_index; ++i) {
            if (!m_cache->m_store.contains(*m_entries.at(i).url))
                run.push_back(i);
        }
        // Room for all of them at once, rather than growing step by step.
        m_cache->m_store.reserve(m_cache->m_store.size() + qsizetype(run.size()));
        m_channel = std::make_shared<Channel>();
        QThreadPool::globalInstance()->start(ThreadHandoff::task(
            [self = QPointer<WarmPass>(this), channel = m_channel, entries = m_entries, run = std::move(run)] {
                // One drain request stands for everything queued until the main
                // thread takes it. The pass is looked at only there.
                auto post = [&] {
                    ThreadHandoff::post(QCoreApplication::instance(), [self] {
                        if (self)
                            self->drain();
                    });
                };
                // Handed over a few dozen at a time (or after a few
                // milliseconds): a wake of the main thread per file costs more
                // than reading the file.
                QElapsedTimer sincePost;
                sincePost.start();
                {
                    Scratch scratch(true);
                    for (const qsizetype i : run) {
                        const PaletteStore::Entry& entry = entries.at(i);
                        Cached read = PaletteCache::read(entry, scratch);
                        std::unique_lock guard(channel->lock);
                        channel->ready.append({*entry.url, std::move(read)});
                        if (channel->ready.size() < handOver && sincePost.elapsed() < sliceMs)
                            continue;
                        if (std::exchange(channel->drainPosted, true))
                            continue;
                        guard.unlock();
                        sincePost.restart();
                        post();
                    }
                }
                // What the reading and the listing before it left free goes
                // back to the system: otherwise the holes between what stays
                // are kept for the life of the program.
                trimHeap();
                std::unique_lock guard(channel->lock);
                channel->finished = true;
                if (!std::exchange(channel->drainPosted, true)) {
                    guard.unlock();
                    post();
                }
            }));
    }

    void drain()
    {
        if (!m_channel || m_cancelled)
            return;
        bool finished = false;
        {
            std::lock_guard guard(m_channel->lock);
            m_pending.append(std::move(m_channel->ready));
            m_channel->ready.clear();
            m_channel->drainPosted = false;
            finished = m_channel->finished;
        }
        if (stale()) {
            if (finished)
                finish();
            else
                m_pending.clear(); // the reader's last drain ends the pass
            return;
        }
        QElapsedTimer slice;
        slice.start();
        qsizetype taken = 0;
        for (; taken < m_pending.size(); ++taken) {
            if (slice.elapsed() >= sliceMs)
                break;
            auto& [key, read] = m_pending[taken];
            // A list swatches() stored meanwhile stays.
            if (!m_cache->m_store.contains(key))
                m_cache->m_store.emplace(std::move(key), std::move(read));
        }
        m_pending.remove(0, taken);
        if (taken > 0)
            emit m_cache->stored();
        if (!m_pending.isEmpty()) {
            QTimer::singleShot(0, this, [this] { drain(); });
            return;
        }
        if (finished) {
            m_channel.reset();
            next();
        }
    }

    PaletteCache* m_cache;
    const QList<PaletteStore::Entry> m_entries; // shared with the caller: only read
    qsizetype m_index = 0;
    std::function<void()> m_done;
    std::shared_ptr<Channel> m_channel;
    QList<std::pair<QString, Cached>> m_pending;
    quint64 m_generation = 0;
    bool m_cancelled = false;
};

PaletteCache::PaletteCache(QObject* parent) : QObject(parent) {}

PaletteCache& PaletteCache::shared()
{
    static PaletteCache* instance = new PaletteCache;
    return *instance;
}

PaletteFile::Swatches PaletteCache::load(const PaletteStore::Entry& entry)
{
    if (!entry.url)
        return PaletteStore::loadNamed(entry.name);
    return readPaletteFile(*entry.url).value_or(PaletteFile::Swatches());
}

namespace {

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

TvColor colorOf(quint32 word)
{
    return TvColor(double(word >> 24) / 255.0, double((word >> 16) & 0xFF) / 255.0,
                   double((word >> 8) & 0xFF) / 255.0, double(word & 0xFF) / 255.0);
}

// Each line of `text` (a line break after each), decoded.
QStringList linesOf(const QByteArray& text, bool skipEmpty)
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

} // namespace

PaletteCache::Cached PaletteCache::prepare(const PaletteFile::Swatches& swatches)
{
    Cached out;
    out.words.reserve(swatches.size());
    for (const PaletteFile::Swatch& s : swatches) {
        const auto word = wordOf(s.color);
        if (!word) {
            out.words.clear();
            break;
        }
        out.words.append(*word);
    }
    if (out.words.size() != swatches.size()) {
        QList<TvColor>& colors = extraOf(out).colors;
        colors.reserve(swatches.size());
        for (const PaletteFile::Swatch& s : swatches)
            colors.append(s.color);
    }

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
    if (whole) {
        extraOf(out).swatches = swatches;
        out.names.clear();
    } else if (allAscii) {
        out.searchText.clear();
        out.namesInPlace = true;
    }
    out.words.squeeze();
    out.names.squeeze();
    out.searchText.squeeze();
    return out;
}

PaletteCache::Extra& PaletteCache::extraOf(Cached& cached)
{
    if (!cached.extra)
        cached.extra = std::make_shared<Extra>();
    return *cached.extra;
}

PaletteCache::Cached& PaletteCache::cached(const PaletteStore::Entry& entry)
{
    const QString key = entry.id();
    auto found = m_store.find(key);
    if (found == m_store.end()) {
        Scratch scratch;
        found = m_store.insert(key, read(entry, scratch));
    }
    return *found;
}

const PaletteFile::Swatches& PaletteCache::swatches(const PaletteStore::Entry& entry)
{
    Cached& c = cached(entry);
    Extra& extra = extraOf(c);
    if (!extra.swatches) {
        const QList<TvColor> colors = colorsOf(c);
        PaletteFile::Swatches made;
        made.reserve(colors.size());
        const QStringList names = linesOf(c.names, false);
        for (qsizetype i = 0; i < colors.size(); ++i) {
            const QString name = i < names.size() ? names[i] : QString();
            made.append({colors[i], name.isEmpty() ? std::nullopt : std::optional<QString>(name)});
        }
        extra.swatches = std::move(made);
    }
    return *extra.swatches;
}

QList<TvColor> PaletteCache::colorsOf(const Cached& c)
{
    if (c.words.isEmpty())
        return c.extra ? c.extra->colors : QList<TvColor>();
    QList<TvColor> out;
    out.reserve(c.words.size());
    for (const quint32 word : c.words)
        out.append(colorOf(word));
    return out;
}

QList<TvColor> PaletteCache::colors(const PaletteStore::Entry& entry)
{
    return colorsOf(cached(entry));
}

qsizetype PaletteCache::swatchCount(const PaletteStore::Entry& entry)
{
    const Cached& c = cached(entry);
    return c.words.isEmpty() ? (c.extra ? c.extra->colors.size() : 0) : c.words.size();
}

QStringList PaletteCache::names(const PaletteStore::Entry& entry)
{
    const Cached& c = cached(entry);
    if (!c.names.isEmpty() || !c.extra || !c.extra->swatches)
        return linesOf(c.names, true);
    QStringList out;
    for (const PaletteFile::Swatch& s : *c.extra->swatches) {
        if (s.name)
            out.append(*s.name);
    }
    return out;
}

QStringList PaletteCache::lowerNames(const PaletteStore::Entry& entry)
{
    const Cached& c = cached(entry);
    if (c.namesInPlace)
        return linesOf(loweredNamedLines(c.names, true), false);
    if (!c.names.isEmpty() || !c.extra || !c.extra->swatches)
        return linesOf(c.searchText, false);
    QStringList out;
    for (const PaletteFile::Swatch& s : *c.extra->swatches) {
        if (s.name)
            out.append(s.name->toLower());
    }
    return out;
}

QByteArray PaletteCache::searchText(const PaletteStore::Entry& entry)
{
    const Cached& c = cached(entry);
    return c.namesInPlace ? loweredNamedLines(c.names, true) : c.searchText;
}

PaletteCache::Searchable PaletteCache::searchable(const PaletteStore::Entry& entry)
{
    const Cached& c = cached(entry);
    return c.namesInPlace ? Searchable{c.names, true} : Searchable{c.searchText, false};
}

bool PaletteCache::holds(const Searchable& text, const QByteArray& query)
{
    if (!text.inPlace)
        return text.text.contains(query);
    if (query.isEmpty())
        return true;
    const qsizetype n = query.size();
    if (text.text.size() < n)
        return false;
    const auto* const q = reinterpret_cast<const uchar*>(query.constData());
    const auto* p = reinterpret_cast<const uchar*>(text.text.constData());
    const uchar* const end = p + text.text.size();
    // Whether the text from `t` on, lower-cased, starts with the query.
    const auto startsAt = [&](const uchar* t) {
        const uchar* k = q;
        const uchar* const kEnd = q + n;
        while (k < kEnd) {
            if (t >= end)
                return false;
            if (*t < 0x80) {
                if (uchar(lowerAscii(char(*t))) != *k)
                    return false;
                ++t;
                ++k;
                continue;
            }
            uchar lowered[4];
            const int length = lowerAt(t, lowered);
            if (kEnd - k < length || std::memcmp(lowered, k, size_t(length)) != 0)
                return false;
            t += length;
            k += length;
        }
        return true;
    };
    if (q[0] < 0x80) {
        // No character past ASCII lowers into ASCII here: only the query's
        // first letter in either case can begin a match.
        const uchar first = q[0];
        const uchar firstUpper = first >= 'a' && first <= 'z' ? uchar(first - 'a' + 'A') : first;
        const uchar* const last = end - n;
        for (; p <= last; ++p) {
            if ((*p == first || *p == firstUpper) && startsAt(p))
                return true;
        }
        return false;
    }
    for (; p < end; ++p) {
        if ((*p & 0xC0) != 0x80 && *p >= 0x80 && startsAt(p))
            return true;
    }
    return false;
}

QList<TvColor::Lab> PaletteCache::labs(const PaletteStore::Entry& entry, LabIlluminant illuminant)
{
    Cached& c = cached(entry);
    Extra& extra = extraOf(c);
    if (extra.labs && extra.labsWhite == illuminant)
        return *extra.labs;
    QList<TvColor::Lab> out;
    if (c.words.isEmpty()) {
        out.reserve(extra.colors.size());
        for (const TvColor& color : std::as_const(extra.colors))
            out.append(color.lab(illuminant));
    } else {
        // The same sums as TvColor::lab, with each component's curve looked up.
        static const std::array<double, 256> linear = [] {
            std::array<double, 256> table{};
            for (int k = 0; k < 256; ++k)
                table[size_t(k)] = TvColor::linearize(double(k) / 255.0);
            return table;
        }();
        out.reserve(c.words.size());
        for (const quint32 word : std::as_const(c.words))
            out.append(cieLabOfLinear(linear[word >> 24], linear[(word >> 16) & 0xFF], linear[(word >> 8) & 0xFF],
                                      illuminant));
    }
    extra.labs = out;
    extra.labsWhite = illuminant;
    return out;
}

bool PaletteCache::contains(const PaletteStore::Entry& entry) const
{
    return m_store.contains(entry.id());
}

void PaletteCache::clear()
{
    m_store.clear();
    ++m_generation;
    emit cleared();
}

PaletteCache::Warming PaletteCache::warm(const QList<PaletteStore::Entry>& entries, std::function<void()> done)
{
    auto* pass = new WarmPass(this, entries, std::move(done));
    Warming handle;
    handle.m_pass = pass;
    pass->next();
    return handle;
}

void PaletteCache::Warming::cancel()
{
    if (auto* pass = static_cast<WarmPass*>(m_pass.data()))
        pass->cancel();
    m_pass.clear();
}

bool PaletteCache::Warming::running() const
{
    return !m_pass.isNull();
}
