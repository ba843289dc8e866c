// The hand-built palette: adding, replacing, naming, removing and the
// notices that go with them.
#include "Workspace/AppState.h"

#include "Workspace/AppUndo.h"
#include "Model/ColorKeys.h"
#include "Model/ColorNames.h"
#include "Workspace/WorkspaceServices.h"

#include <QScopedValueRollback>
#include <QSet>

#include <algorithm>

namespace {

constexpr TvColor opaqueWhite{1, 1, 1, 1};
constexpr std::size_t maxRecents = 12;

} // namespace

void AppState::setCustomPalette(std::vector<TvColor> value)
{
    // Every path that adds colours comes through here: past the limit they
    // are left out, and said so at once (a caller's own notice may carry it on).
    m_cutNow = 0;
    // Three colours over the limit set the count to 3 and drop the last three; what was at the
    // front stays.
    if (qint64(value.size()) > maxSwatches) {
        m_cutNow = qint64(value.size()) - maxSwatches;
        value.resize(std::size_t(maxSwatches));
    }
    assign(m_customPalette, std::move(value), &AppState::customPaletteChanged);
    customPaletteDidChange();
    // leftOutNow() starts with a space, a dot and a space so that it can follow another sentence.
    // Standing alone, the text drops those three characters.
    if (m_cutNow > 0 && !m_callerTellsCut)
        showNotice(leftOutNow().mid(3), listNoticeSeconds, ToastPlace::own);
}

// Speaks for the latest setCustomPalette call only, since each call resets the count. A caller has
// to read it before setting the palette again.
QString AppState::leftOutNow() const
{
    if (m_cutNow <= 0)
        return QString();
    return m_cutNow == 1 ? tr(" · 1 colour past the first %1 left out").arg(maxSwatches)
                         : tr(" · %1 colours past the first %2 left out").arg(m_cutNow).arg(maxSwatches);
}

void AppState::customPaletteDidChange()
{
    // While a palette is being replaced the flag is left alone, because the replacing method
    // settles it: replacePalette ends dirty, startNewPalette ends unmarked.
    if (!m_replacingPalette)
        setPaletteIsDirty(true);
    persist();
    // Goes up on each call, also when the new colours equal the old ones, so a higher number does
    // not prove a difference.
    setCustomPaletteVersion(m_customPaletteVersion + 1);
}

void AppState::checkpointPalette(const std::optional<QString>& key)
{
    AppUndo::shared().checkpointPalette(*this, key);
}

std::optional<qint64> AppState::indexOfSameSwatch(const TvColor& color) const
{
    const QString key = ColorKeys::hexKey(color);
    for (std::size_t i = 0; i < m_customPalette.size(); ++i) {
        if (ColorKeys::hexKey(m_customPalette[i]) == key)
            return qint64(i);
    }
    return std::nullopt;
}

// --- Adding ---------------------------------------------------------------------

void AppState::addToPalette(const TvColor& color, bool allowingDuplicate)
{
    // A refused colour is never refused unsaid: one already there is shown there.
    if (qint64(m_customPalette.size()) >= maxSwatches && (allowingDuplicate || !indexOfSameSwatch(color))) {
        showNotice(tr("The palette is full at %1").arg(maxSwatches), noticeSeconds, ToastPlace::own);
        return;
    }
    // A full palette gets this far only when the colour is already in it, so this branch returns
    // and nothing is appended past the limit.
    if (!allowingDuplicate) {
        if (const auto at = indexOfSameSwatch(color)) {
            setSelectedSwatch(*at);
            setRevealSwatch(*at);
            showNotice(tr("%1 is already in this palette").arg(noticeCode(color)), noticeSeconds,
                       ToastPlace::own);
            return;
        }
    }
    // Taken after the refusals, so a colour that is turned away leaves no checkpoint, and before
    // the append, so the old palette is what it sees.
    checkpointPalette();
    appendSwatches({color}, {});
    setSelectedSwatch(qint64(m_customPalette.size()) - 1);
    reshape();
}

