/*
 * Opens, changes, closes and mixes wells. A well names its two parent columns by id and holds a
 * ratio, a white and a black, but no colour: wellColor() works that out from the parents' current
 * colours on each call. Changes to m_wells keep one order: checkpoint, edit, benchWellsChanged,
 * then the selection where it may be affected.
 */
#include "Bench/Bench.h"

#include "Model/JsonFields.h"
#include "TaveloMix/TaveloMix.h"

#include <algorithm>

namespace {

// A component below 0, or not a number, mixes as 0; above 1 as 1.
double mixable(double c)
{
    return c >= 0 ? std::min(c, 1.0) : 0.0;
}

TaveloMix::SRGB mixable(const TvColor& c)
{
    return {mixable(c.r), mixable(c.g), mixable(c.b)};
}

QString wellKey(const QUuid& id)
{
    return QStringLiteral("well-") + JsonFields::uuidText(id);
}

// A step that only clearing the Bench records without a key; these others get
// one of their own so that undoing them does not speak of clearing. Nothing
// else checkpoints with it, so they never join another step.
QString oneOffKey(const char* what, const QUuid& id)
{
    return QLatin1String(what) + JsonFields::uuidText(id);
}

} // namespace

void Bench::toggleWell(const QUuid& a, const QUuid& b)
{
    if (const BenchWell* existing = wellJoining(a, b)) {
        removeWell(existing->id);
        return;
    }
    BenchWell well{QUuid::createUuid(), a, b, 0.5, 0, 0};
    checkpoint(oneOffKey("open-", well.id));
    // Copied out first because well is moved from on the next line, while the selection still
    // needs its id.
    const QUuid id = well.id;
    m_wells.push_back(std::move(well));
    emit benchWellsChanged();
    setBenchActive(BenchSelection::well(id));
}

std::optional<std::pair<QUuid, QUuid>> Bench::mixCandidate(const std::optional<QUuid>& hovered) const
{
    // An active column wins over the hovered one; with a well or nothing active, the hovered
    // column counts.
    const std::optional<QUuid> anchor =
        m_active && m_active->isColumn() ? std::optional(m_active->id) : hovered;
    if (!anchor)
        return std::nullopt;
    const qsizetype i = columnIndex(*anchor);
    // The last column has no right-hand partner: of three columns, index 1 pairs with 2, and index
    // 2 gives none. Adding 1 to the index avoids taking 1 from an unsigned size that may be 0.
    if (i < 0 || std::size_t(i) + 1 >= m_columns.size())
        return std::nullopt;
    const QUuid partner = m_columns[std::size_t(i) + 1].id;
    if (wellJoining(*anchor, partner))
        return std::nullopt;
    return std::pair(*anchor, partner);
}

void Bench::addWellToBench(const QUuid& id)
{
    const qsizetype i = wellIndex(id);
    if (i < 0)
        return;
    // Worked out before the checkpoint, so a well that has lost a parent returns without recording
    // a step.
    const std::optional<TvColor> mixed = wellColor(m_wells[std::size_t(i)]);
    if (!mixed)
        return;
    checkpoint(oneOffKey("keep-", id));
    std::erase_if(m_wells, [&](const BenchWell& w) { return w.id == id; });
    emit benchWellsChanged();
    BenchColumn kept{QUuid::createUuid(), *mixed, BenchColumn::Source::derived(), std::nullopt};
    const QUuid columnID = kept.id;
    insertColumn(m_columns.size(), std::move(kept));
    setBenchActive(BenchSelection::column(columnID));
}

void Bench::closeWell(const QUuid& id)
{
    checkpoint(oneOffKey("close-", id));
    std::erase_if(m_wells, [&](const BenchWell& w) { return w.id == id; });
    emit benchWellsChanged();
    // The closed well may have been the active item, so this runs once it has left m_wells.
    pruneBenchActiveIfInvalid();
}

void Bench::closeWellAfterKeeping(const QUuid& id)
{
    if (wellIndex(id) < 0)
        return;
    closeWell(id);
}

void Bench::removeWell(const QUuid& id)
{
    if (wellIndex(id) < 0)
        return;
    closeWell(id);
    flashUndoable(tr("Closed the mix"));
}

void Bench::updateWell(const QUuid& id, const std::function<void(BenchWell&)>& change)
{
    const qsizetype i = wellIndex(id);
    if (i < 0)
        return;
    // This key is the same for each change to one well, unlike the one-off keys.
    checkpoint(wellKey(id));
    // The callback gets a reference into m_wells, so it must not add or remove wells.
    change(m_wells[std::size_t(i)]);
    emit benchWellsChanged();
}

std::optional<TvColor> Bench::wellColor(const BenchWell& well) const
{
    const BenchColumn* a = column(well.parentA);
    const BenchColumn* b = column(well.parentB);
    if (!a || !b)
        return std::nullopt;
    // Only r, g and b of the parents go into the mix; their alpha is dropped and the result is
    // opaque.
    const TaveloMix::SRGB mixed = TaveloMix::mix(mixable(currentColor(*a)), mixable(currentColor(*b)),
                                                 well.ratio, well.white, well.black);
    return TvColor(mixed.r, mixed.g, mixed.b, 1);
}
