// How the Bench meets the rest of the application: it sees the registry's
// workspaces, asks its clear question in a real alert, restores and records
// itself with the shell, and the workspaces reach it through their links.
#include "App/TaveloApp.h"

#include "App/DestructiveQuestion.h"
#include "Bench/Bench.h"
#include "Bench/BenchWorkspaces.h"
#include "Workspace/CurrentWorkspace.h"
#include "Views/Shell/ShellSeams.h"
#include "Workspace/WorkspaceLinks.h"
#include "Workspace/Workspaces.h"

#include <QApplication>

namespace {

// Fills the hooks through which the registry, the shell and the workspaces' links reach the bench,
// and turns columns from one side's type into the other's. `wireBench` puts everything in place
// during application wiring; the lambdas it sets hold no state and look up the shared bench on
// each call. Columns leave through `toLinks` and come in through `toBench`. To append or relink a
// column, a hook copies the whole list, changes the copy and hands it back with `setBenchColumns`,
// so the bench takes the change as one new list.
class RegistryBenchWorkspaces : public BenchWorkspaces {
public:
    std::vector<AppState*> ordered() const override { return Workspaces::shared().registeredInOrder(); }
    AppState* existing(const QUuid& id) const override { return Workspaces::shared().existing(id); }
    AppState* current() const override
    {
        // The current id may name a workspace that is not registered. The first one in registry
        // order then stands in, and null is returned only when none is registered.
        if (AppState* state = Workspaces::shared().existing(CurrentWorkspace::shared().id()))
            return state;
        const auto open = ordered();
        return open.empty() ? nullptr : open.front();
    }
    QString listName(const AppState& state) const override { return state.listName(); }
};

PaletteOrigin toBench(const WorkspaceLinks::PaletteOrigin& o)
{
    return {o.paletteName, o.windowID, o.swatchID, o.index};
}

WorkspaceLinks::PaletteOrigin toLinks(const PaletteOrigin& o)
{
    return {o.paletteName, o.windowID, o.swatchID, o.index};
}

// An origin is carried over only for palette swatches and dormant columns. The other two kinds are
// built without one, so whatever the link column holds in `origin` is dropped.
BenchColumn toBench(const WorkspaceLinks::BenchColumn& c)
{
    using Kind = WorkspaceLinks::BenchColumn::Source;
    BenchColumn out;
    out.id = c.id;
    out.color = c.color;
    out.keptName = c.keptName;
    switch (c.source) {
    case Kind::paletteSwatch:
        out.source = BenchColumn::Source::paletteSwatch(toBench(c.origin));
        break;
    case Kind::dormant:
        out.source = BenchColumn::Source::dormant(toBench(c.origin));
        break;
    case Kind::staged:
        out.source = BenchColumn::Source::staged();
        break;
    case Kind::derived:
        out.source = BenchColumn::Source::derived();
        break;
    }
    return out;
}

WorkspaceLinks::BenchColumn toLinks(const BenchColumn& c)
{
    using Kind = BenchColumn::Source::Kind;
    using LinkKind = WorkspaceLinks::BenchColumn::Source;
    WorkspaceLinks::BenchColumn out;
    out.id = c.id;
    out.color = c.color;
    out.keptName = c.keptName;
    // Copied whatever the kind, since the link column keeps its origin in a field beside `source`.
    // For a staged or derived column, go by `source` and give the origin no meaning.
    out.origin = toLinks(c.source.origin);
    switch (c.source.kind) {
    case Kind::paletteSwatch:
        out.source = LinkKind::paletteSwatch;
        break;
    case Kind::dormant:
        out.source = LinkKind::dormant;
        break;
    case Kind::staged:
        out.source = LinkKind::staged;
        break;
    case Kind::derived:
        out.source = LinkKind::derived;
        break;
    }
    return out;
}

// The position holds only until the list next changes, so use it at once. An id that is not on the
// bench gives an empty result, not an index past the end.
std::optional<std::size_t> indexOf(const QUuid& id)
{
    const auto& columns = Bench::shared().benchColumns();
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (columns[i].id == id)
            return i;
    }
    return std::nullopt;
}

} // namespace

void TaveloApp::wireBench()
{
    // Static because `setShared` is given its address: a plain local would be gone once this
    // method returns.
    static RegistryBenchWorkspaces registry;
    BenchWorkspaces::setShared(&registry);

    Bench& bench = Bench::shared();
    bench.setClearQuestion([](const Bench::Question& question) { return askDestructive(question); });

    auto& shell = ShellSeams::shared();
    shell.restoreBench = [] { Bench::shared().restoreIfNeeded(); };
    shell.benchWasOpenAtLastQuit = [] { return Bench::shared().wasOpenAtLastQuit(); };
    shell.captureBenchForQuit = [] { Bench::shared().captureForQuit(); };
    shell.clearBenchAsking = [] { Bench::shared().clearBenchAsking(); };

    auto& l = WorkspaceLinks::shared();
    l.benchColumns = [] {
        std::vector<WorkspaceLinks::BenchColumn> out;
        for (const BenchColumn& c : Bench::shared().benchColumns())
            out.push_back(toLinks(c));
        return out;
    };
    l.isBenchWindowOpen = [] { return Bench::shared().isWindowOpen(); };
    l.appendBenchColumn = [](const WorkspaceLinks::BenchColumn& column) {
        // Plain `auto` makes a copy, so the push below leaves the bench's own list alone until
        // `setBenchColumns`.
        auto columns = Bench::shared().benchColumns();
        columns.push_back(toBench(column));
        Bench::shared().setBenchColumns(std::move(columns));
    };
    l.activateBenchColumn = [](const QUuid& id) { Bench::shared().setBenchActive(BenchSelection::column(id)); };
    l.removeBenchColumn = [](const QUuid& id) { Bench::shared().removeBenchColumn(id); };
    l.addStagedToBench = [](const TvColor& color) { Bench::shared().addStagedToBench(color); };
    l.relinkBenchColumn = [](const QUuid& id, const WorkspaceLinks::PaletteOrigin& origin) {
        // The column may have left the bench since the caller got its id; the link is then dropped
        // silently.
        const auto index = indexOf(id);
        if (!index)
            return;
        auto columns = Bench::shared().benchColumns();
        // Only the source is replaced, so the column keeps its id, colour and kept name, and a
        // dormant column becomes a palette swatch again.
        columns[*index].source = BenchColumn::Source::paletteSwatch(toBench(origin));
        Bench::shared().setBenchColumns(std::move(columns));
    };
    l.describeBenchOrigin = [](const WorkspaceLinks::BenchColumn& column, const AppState& seenFrom) {
        return Bench::describeOrigin(toBench(column), &seenFrom);
    };
    l.resolveBenchOrigin = [](const WorkspaceLinks::PaletteOrigin& origin, const TvColor& lastKnown)
        -> std::optional<std::pair<AppState*, qint64>> {
        const auto r = Bench::shared().resolve(toBench(origin), lastKnown);
        // Both tests are needed: the caller gets a bare pointer to use, so a resolution of another
        // kind, or one without a workspace, has to come back empty.
        if (r.kind != Bench::PaletteSwatchResolution::Kind::attached || !r.state)
            return std::nullopt;
        return std::make_pair(r.state, r.index);
    };
}