// Appends colours with fresh identities; names pair with them by position.
void AppState::appendSwatches(const std::vector<TvColor>& colors,
                              const std::vector<std::optional<QString>>& names)
{
    const std::size_t before = m_customPalette.size();
    auto palette = m_customPalette;
    palette.insert(palette.end(), colors.begin(), colors.end());
    setCustomPalette(std::move(palette));

    auto ids = m_paletteSwatchIDs;
    auto ownNames = m_paletteNames;
    // Counts what was kept, not what was given: three colours with room for two land two, and only
    // those get identities. The min keeps the unsigned subtraction from wrapping round.
    const std::size_t landed = m_customPalette.size() - std::min(before, m_customPalette.size());
    for (std::size_t i = 0; i < landed; ++i) {
        const QUuid id = QUuid::createUuid();
        ids.push_back(id);
        // Pairing by position holds after a cut because colours are dropped from the end only. A
        // missing or empty name leaves the swatch without one of its own.
        if (i < names.size() && names[i])
            ownNames.insert(id, *names[i]);
    }
    setPaletteSwatchIDs(std::move(ids));
    setPaletteNames(std::move(ownNames));
}

void AppState::addAllToPalette(const std::vector<TvColor>& colors,
                               const std::vector<std::optional<QString>>& names)
{
    const qint64 given = qint64(colors.size());
    if (given == 0)
        return;
    // Starts with the palette's own keys and grows with each colour accepted, so repeats within
    // the given list are skipped too. With A in the palette, giving A, B, B adds one B and counts
    // two as already there.
    QSet<QString> taken;
    for (const TvColor& c : m_customPalette)
        taken.insert(ColorKeys::hexKey(c));
    std::vector<TvColor> fresh;
    std::vector<std::optional<QString>> freshNames;
    for (std::size_t i = 0; i < colors.size(); ++i) {
        const QString key = ColorKeys::hexKey(colors[i]);
        if (taken.contains(key))
            continue;
        taken.insert(key);
        fresh.push_back(colors[i]);
        // Names are gathered along with their colours, or the skipped ones would shift them onto
        // the wrong swatches.
        freshNames.push_back(i < names.size() ? names[i] : std::nullopt);
    }
    // Asked before the limit, so a full palette that already has the given colours says so instead
    // of calling itself full.
    if (fresh.empty()) {
        showNotice(given == 1 ? tr("%1 is already in this palette").arg(noticeCode(colors.front()))
                              : tr("All %1 already in this palette").arg(given),
                   listNoticeSeconds, ToastPlace::own);
        return;
    }
    if (qint64(m_customPalette.size()) >= maxSwatches) {
        showNotice(tr("The palette is full at %1").arg(maxSwatches), listNoticeSeconds, ToastPlace::own);
        return;
    }
    const qint64 skipped = given - qint64(fresh.size());
    const qint64 before = qint64(m_customPalette.size());
    checkpointPalette();
    // Keeps setCustomPalette quiet about a cut, since the notice below adds it through
    // leftOutNow(). The flag goes back to its earlier value when the method returns.
    const QScopedValueRollback tellingCut(m_callerTellsCut, true);
    appendSwatches(fresh, freshNames);
    setSelectedSwatch(std::nullopt);
    setRevealSwatch(qint64(m_customPalette.size()) - 1);
    reshape();

    // Measured by growth, because the limit may have cut some: five new colours with room for
    // three read as 3 added, and leftOutNow() accounts for the other 2.
    const qint64 added = qint64(m_customPalette.size()) - before;
    showNotice((skipped > 0 ? tr("Added %1 to the palette \u00B7 %2 already there").arg(added).arg(skipped)
                            : tr("Added %1 to the palette").arg(added)) +
                   leftOutNow(),
               listNoticeSeconds, ToastPlace::own);
}

