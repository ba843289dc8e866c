/*
 * Turns the library's settings and search text into grouped, filtered and ordered palettes, then
 * works out which of them are on screen. matches splits the available palettes by folder and hands
 * one folder's at a time to keep, which first tries the search as a colour and ranks by distance,
 * else filters by text and sorts by date, name or size. Folding and capping come later, in
 * shownEntries, so a Group still holds its full kept list; visibleEntries joins what is left, and
 * openedEntry looks there. No state is held here: Inputs carries the settings and Reader the
 * access to palettes.
 */
#include "Views/Library/LibraryDerivation.h"

#include "Model/ColorProfiles.h"
#include "Model/NaturalOrder.h"
#include "Services/PaletteCache.h"
#include "Services/PasteColours.h"
#include "Settings/Preferences.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace LibraryDerivation {

namespace {

// LibraryIndex looks up its "OFFLINE" and "SYSTEM" headings under this same context, so renaming
// it here alone would part the two from their shared translations.
QString tr(const char* text)
{
    return QCoreApplication::translate("LibraryView", text);
}

bool isBlank(QChar c)
{
    // The platform's whitespace set: spaces and tabs, not line breaks.
    return c == u'\t' || (c.category() == QChar::Separator_Space);
}

// Narrows from both ends until a non-blank is met: a tab, "red" and a space give "red". The from <
// to test stops the first loop on text that is all blanks, which comes back empty.
QString trimmedOfBlanks(const QString& text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && isBlank(text[from]))
        ++from;
    while (to > from && isBlank(text[to - 1]))
        --to;
    return text.mid(from, to - from);
}

// Only lengths 3, 6 and 8 pass, so "fab" and "decade" count as hex words while "face", with four
// digits, does not.
bool isHexWord(QStringView text)
{
    if (text.size() != 3 && text.size() != 6 && text.size() != 8)
        return false;
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
    });
}

// CIE76, the one formula both ways of matching use.
double deltaE(const TvColor::Lab& a, const TvColor::Lab& b)
{
    return std::sqrt((a.L - b.L) * (a.L - b.L) + (a.a - b.a) * (a.a - b.a) + (a.b - b.b) * (a.b - b.b));
}

} // namespace

// --- Match kinds -------------------------------------------------------------------

std::optional<ColourMatch> colourMatch(const QString& rawValue)
{
    if (rawValue == u"exact")
        return ColourMatch::exact;
    if (rawValue == u"close")
        return ColourMatch::close;
    if (rawValue == u"hue")
        return ColourMatch::hue;
    return std::nullopt;
}

// The close case leaves the switch for the final return, so a value outside the enum also gives
// "close", the fallback matchInForce uses. The words must stay those colourMatch reads, or a
// stored choice would not come back.
QString rawValue(ColourMatch match)
{
    switch (match) {
    case ColourMatch::exact:
        return QStringLiteral("exact");
    case ColourMatch::close:
        break;
    case ColourMatch::hue:
        return QStringLiteral("hue");
    }
    return QStringLiteral("close");
}

ColourMatch matchInForce(const QString& stored)
{
    return colourMatch(stored).value_or(ColourMatch::close);
}

QString title(ColourMatch match)
{
    switch (match) {
    case ColourMatch::exact:
        return tr("EXACT");
    case ColourMatch::close:
        break;
    case ColourMatch::hue:
        return tr("SAME HUE");
    }
    return tr("CLOSE");
}

// The numbers in these texts are the bounds set in withinBound; a change to one needs the same
// change in the other.
QString explanation(ColourMatch match)
{
    switch (match) {
    case ColourMatch::exact:
        return tr("the same colour to the eye, within \u0394E 1");
    case ColourMatch::close:
        break;
    case ColourMatch::hue:
        return tr("within 10\u00B0 on the wheel, at any lightness");
    }
    return tr("within \u0394E 3, a just-noticeable step");
}

// --- Inputs and reader --------------------------------------------------------------

