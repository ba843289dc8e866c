#include "Bench/BenchWorkspaces.h"

#include "Workspace/AppState.h"

namespace {

class NoWorkspaces final : public BenchWorkspaces {
public:
    [[nodiscard]] std::vector<AppState*> ordered() const override { return {}; }
};

BenchWorkspaces* g_installed = nullptr;

} // namespace

AppState* BenchWorkspaces::existing(const QUuid& id) const
{
    // Null entries in ordered() are skipped, here and in current().
    for (AppState* state : ordered()) {
        if (state && state->id() == id)
            return state;
    }
    return nullptr;
}

AppState* BenchWorkspaces::current() const
{
    for (AppState* state : ordered()) {
        if (state)
            return state;
    }
    return nullptr;
}

QString BenchWorkspaces::listName(const AppState& state) const
{
    // value_or() takes its argument ready made, so untitledName() runs even when the palette has a
    // name.
    return state.currentPaletteName().value_or(state.untitledName());
}

BenchWorkspaces& BenchWorkspaces::shared()
{
    static NoWorkspaces none;
    return g_installed ? *g_installed : none;
}

void BenchWorkspaces::setShared(BenchWorkspaces* workspaces)
{
    g_installed = workspaces;
}
