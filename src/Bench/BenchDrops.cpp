/*
 * Turns a finished swatch drag into a new Bench column: it ties the column to a palette swatch
 * where it can, posts at most one notice, settles the name to keep, then inserts the column and
 * makes it active.
 */
#include "Bench/Bench.h"

#include "Workspace/AppState.h"
#include "Bench/BenchWorkspaces.h"

#include <algorithm>

void Bench::receive(const SwatchDrag::Flight& flight, const std::optional<QUuid>& before)
{
    using Origin = SwatchDrag::Flight::Origin;
    const BenchWorkspaces& workspaces = BenchWorkspaces::shared();

    // Tied to the swatch only while its palette is open and still holds it.
    BenchColumn::Source source = BenchColumn::Source::staged();
    AppState* home = nullptr;
    if (flight.origin.kind == Origin::Kind::palette) {
        home = workspaces.existing(flight.origin.window);
        if (home) {
            const auto& ids = home->paletteSwatchIDs();
            const auto found = std::find(ids.begin(), ids.end(), flight.origin.swatch);
            // The third id in the list gives index 2. A swatch that is no longer listed leaves the
            // source staged.
            if (found != ids.end())
                source =
                    BenchColumn::Source::paletteSwatch({home->currentPaletteName(), flight.origin.window,
                                                        flight.origin.swatch, qint64(found - ids.begin())});
        }
    }
    const bool tied = source.kind == BenchColumn::Source::Kind::paletteSwatch;

    // Looked up before the insertion, or the new column would match itself. A duplicate colour is
    // announced but still added.
    if (const BenchColumn* holder = columnWithSameColor(flight.color)) {
        notice(AppState::noticeCode(flight.color) + tr(" is already on the Bench, ") +
               describeOrigin(*holder, workspaces.current()));
    } else if (flight.color.a < 0.999 && tied) {
        notice(tr("Sent to Bench as opaque · alpha stays on the palette"));
    } else if (flight.origin.kind == Origin::Kind::harmony) {
        notice(tr("Staged ") + AppState::noticeCode(flight.color) +
               tr(" on the Bench · a copy, so edits there leave the harmony as it is"));
    }

    std::optional<QString> keptName = flight.name;
    // A name carried by the drag wins. home is not null here, since tied is true only when it was
    // found.
    if (!keptName && tied) {
        const auto named = home->paletteNames().constFind(flight.origin.swatch);
        if (named != home->paletteNames().constEnd())
            keptName = *named;
    }

    BenchColumn dropped{QUuid::createUuid(), flight.color, std::move(source), std::move(keptName)};
    // Copied out first, because dropped is moved from before the selection is made.
    const QUuid id = dropped.id;
    // With no column given, or one that is not found, the new column goes to the end.
    const qsizetype at = before ? columnIndex(*before) : -1;
    insertColumn(at < 0 ? m_columns.size() : std::size_t(at), std::move(dropped));
    setBenchActive(BenchSelection::column(id));
}
