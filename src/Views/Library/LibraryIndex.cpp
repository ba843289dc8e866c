#include "Views/Library/LibraryIndex.h"

#include "Model/NaturalOrder.h"
#include "Services/PaletteCache.h"
#include "Services/PaletteNameOrder.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileSystemWatcher>

#include <algorithm>
#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <sys/stat.h>

using LibraryDerivation::Group;
using LibraryDerivation::Inputs;

namespace {

// Whether QString::toLower lowers the name one code unit for one, as
// QChar::toLower lowers each: all but surrogate pairs and "İ".
bool lowersInPlace(QStringView name)
{
    const auto* const units = reinterpret_cast<const char16_t*>(name.utf16());
    qsizetype i = 0;
#if defined(__SSE2__)
    // Eight units at a time, the last eight over some of the ones before:
    // thousands of names are looked at as the window opens.
    if (name.size() >= 8) {
        const __m128i surrogateBits = _mm_set1_epi16(short(0xF800));
        const __m128i surrogate = _mm_set1_epi16(short(0xD800));
        const __m128i dottedI = _mm_set1_epi16(0x130);
        for (qsizetype block = 0;; block += 8) {
            block = std::min(block, name.size() - 8);
            const __m128i eight = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + block));
            const __m128i odd = _mm_or_si128(_mm_cmpeq_epi16(_mm_and_si128(eight, surrogateBits), surrogate),
                                             _mm_cmpeq_epi16(eight, dottedI));
            if (_mm_movemask_epi8(odd) != 0)
                return false;
            if (block == name.size() - 8)
                return true;
        }
    }
#endif
    for (; i < name.size(); ++i) {
        if (units[i] >= 0x80 && (QChar::isSurrogate(units[i]) || units[i] == 0x130))
            return false;
    }
    return true;
}

// The name lower-cased, or nothing for a name lowered as it is compared:
// nearly all are, and they are searched without a copy.
QString lowerOrEmpty(const QString& name)
{
    return lowersInPlace(name) ? QString() : name.toLower();
}

char16_t lowerOf(char16_t c)
{
    if (c < 0x80)
        return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c;
    return char16_t(QChar::toLower(char32_t(c)));
}

// Whether QChar::toLower takes a code unit past ASCII into ASCII: only the
// Kelvin sign (to "k") does.
bool lowersIntoAscii(char16_t c)
{
    return c == 0x212A;
}

// Whether `name`, lowered in place as QString::toLower lowers it, holds the
// lower-cased `query`.
bool holdsLowered(QStringView name, QStringView query)
{
    if (query.isEmpty())
        return true;
    if (query.size() > name.size())
        return false;
    const char16_t first = query[0].unicode();
    const bool asciiFirst = first < 0x80;
    const qsizetype last = name.size() - query.size();
    // Whether the query starts at `at`, whose code unit lowers to its first.
    const auto restAt = [&](qsizetype at) {
        qsizetype i = 1;
        while (i < query.size() && lowerOf(name[at + i].unicode()) == query[i].unicode())
            ++i;
        return i == query.size();
    };
#if defined(__SSE2__)
    // Eight code units at a time: a unit with the case bit set equal to the
    // query's first with it set is a candidate (a superset, which the
    // lowering then sorts). Only the Kelvin sign lowers into ASCII ("k"),
    // and it has no such bit pattern: that letter goes unit by unit.
    if (asciiFirst && first != u'k' && name.size() >= 8) {
        const auto* const units = reinterpret_cast<const char16_t*>(name.utf16());
        const __m128i caseBit = _mm_set1_epi16(0x20);
        const __m128i wanted = _mm_set1_epi16(short(first | 0x20));
        qsizetype from = 0; // units before this one are looked at
        for (qsizetype block = 0; from <= last; block += 8) {
            // The last block ends with the name, over some of the one before.
            block = std::min(block, name.size() - 8);
            const __m128i eight = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + block));
            auto candidates = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_or_si128(eight, caseBit), wanted)));
            for (; candidates != 0; candidates &= candidates - 1) {
                const qsizetype at = block + std::countr_zero(candidates) / 2;
                candidates &= candidates - 1; // each unit sets two bits
                if (at < from || at > last)
                    continue;
                if (lowerOf(units[at]) == first && restAt(at))
                    return true;
            }
            from = block + 8;
        }
        return false;
    }