void AppState::addBlankSwatch(bool takingKeyboard)
{
    if (qint64(m_customPalette.size()) >= maxSwatches) {
        showNotice(tr("The palette is full at %1").arg(maxSwatches), noticeSeconds, ToastPlace::own);
        return;
    }
    if (m_imageSource && canExtractMore()) {
        // One more colour from the picture instead of a white swatch.
        const QSet<QUuid> ids(m_paletteSwatchIDs.begin(), m_paletteSwatchIDs.end());
        // Counts the picture's colours whose swatches are still in the palette, not those once
        // found. With four found and one since removed that is 3, so four are asked for.
        qint64 inPalette = 0;
        for (const PictureColour& c : m_imageSource->found)
            inPalette += ids.contains(c.swatchID) ? 1 : 0;
        setExtractionCount(inPalette + 1);
        return;
    }
    // Duplicates are allowed here, or a second blank swatch would only select the first white one.
    // The limit was checked above, so the last index is the new swatch.
    addToPalette(opaqueWhite, true);
    const qint64 index = qint64(m_customPalette.size()) - 1;
    setEditingBands({index});
    setExpandedBands({index});
    if (takingKeyboard) {
        if (paletteDisplay() == PaletteDisplay::tiles)
            setPaletteDisplay(PaletteDisplay::columns);
        setHexFieldRequest(index);
    }
}

// --- Replacing ------------------------------------------------------------------

void AppState::replacePalette(const std::vector<TvColor>& colors,
                              const std::vector<std::optional<QString>>& names)
{
    // Comes before the picture and the colours are let go, so the checkpoint still sees them.
    checkpointPalette();
    setImageSource(std::nullopt);
    // Stops customPaletteDidChange from marking the palette dirty halfway; the flag is set on
    // purpose further down.
    setReplacingPalette(true);
    {
        // A cut is not announced here. The count survives this scope, so a caller can still add
        // leftOutNow() to its own notice.
        const QScopedValueRollback tellingCut(m_callerTellsCut, true);
        setCustomPalette(colors);
    }
    // Read after the cut, so names and row heights are sized to the colours that stayed.
    const std::size_t count = m_customPalette.size();
    // New identities have to exist before the names are set, because the list overload pairs each
    // name with the identity at its position.
    resetPaletteSwatchIDs();
    setPaletteNames(QHash<QUuid, QString>());
    setPaletteNames(std::vector<std::optional<QString>>(
        names.begin(), names.begin() + qsizetype(std::min(names.size(), count))));
    setReplacingPalette(false);
    setSelectedSwatch(std::nullopt);
    setClosingSwatches({});
    setMeasuredExpansionHeights({});
    m_displayedRowHeights.replaceAll(qint64(count), paletteRowHeight);
    setEditingBands({});
    setExpandedBands({});
    setClosingBands({});
    setCurrentPaletteName(std::nullopt);
    setCurrentPaletteURL(std::nullopt);
    setPaletteIsDirty(true);
    setMode(HarmonyMode::paletteBuilder);
    markPaletteChanged();
    reshape();
    // Comes last, when colours, identities and names are final, so the Bench is matched against
    // the finished palette.
    reconcileBench();
}

void AppState::replaceInPalette(const TvColor& old, const TvColor& replacement)
{
    const QString key = ColorKeys::hexKey(old);
    // Positions are gathered before anything changes. They stay valid in the loop below because it
    // swaps values and never moves a swatch.
    std::vector<std::size_t> matches;
    for (std::size_t i = 0; i < m_customPalette.size(); ++i) {
        if (ColorKeys::hexKey(m_customPalette[i]) == key)
            matches.push_back(i);
    }
    if (matches.empty())
        return;
    // One checkpoint covers the matches together, so a single Undo brings them back. Identities
    // are not touched, so names given by hand stay with their swatches.
    checkpointPalette();
    for (std::size_t i : matches) {
        auto palette = m_customPalette;
        palette[i] = replacement;
        setCustomPalette(std::move(palette));
    }
    flashUndoable(tr("Replaced %1 with %2").arg(noticeCode(old), noticeCode(replacement)), ToastPlace::own);
}

// --- One swatch -----------------------------------------------------------------

void AppState::renameSwatch(qint64 index, const QString& name)
{
    if (index < 0 || index >= qint64(m_paletteSwatchIDs.size()))
        return;
    const QString trimmed = name.trimmed();
    // A blank name means no name of its own: the entry is removed and swatchName() falls back to
    // the colour's general name.
    const std::optional<QString> wanted = trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
    // An unchanged name ends here, without a checkpoint and without marking the palette dirty.
    if (wanted == ownName(index))
        return;
    checkpointPalette();
    auto names = m_paletteNames;
    const QUuid id = m_paletteSwatchIDs[std::size_t(index)];
    if (wanted)
        names.insert(id, *wanted);
    else
        names.remove(id);
    setPaletteNames(std::move(names));
    // Names don't pass through setCustomPalette, so nothing else in this method would mark the
    // change.
    setPaletteIsDirty(true);
    reconcileBench();
}

