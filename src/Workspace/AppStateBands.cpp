// Seeds, the step count, the blend space, the mode and the bands they make.
#include "Workspace/AppState.h"

#include "Workspace/AppUndo.h"
#include "Workspace/WorkspaceServices.h"

#include <algorithm>
#include <climits>

namespace {

// Holds the rules for changing the seeds, step count, blend space and mode, and builds the bands
// of colours that follow from them. The seed and mode setters store a value, then hand the old one
// to a did-change step that saves and settles dependent state. currentBands derives bands from the
// stored fields and caches them; seed positions, roles and edit targets are worked out from that
// result and the mode. Picks, drops and clearing record an undo step before they touch a seed,
// since setFirst and setLast record none.
constexpr TvColor opaqueWhite{1, 1, 1, 1};

} // namespace

// --- Seeds ----------------------------------------------------------------------

void AppState::setFirst(std::optional<TvColor> value)
{
    const auto old = m_first;
    assign(m_first, std::move(value), &AppState::firstChanged);
    firstDidChange(old);
}

// A first seed set while the last is empty brings in white as the last, so a ramp has both ends at
// once. The window is reshaped when an empty seed becomes filled, not when one colour replaces
// another.
void AppState::firstDidChange(const std::optional<TvColor>& old)
{
    if (m_first && !m_last) {
        // The flag must be up before setLast runs, because lastDidChange reads it to tell this
        // default from a colour the user chose.
        setDefaultingLast(true);
        setLast(opaqueWhite);
        setDefaultingLast(false);
        setLastIsExplicit(false);
    }
    persist();
    if (!m_restoring && !old && isReady())
        reshape();
}

void AppState::setLast(std::optional<TvColor> value)
{
    const auto old = m_last;
    assign(m_last, std::move(value), &AppState::lastChanged);
    lastDidChange(old);
}

// A last seed counts as explicit unless it arrives as the white default or during a restore.
// footerPick relies on this to keep offering the last seed while it is still the default.
void AppState::lastDidChange(const std::optional<TvColor>& old)
{
    if (!m_defaultingLast && !m_restoring)
        setLastIsExplicit(true);
    persist();
    if (!m_restoring && !old && isReady())
        reshape();
}

void AppState::setStepCount(qint64 value)
{
    // Values outside the range are pulled to the nearest limit, and a save follows only if assign
    // reports a change.
    const qint64 clamped = std::clamp(value, minSteps, maxSteps);
    if (assign(m_steps, clamped, &AppState::stepCountChanged))
        persist();
}

void AppState::setBlendSpace(BlendSpace value)
{
    assign(m_blendSpace, value, &AppState::blendSpaceChanged);
    persist();
}

void AppState::setShadesPerAnchor(qint64 value)
{
    assign(m_shadesPerAnchor, value, &AppState::shadesPerAnchorChanged);
    persist();
}

void AppState::setMode(HarmonyMode value)
{
    const HarmonyMode old = m_mode;
    assign(m_mode, value, &AppState::modeChanged);
    modeDidChange(old);
}

// Saves even when the mode stays the same, then stops before open details and the selection are
// thrown away for nothing.
void AppState::modeDidChange(HarmonyMode old)
{
    persist();
    if (old == m_mode)
        return;
    // Open, closing and editing bands, the selection and measured heights are all kept by index,
    // and an index means a different colour once the mode changes.
    setExpandedBands({});
    setClosingBands({});
    setEditingBands({});
    setSelectedSwatch(std::nullopt);
    setClosingSwatches({});
    setMeasuredExpansionHeights({});
    // True when exactly one of the two modes is the palette builder: ramp to analogous is false,
    // ramp to paletteBuilder is true.
    const bool crossed = (old == HarmonyMode::paletteBuilder) != (m_mode == HarmonyMode::paletteBuilder);
    if (crossed)
        resetRowHeights();
    setModeJustChanged(true);
    // The callback runs later, when the workspace may already be gone, so it holds a QPointer and
    // checks it.
    afterNestedLoops([self = QPointer<AppState>(this)] {
        if (self)
            self->setModeJustChanged(false);
    });
    if (m_mode != HarmonyMode::paletteBuilder)
        WorkspaceServices::shared().closePictureWindow(m_id);
    transitionWindow();
}

