/*
 * Carries out the edits to the Bench's columns: staging, recolouring, moving, removing and
 * clearing. An edit to a column tied to a live swatch is written to that palette and its undo
 * history, while other recolourings, removals and clearing record a step on the Bench itself.
 * Setting a palette can re-link the columns while an edit is still running, so an index or
 * reference taken earlier must not be used after it. Removal and clearing take their undo step
 * first and show the undoable notice last, so that the notice offers that step.
 */
#include "Bench/Bench.h"

#include "Workspace/AppState.h"
#include "Bench/BenchWorkspaces.h"
#include "Model/ColorKeys.h"
#include "Model/JsonFields.h"
#include "Platform/KeyText.h"

#include <QStringList>

#include <algorithm>

namespace {

// The Bench shows every colour opaque; so does the search for a staged colour.
TvColor shownOpaque(TvColor c)
{
    // Written as a negation so that an alpha that is not a number also becomes 1. An alpha of 0.5
    // turns into 1, while 0.9995 is left as it is.
    if (!(c.a >= 0.999))
        c.a = 1;
    return c;
}

double clamp01(double v)
{
    // A value that is not a number fails the test and gives 0, as negative ones do; 1.2 gives 1.
    return v >= 0 ? std::min(v, 1.0) : 0.0;
}

} // namespace

void Bench::addStagedToBench(const TvColor& color)
{
    // A colour already staged (the same hex, alpha digits included) is not
    // staged twice: its column comes forward, as the notice says.
    const quint32 key = ColorKeys::packedKey(color);
    for (const BenchColumn& c : m_columns) {
        // Only a staged column ends the call here. A tied or dormant one with the same colour
        // leads to the notice further down, and the new column is added all the same.
        if (c.source.kind == BenchColumn::Source::Kind::staged && ColorKeys::packedKey(c.color) == key) {
            notice(AppState::noticeCode(color) + tr(" is already on the Bench, ") +
                   describeOrigin(c, BenchWorkspaces::shared().current()));
            setBenchActive(BenchSelection::column(c.id));
            return;
        }
    }
    if (const BenchColumn* holder = columnWithSameColor(color)) {
        notice(AppState::noticeCode(color) + tr(" is already on the Bench, ") +
               describeOrigin(*holder, BenchWorkspaces::shared().current()));
    }
    BenchColumn staged{QUuid::createUuid(), color, BenchColumn::Source::staged(), ownName(color)};
    // Taken before the column is moved into the list, since the active item is set from it
    // afterwards.
    const QUuid id = staged.id;
    insertColumn(m_columns.size(), std::move(staged));
    setBenchActive(BenchSelection::column(id));
}

std::optional<BenchColumn> Bench::stagedColumn(const TvColor& color) const
{
    // Both sides under the same rule: a translucent colour staged earlier is
    // found again by that same colour instead of being staged twice.
    const quint32 key = ColorKeys::packedKey(shownOpaque(color));
    for (const BenchColumn& c : m_columns) {
        if (c.source.kind == BenchColumn::Source::Kind::staged &&
            ColorKeys::packedKey(shownOpaque(c.color)) == key)
            return c;
    }
    return std::nullopt;
}

void Bench::updateBenchColumn(const QUuid& id, const TvColor& color)
{
    const qsizetype i = columnIndex(id);
    if (i < 0)
        return;
    using Kind = BenchColumn::Source::Kind;
    const BenchColumn& column = m_columns[std::size_t(i)];
    // A copy, because the source may change below before it is written back.
    BenchColumn::Source source = column.source;
    // Editing a dormant column gives up its tie, so it will not follow the palette if that comes
    // back.
    if (source.kind == Kind::dormant) {
        source = BenchColumn::Source::staged();
    } else if (source.kind == Kind::paletteSwatch) {
        const PaletteSwatchResolution r = resolve(source.origin, column.color);
        if (r.kind == PaletteSwatchResolution::Kind::attached) {
            AppState& workspace = *r.state;
            // The resolved index is checked against the palette as it is now; if it does not fit,
            // the edit is dropped whole.
            if (r.index < 0 || r.index >= qint64(workspace.customPalette().size()))
                return;
            workspace.checkpointPalette(QStringLiteral("bench-") + JsonFields::uuidText(id));
            // The whole palette is copied, changed and set again, so the change passes through the
            // workspace's setter.
            auto palette = workspace.customPalette();
            TvColor& swatch = palette[std::size_t(r.index)];
            // Takes the new red, green and blue but the swatch's own alpha: an opaque edit of a
            // swatch at 0.4 leaves it at 0.4.
            swatch = TvColor(color.r, color.g, color.b, clamp01(swatch.a));
            workspace.setCustomPalette(std::move(palette));
        } else {
            // The swatch is dormant or gone, so the column keeps the edit for itself as a staged
            // colour.
            source = BenchColumn::Source::staged();
        }
    }
    // A column still tied has had its step recorded in the palette's history above, so the Bench
    // takes none.
    if (source.kind != Kind::paletteSwatch) {
        // The step is taken after the source changed, so undo keeps the column staged.
        m_columns[std::size_t(i)].source = source;
        checkpoint(QStringLiteral("column-") + JsonFields::uuidText(id));
    }
    // A palette's change handling may have re-linked the columns meanwhile.
    const qsizetype at = columnIndex(id);
    if (at < 0)
        return;
    BenchColumn stored = m_columns[std::size_t(at)];
    // A tied column stores the colour too; it is what resolve is given as the last known colour
    // next time.
    stored.color = color;
    replaceColumn(std::size_t(at), std::move(stored));
}