void AppState::removeSelectedSwatch()
{
    if (m_customPalette.empty())
        return;
    checkpointPalette();
    // With nothing selected, the last swatch is the one removed.
    const qint64 index = m_selectedSwatch.value_or(qint64(m_customPalette.size()) - 1);
    if (index < 0 || index >= qint64(m_customPalette.size()))
        return;
    // Done while the index still points at the swatch being removed; after the erase it would mean
    // its neighbour.
    forgetPaletteRow(index);
    auto palette = m_customPalette;
    palette.erase(palette.begin() + qsizetype(index));
    setCustomPalette(std::move(palette));
    if (index < qint64(m_paletteSwatchIDs.size())) {
        auto ids = m_paletteSwatchIDs;
        ids.erase(ids.begin() + qsizetype(index));
        setPaletteSwatchIDs(std::move(ids));
    }
    const qint64 count = qint64(m_customPalette.size());
    // The selection stays in place and falls on the swatch that followed. Removing index 1 of five
    // selects 1 again; removing index 4 leaves four, so it moves back to 3.
    setSelectedSwatch(count == 0 ? std::nullopt : std::optional<qint64>(std::min(index, count - 1)));
    // Needs the identity to be gone already, since a missing identity is how it knows a picture
    // colour was removed.
    adoptPaletteEdits();
    reconcileBench();
}

void AppState::duplicateSwatch(qint64 index)
{
    const qint64 count = qint64(m_customPalette.size());
    if (index < 0 || index >= count)
        return;
    if (count >= maxSwatches) {
        showNotice(tr("The palette is full at %1").arg(maxSwatches), noticeSeconds, ToastPlace::own);
        return;
    }
    checkpointPalette();
    auto palette = m_customPalette;
    // Passing the vector's own element is allowed: std::vector::insert keeps the value right even
    // when it has to move its storage.
    palette.insert(palette.begin() + qsizetype(index + 1), palette[std::size_t(index)]);
    setCustomPalette(std::move(palette));
    const QUuid copy = QUuid::createUuid();
    // The name is stored again under the copy's own identity, so renaming one of the two later
    // leaves the other alone.
    if (const auto name = ownName(index)) {
        auto names = m_paletteNames;
        names.insert(copy, *name);
        setPaletteNames(std::move(names));
    }
    auto ids = m_paletteSwatchIDs;
    // The clamp keeps the insert position valid when there are fewer identities than colours.
    ids.insert(ids.begin() + qsizetype(std::min<qint64>(index + 1, qint64(ids.size()))), copy);
    setPaletteSwatchIDs(std::move(ids));
    setSelectedSwatch(index + 1);
}

// Only the colour changes; identity and name stay with the swatch. No checkpoint is taken here, so
// a caller that wants an Undo has to take it first.
void AppState::updateSelectedSwatch(const TvColor& color)
{
    if (!m_selectedSwatch || *m_selectedSwatch < 0 || *m_selectedSwatch >= qint64(m_customPalette.size()))
        return;
    auto palette = m_customPalette;
    palette[std::size_t(*m_selectedSwatch)] = color;
    setCustomPalette(std::move(palette));
}

// --- New, clear, from the bands ---------------------------------------------------

void AppState::newPalette()
{
    if (m_paletteIsDirty && !m_customPalette.empty()) {
        // The question waits until nested event loops are done. The workspace may be gone by then,
        // hence the QPointer and the test before it is used.
        afterNestedLoops([self = QPointer<AppState>(this)] {
            if (self && self->confirmDiscardingChanges(tr("starting a new palette")))
                self->startNewPalette();
        });
        return;
    }
    startNewPalette();
}

