/*
 * Gathers the colours that the window's roles can take from outside the board. Both reads first
 * ask an installed provider and otherwise go to the workspace registry, with the Bench added to
 * the list of sources. They share one rule for finding the current workspace, and the watcher uses
 * it too, so what is watched is also what `homePalette` reads. Results are copies, so a caller has
 * to read again after a change.
 */
#include "Views/Contrast/ContrastSources.h"

#include "Bench/Bench.h"
#include "Model/HarmonyMode.h"
#include "Workspace/AppState.h"
#include "Workspace/CurrentWorkspace.h"
#include "Workspace/Workspaces.h"

#include <QCoreApplication>
#include <QPointer>

#include <cmath>

namespace {

ContrastSources::Provider& provider()
{
    // Made at first use, with both functions empty, so the registry and Bench reads apply until a
    // provider is set.
    static ContrastSources::Provider p;
    return p;
}

// The workspace commands act on, without making one when none is registered.
AppState* currentWorkspace()
{
    auto& registry = Workspaces::shared();
    // When the current id has no registered workspace, the first registered one stands in; null
    // comes back only when there is none.
    if (AppState* state = registry.existing(CurrentWorkspace::shared().id()))
        return state;
    const auto open = registry.registeredInOrder();
    return open.empty() ? nullptr : open.front();
}

std::optional<ContrastSources::Source> sourceOf(const AppState& state)
{
    // Missing bands and bands without swatches both give no source, so callers never add an empty
    // palette.
    const auto bands = state.currentBands();
    if (!bands || bands->swatches.empty())
        return std::nullopt;
    ContrastSources::Source source;
    source.title = state.mode() == HarmonyMode::paletteBuilder ? state.listName() : HarmonyModes::title(state.mode());
    source.colours = QList<TvColor>(bands->swatches.begin(), bands->swatches.end());
    return source;
}

// Follows the home workspace's hand-built palette, rebinding when the home
// workspace changes.
class HomeWatch final : public QObject {
public:
    // The context is the parent, so deleting it deletes the watcher and ends its connections. The
    // first bind doesn't call `changed`; the caller reads the starting palette itself.
    HomeWatch(QObject* context, std::function<void()> changed) : QObject(context), m_changed(std::move(changed))
    {
        connect(&CurrentWorkspace::shared(), &CurrentWorkspace::idChanged, this, &HomeWatch::rebind);
        connect(&Workspaces::shared(), &Workspaces::statesChanged, this, &HomeWatch::rebind);
        connect(&Workspaces::shared(), &Workspaces::orderChanged, this, &HomeWatch::rebind);
        bind();
    }

private:
    void bind()
    {
        // The old palette connection goes first, otherwise edits in a former home workspace would
        // still be reported. On the first call the handle is empty and this does nothing.
        disconnect(m_palette);
        m_home = currentWorkspace();
        if (m_home)
            m_palette = connect(m_home.data(), &AppState::customPaletteChanged, this, [this] { m_changed(); });
    }
    void rebind()
    {
        // Binding comes before the report, so edits are already followed when the callback runs.
        // The report is sent even if the home workspace turns out to be the same.
        bind();
        m_changed();
    }

    std::function<void()> m_changed;
    QPointer<AppState> m_home;
    QMetaObject::Connection m_palette;
};

} // namespace

void ContrastSources::watchHome(QObject* context, std::function<void()> changed)
{
    // Without a context nothing would own the watcher, and without a callback it would have
    // nothing to call, so either one missing means no watcher.
    if (context && changed)
        new HomeWatch(context, std::move(changed));
}

TvColor ContrastSources::benchOffer(const TvColor& colour)
{
    TvColor out = colour;
    // The negated test also catches an alpha that is not a number, since every comparison with it
    // is false. Thus 0.5 becomes 1, while 0.9995 stays.
    if (!(out.a >= 0.999))
        out.a = 1;
    return out;
}

QList<ContrastSources::Source> ContrastSources::sources()
{
    // Each provider function is tested separately, so replacing one read leaves the other on its
    // normal path.
    if (provider().sources)
        return provider().sources();
    QList<Source> out;
    AppState* current = currentWorkspace();
    if (current) {
        if (auto s = sourceOf(*current))
            out.append(*s);
    }
    for (AppState* state : Workspaces::shared().registeredInOrder()) {
        // The current workspace already went in first and must not appear twice.
        if (state == current)
            continue;
        if (auto s = sourceOf(*state))
            out.append(*s);
    }
    const Bench& bench = Bench::shared();
    if (!bench.benchColumns().empty()) {
        Source benchSource;
        benchSource.title = QCoreApplication::translate("ContrastSources", "The Bench");
        for (const BenchColumn& column : bench.benchColumns()) {
            TvColor colour = column.color;
            // A column taken from a palette swatch shows that swatch's present colour while it is
            // still attached. If it can't be resolved, or its index lies outside the palette, the
            // colour stored in the column is used.
            if (column.source.kind == BenchColumn::Source::Kind::paletteSwatch) {
                const auto r = bench.resolve(column.source.origin, column.color);
                if (r.kind == Bench::PaletteSwatchResolution::Kind::attached && r.state && r.index >= 0 &&
                    std::size_t(r.index) < r.state->customPalette().size())
                    colour = r.state->customPalette()[std::size_t(r.index)];
            }
            benchSource.colours.append(benchOffer(colour));
        }
        out.append(benchSource);
    }
    return out;
}

QList<TvColor> ContrastSources::homePalette()
{
    if (provider().homePalette)
        return provider().homePalette();
    AppState* current = currentWorkspace();
    if (!current)
        return {};
    const auto& palette = current->customPalette();
    return QList<TvColor>(palette.begin(), palette.end());
}

void ContrastSources::setProvider(Provider p)
{
    provider() = std::move(p);
}