void Bench::moveBenchColumn(const QUuid& from, const QUuid& to)
{
    const qsizetype f = columnIndex(from);
    const qsizetype t = columnIndex(to);
    if (f < 0 || t < 0 || f == t)
        return;
    // The target index is the one from before the removal. In A, B, C, D, moving A to C gives B,
    // C, A, D, and moving D to B gives A, D, B, C. A move to the last place becomes an append.
    BenchColumn moving = std::move(m_columns[std::size_t(f)]);
    m_columns.erase(m_columns.begin() + f);
    insertColumn(std::size_t(t), std::move(moving));
}

void Bench::removeBenchColumn(const QUuid& id)
{
    const BenchColumn* found = column(id);
    if (!found)
        return;
    // Copied because the erase below ends the pointer, and the notice still needs the colour.
    const BenchColumn removed = *found;
    // Its own key: undoing a keyless step speaks of clearing the whole Bench.
    checkpoint(QStringLiteral("remove-") + JsonFields::uuidText(id));
    // Wells go before the column, so no listener sees a well whose column is already missing.
    if (std::erase_if(m_wells, [&](const BenchWell& w) { return w.uses(id); }) > 0)
        emit benchWellsChanged();
    std::erase_if(m_columns, [&](const BenchColumn& c) { return c.id == id; });
    emit benchColumnsChanged();
    pruneBenchActiveIfInvalid();
    flashUndoable(tr("Took ") + AppState::noticeCode(currentColor(removed)) + tr(" off the Bench"));
}

void Bench::clearBench()
{
    if (m_columns.empty() && m_wells.empty())
        return;
    checkpoint(std::nullopt);
    // Counted before the lists are emptied, for the notice.
    const qint64 count = qint64(m_columns.size());
    setBenchColumns({});
    setBenchWells({});
    setBenchActive(std::nullopt);
    flashUndoable(tr("Cleared ") + QString::number(count) + tr(" from the Bench"));
}

void Bench::clearBenchAsking()
{
    if (m_columns.empty() && m_wells.empty())
        return;
    const qint64 mixes = qint64(m_wells.size());
    qint64 colours = 0;
    for (const BenchColumn& c : m_columns) {
        // A column tied to a palette swatch is not counted as a loss, and neither is another whose
        // colour an open palette holds.
        if (c.source.kind != BenchColumn::Source::Kind::paletteSwatch && isLoose(currentColor(c)))
            ++colours;
    }
    // Nothing would be lost, so the Bench is cleared without a question. Two wells and one loose
    // colour would instead ask about "2 mixes and 1 colour".
    if (mixes + colours == 0) {
        clearBench();
        return;
    }
    QStringList losses;
    if (mixes > 0)
        losses << (mixes == 1 ? tr("1 mix") : QString::number(mixes) + tr(" mixes"));
    if (colours > 0)
        losses << (colours == 1 ? tr("1 colour") : QString::number(colours) + tr(" colours"));
    Question question;
    question.message = tr("Clear the Bench?");
    question.informative = tr("Not in any open palette: ") + losses.join(tr(" and ")) +
                           KeyText::fromGlyphs(tr(". ⌘Z brings the Bench back."));
    question.confirm = tr("Clear");
    question.cancel = tr("Cancel");
    // With no one to ask, nothing that would be lost goes unasked.
    if (m_ask && m_ask(question))
        clearBench();
}