void AppState::startNewPalette()
{
    checkpointPalette();
    setImageSource(std::nullopt);
    m_keptFromBefore.clear();
    // Keeps the emptying from marking the palette dirty, as in replacePalette.
    setReplacingPalette(true);
    setCustomPalette({});
    setPaletteSwatchIDs({});
    setPaletteNames(QHash<QUuid, QString>());
    setReplacingPalette(false);
    setSelectedSwatch(std::nullopt);
    setCurrentPaletteName(std::nullopt);
    setCurrentPaletteURL(std::nullopt);
    // An empty new palette has nothing to lose, so a later newPalette() goes ahead without asking.
    setPaletteIsDirty(false);
    setMode(HarmonyMode::paletteBuilder);
    showNotice(tr("New palette"), noticeSeconds, ToastPlace::own);
    reconcileBench();
}

void AppState::clearPalette()
{
    if (m_customPalette.empty())
        return;
    // Only unsaved changes need a question; otherwise the palette is emptied at once.
    if (m_paletteIsDirty) {
        afterNestedLoops([self = QPointer<AppState>(this)] {
            if (self && self->confirmDiscardingChanges(tr("clearing it")))
                self->emptyPalette();
        });
        return;
    }
    emptyPalette();
}

void AppState::emptyPalette()
{
    // Asked again because the deferred call can find a palette that was emptied while it waited.
    if (m_customPalette.empty())
        return;
    checkpointPalette();
    // Taken before the clearing, for the notice at the end.
    const qint64 count = qint64(m_customPalette.size());
    // No replacing flag is set, so this counts as an edit and leaves the palette dirty. Its name
    // and file stay, unlike in startNewPalette.
    setCustomPalette({});
    setPaletteSwatchIDs({});
    setPaletteNames(QHash<QUuid, QString>());
    setSelectedSwatch(std::nullopt);
    // With no identities left, a picture source loses its found colours too and its count drops to
    // 0.
    adoptPaletteEdits();
    reconcileBench();
    flashUndoable(tr("Cleared %1 swatches").arg(count), ToastPlace::own);
}

void AppState::enterPaletteBuilder()
{
    if (m_mode == HarmonyMode::paletteBuilder) {
        setMode(HarmonyMode::paletteBuilder); // only saves
        return;
    }
    // Read before the mode changes, while the bands are still those of the mode being left.
    const std::vector<TvColor> colors = currentBands()->swatches;
    setMode(HarmonyMode::paletteBuilder);
    if (colors.empty())
        return;
    if (qint64(m_customPalette.size()) >= maxSwatches) {
        showNotice(tr("The palette is full at %1").arg(maxSwatches), noticeSeconds, ToastPlace::own);
        return;
    }
    checkpointPalette();
    const qint64 before = qint64(m_customPalette.size());
    const QScopedValueRollback tellingCut(m_callerTellsCut, true);
    // Unlike addAllToPalette, this doesn't look for colours already there, so entering twice from
    // the same harmony adds them twice.
    appendSwatches(colors, {});
    showNotice(tr("Added %1 swatches to the palette").arg(qint64(m_customPalette.size()) - before) +
                   leftOutNow(),
               noticeSeconds, ToastPlace::own);
    reshape();
}

// --- Names and identities -------------------------------------------------------

QString AppState::swatchName(qint64 index) const
{
    if (index < 0 || index >= qint64(m_customPalette.size()))
        return {};
    // A name given by hand wins over the one looked up from the colour.
    if (const auto name = ownName(index))
        return *name;
    return ColorNames::shared().name(m_customPalette[std::size_t(index)]);
}

std::optional<QString> AppState::ownName(qint64 index) const
{
    if (index < 0 || index >= qint64(m_paletteSwatchIDs.size()))
        return std::nullopt;
    // Names hang on identities, not positions, so they follow a swatch when the order changes.
    const auto it = m_paletteNames.constFind(m_paletteSwatchIDs[std::size_t(index)]);
    if (it == m_paletteNames.cend())
        return std::nullopt;
    return *it;
}

// Gives one entry per identity, empty where there is no own name, so positions are kept and
// setPaletteNames can take the list back.
std::vector<std::optional<QString>> AppState::paletteNameList() const
{
    std::vector<std::optional<QString>> out;
    out.reserve(m_paletteSwatchIDs.size());
    for (qint64 i = 0; i < qint64(m_paletteSwatchIDs.size()); ++i)
        out.push_back(ownName(i));
    return out;
}