// --- Derived values ---------------------------------------------------------------

std::shared_ptr<const AppState::Bands> AppState::currentBands() const
{
    // The key must name each field the build below reads, or a change to it would return stale
    // bands. The palette is represented by its version number, which avoids comparing all its
    // colours.
    const BandsKey key{
        m_mode, m_first, m_last, m_steps, m_shadesPerAnchor, m_blendSpace, m_customPaletteVersion};
    if (m_bandsCache && m_bandsCache->key == key)
        return m_bandsCache->bands;

    auto out = std::make_shared<Bands>();
    if (m_mode == HarmonyMode::paletteBuilder) {
        const auto& palette = m_customPalette;
        // Cuts the palette into rows. If paletteRowLength were 8, 20 colours would give rows 0-7,
        // 8-15 and 16-19; std::min stops the last row at the end of the palette.
        for (std::size_t i = 0; i < palette.size(); i += std::size_t(paletteRowLength)) {
            const std::size_t end = std::min(palette.size(), i + std::size_t(paletteRowLength));
            out->bands.emplace_back(palette.begin() + qsizetype(i), palette.begin() + qsizetype(end));
        }
    } else if (m_first) {
        // Clamped before narrowing, so a qint64 beyond the range of int becomes the nearest int
        // instead of wrapping.
        const int shades = int(std::clamp<qint64>(m_shadesPerAnchor, INT_MIN, INT_MAX));
        out->bands = Harmony::bands(*m_first, m_last.value_or(opaqueWhite), m_mode, int(m_steps), shades,
                                    m_blendSpace);
    }
    std::size_t total = 0;
    for (const auto& band : out->bands)
        total += band.size();
    out->swatches.reserve(total);
    for (const auto& band : out->bands)
        out->swatches.insert(out->swatches.end(), band.begin(), band.end());

    // The result is shared and const, so a caller still holding the previous bands keeps them
    // intact after the cache is replaced.
    m_bandsCache = BandsCache{key, out};
    return out;
}

// Counts anchors, not swatches, in the modes built from offsets: three offsets give 3 however many
// shades each anchor has.
qint64 AppState::displayedCount() const
{
    switch (m_mode) {
    case HarmonyMode::paletteBuilder:
        return qint64(m_customPalette.size());
    case HarmonyMode::ramp:
    case HarmonyMode::analogous:
    case HarmonyMode::monochromatic:
        return m_steps;
    default:
        if (const auto offsets = HarmonyModes::offsets(m_mode, 0))
            return qint64(offsets->size());
        return m_steps;
    }
}

// A ramp needs its far end. Other generated modes use the last seed from two shades per anchor
// upwards; with one shade it is not required, and isReady does not wait for it.
bool AppState::secondColorApplies() const
{
    if (m_mode == HarmonyMode::paletteBuilder)
        return false;
    if (m_mode == HarmonyMode::ramp)
        return true;
    return m_shadesPerAnchor >= 2;
}

// Finds the first seed among the generated bands by its hex text, so a tiny numeric difference
// that hex() does not show still matches. The first match in band order wins.
std::optional<AppState::BandLocation> AppState::baseLocation() const
{
    if (!m_first)
        return std::nullopt;
    const QString seedHex = m_first->hex();
    const auto generated = currentBands();
    for (std::size_t b = 0; b < generated->bands.size(); ++b) {
        const auto& band = generated->bands[b];
        for (std::size_t i = 0; i < band.size(); ++i) {
            if (band[i].hex() == seedHex)
                return BandLocation{qint64(b), qint64(i)};
        }
    }
    return std::nullopt;
}

