/*
 * Works out which open palette swatch, if any, a Bench column stands for, and derives its colour,
 * name and texts from that. resolve() is the core: it tries the original window and swatch id
 * first, then searches by palette name and colour. The colour and name read-outs resolve afresh
 * and leave the columns as they are, while reconcileBenchProvenance() writes the result back into
 * m_columns. Colour searches go through paletteKeys(), a cache that const methods fill and the
 * reconcile pass trims.
 */
#include "Bench/Bench.h"

#include "Workspace/AppState.h"
#include "Bench/BenchWorkspaces.h"
#include "Model/ColorKeys.h"
#include "Model/ColorNames.h"
#include "Model/ColorProfiles.h"

#include <QLoggingCategory>
#include <QStringList>

#include <algorithm>

// The threshold is warning, so the info messages below stay silent until the category is enabled
// by a logging rule.
Q_LOGGING_CATEGORY(lcBench, "app.tavelo.Tavelo.Bench", QtWarningMsg)

namespace {

using Resolution = Bench::PaletteSwatchResolution;
using Kind = BenchColumn::Source::Kind;

Resolution attached(AppState* state, qint64 index)
{
    return {Resolution::Kind::attached, state, index};
}

Resolution dormant()
{
    return {Resolution::Kind::dormant, nullptr, 0};
}

Resolution gone()
{
    return {Resolution::Kind::gone, nullptr, 0};
}

// For a size of 5, indexes 0 to 4 pass while -1 and 5 fail. Stored indexes may be out of date, so
// they go through here before they are used on a list.
bool within(qint64 index, std::size_t size)
{
    return index >= 0 && quint64(index) < size;
}

std::optional<QString> swatchName(const AppState& state, qint64 index)
{
    const auto& ids = state.paletteSwatchIDs();
    if (!within(index, ids.size()))
        return std::nullopt;
    // Names are keyed by swatch id, not by position, so the index is first turned into an id. A
    // swatch without an entry has no name.
    const auto name = state.paletteNames().constFind(ids[std::size_t(index)]);
    if (name == state.paletteNames().constEnd())
        return std::nullopt;
    return *name;
}

QString describe(const Resolution& r)
{
    switch (r.kind) {
    case Resolution::Kind::attached:
        return QStringLiteral("attached(%1, %2)")
            .arg(r.state->id().toString(QUuid::WithoutBraces), QString::number(r.index));
    case Resolution::Kind::dormant:
        return QStringLiteral("dormant");
    case Resolution::Kind::gone:
        return QStringLiteral("gone");
    }
    return {};
}

} // namespace

// --- Keys of the open palettes ---------------------------------------------------------

const std::vector<quint32>& Bench::paletteKeys(const AppState& state) const
{
    // Every read of a tied column may search a palette of 256 colours; keys
    // are worked out again only when the palette (every assignment raises its
    // version) or the working space changed.
    const ColorSpace* space = &ColorProfiles::shared().rgbSpace();
    const auto& colours = state.customPalette();
    auto it = std::find_if(m_paletteKeys.begin(), m_paletteKeys.end(),
                           [&](const PaletteKeys& k) { return k.workspace == state.id(); });
    if (it == m_paletteKeys.end()) {
        // Keys of closed workspaces are let go once the list grows.
        if (m_paletteKeys.size() >= 64)
            m_paletteKeys.clear();
        // The null space can never equal a real address, so a new entry counts as out of date and
        // is filled just below.
        m_paletteKeys.push_back({state.id(), nullptr, -1, {}});
        // Taken again because clear() and push_back() invalidate iterators.
        it = m_paletteKeys.end() - 1;
    }
    if (it->space != space || it->version != state.customPaletteVersion() ||
        it->keys.size() != colours.size()) {
        it->space = space;
        it->version = state.customPaletteVersion();
        it->keys.resize(colours.size());
        std::transform(colours.begin(), colours.end(), it->keys.begin(), ColorKeys::packedKey);
    }
    // The reference points into m_paletteKeys, so a later call that adds a workspace can
    // invalidate it. Callers here finish with one list before they ask for the next.
    return it->keys;
}

// --- Resolving a tie ----------------------------------------------------------------------