#endif
    for (qsizetype at = 0; at <= last; ++at) {
        const char16_t c = name[at].unicode();
        // Most of a name past ASCII cannot begin an ASCII query: it is not lowered to see.
        if (asciiFirst && c >= 0x80 && !lowersIntoAscii(c))
            continue;
        if (lowerOf(c) == first && restAt(at))
            return true;
    }
    return false;
}

QList<QUuid> idsOf(const QList<PaletteLocation>& locations)
{
    QList<QUuid> ids;
    ids.reserve(locations.size());
    for (const PaletteLocation& location : locations)
        ids.append(location.id);
    return ids;
}

} // namespace

LibraryIndex::LibraryIndex(QObject* parent) : QObject(parent) {}

LibraryIndex::~LibraryIndex() = default;

void LibraryIndex::rebuild(const Inputs& inputs)
{
    m_available = inputs.available;
    m_locationIds = idsOf(inputs.locations);
    m_items.clear();
    m_items.reserve(size_t(m_available.size()));
    m_swatchTexts.clear();
    m_sizes.clear();
    m_groupOf.clear();
    for (const QUuid& id : std::as_const(m_locationIds)) {
        if (!m_groupOf.contains(id))
            m_groupOf.insert(id, int(m_groupOf.size()));
    }
    m_systemGroup = int(m_groupOf.size());
    m_members.assign(size_t(m_systemGroup + 1), {});

    // A folder's palettes mostly stand together in the listing: the last
    // folder looked up is asked first.
    std::optional<QUuid> lastLocation;
    int lastGroup = -1;
    for (const PaletteStore::Entry& entry : std::as_const(m_available)) {
        const int index = int(m_items.size());
        m_items.push_back(Item{&entry, lowerOrEmpty(entry.name)});
        // A folder no longer watched: in no group, never shown.
        int group = m_systemGroup;
        if (entry.location) {
            if (entry.location != lastLocation) {
                lastLocation = entry.location;
                lastGroup = m_groupOf.value(*entry.location, -1);
            }
            group = lastGroup;
        }
        if (group >= 0)
            m_members[size_t(group)].push_back(index);
    }
    m_byName.assign(m_members.size(), {});
    m_shown.assign(m_members.size(), {});
    std::vector<QByteArray> keys;
    // Neighbours in the listing were compared where it was made.
    const auto listed = PaletteNameOrder::of(m_available);
    for (size_t g = 0; g < m_members.size(); ++g) {
        std::vector<int>& order = m_byName[g];
        order = m_members[g];
        // The stable natural order of the plain derivation: key, then code
        // units, then listing order. A folder's listing mostly comes in that
        // order already (its files are listed by name): a look at each
        // neighbour then spares a key for every name.
        const auto inOrder = [&](int a, int b) {
            if (listed && b == a + 1)
                return (*listed)[size_t(b)] != 0;
            return naturalCompare(m_items[size_t(a)].entry->name, m_items[size_t(b)].entry->name) <= 0;
        };
        bool sorted = true;
        for (size_t i = 1; i < order.size() && sorted; ++i)
            sorted = inOrder(order[i - 1], order[i]);
        if (sorted)
            continue;
        keys.resize(m_items.size());
        for (int i : order)
            keys[size_t(i)] = naturalSortKey(m_items[size_t(i)].entry->name);
        std::sort(order.begin(), order.end(), [&](int a, int b) {
            if (const int byKey = keys[size_t(a)].compare(keys[size_t(b)]); byKey != 0)
                return byKey < 0;
            if (const int byUnits = m_items[size_t(a)].entry->name.compare(m_items[size_t(b)].entry->name);
                byUnits != 0)
                return byUnits < 0;
            return a < b;
        });
    }
    m_lastQuery.clear();
    m_lastKept.clear();
    m_locations = inputs.locations;
    // Watched again with the first date read.
    m_dates.clear();
    if (!m_watched.isEmpty())
        watch(m_locations);
}

void LibraryIndex::watch(const QList<PaletteLocation>& locations)
{
    QStringList folders;
    for (const PaletteLocation& location : locations)
        folders.append(location.url());
    folders.removeDuplicates();
    if (folders == m_watched)
        return;
    m_watched = folders;
    delete m_watcher;
    m_watcher = new QFileSystemWatcher(this);
    if (!folders.isEmpty())
        m_watcher->addPaths(folders); // folders that are not there are left out
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] { m_dates.clear(); });
}