Inputs Inputs::current(const QString& search, const std::optional<QString>& opened)
{
    const auto& p = Preferences::shared();
    Inputs in;
    in.search = search;
    in.locations = p.paletteLocations();
    // Each folder is asked once, here, and the answers are kept as a set, so matches works from
    // one consistent answer for the whole derivation.
    for (const PaletteLocation& location : in.locations) {
        if (!location.isOnline())
            in.offline.insert(location.id);
    }
    in.available = p.availablePalettes();
    in.sortByDate = p.librarySortByDate();
    in.sortByName = p.librarySortByName();
    in.ascending = p.librarySortAscending();
    in.match = p.libraryMatch();
    in.collapsed = p.libraryCollapsed();
    in.expanded = p.libraryExpanded();
    in.tiles = p.libraryTiles();
    in.opened = opened;
    in.illuminant = ColorProfiles::shared().labIlluminant();
    return in;
}

Reader Reader::shared()
{
    Reader r;
    r.colors = [](const PaletteStore::Entry& e) { return PaletteCache::shared().colors(e); };
    r.names = [](const PaletteStore::Entry& e) { return PaletteCache::shared().names(e); };
    // The namespace is needed: inside Reader the bare name finds the field, not the function.
    r.modified = [](const PaletteStore::Entry& e) { return LibraryDerivation::modified(e); };
    r.lowerNames = [](const PaletteStore::Entry& e) { return PaletteCache::shared().lowerNames(e); };
    r.labs = [](const PaletteStore::Entry& e, LabIlluminant illuminant) {
        return PaletteCache::shared().labs(e, illuminant);
    };
    return r;
}

// --- Groups ---------------------------------------------------------------------------

QList<Group> matches(const Inputs& inputs, const Reader& reader)
{
    QList<Group> groups;
    for (const PaletteLocation& location : inputs.locations) {
        const bool offline = inputs.offline.contains(location.id);
        QList<PaletteStore::Entry> candidates;
        for (const PaletteStore::Entry& entry : inputs.available) {
            // A system list has no location and so equals no folder's id. An entry whose folder is
            // not among the locations is taken by neither this loop nor the one for system lists,
            // and appears in no group.
            if (entry.location == location.id)
                candidates.append(entry);
        }
        QList<PaletteStore::Entry> kept = keep(candidates, inputs, reader);
        // An offline folder keeps its heading even with no entries; an online one drops out when
        // the search leaves it empty.
        if (kept.isEmpty() && !offline)
            continue;
        Group group;
        // isFolded, shownEntries and offersFewer look for this exact string in collapsed and
        // expanded, so a change of case or braces would lose the stored folding.
        group.id = location.id.toString(QUuid::WithoutBraces).toUpper();
        group.title = location.nickname.toUpper();
        if (offline)
            group.trailing = tr("OFFLINE");
        group.offline = offline;
        group.entries = std::move(kept);
        groups.append(std::move(group));
    }
    QList<PaletteStore::Entry> system;
    for (const PaletteStore::Entry& entry : inputs.available) {
        if (!entry.location)
            system.append(entry);
    }
    if (QList<PaletteStore::Entry> kept = keep(system, inputs, reader); !kept.isEmpty())
        groups.append(Group{QStringLiteral("system"), tr("SYSTEM"), std::nullopt, false, std::move(kept)});
    return groups;
}