Bench::PaletteSwatchResolution Bench::resolve(const PaletteOrigin& origin, const TvColor& lastKnown) const
{
    const BenchWorkspaces& workspaces = BenchWorkspaces::shared();
    if (AppState* own = workspaces.existing(origin.windowID)) {
        const auto& ids = own->paletteSwatchIDs();
        const auto found = std::find(ids.begin(), ids.end(), origin.swatchID);
        if (found != ids.end())
            return attached(own, qint64(found - ids.begin()));
        // The window still shows the same palette but the swatch is not in it, so the swatch
        // itself was removed. Two palettes without a name also compare equal here. A different
        // name means the window has moved on to another palette, and the search goes on by name.
        if (own->currentPaletteName() == origin.paletteName)
            return gone();
    }
    if (!origin.paletteName)
        return dormant();
    AppState* candidate = nullptr;
    for (AppState* state : workspaces.ordered()) {
        // The first match in window order is the sole candidate: if its palette lacks the colour,
        // later windows with the same palette name are not tried.
        if (state && state->currentPaletteName() == origin.paletteName &&
            state->mode() == HarmonyMode::paletteBuilder) {
            candidate = state;
            break;
        }
    }
    if (!candidate)
        return dormant();
    const std::vector<quint32>& keys = paletteKeys(*candidate);
    const quint32 key = ColorKeys::packedKey(lastKnown);
    // The remembered position is tried before the first match, so that equal colours keep their
    // places. With red, blue, red and a remembered index of 2, red resolves to 2; with a
    // remembered index of 1 it resolves to 0.
    if (within(origin.index, keys.size()) && keys[std::size_t(origin.index)] == key)
        return attached(candidate, origin.index);
    const auto first = std::find(keys.begin(), keys.end(), key);
    if (first != keys.end())
        return attached(candidate, qint64(first - keys.begin()));
    return dormant();
}

Bench::PaletteSwatchResolution Bench::resolved(const BenchColumn& column) const
{
    // A dormant column also stops here, so read-outs do not revive it; that happens only in
    // reconcileBenchProvenance().
    if (column.source.kind != Kind::paletteSwatch)
        return dormant();
    return resolve(column.source.origin, column.color);
}

// --- Re-linking ------------------------------------------------------------------------------

void Bench::logReconcile() const
{
    if (!lcBench().isInfoEnabled())
        return;
    QStringList windows;
    for (const AppState* state : BenchWorkspaces::shared().ordered()) {
        if (state)
            windows << state->currentPaletteName().value_or(QStringLiteral("-")) + u'/' +
                           QString::number(state->customPalette().size());
    }
    qCInfo(lcBench).noquote() << QStringLiteral("reconcile: %1 columns, windows %2")
                                     .arg(QString::number(m_columns.size()),
                                          windows.join(QStringLiteral(", ")));
}

void Bench::reconcileBenchProvenance()
{
    logReconcile();
    // The count is taken once so that columns added during the pass are not visited, and the size
    // is read again on each turn so that a shortened list is not overrun.
    const std::size_t count = m_columns.size();
    for (std::size_t i = 0; i < count && i < m_columns.size(); ++i) {
        // Changes are made on a copy and compared with the stored column at the end, so
        // replaceColumn() is called only for a real difference.
        BenchColumn c = m_columns[i];
        if (c.source.kind == Kind::paletteSwatch) {
            const Resolution r = resolve(c.source.origin, c.color);
            if (r.kind == Resolution::Kind::dormant) {
                // The origin is kept, which lets a later pass tie the column again when a matching
                // palette is open.
                c.source = BenchColumn::Source::dormant(c.source.origin);
            } else if (r.kind == Resolution::Kind::gone) {
                // The origin is dropped, so later passes skip this column. Its last colour and
                // kept name stay.
                c.source = BenchColumn::Source::staged();
            } else {
                const AppState& w = *r.state;
                // Only the index and palette name are brought up to date; the window and swatch
                // ids stay those of the original tie.
                PaletteOrigin refreshed = c.source.origin;
                refreshed.index = r.index;
                refreshed.paletteName = w.currentPaletteName();
                if (!(refreshed == c.source.origin))
                    c.source = BenchColumn::Source::paletteSwatch(refreshed);
                const auto& palette = w.customPalette();
                // The palette has the last word on colour: a swatch found by its id may have been
                // edited since the column last took its colour.
                if (within(r.index, palette.size()) && !(c.color == palette[std::size_t(r.index)]))
                    c.color = palette[std::size_t(r.index)];
                // A swatch without a name does not erase the name the column already keeps.
                if (auto named = swatchName(w, r.index))
                    c.keptName = std::move(named);
            }
        } else if (c.source.kind == Kind::dormant) {
            const Resolution r = resolve(c.source.origin, c.color);
            qCInfo(lcBench).noquote() << QStringLiteral("dormant %1 %2 -> %3")
                                             .arg(c.source.origin.paletteName.value_or(QStringLiteral("-")),
                                                  c.color.hex(), describe(r).left(40));
            // Only an attached result changes a dormant column. If the answer is gone or dormant,
            // it stays as it is and is tried again on the next pass.
            if (r.kind == Resolution::Kind::attached && within(r.index, r.state->paletteSwatchIDs().size())) {
                const AppState& w = *r.state;
                // Takes over the ids of the window just found, so the next lookup can match by
                // swatch id instead of by name and colour.
                c.source = BenchColumn::Source::paletteSwatch(
                    {w.currentPaletteName(), w.id(), w.paletteSwatchIDs()[std::size_t(r.index)], r.index});
            }
        } else {
            continue;
        }
        if (!(c == m_columns[i]))
            replaceColumn(i, std::move(c));
    }
    // Keys of workspaces that have closed are not needed any more.
    std::erase_if(m_paletteKeys,
                  [](const PaletteKeys& k) { return !BenchWorkspaces::shared().existing(k.workspace); });
}

