// Colours dropped on a workspace: refused, added, moved between windows,
// reordered inside the palette, or taken as a seed.
#include "Workspace/AppState.h"

#include "Workspace/AppUndo.h"
#include "Model/ColorKeys.h"
#include "Platform/KeyText.h"
#include "Workspace/WorkspaceLinks.h"
#include "Workspace/WorkspaceServices.h"

#include <algorithm>

namespace {

// Decides what happens to a colour dropped on a workspace and carries it out. A palette drop goes
// through receive, which asks refusal first, records undo, inserts the colour and, for a move, has
// the source window release its swatch. Colours and swatch identities sit in two parallel lists
// that must change at the same position, while names are looked up by identity. Selection is an
// index, so inserting, removing and reordering each correct it. A drop on a seed skips the refusal
// and just replaces the seed.
constexpr double moveInsteadSeconds = 3.0;
constexpr double moveRefusalSeconds = 2.5;

QString listNameOf(const AppState& state)
{
    return WorkspaceLinks::shared().listName(state);
}

// The open workspace a palette flight comes from, when it is not `self`.
AppState* otherSourceOf(const SwatchDrag::Flight& flight, const AppState& self)
{
    // A flight that did not start in a palette has no swatch to give up, so it has no source
    // workspace.
    if (flight.origin.kind != SwatchDrag::Flight::Origin::Kind::palette)
        return nullptr;
    AppState* source = WorkspaceServices::shared().existing(flight.origin.window);
    return source == &self ? nullptr : source;
}

} // namespace

// Returns a short reason, or nothing if the colour may be added. The duplicate test comes first,
// so a repeated colour dropped on a full palette is reported as already here.
std::optional<QString> AppState::refusal(const Flight& flight)
{
    const TvColor& color = flight.color;
    if (const auto at = indexOfSameSwatch(color)) {
        // A hovering drag asks at every movement; its notice shows once.
        if (m_refusedFlight == color)
            return QStringLiteral("already here");
        // Remembers the refused colour, so further movements of the same drag return the reason
        // without another notice. A different colour gets its own.
        setRefusedFlight(color);
        setRevealSwatch(*at);
        showNotice(tr("%1 is already in this palette").arg(noticeCode(color)), noticeSeconds,
                   ToastPlace::own);
        return QStringLiteral("already here");
    }
    if (qint64(m_customPalette.size()) >= maxSwatches) {
        if (m_refusedFlight == color)
            return QStringLiteral("full");
        setRefusedFlight(color);
        showNotice(tr("The palette is full at %1").arg(maxSwatches), noticeSeconds, ToastPlace::own);
        return QStringLiteral("full");
    }
    return std::nullopt;
}