// Gives positions in the flat swatch list. A ramp marks both ends, which fall together in the set
// if there is a single swatch.
std::set<qint64> AppState::seedIndices() const
{
    if (m_mode == HarmonyMode::paletteBuilder)
        return {};
    const auto generated = currentBands();
    if (generated->swatches.empty())
        return {};
    if (m_mode == HarmonyMode::ramp)
        return {0, qint64(generated->swatches.size()) - 1};
    if (const auto at = baseLocation()) {
        const qint64 width = generated->bands.empty() ? 1 : qint64(generated->bands.front().size());
        // Turns band and position into a flat index, taking the first band's width for all: band
        // 2, position 1 and width 5 give 2 * 5 + 1 = 11.
        return {at->band * width + at->index};
    }
    return {0};
}

// The selection is a bare index, so it is checked against the palette's size before use; outside
// it there is no colour.
std::optional<TvColor> AppState::selectedColor() const
{
    if (m_selectedSwatch && *m_selectedSwatch >= 0 && *m_selectedSwatch < qint64(m_customPalette.size()))
        return m_customPalette[std::size_t(*m_selectedSwatch)];
    return std::nullopt;
}

bool AppState::isReady() const
{
    if (m_mode == HarmonyMode::paletteBuilder)
        return !m_customPalette.empty();
    if (!m_first)
        return false;
    return !secondColorApplies() || m_last.has_value();
}

// Names what the next screen pick fills: the palette, then a missing first seed, then a ramp's
// last seed while that is still the default. Otherwise nothing is left to pick.
std::optional<AppState::FooterPick> AppState::footerPick() const
{
    if (m_mode == HarmonyMode::paletteBuilder)
        return FooterPick::palette;
    if (!m_first)
        return FooterPick::firstSeed;
    if (m_mode != HarmonyMode::ramp || m_lastIsExplicit)
        return std::nullopt;
    return FooterPick::lastSeed;
}

std::optional<AppState::SeedRole> AppState::seedRole(qint64 index) const
{
    if (m_mode == HarmonyMode::paletteBuilder || !seedIndices().contains(index))
        return std::nullopt;
    if (m_mode != HarmonyMode::ramp || index == 0)
        return SeedRole::first;
    return SeedRole::last;
}

std::optional<AppState::SeedRole> AppState::seedDropRole() const
{
    if (m_mode == HarmonyMode::paletteBuilder)
        return std::nullopt;
    // The palette builder has already returned, so FooterPick::palette is free to stand for no
    // pick.
    switch (footerPick().value_or(FooterPick::palette)) {
    case FooterPick::firstSeed:
        return SeedRole::first;
    case FooterPick::lastSeed:
        return SeedRole::last;
    case FooterPick::palette: // no pick of its own here
        break;
    }
    // A ramp whose ends are both chosen gives a drop no default place, while the other modes
    // replace their first seed.
    if (m_mode == HarmonyMode::ramp)
        return std::nullopt;
    return SeedRole::first;
}

// applyEdit reads the role only for a seed, so the role given with a palette swatch is just a
// filler, as is index 0 with a seed.
std::optional<AppState::EditTarget> AppState::editTarget(qint64 index) const
{
    if (m_mode == HarmonyMode::paletteBuilder)
        return EditTarget{EditTarget::Kind::swatch, index, SeedRole::first};
    if (const auto role = seedRole(index))
        return EditTarget{EditTarget::Kind::seed, 0, *role};
    return std::nullopt;
}

// --- Operations on the seeds ----------------------------------------------------

void AppState::restoreSeeds(std::optional<TvColor> first, std::optional<TvColor> last, bool lastIsExplicit)
{
    // While this flag is up, the seed setters neither mark the last seed explicit nor reshape the
    // window.
    setRestoring(true);
    setFirst(std::move(first));
    // Must follow setFirst, which may have put in the white default; the saved last seed, even an
    // empty one, then overwrites it. The explicit flag comes after both for the same reason.
    setLast(std::move(last));
    setLastIsExplicit(lastIsExplicit);
    setRestoring(false);
    persist();
}