// --- Read-outs ------------------------------------------------------------------------------

TvColor Bench::currentColor(const BenchColumn& column, const PaletteSwatchResolution& r) const
{
    TvColor color = column.color;
    if (column.source.kind == Kind::paletteSwatch && r.kind == Resolution::Kind::attached &&
        within(r.index, r.state->customPalette().size()))
        color = r.state->customPalette()[std::size_t(r.index)];
    // Written as a negation so that an alpha that is not a number also becomes 1. An alpha of 0.5
    // becomes 1, while 0.9995 is left alone.
    if (!(color.a >= 0.999))
        color.a = 1;
    return color;
}

TvColor Bench::currentColor(const BenchColumn& column) const
{
    // Resolves the column anew. A caller that already holds a resolution passes it to the other
    // overload and saves a second search.
    return currentColor(column, resolved(column));
}

QString Bench::name(const BenchColumn& column) const
{
    // Names are tried from the most specific to the most general: the tied swatch's present name,
    // the name kept in the column, a named swatch of the same colour in an open workspace, and
    // last the colour-name list.
    const Resolution r = resolved(column);
    if (column.source.kind == Kind::paletteSwatch && r.kind == Resolution::Kind::attached) {
        if (auto named = swatchName(*r.state, r.index))
            return *named;
    }
    if (column.keptName)
        return *column.keptName;
    const TvColor shown = currentColor(column, r);
    if (auto named = ownName(shown))
        return *named;
    return ColorNames::shared().name(shown);
}

std::optional<QString> Bench::ownName(const TvColor& color) const
{
    // The rule of ContrastBoard::ownName, on the Bench's own view of the
    // workspaces: the current workspace first, then the others in window
    // order; the first swatch of the colour that has a name.
    const quint32 key = ColorKeys::packedKey(color);
    auto namedIn = [&](const AppState& state) -> std::optional<QString> {
        const std::vector<quint32>& keys = paletteKeys(state);
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (keys[i] != key)
                continue;
            // A match without a name does not end the search: if swatches 1 and 4 share the colour
            // and only 4 is named, the name of 4 is returned.
            if (auto named = swatchName(state, qint64(i)))
                return named;
        }
        return std::nullopt;
    };
    const BenchWorkspaces& workspaces = BenchWorkspaces::shared();
    const AppState* current = workspaces.current();
    if (current) {
        if (auto named = namedIn(*current))
            return named;
    }
    for (const AppState* state : workspaces.ordered()) {
        // The current workspace was searched above and would give the same empty answer.
        if (!state || state == current)
            continue;
        if (auto named = namedIn(*state))
            return named;
    }
    return std::nullopt;
}

bool Bench::isLoose(const TvColor& color) const
{
    // Compares packed keys over every open workspace, whatever its mode, unlike the name search in
    // resolve(). With no workspace open, each colour counts as loose.
    const quint32 key = ColorKeys::packedKey(color);
    for (const AppState* state : BenchWorkspaces::shared().ordered()) {
        if (!state)
            continue;
        const std::vector<quint32>& keys = paletteKeys(*state);
        if (std::find(keys.begin(), keys.end(), key) != keys.end())
            return false;
    }
    return true;
}

QString Bench::badgeText(const BenchColumn& column) const
{
    // Reads the stored source without resolving it, so the badge follows a closed or changed
    // palette only after a reconcile pass has updated the column.
    switch (column.source.kind) {
    case Kind::paletteSwatch:
        return tr("PALETTE");
    case Kind::dormant:
        if (column.source.origin.paletteName)
            return tr("STAGED · FROM ") + column.source.origin.paletteName->toUpper();
        return tr("STAGED");
    case Kind::staged:
        return tr("STAGED");
    case Kind::derived:
        return tr("DERIVED · STAGED");
    }
    return {};
}

QString Bench::describeOrigin(const BenchColumn& column, const AppState* seenFrom)
{
    switch (column.source.kind) {
    case Kind::paletteSwatch:
    case Kind::dormant: {
        const PaletteOrigin& origin = column.source.origin;
        // Only the window id is compared, so the text can name this palette even for a dormant
        // column. The fallbacks run from an open window's list name to the remembered palette
        // name, then to a general phrase.
        if (seenFrom && origin.windowID == seenFrom->id())
            return tr("from this palette");
        const BenchWorkspaces& workspaces = BenchWorkspaces::shared();
        if (const AppState* window = workspaces.existing(origin.windowID))
            return tr("from ") + workspaces.listName(*window);
        if (origin.paletteName)
            return tr("from ") + *origin.paletteName;
        return tr("from another window");
    }
    case Kind::staged:
        return tr("staged");
    case Kind::derived:
        return tr("mixed here");
    }
    return {};
}