// Names stored under the old identities no longer reach any swatch after this, so they have to be
// set again afterwards.
void AppState::resetPaletteSwatchIDs()
{
    std::vector<QUuid> ids;
    ids.reserve(m_customPalette.size());
    for (std::size_t i = 0; i < m_customPalette.size(); ++i)
        ids.push_back(QUuid::createUuid());
    setPaletteSwatchIDs(std::move(ids));
}

// Replaces the whole set: a swatch without a name in the list loses the one it had. Extra names
// are ignored, and the identities must already be in place.
void AppState::setPaletteNames(const std::vector<std::optional<QString>>& names)
{
    QHash<QUuid, QString> byID;
    const std::size_t pairs = std::min(names.size(), m_paletteSwatchIDs.size());
    for (std::size_t i = 0; i < pairs; ++i) {
        if (names[i])
            byID.insert(m_paletteSwatchIDs[i], *names[i]);
    }
    setPaletteNames(std::move(byID));
}

void AppState::markPaletteChanged()
{
    setPaletteJustChanged(true);
    // The flag is a pulse: it goes up now and comes down once nested event loops are done, if the
    // workspace still exists and nothing lowered it earlier.
    afterNestedLoops([self = QPointer<AppState>(this)] {
        if (self && self->paletteJustChanged())
            self->setPaletteJustChanged(false);
    });
}

void AppState::adoptPaletteEdits()
{
    if (!m_imageSource)
        return;
    bool changed = false;
    std::vector<PictureColour> kept;
    for (const PictureColour& found : m_imageSource->found) {
        // Picture colours are traced by identity, so reordering the palette alone is no change.
        const auto at = std::find(m_paletteSwatchIDs.begin(), m_paletteSwatchIDs.end(), found.swatchID);
        const std::size_t index = std::size_t(at - m_paletteSwatchIDs.begin());
        // A colour whose swatch is gone, or whose identity has no colour beside it, is left out of
        // the kept list.
        if (at == m_paletteSwatchIDs.end() || index >= m_customPalette.size()) {
            changed = true;
            continue;
        }
        PictureColour colour = found;
        // An edited swatch passes its colour on to the source and is marked as own. The mark stays
        // on later runs, because each entry starts as a copy of the stored one.
        if (!(m_customPalette[index] == found.color)) {
            colour.color = m_customPalette[index];
            colour.isOwn = true;
            changed = true;
        }
        kept.push_back(colour);
    }
    // The source is set again only when something differs.
    if (!changed)
        return;
    ImageSource source = *m_imageSource;
    // The size has to be read before the list is moved away on the next line. Five found, one
    // removed and one edited give a count of 4, with the edited one marked as own.
    source.count = qint64(kept.size());
    source.found = std::move(kept);
    setImageSource(std::move(source));
}

// --- Recents and notices --------------------------------------------------------

void AppState::remember(const TvColor& color)
{
    auto& s = WorkspaceServices::shared();
    auto list = s.recents();
    // Removing the colour first means using it again moves it to the front instead of listing it
    // twice. The match is on the exact value, not the hex key.
    list.erase(std::remove(list.begin(), list.end(), color), list.end());
    s.setRecents(list);
    list.insert(list.begin(), color);
    s.setRecents(list);
    // The newest is at the front, so a thirteenth entry pushes the oldest off the end.
    if (list.size() > maxRecents) {
        list.resize(maxRecents);
        s.setRecents(list);
    }
}

void AppState::flashUndoable(const QString& message, ToastPlace where)
{
    // The action is tied to the step on top now, the one the caller has just
    // recorded: once another step covers it, "Undo" does nothing.
    const auto step = AppUndo::shared().topStepID();
    WorkspaceSeam::NoticeAction action{tr("Undo"), [step] {
                                           // With no step recorded, the button does nothing.
                                           if (step)
                                               AppUndo::shared().undoStep(*step);
                                       }};
    showNotice(message, noticeSeconds, where, std::move(action));
}