void AppState::clearSeeds()
{
    // One undo step brings the seeds back; without it Undo would reach past
    // the clear to an older step, perhaps of another window.
    if (m_first || m_last)
        checkpointSeeds();
    setImageSource(std::nullopt);
    m_keptFromBefore.clear();
    // Without the flag, emptying the last seed would mark it as chosen by the user.
    setRestoring(true);
    setFirst(std::nullopt);
    setLast(std::nullopt);
    setRestoring(false);
    setLastIsExplicit(false);
    setExpandedBands({});
    setClosingBands({});
    setEditingBands({});
    setSelectedSwatch(std::nullopt);
    setClosingSwatches({});
    setMeasuredExpansionHeights({});
    persist();
    // The setters reshape only when an empty seed is filled, so clearing has to ask for it.
    reshape();
    showNotice(tr("Cleared"), noticeSeconds, ToastPlace::own);
}

void AppState::setSeed(SeedRole role, const TvColor& color)
{
    checkpointSeeds();
    if (role == SeedRole::first)
        setFirst(color);
    else
        setLast(color);
}

// The explicit flag is recorded with the colours, so undo can tell a default white from a chosen
// one.
void AppState::checkpointSeeds()
{
    AppUndo::shared().append(AppUndo::Entry::seeds(m_id, m_first, m_last, m_lastIsExplicit));
}

void AppState::applyEdit(const TvColor& color, qint64 index)
{
    const auto target = editTarget(index);
    if (!target)
        return;
    if (target->kind == EditTarget::Kind::seed) {
        if (target->role == SeedRole::first)
            setFirst(color);
        else
            setLast(color);
        return;
    }
    // An index outside the palette would select nothing real: leave the
    // history and the selection alone.
    if (index < 0 || index >= qint64(m_customPalette.size()))
        return;
    // The key carries the index, so edits to swatch 3 are recorded under "edit-3" and those to
    // swatch 4 under "edit-4".
    checkpointPalette(QStringLiteral("edit-") + QString::number(index));
    // Selection comes first because updateSelectedSwatch takes no index.
    setSelectedSwatch(index);
    updateSelectedSwatch(color);
}

void AppState::toggleEditor(qint64 index)
{
    auto editing = m_editingBands;
    // erase returns how many entries it removed; 0 means the editor was closed, so it is opened.
    if (!editing.erase(index))
        editing.insert(index);
    setEditingBands(std::move(editing));
}

void AppState::toggleExpanded(qint64 index)
{
    if (m_expandedBands.contains(index)) {
        auto expanded = m_expandedBands;
        expanded.erase(index);
        setExpandedBands(std::move(expanded));
        return;
    }
    // Replaces the whole set, so opening one band closes the others. In the palette builder the
    // row is also selected and its editor opened.
    setExpandedBands({index});
    if (m_mode == HarmonyMode::paletteBuilder) {
        setSelectedSwatch(index);
        auto editing = m_editingBands;
        editing.insert(index);
        setEditingBands(std::move(editing));
    }
}

// --- Screen picks -------------------------------------------------------------

void AppState::runFooterPick()
{
    const auto pick = footerPick();
    if (!pick)
        return;
    switch (*pick) {
    case FooterPick::firstSeed:
        pickSeed(SeedRole::first);
        break;
    case FooterPick::lastSeed:
        pickSeed(SeedRole::last);
        break;
    case FooterPick::palette:
        pickForEmptyState();
        break;
    }
}

// The seed is set when the colour arrives. A pick that ends without one changes nothing and
// records no undo step.
void AppState::pickSeed(SeedRole role)
{
    WorkspaceServices::shared().pickColour(
        [self = QPointer<AppState>(this), role](std::optional<TvColor> color) {
            if (self && color)
                self->setSeed(role, *color);
        });
}

void AppState::pickForEmptyState()
{
    WorkspaceServices::shared().pickColour([self = QPointer<AppState>(this)](std::optional<TvColor> color) {
        if (!self || !color)
            return;
        // The mode may have changed while the sampler was up.
        if (self->mode() == HarmonyMode::paletteBuilder)
            self->addToPalette(*color, false);
        else
            self->setSeed(SeedRole::first, *color);
    });
}