// Inline: it runs for each of thousands of palettes at a key.
inline bool LibraryIndex::keeps(Item& item, std::optional<PaletteCache::Searchable>& text, const QString& query,
                                const QByteArray& utf8, qsizetype from, bool narrowing)
{
    item.swatchFrom = from;
    // A name that did not hold the last query holds none that holds it.
    item.nameHeld = (!narrowing || item.nameHeld) &&
                    (item.lowerName.isEmpty() ? holdsLowered(item.entry->name, query) : item.lowerName.contains(query));
    if (item.nameHeld)
        return true;
    if (utf8.isEmpty()) {
        item.swatchFrom = 0;
        const QStringList names = PaletteCache::shared().lowerNames(*item.entry);
        return std::any_of(names.begin(), names.end(), [&](const QString& name) { return name.contains(query); });
    }
    if (!text)
        text = PaletteCache::shared().searchable(*item.entry);
    const qsizetype at = PaletteCache::find(*text, utf8, from);
    if (at < 0)
        return false;
    item.swatchFrom = at;
    return true;
}

void LibraryIndex::prepareSearch()
{
    // After the cache is emptied the next query lets go of what is kept.
    PaletteCache& cache = PaletteCache::shared();
    if (cache.generation() != m_cacheGeneration)
        return;
    if (m_swatchTexts.size() != m_items.size())
        m_swatchTexts.resize(m_items.size());
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (!m_swatchTexts[i])
            m_swatchTexts[i] = cache.searchableIfHeld(*m_items[i].entry);
    }
}

qint64 LibraryIndex::dateOf(size_t i)
{
    if (m_dates.size() != m_items.size())
        m_dates.resize(m_items.size());
    std::optional<qint64>& date = m_dates[i];
    if (!date) {
        const Item& item = m_items[i];
        // LibraryDerivation::modified's date, in milliseconds, straight from
        // the file system: thousands of files are asked in a few milliseconds.
        static const qint64 distantPast = LibraryDerivation::distantPast().toMSecsSinceEpoch();
        struct stat info {};
        if (item.entry->url && ::stat(QFile::encodeName(*item.entry->url).constData(), &info) == 0)
            date = qint64(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1'000'000;
        else
            date = distantPast;
        ++m_datesRead;
    }
    return *date;
}

qsizetype LibraryIndex::sizeOf(size_t i)
{
    if (m_sizes.size() != m_items.size())
        m_sizes.resize(m_items.size());
    std::optional<qsizetype>& size = m_sizes[i];
    if (!size)
        size = PaletteCache::shared().swatchCount(*m_items[i].entry);
    return *size;
}

QList<PaletteStore::Entry> LibraryIndex::ordered(size_t group, const Inputs& inputs)
{
    const std::vector<int>& members = m_members[group];
    const std::vector<int>& byName = m_byName[group];
    const bool all = m_lastKept.empty();
    // Filled in the order shown, last first when descending, with no list of
    // places in between: a one-letter search keeps thousands.
    const auto fill = [&](const std::vector<int>& order, bool checkKept) {
        QList<PaletteStore::Entry> out;
        qsizetype count = qsizetype(order.size());
        if (checkKept && !all)
            count = std::count_if(order.begin(), order.end(), [&](int i) { return m_lastKept[size_t(i)] != 0; });
        out.reserve(count);
        const auto take = [&](int i) {
            if (!checkKept || all || m_lastKept[size_t(i)])
                out.append(*m_items[size_t(i)].entry);
        };
        if (inputs.ascending)
            std::for_each(order.begin(), order.end(), take);
        else
            std::for_each(order.rbegin(), order.rend(), take);
        return out;
    };
    if (!inputs.sortByDate && inputs.sortByName) {
        // A first letter mostly keeps every palette: the list shown before it.
        std::vector<char> kept(byName.size(), 1);
        if (!all) {
            for (size_t k = 0; k < byName.size(); ++k)
                kept[k] = m_lastKept[size_t(byName[k])];
        }
        Shown& last = m_shown[group];
        if (last.made && last.ascending == inputs.ascending && last.kept == kept)
            return last.entries;
        last = {fill(byName, true), std::move(kept), inputs.ascending, true};
        return last.entries;
    }
    std::vector<int> order;
    for (int i : members) {
        if (all || m_lastKept[size_t(i)])
            order.push_back(i);
    }
    if (inputs.sortByDate) {
        // Folders are watched only once dates are kept.
        if (!m_watcher)
            watch(m_locations);
        for (int i : order)
            dateOf(size_t(i));
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return *m_dates[size_t(a)] < *m_dates[size_t(b)]; });
    } else {
        for (int i : order)
            sizeOf(size_t(i));
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return *m_sizes[size_t(a)] < *m_sizes[size_t(b)]; });
    }
    return fill(order, false);
}