// Returns false, with the palette unchanged, if the colour is refused. An absent index appends.
bool AppState::receive(const Flight& flight, std::optional<qint64> index, bool moving)
{
    // Forgets what the hovering drag was told, so a refusal at the drop itself shows its notice
    // again.
    setRefusedFlight(std::nullopt);
    if (refusal(flight))
        return false;

    AppState* const other = otherSourceOf(flight, *this);
    // A plain copy leaves source null but keeps other, which the notice below needs to name the
    // window and offer the move.
    AppState* const source = moving ? other : nullptr;
    // One step covers both windows, recorded before either changes.
    if (source) {
        AppUndo& undo = AppUndo::shared();
        undo.append(AppUndo::Entry{
            AppUndo::Entry::Move{std::make_shared<const AppUndo::Entry>(undo.snapshot(*source)),
                                 std::make_shared<const AppUndo::Entry>(undo.snapshot(*this))},
            0});
    } else {
        checkpointPalette();
    }

    const QUuid swatch = QUuid::createUuid();
    const qint64 count = qint64(m_customPalette.size());
    // With 5 swatches, index 9 becomes 5 (append) and -1 becomes 0.
    const qint64 at = std::clamp<qint64>(index.value_or(count), 0, count);
    auto palette = m_customPalette;
    palette.insert(palette.begin() + qsizetype(at), flight.color);
    setCustomPalette(std::move(palette));
    auto ids = m_paletteSwatchIDs;
    // Limited by the identity list's own length, so a list shorter than the palette is not
    // inserted into past its end.
    ids.insert(ids.begin() + qsizetype(std::min<qint64>(at, qint64(ids.size()))), swatch);
    setPaletteSwatchIDs(std::move(ids));
    if (flight.name) {
        auto names = m_paletteNames;
        names.insert(swatch, *flight.name);
        setPaletteNames(std::move(names));
    }

    if (flight.cardOpen)
        setSelectedSwatch(at);
    else if (m_selectedSwatch && *m_selectedSwatch >= at)
        setSelectedSwatch(*m_selectedSwatch + 1);
    setRevealSwatch(at);
    reshape();

    const QString code = noticeCode(flight.color);
    if (source) {
        // Must come after the insertion above, because release looks up the new identity in this
        // palette to relink the columns that followed the swatch.
        source->release(flight, *this, swatch);
        flashUndoable(tr("Moved %1 from %2").arg(code, listNameOf(*source)), ToastPlace::own);
    } else if (other) {
        WorkspaceSeam::NoticeAction moveInstead{
            tr("Move instead"),
            [self = QPointer<AppState>(this), from = QPointer<AppState>(other), flight, swatch, code] {
                if (!self || !from || flight.origin.kind != Flight::Origin::Kind::palette)
                    return;
                // The button is pressed later, when the original may have been deleted or already
                // moved. If its identity is gone from the source, nothing happens and the added
                // copy stays.
                const auto& ids = from->paletteSwatchIDs();
                if (std::find(ids.begin(), ids.end(), flight.origin.swatch) == ids.end())
                    return;
                // Undo is given the source window while it still holds the swatch, before release
                // takes it out.
                AppUndo::shared().extendTopToMove(*from, *self);
                from->release(flight, *self, swatch);
                self->flashUndoable(tr("Moved %1 from %2").arg(code, listNameOf(*from)), ToastPlace::own);
            }};
        showNotice(tr("Added %1 from %2").arg(code, listNameOf(*other)), moveInsteadSeconds, ToastPlace::own,
                   std::move(moveInstead));
    } else {
        showNotice(tr("Added %1").arg(code), noticeSeconds, ToastPlace::own);
    }
    return true;
}

// Finds the swatch by identity, not by position, since the palette may have been reordered since
// the drag began. If it is not there, nothing changes.
void AppState::release(const Flight& flight, AppState& movedTo, const QUuid& swatch)
{
    if (flight.origin.kind != Flight::Origin::Kind::palette)
        return;
    const QUuid leaving = flight.origin.swatch;
    const auto found = std::find(m_paletteSwatchIDs.begin(), m_paletteSwatchIDs.end(), leaving);
    if (found == m_paletteSwatchIDs.end())
        return;
    const qint64 index = qint64(found - m_paletteSwatchIDs.begin());

    if (index < qint64(m_customPalette.size())) {
        auto palette = m_customPalette;
        palette.erase(palette.begin() + qsizetype(index));
        setCustomPalette(std::move(palette));
    }
    auto ids = m_paletteSwatchIDs;
    ids.erase(ids.begin() + qsizetype(index));
    setPaletteSwatchIDs(std::move(ids));
    // Names are kept by identity, so the entry would otherwise outlive its swatch. The receiving
    // window stored the name under its new identity.
    if (m_paletteNames.contains(leaving)) {
        auto names = m_paletteNames;
        names.remove(leaving);
        setPaletteNames(std::move(names));
    }

    // Keeps the selection on the same swatch, or on a neighbour if the selected one left. With 5
    // swatches and 4 selected, removing 1 gives 3; removing 4 also gives 3, the new last; removing
    // the only swatch clears the selection.
    if (m_selectedSwatch) {
        const qint64 count = qint64(m_customPalette.size());
        if (count == 0)
            setSelectedSwatch(std::nullopt);
        else if (index < *m_selectedSwatch)
            setSelectedSwatch(*m_selectedSwatch - 1);
        else
            setSelectedSwatch(std::min(*m_selectedSwatch, count - 1));
    }
    adoptPaletteEdits();
    reshape();

    // Columns that followed the swatch follow it into its new window.
    auto& links = WorkspaceLinks::shared();
    const auto& newIDs = movedTo.paletteSwatchIDs();
    const auto arrived = std::find(newIDs.begin(), newIDs.end(), swatch);
    for (const auto& column : links.benchColumns()) {
        // Passes over columns that follow something else, come from another window or track
        // another swatch, and relinks none if the new identity was not found.
        if (column.source != WorkspaceLinks::BenchColumn::Source::paletteSwatch ||
            column.origin.windowID != m_id || column.origin.swatchID != leaving || arrived == newIDs.end())
            continue;
        links.relinkBenchColumn(column.id,
                                WorkspaceLinks::PaletteOrigin{movedTo.currentPaletteName(), movedTo.id(),
                                                              swatch, qint64(arrived - newIDs.begin())});
    }
    // Runs after the relinking, so moved columns already name their new window and swatch.
    reconcileBench();
}

