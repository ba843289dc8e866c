// The cache's lower-cased copy of the names and the text search over it.
#include "Services/PaletteCache.h"

#include "Services/PaletteCacheText.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

QByteArray PaletteCacheText::loweredNamedLines(QByteArrayView names, bool inPlace)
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
                    out.append(PaletteCacheText::lowerAscii(char(*c++)));
                    continue;
                }
                uchar lowered[4];
                const int length = PaletteCacheText::lowerAt(c, lowered);
                out.append(reinterpret_cast<const char*>(lowered), length);
                c += length;
            }
            out.append('\n');
        }
        from = end + 1;
    }
    return out;
}

QStringList PaletteCache::names(const PaletteStore::Entry& entry)
{
    const Cached& c = cached(entry);
    if (!c.names().isEmpty() || !c.extra || !c.extra->swatches)
        return PaletteCacheText::linesOf(c.names(), true);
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
        return PaletteCacheText::linesOf(PaletteCacheText::loweredNamedLines(c.names(), true), false);
    if (!c.names().isEmpty() || !c.extra || !c.extra->swatches)
        return PaletteCacheText::linesOf(c.searchText(), false);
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
    return c.namesInPlace ? PaletteCacheText::loweredNamedLines(c.names(), true)
                          : c.searchText().toByteArray();
}

PaletteCache::Searchable PaletteCache::searchableOf(const Cached& c)
{
    return c.namesInPlace ? Searchable{c.names(), true, c.data} : Searchable{c.searchText(), false, c.data};
}

PaletteCache::Searchable PaletteCache::searchable(const PaletteStore::Entry& entry)
{
    return searchableOf(cached(entry));
}

std::optional<PaletteCache::Searchable> PaletteCache::searchableIfHeld(const PaletteStore::Entry& entry) const
{
    const auto found = m_store.constFind(entry.id());
    if (found == m_store.cend())
        return std::nullopt;
    return searchableOf(*found);
}

bool PaletteCache::holds(const Searchable& text, const QByteArray& query)
{
    return find(text, query) >= 0;
}

qsizetype PaletteCache::find(const Searchable& text, const QByteArray& query, qsizetype from)
{
    from = std::max<qsizetype>(from, 0);
    if (!text.inPlace)
        return text.text.indexOf(query, from);
    const qsizetype n = query.size();
    if (text.text.size() - from < n)
        return -1;
    if (n == 0)
        return from;
    const auto* const q = reinterpret_cast<const uchar*>(query.constData());
    const auto* const begin = reinterpret_cast<const uchar*>(text.text.constData());
    const uchar* p = begin + from;
    const uchar* const end = begin + text.text.size();
    // Whether the text from `t` on, lower-cased, starts with the query.
    const auto startsAt = [&](const uchar* t) {
        const uchar* k = q;
        const uchar* const kEnd = q + n;
        while (k < kEnd) {
            if (t >= end)
                return false;
            if (*t < 0x80) {
                if (uchar(PaletteCacheText::lowerAscii(char(*t))) != *k)
                    return false;
                ++t;
                ++k;
                continue;
            }
            uchar lowered[4];
            const int length = PaletteCacheText::lowerAt(t, lowered);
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
        const uchar* const last = end - n;
#if defined(__SSE2__)
        // Sixteen bytes at a time, both cases at once: a byte with the case
        // bit set is the lower-case letter (a superset for other bytes,
        // which the comparison that follows turns away). One pass, where a
        // search for each case would stop at every one of either.
        const uchar folded = uchar(first | 0x20);
        const __m128i caseBit = _mm_set1_epi8(0x20);
        const __m128i wanted = _mm_set1_epi8(char(folded));
        // The query's last byte, where ASCII, turns most other places away
        // before a comparison: a match holds it as far on, as each character
        // here lowers in as many bytes as it has.
        const qsizetype lastAt = q[n - 1] < 0x80 ? n - 1 : 0;
        const uchar lastFolded = uchar(q[lastAt] | 0x20);
        for (; last + 1 - p >= 16; p += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            auto candidates = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_or_si128(bytes, caseBit), wanted)));
            for (; candidates != 0; candidates &= candidates - 1) {
                const uchar* const at = p + std::countr_zero(candidates);
                if (uchar(at[lastAt] | 0x20) == lastFolded && startsAt(at))
                    return at - begin;
            }
        }
        for (; p <= last; ++p) {
            if (uchar(*p | 0x20) == folded && startsAt(p))
                return p - begin;
        }
        return -1;
#else
        const uchar firstUpper = first >= 'a' && first <= 'z' ? uchar(first - 'a' + 'A') : first;
        // A query typed on from the last one is mostly found where that one
        // was: the next few bytes are looked at before a scan of the rest.
        for (const uchar* const near = std::min(last + 1, p + 16); p < near; ++p) {
            if ((*p == first || *p == firstUpper) && startsAt(p))
                return p - begin;
        }
        // The next place from `at` on where a match could begin with `letter`.
        const auto next = [last](const uchar* at, uchar letter) -> const uchar* {
            return at > last ? nullptr : static_cast<const uchar*>(std::memchr(at, letter, size_t(last - at) + 1));
        };
        const uchar* lower = next(p, first);
        const uchar* upper = firstUpper == first ? nullptr : next(p, firstUpper);
        while (lower || upper) {
            const bool isLower = !upper || (lower && lower < upper);
            const uchar* const at = isLower ? lower : upper;
            if (startsAt(at))
                return at - begin;
            if (isLower)
                lower = next(at + 1, first);
            else
                upper = next(at + 1, firstUpper);
        }
        return -1;
#endif
    }
    // A query's first character starts a UTF-8 sequence, which a byte in
    // the middle of one never does.
    for (; p < end; ++p) {
        if ((*p & 0xC0) != 0x80 && *p >= 0x80 && startsAt(p))
            return p - begin;
    }
    return -1;
}
