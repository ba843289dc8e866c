// Carrying one change of the board over whatever happened since: undo and
// redo take back or put again only what their step did.
#include "Contrast/ContrastBoard.h"

#include "Model/ColorKeys.h"

#include <QHash>
#include <QSet>

namespace {

using Entry = ContrastBoard::Entry;

QHash<QUuid, Entry> byID(const QList<Entry>& entries)
{
    QHash<QUuid, Entry> out;
    out.reserve(entries.size());
    for (const Entry& e : entries)
        out.insert(e.id, e);
    return out;
}

// The ids of `entries` that `keep` holds, in the order of `entries`.
QList<QUuid> orderAmong(const QList<Entry>& entries, const QSet<QUuid>& keep)
{
    QList<QUuid> out;
    for (const Entry& e : entries) {
        if (keep.contains(e.id))
            out.append(e.id);
    }
    return out;
}

// A role moves with the change only where it still stands as the change found it.
std::optional<QUuid> carriedRole(const std::optional<QUuid>& now, const std::optional<QUuid>& from,
                                 const std::optional<QUuid>& to, const QList<Entry>& entries)
{
    std::optional<QUuid> role = now == from ? to : now;
    if (role && std::none_of(entries.begin(), entries.end(), [&](const Entry& e) { return e.id == *role; }))
        return std::nullopt;
    return role;
}

} // namespace

ContrastBoard::Layout ContrastBoard::carried(const Layout& now, const Layout& from, const Layout& to)
{
    if (now == from)
        return to;

    const QHash<QUuid, Entry> fromByID = byID(from.entries);
    const QHash<QUuid, Entry> toByID = byID(to.entries);
    QList<Entry> entries;
    entries.reserve(now.entries.size() + to.entries.size());

    // Colours the change let go leave; colours it recoloured take the new
    // colour where they still show the old one.
    for (const Entry& e : now.entries) {
        const auto wasThere = fromByID.constFind(e.id);
        const auto staysThere = toByID.constFind(e.id);
        if (wasThere != fromByID.constEnd() && staysThere == toByID.constEnd())
            continue;
        if (wasThere != fromByID.constEnd() && staysThere != toByID.constEnd() && e == *wasThere)
            entries.append(*staysThere);
        else
            entries.append(e);
    }

    // An order the change made, where the colours it moved still stand as it found them.
    QSet<QUuid> common;
    for (const Entry& e : std::as_const(entries)) {
        if (fromByID.contains(e.id) && toByID.contains(e.id))
            common.insert(e.id);
    }
    const QList<QUuid> nowOrder = orderAmong(entries, common);
    const QList<QUuid> toOrder = orderAmong(to.entries, common);
    if (nowOrder != toOrder && nowOrder == orderAmong(from.entries, common)) {
        QHash<QUuid, Entry> current = byID(entries);
        qsizetype next = 0;
        for (Entry& e : entries) {
            if (common.contains(e.id))
                e = current.value(toOrder[next++]);
        }
    }

    // Colours the change brought come back after the colour they followed,
    // unless the board holds that colour again by now.
    QSet<QString> held;
    for (const Entry& e : std::as_const(entries))
        held.insert(ColorKeys::hexKey(e.color));
    for (qsizetype i = 0; i < to.entries.size(); ++i) {
        const Entry& e = to.entries[i];
        if (fromByID.contains(e.id) || held.contains(ColorKeys::hexKey(e.color)))
            continue;
        qsizetype at = 0;
        for (qsizetype j = i - 1; j >= 0; --j) {
            const QUuid before = to.entries[j].id;
            const auto found = std::find_if(entries.cbegin(), entries.cend(),
                                            [&](const Entry& x) { return x.id == before; });
            if (found != entries.cend()) {
                at = (found - entries.cbegin()) + 1;
                break;
            }
        }
        entries.insert(at, e);
        held.insert(ColorKeys::hexKey(e.color));
    }

    Layout out;
    out.text = carriedRole(now.text, from.text, to.text, entries);
    out.ground = carriedRole(now.ground, from.ground, to.ground, entries);
    if (out.text && out.text == out.ground)
        out.ground.reset();
    out.specimen = now.specimen == from.specimen ? to.specimen : now.specimen;
    out.entries = std::move(entries);
    return out;
}
