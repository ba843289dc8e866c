// The store of kept palettes by key, and what is made from a kept palette
// when first asked for: its swatches, colours and Lab values.
#include "Services/PaletteCache.h"

#include "Model/CieLab.h"
#include "Services/PaletteCacheText.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <new>

namespace {

TvColor colorOf(quint32 word)
{
    // Red is the top byte: 0xFF800000 gives red 1, green 128/255, blue 0 and alpha 0. Dividing by
    // 255.0 is the sum byteOf() checked when the word was made, so the colour comes back exactly.
    return TvColor(double(word >> 24) / 255.0, double((word >> 16) & 0xFF) / 255.0,
                   double((word >> 8) & 0xFF) / 255.0, double(word & 0xFF) / 255.0);
}

} // namespace

PaletteCache::PaletteCache(QObject* parent) : QObject(parent) {}

PaletteCache& PaletteCache::shared()
{
    // Allocated once and not deleted here, so no destructor runs for it while the program exits.
    static PaletteCache* instance = new PaletteCache;
    return *instance;
}

PaletteCache::Bytes::Bytes(const Bytes& other) noexcept : m_block(other.m_block)
{
    // Relaxed order is enough: `other` already holds the block, so it cannot be freed during the
    // copy.
    if (m_block)
        m_block->holders.fetch_add(1, std::memory_order_relaxed);
}

PaletteCache::Bytes::~Bytes()
{
    // fetch_sub returns the count before the subtraction, so 1 means this was the last holder. The
    // acquire and release order makes the other holders' reads finish before the block is freed.
    if (m_block && m_block->holders.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        m_block->~Block();
        ::operator delete(m_block);
    }
}

const char* PaletteCache::Bytes::constData() const noexcept
{
    return m_block ? reinterpret_cast<const char*>(m_block + 1) : "";
}

PaletteCache::Bytes PaletteCache::Bytes::allocate(quint32 size)
{
    Bytes out;
    // Header and bytes share one allocation, with the bytes starting right after the header. The
    // count starts at 1 for `out` itself; size 0 leaves a null block.
    if (size > 0)
        out.m_block = new (::operator new(sizeof(Block) + size)) Block{{1}, size};
    return out;
}

PaletteCache::Extra& PaletteCache::extraOf(Cached& cached)
{
    if (!cached.extra)
        cached.extra = new Extra;
    return *cached.extra;
}

quint32 PaletteCache::Cached::word(qsizetype i) const
{
    const auto* p = reinterpret_cast<const uchar*>(data.constData());
    // Opaque colours are stored red, green, blue, and their alpha is put back as 0xFF. The other
    // form is whole words in the machine's own byte order, copied out because the block is read as
    // plain bytes.
    if (opaque) {
        p += i * 3;
        return quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | 0xFFu;
    }
    quint32 out = 0;
    std::memcpy(&out, p + i * qsizetype(sizeof out), sizeof out);
    return out;
}

QByteArrayView PaletteCache::Cached::names() const
{
    return QByteArrayView(data.constData() + wordBytes(), qsizetype(namesSize));
}

QByteArrayView PaletteCache::Cached::searchText() const
{
    const qsizetype from = wordBytes() + qsizetype(namesSize);
    return QByteArrayView(data.constData() + from, data.size() - from);
}

PaletteCache::Cached PaletteCache::Cached::of(const quint32* words, qsizetype wordCount, QByteArrayView names,
                                              QByteArrayView searchText, bool namesInPlace)
{
    Q_ASSERT(names.size() <= maxNames && wordCount <= qsizetype(std::numeric_limits<quint32>::max()));
    Cached out;
    out.wordCount = quint32(wordCount);
    out.namesSize = quint32(names.size());
    out.namesInPlace = namesInPlace ? 1u : 0u;
    // Must be set before wordBytes() is used below, which counts 3 or 4 bytes a colour by it: five
    // opaque colours take 15 bytes, not 20. With no words it comes out as 1, which is harmless as
    // the colours then take no bytes.
    out.opaque =
        std::all_of(words, words + wordCount, [](quint32 w) { return (w & 0xFFu) == 0xFFu; }) ? 1u : 0u;
    const qsizetype size = out.wordBytes() + names.size() + searchText.size();
    Q_ASSERT(size <= qsizetype(std::numeric_limits<quint32>::max()));
    if (size == 0)
        return out;
    out.data = Bytes::allocate(quint32(size));
    char* at = out.data.data();
    if (out.opaque) {
        for (qsizetype i = 0; i < wordCount; ++i) {
            *at++ = char(words[i] >> 24);
            *at++ = char(words[i] >> 16);
            *at++ = char(words[i] >> 8);
        }
    } else if (wordCount > 0) {
        std::memcpy(at, words, size_t(wordCount) * sizeof *words);
        at += wordCount * qsizetype(sizeof *words);
    }
    for (const QByteArrayView part : {names, searchText}) {
        // An empty view may have a null pointer, which memcpy must not be given even for zero
        // bytes.
        if (!part.isEmpty())
            std::memcpy(at, part.data(), size_t(part.size()));
        at += part.size();
    }
    return out;
}