QList<PaletteStore::Entry> keep(const QList<PaletteStore::Entry>& candidates, const Inputs& inputs,
                                const Reader& reader)
{
    // A search that reads as a colour never reaches the text filter, and the sort settings do not
    // apply to it: the nearest palette comes first, whatever ascending says.
    if (const auto colour = searchedColour(inputs.search)) {
        const ColourMatch kind = matchInForce(inputs.match);
        // Hue is compared in HSB, so Lab values serve exact and close only. Without a labs reader
        // the other overload converts each swatch through matchTest, with the same formula and
        // bounds.
        const bool inLab = kind != ColourMatch::hue && reader.labs;
        const TvColor::Lab searchedLab = colour->lab(inputs.illuminant);
        std::vector<std::pair<double, PaletteStore::Entry>> kept;
        for (const PaletteStore::Entry& entry : candidates) {
            const auto best = inLab ? highlight(reader.labs(entry, inputs.illuminant), searchedLab, kind)
                                    : highlight(reader.colors(entry), colour, kind, inputs.illuminant);
            if (best)
                kept.emplace_back(best->distance, entry);
        }
        // Stable, so ties keep their listing order: with distances 2.1, 0.4 and 2.1 the second
        // palette leads and the other two follow as they stood.
        std::stable_sort(kept.begin(), kept.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        QList<PaletteStore::Entry> out;
        for (auto& [distance, entry] : kept)
            out.append(std::move(entry));
        return out;
    }

    const QString query = textQuery(inputs.search);
    QList<PaletteStore::Entry> filtered;
    for (const PaletteStore::Entry& entry : candidates) {
        // The palette's own name is tested first, and a hit spares reading its swatch names. An
        // empty query, as from a search of blanks alone, keeps every candidate.
        if (query.isEmpty() || entry.name.toLower().contains(query)) {
            filtered.append(entry);
            continue;
        }
        if (reader.lowerNames) {
            const QStringList names = reader.lowerNames(entry);
            if (std::any_of(names.begin(), names.end(), [&](const QString& name) { return name.contains(query); }))
                filtered.append(entry);
            continue;
        }
        const QStringList names = reader.names(entry);
        if (std::any_of(names.begin(), names.end(),
                        [&](const QString& name) { return name.toLower().contains(query); }))
            filtered.append(entry);
    }

    // Each key is read once, before sorting: the comparator stays fixed and
    // no file is touched per comparison.
    std::vector<std::pair<qsizetype, PaletteStore::Entry>> indexed;
    // The number beside each entry is its place in filtered. It travels with the entry through the
    // sort, so dates[a.first] and sizes[a.first] still find the right key after entries have
    // moved.
    for (qsizetype i = 0; i < filtered.size(); ++i)
        indexed.emplace_back(i, filtered[i]);
    // Date wins if both flags are set; with neither, the number of swatches is the key.
    if (inputs.sortByDate) {
        std::vector<QDateTime> dates;
        for (const PaletteStore::Entry& entry : filtered)
            dates.push_back(reader.modified(entry));
        std::stable_sort(indexed.begin(), indexed.end(),
                         [&](const auto& a, const auto& b) { return dates[a.first] < dates[b.first]; });
    } else if (inputs.sortByName) {
        std::stable_sort(indexed.begin(), indexed.end(), [](const auto& a, const auto& b) {
            return naturalCompare(a.second.name, b.second.name) < 0;
        });
    } else {
        std::vector<qsizetype> sizes;
        for (const PaletteStore::Entry& entry : filtered)
            sizes.push_back(reader.colors(entry).size());
        std::stable_sort(indexed.begin(), indexed.end(),
                         [&](const auto& a, const auto& b) { return sizes[a.first] < sizes[b.first]; });
    }
    QList<PaletteStore::Entry> out;
    for (auto& [index, entry] : indexed)
        out.append(std::move(entry));
    // The list is turned round as a whole, so equals change places too: palettes A, B and C with
    // 3, 5 and 5 swatches come out as C, B, A. LibraryIndex fills its descending lists from the
    // back to the same effect.
    if (!inputs.ascending)
        std::reverse(out.begin(), out.end());
    return out;
}

QString textQuery(const QString& search)
{
    return trimmedOfBlanks(search).toLower();
}

bool isFolded(const Group& group, const Inputs& inputs)
{
    // The raw text is tested, not the trimmed query: a single typed space already opens folded
    // groups, although textQuery makes it empty and keep then drops nothing.
    return inputs.search.isEmpty() && inputs.collapsed.contains(group.id);
}

// Sorts before real file dates, so palettes without a date lead when ascending and trail when
// descending. LibraryIndex uses the same value for files it cannot date.
QDateTime distantPast()
{
    return QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
}

QDateTime modified(const PaletteStore::Entry& entry)
{
    if (!entry.url)
        return distantPast();
    const QFileInfo info(*entry.url);
    const QDateTime date = info.exists() ? info.lastModified() : QDateTime();
    return date.isValid() ? date : distantPast();
}

// --- Colour search ----------------------------------------------------------------

std::optional<TvColor> searchedColour(const QString& search)
{
    const QString text = trimmedOfBlanks(search);
    if (text.isEmpty())
        return std::nullopt;
    const QString lower = text.toLower();
    qsizetype hashes = 0;
    while (hashes < text.size() && text[hashes] == u'#')
        ++hashes;
    // Gates the parser so that ordinary words stay text searches. "decade" gets through as six hex
    // digits; text that gets through but yields no colour returns none below, and keep then
    // searches by name.
    const bool tried = text.startsWith(u'#') || lower.startsWith(u"rgb") || lower.startsWith(u"hsl") ||
                       lower.startsWith(u"oklch") || isHexWord(QStringView(text).mid(hashes)) ||
                       PasteColours::looksLikeCode(text);
    if (!tried)
        return std::nullopt;
    const QList<TvColor> colours = PasteColours::parse(text);
    if (colours.isEmpty())
        return std::nullopt;
    // Text holding several colours is searched by its first.
    return colours.constFirst();
}

std::optional<double> matchTest(const TvColor& swatch, const TvColor& searched, ColourMatch kind,
                                LabIlluminant illuminant)
{
    if (kind == ColourMatch::hue) {
        const TvColor::HSB a = swatch.hsb();
        const TvColor::HSB b = searched.hsb();
        // Near grey a hue says little, so a searched colour below 0.15 saturation matches nothing
        // by hue, and such swatches are passed over.
        if (a.s < 0.15 || b.s < 0.15)
            return std::nullopt;
        // Hues are fractions of a turn. 0.99 and 0.01 lie 352.8 degrees apart one way round; going
        // the shorter way makes that 7.2, which passes the bound of 10.
        double gap = std::abs(a.h - b.h) * 360.0;
        if (gap > 180)
            gap = 360 - gap;
        if (!withinBound(gap, kind))
            return std::nullopt;
        return gap;
    }
    const double distance = deltaE(swatch.lab(illuminant), searched.lab(illuminant));
    if (!withinBound(distance, kind))
        return std::nullopt;
    return distance;
}

bool withinBound(double distance, ColourMatch kind)
{
    const double bound = kind == ColourMatch::exact ? 1.0 : kind == ColourMatch::close ? 3.0 : 10.0;
    return distance <= bound; // false for not-a-number
}

std::optional<Highlight> highlight(const QList<TvColor>& colors, const std::optional<TvColor>& searched,
                                   ColourMatch kind, LabIlluminant illuminant)
{
    if (!searched)
        return std::nullopt;
    std::optional<Highlight> best;
    for (qsizetype i = 0; i < colors.size(); ++i) {
        const auto distance = matchTest(colors[i], *searched, kind, illuminant);
        // Strictly less, so on equal distances the earlier swatch stays.
        if (distance && (!best || *distance < best->distance))
            best = Highlight{i, *distance};
    }
    return best;
}

// Has no hue measure: kind only picks the bound, and hue would set 10 against a Lab difference.
// keep calls it for exact and close alone.
std::optional<Highlight> highlight(const QList<TvColor::Lab>& labs, const TvColor::Lab& searched, ColourMatch kind)
{
    std::optional<Highlight> best;
    for (qsizetype i = 0; i < labs.size(); ++i) {
        const double distance = deltaE(labs[i], searched);
        if (withinBound(distance, kind) && (!best || distance < best->distance))
            best = Highlight{i, distance};
    }
    return best;
}

// --- Shown entries and keys ---------------------------------------------------------

QList<PaletteStore::Entry> shownEntries(const Group& group, const Inputs& inputs)
{
    if (isFolded(group, inputs))
        return {};
    // A group of 8 shows whole while one of 9 shows 5, so the cap holds back at least four entries
    // whenever it applies. A search lifts it.
    if (inputs.expanded.contains(group.id) || !inputs.search.isEmpty() || group.entries.size() <= capAbove)
        return group.entries;
    return group.entries.mid(0, capShown);
}

bool offersFewer(const Group& group, const Inputs& inputs)
{
    // The size is tested too, because a group may be marked expanded yet hold 8 entries or fewer,
    // and would then look the same either way.
    return !isFolded(group, inputs) && inputs.search.isEmpty() && inputs.expanded.contains(group.id) &&
           group.entries.size() > capAbove;
}

QList<PaletteStore::Entry> visibleEntries(const QList<Group>& groups, const Inputs& inputs)
{
    QList<PaletteStore::Entry> out;
    for (const Group& group : groups)
        out.append(shownEntries(group, inputs));
    return out;
}

std::optional<PaletteStore::Entry> openedEntry(const QList<Group>& groups, const Inputs& inputs)
{
    if (!inputs.opened)
        return std::nullopt;
    // Only visible entries are looked at, so an opened palette that is folded away, beyond the cap
    // or filtered out gives none.
    for (const PaletteStore::Entry& entry : visibleEntries(groups, inputs)) {
        if (entry.id() == *inputs.opened)
            return entry;
    }
    return std::nullopt;
}

std::optional<qsizetype> walkTarget(const Key& key, qsizetype count, std::optional<qsizetype> from, bool tiles)
{
    if (key.kind != Key::Kind::walk && key.kind != Key::Kind::step)
        return std::nullopt;
    // A step moves by one tile and has no meaning in the list, where a walk already moves by one
    // row.
    if (key.kind == Key::Kind::step && !tiles)
        return std::nullopt;
    if (count == 0)
        return std::nullopt;
    const int n = key.steps;
    const bool toEnd = n == toFirst || n == toLast;
    // In the grid a walk moves by whole rows of four. The end markers are the extreme int values
    // and stay out of the product; 64-bit arithmetic keeps large steps from overflowing before the
    // clamp.
    const qint64 d = key.kind == Key::Kind::walk && tiles && !toEnd ? qint64(tileColumns) * n : qint64(n);
    const qsizetype last = count - 1;
    if (n == toFirst)
        return 0;
    if (n == toLast)
        return last;
    // With no current position, a move back enters at the last entry and a move forward at the
    // first.
    if (!from)
        return d <= 0 ? last : 0;
    // With 10 entries in the grid, a walk of 1 from index 3 goes to 7; from 8 the sum of 12 is
    // held at 9.
    return qsizetype(std::clamp<qint64>(qint64(*from) + d, 0, last));
}

bool mayTrash(const PaletteStore::Entry& entry)
{
    // LibraryEntryMenu asks this both when it builds the menu and when it trashes, so the offer
    // and the action follow one rule.
    return !entry.location && (entry.url || entry.isEditable());
}

// --- Texts ------------------------------------------------------------------------

QString countText(qsizetype count, bool colourSearch, ColourMatch kind)
{
    const QString n = QString::number(count);
    // Only the text count has a singular form; the colour phrases read the same for 1.
    if (!colourSearch)
        return count == 1 ? tr("1 MATCH") : tr("%1 MATCHES").arg(n);
    switch (kind) {
    case ColourMatch::exact:
        return tr("%1 WITH IT").arg(n);
    case ColourMatch::close:
        break;
    case ColourMatch::hue:
        return tr("%1 WITH ITS HUE").arg(n);
    }
    return tr("%1 CLOSE TO IT").arg(n);
}

QString placeholder(qsizetype palettes)
{
    return tr("Search %1 palettes, a swatch name, or a colour").arg(QString::number(palettes));
}

QString sortTitle(bool byDate, bool byName, bool ascending)
{
    if (byDate)
        return tr("BY DATE");
    // Only the name order shows its direction; date and size keep one title both ways.
    if (byName)
        return ascending ? tr("A\u2013Z") : tr("Z\u2013A");
    return tr("BY SIZE");
}

Sort nextSort(Sort sort)
{
    if (sort.byDate)
        return {false, true, true};
    if (sort.byName)
        return {false, false, false};
    // Reached from the size order, where both flags are off, so byName passes on false and date
    // alone is set.
    return {true, sort.byName, false};
}

} // namespace LibraryDerivation
