// The store of kept palettes by key, and what is made from a kept palette
// when first asked for: its swatches, colours and Lab values.
#include "Services/PaletteCache.h"

#include "Model/CieLab.h"
#include "Services/PaletteCacheText.h"

#include <array>

namespace {

TvColor colorOf(quint32 word)
{
    return TvColor(double(word >> 24) / 255.0, double((word >> 16) & 0xFF) / 255.0,
                   double((word >> 8) & 0xFF) / 255.0, double(word & 0xFF) / 255.0);
}

} // namespace

PaletteCache::PaletteCache(QObject* parent) : QObject(parent) {}

PaletteCache& PaletteCache::shared()
{
    static PaletteCache* instance = new PaletteCache;
    return *instance;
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
        const QStringList names = PaletteCacheText::linesOf(c.names, false);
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