QList<Group> LibraryIndex::matches(const Inputs& inputs)
{
    if (inputs.available != m_available || idsOf(inputs.locations) != m_locationIds || m_items.empty())
        rebuild(inputs);
    if (const quint64 generation = PaletteCache::shared().generation(); generation != m_cacheGeneration) {
        // The palettes are read afresh: what was kept of them is gone.
        m_cacheGeneration = generation;
        m_swatchTexts.clear();
        m_sizes.clear();
        for (Item& item : m_items)
            item.swatchFrom = 0;
        m_lastQuery.clear();
        m_lastKept.clear();
    }

    const bool colour = LibraryDerivation::searchedColour(inputs.search).has_value();
    const QString query = colour ? QString() : LibraryDerivation::textQuery(inputs.search);
    if (colour || query.isEmpty()) {
        m_lastQuery.clear();
        m_lastKept.clear();
    } else {
        // A query that holds the previous one keeps a part of what that kept,
        // and in a swatch name only where that one was found, less what it
        // holds before it: its search there starts that far before.
        const qsizetype previousAt = m_lastQuery.isEmpty() ? -1 : query.indexOf(m_lastQuery);
        const bool narrowing = previousAt >= 0;
        std::vector<char> kept(m_items.size(), 0);
        // The cache's search text has a line break after each name: a query
        // holding one, or UTF-16 that UTF-8 cannot carry, goes name by name.
        QByteArray utf8 = query.toUtf8();
        if (utf8.contains('\n') || QString::fromUtf8(utf8) != query)
            utf8.clear();
        const qsizetype before = narrowing ? QStringView(query).left(previousAt).toUtf8().size() : 0;
        m_lastSearched = 0;
        if (m_swatchTexts.size() != m_items.size())
            m_swatchTexts.resize(m_items.size());
        for (size_t i = 0; i < m_items.size(); ++i) {
            if (narrowing && !m_lastKept[i])
                continue;
            ++m_lastSearched;
            const qsizetype from = narrowing ? std::max<qsizetype>(0, m_items[i].swatchFrom - before) : 0;
            kept[i] = keeps(m_items[i], m_swatchTexts[i], query, utf8, from, narrowing) ? 1 : 0;
        }
        m_lastQuery = query;
        m_lastKept = std::move(kept);
    }

    const auto reader = LibraryDerivation::Reader::shared();
    const auto keptOf = [&](int group) -> QList<PaletteStore::Entry> {
        if (group < 0)
            return {};
        if (colour) {
            QList<PaletteStore::Entry> candidates;
            for (int i : m_members[size_t(group)])
                candidates.append(*m_items[size_t(i)].entry);
            return LibraryDerivation::keep(candidates, inputs, reader);
        }
        return ordered(size_t(group), inputs);
    };

    QList<Group> groups;
    for (const PaletteLocation& location : inputs.locations) {
        const bool offline = inputs.offline.contains(location.id);
        QList<PaletteStore::Entry> kept = keptOf(m_groupOf.value(location.id, -1));
        if (kept.isEmpty() && !offline)
            continue;
        // Named as before while the folder's nickname stays.
        auto named = m_groupNames.find(location.id);
        if (named == m_groupNames.end() || named->nickname != location.nickname)
            named = m_groupNames.insert(location.id, {location.nickname,
                                                      location.id.toString(QUuid::WithoutBraces).toUpper(),
                                                      location.nickname.toUpper()});
        Group group;
        group.id = named->id;
        group.title = named->title;
        if (offline)
            group.trailing = QCoreApplication::translate("LibraryView", "OFFLINE");
        group.offline = offline;
        group.entries = std::move(kept);
        groups.append(std::move(group));
    }
    if (QList<PaletteStore::Entry> kept = keptOf(m_systemGroup); !kept.isEmpty())
        groups.append(Group{QStringLiteral("system"), QCoreApplication::translate("LibraryView", "SYSTEM"),
                            std::nullopt, false, std::move(kept)});
    return groups;
}