void AppState::explainMoveRefusal()
{
    // Shown once while the flag stays up, so a continuing drag does not repeat it.
    if (m_moveRefusalExplained)
        return;
    setMoveRefusalExplained(true);
    showNotice(KeyText::fromGlyphs(tr("Only a palette's swatch moves \u00B7 let go of \u2318 to add")),
               moveRefusalSeconds, ToastPlace::own);
}

// Here to is the final position, counted after the swatch is taken out. With A B C D, moving 0 to
// 2 leaves B C D and then gives B C A D. A position out of range, or no movement, returns before
// an undo step is recorded.
void AppState::moveSwatch(qint64 from, qint64 to)
{
    const qint64 count = qint64(m_customPalette.size());
    if (from < 0 || to < 0 || from >= count || to >= count || from == to)
        return;
    checkpointPalette();
    // Read before the palette is replaced, so the correction below starts from the selection as it
    // was.
    const auto selected = m_selectedSwatch;

    auto palette = m_customPalette;
    const TvColor moving = palette[std::size_t(from)];
    palette.erase(palette.begin() + qsizetype(from));
    palette.insert(palette.begin() + qsizetype(std::min<qint64>(to, qint64(palette.size()))), moving);
    setCustomPalette(std::move(palette));
    if (from < qint64(m_paletteSwatchIDs.size())) {
        auto ids = m_paletteSwatchIDs;
        const QUuid id = ids[std::size_t(from)];
        ids.erase(ids.begin() + qsizetype(from));
        ids.insert(ids.begin() + qsizetype(std::min<qint64>(to, qint64(ids.size()))), id);
        setPaletteSwatchIDs(std::move(ids));
    }

    if (!selected)
        return;
    // The selection follows its swatch. Moving 0 to 2 turns a selected 1 into 0; moving 3 to 1
    // turns a selected 1 into 2; swatches outside the span keep their index.
    const qint64 s = *selected;
    if (s == from)
        setSelectedSwatch(to);
    else if (from < s && s <= to)
        setSelectedSwatch(s - 1);
    else if (to <= s && s < from)
        setSelectedSwatch(s + 1);
}

// setSeed records the undo step, so this needs none of its own.
void AppState::receiveSeed(const Flight& flight, SeedRole role)
{
    setSeed(role, flight.color);
    const QString text = role == SeedRole::first ? tr("First seed %1") : tr("Last seed %1");
    showNotice(text.arg(noticeCode(flight.color)), noticeSeconds, ToastPlace::own);
}
