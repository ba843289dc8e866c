#include "Bench/Bench.h"

#include "Workspace/AppState.h"
#include "Bench/BenchStored.h"
#include "Model/ColorNames.h"
#include "Platform/UserDefaults.h"
#include "Workspace/WorkspaceServices.h"

#include <cmath>

namespace {

using Stored = Bench::Stored;
using Kind = BenchColumn::Source::Kind;

// A component that is not finite is saved as the value its hex shows (0 or 1):
// the record must never hold one, or it would not read back.
double recordable(double v)
{
    return std::isfinite(v) ? v : (v > 0 ? 1.0 : 0.0);
}

TvColor recordable(const TvColor& c)
{
    return {recordable(c.r), recordable(c.g), recordable(c.b), recordable(c.a)};
}

bool finite(const BenchWell& w)
{
    return std::isfinite(w.ratio) && std::isfinite(w.white) && std::isfinite(w.black);
}

} // namespace

void Bench::captureForQuit()
{
    Stored s;
    s.columns.reserve(m_columns.size());
    for (const BenchColumn& c : m_columns) {
        Stored::ColumnSnapshot snap{c.color, {}, {}, {}};
        switch (c.source.kind) {
        case Kind::staged:
            snap.kind = QStringLiteral("staged");
            break;
        case Kind::derived:
            snap.kind = QStringLiteral("derived");
            break;
        case Kind::paletteSwatch: {
            snap.kind = QStringLiteral("linked");
            snap.paletteName = c.source.origin.paletteName;
            const PaletteSwatchResolution r = resolve(c.source.origin, c.color);
            if (r.kind == PaletteSwatchResolution::Kind::attached && r.index >= 0 &&
                r.index < qint64(r.state->customPalette().size()))
                snap.color = r.state->customPalette()[std::size_t(r.index)];
            break;
        }
        case Kind::dormant:
            snap.kind = QStringLiteral("linked");
            snap.paletteName = c.source.origin.paletteName;
            break;
        }
        snap.color = recordable(snap.color);
        // Only a name the colour-name list would not give back is worth keeping.
        const QString shown = name(c);
        if (shown != ColorNames::shared().name(currentColor(c)))
            snap.name = shown;
        s.columns.push_back(std::move(snap));
    }

    // Wells by their parents' positions. A well left out (a parent gone, or a
    // number that is not finite) moves the later ones up, and the active
    // well's position follows.
    std::optional<qint64> activeWell;
    for (const BenchWell& w : m_wells) {
        const qsizetype a = columnIndex(w.parentA);
        const qsizetype b = columnIndex(w.parentB);
        if (a < 0 || b < 0 || !finite(w))
            continue;
        if (m_active && m_active->isWell() && m_active->id == w.id && !activeWell)
            activeWell = qint64(s.wells.size());
        s.wells.push_back({qint64(a), qint64(b), w.ratio, w.white, w.black});
    }
    if (m_active && m_active->isColumn()) {
        if (const qsizetype i = columnIndex(m_active->id); i >= 0)
            s.active = Stored::ActiveSnapshot{false, qint64(i)};
    } else if (activeWell) {
        s.active = Stored::ActiveSnapshot{true, *activeWell};
    }

    if (m_visibleWindowFrame) {
        if (const std::optional<QRectF> frame = m_visibleWindowFrame()) {
            const StoredFrame stored = StoredFrame::fromRect(*frame);
            if (stored.isFinite())
                s.frame = stored;
        }
    }
    s.wasOpenAtLastQuit = m_isWindowOpen;

    const std::optional<QByteArray> json = s.encode();
    if (!json)
        return; // the previous record stays
    m_defaults->setString(recordKey, QString::fromUtf8(*json));
}

void Bench::restoreIfNeeded()
{
    if (m_hasRestored)
        return;
    setHasRestored(true);
    if (WorkspaceServices::shared().opensWith() == QLatin1StringView("clean"))
        return;
    const std::optional<QString> text = m_defaults->string(recordKey);
    if (!text)
        return;
    const std::optional<Stored> stored = Stored::decode(text->toUtf8());
    if (!stored)
        return;
    apply(*stored);
}

void Bench::apply(const Stored& s)
{
    setWasOpenAtLastQuit(s.wasOpenAtLastQuit);
    setPendingFrame(s.frame ? std::optional<QRectF>(s.frame->rect()) : std::nullopt);

    // New identities throughout; a tie comes back dormant with ids that match
    // nothing, so the re-linking pass finds it again by palette name and colour.
    std::vector<BenchColumn> columns;
    columns.reserve(s.columns.size());
    for (const Stored::ColumnSnapshot& snap : s.columns) {
        BenchColumn::Source source = BenchColumn::Source::staged();
        if (snap.kind == QLatin1StringView("linked"))
            source =
                BenchColumn::Source::dormant({snap.paletteName, QUuid::createUuid(), QUuid::createUuid(), 0});
        else if (snap.kind == QLatin1StringView("derived"))
            source = BenchColumn::Source::derived();
        columns.push_back({QUuid::createUuid(), snap.color, std::move(source), snap.name});
    }
    const auto count = qint64(columns.size());
    auto inColumns = [&](qint64 i) { return i >= 0 && i < count; };
    std::vector<BenchWell> wells;
    for (const Stored::WellSnapshot& w : s.wells) {
        if (!inColumns(w.parentAIndex) || !inColumns(w.parentBIndex))
            continue;
        wells.push_back({QUuid::createUuid(), columns[std::size_t(w.parentAIndex)].id,
                         columns[std::size_t(w.parentBIndex)].id, w.ratio, w.white, w.black});
    }
    std::optional<BenchSelection> active = m_active;
    if (s.active) {
        const qint64 i = s.active->index;
        if (!s.active->isWell && inColumns(i))
            active = BenchSelection::column(columns[std::size_t(i)].id);
        else if (s.active->isWell && i >= 0 && i < qint64(wells.size()))
            active = BenchSelection::well(wells[std::size_t(i)].id);
    }
    setBenchColumns(std::move(columns));
    setBenchWells(std::move(wells));
    setBenchActive(active);
    // An earlier active item names nothing now that the lists are replaced.
    pruneBenchActiveIfInvalid();
    reconcileBenchProvenance();
}