PaletteCache::Cached& PaletteCache::cached(const PaletteStore::Entry& entry)
{
    // The reference returned points into the hash, so it holds only until the store next changes:
    // an insertion may move the entries.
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
    // Already set when the read kept the swatches whole. The list lives in the separately
    // allocated Extra, so the reference returned outlasts insertions into the store, but not
    // clear().
    if (!extra.swatches) {
        const QList<TvColor> colors = colorsOf(c);
        PaletteFile::Swatches made;
        made.reserve(colors.size());
        const QStringList names = PaletteCacheText::linesOf(c.names(), false);
        for (qsizetype i = 0; i < colors.size(); ++i) {
            // Names pair with colours by position, so a nameless swatch needs its empty line to
            // keep later names in step.
            const QString name = i < names.size() ? names[i] : QString();
            made.append({colors[i], name.isEmpty() ? std::nullopt : std::optional<QString>(name)});
        }
        extra.swatches = std::move(made);
    }
    return *extra.swatches;
}

QList<TvColor> PaletteCache::colorsOf(const Cached& c)
{
    // No words means either an empty palette or one with a colour that is not in exact 255ths,
    // such as a component of 0.3; the latter has its colours whole in `extra`.
    if (c.wordCount == 0)
        return c.extra ? c.extra->colors : QList<TvColor>();
    QList<TvColor> out;
    out.reserve(c.wordCount);
    for (qsizetype i = 0; i < c.wordCount; ++i)
        out.append(colorOf(c.word(i)));
    return out;
}

QList<TvColor> PaletteCache::colors(const PaletteStore::Entry& entry)
{
    return colorsOf(cached(entry));
}

qsizetype PaletteCache::swatchCount(const PaletteStore::Entry& entry)
{
    const Cached& c = cached(entry);
    return c.wordCount == 0 ? (c.extra ? c.extra->colors.size() : 0) : qsizetype(c.wordCount);
}

QList<TvColor::Lab> PaletteCache::labs(const PaletteStore::Entry& entry, LabIlluminant illuminant)
{
    Cached& c = cached(entry);
    Extra& extra = extraOf(c);
    // Only one white point is kept, so asking for two in turn works the values out each time.
    if (extra.labs && extra.labsWhite == illuminant)
        return *extra.labs;
    QList<TvColor::Lab> out;
    if (c.wordCount == 0) {
        out.reserve(extra.colors.size());
        for (const TvColor& color : std::as_const(extra.colors))
            out.append(color.lab(illuminant));
    } else {
        // The same sums as TvColor::lab, with each component's curve looked up.
        static const std::array<double, 256> linear = [] {
            // One entry for each value a byte can take, so shifted and masked components index it
            // without a range check. Alpha plays no part.
            std::array<double, 256> table{};
            for (int k = 0; k < 256; ++k)
                table[size_t(k)] = TvColor::linearize(double(k) / 255.0);
            return table;
        }();
        out.reserve(c.wordCount);
        for (qsizetype i = 0; i < c.wordCount; ++i) {
            const quint32 word = c.word(i);
            out.append(cieLabOfLinear(linear[word >> 24], linear[(word >> 16) & 0xFF],
                                      linear[(word >> 8) & 0xFF], illuminant));
        }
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
    m_warmed.clear(); // nor is a listing held for it
    // Raised before the signal, so a slot that asks for generation() already sees the new number
    // and may fill the emptied store again.
    ++m_generation;
    emit cleared();
}
