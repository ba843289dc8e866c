/*
 * Turns single key presses into Bench commands. install() registers two routes that both end in
 * handle(): one for keys pressed in the Bench window, and one for keys from other windows, which
 * can only reach "c" and "t". handle() returns true when it takes a key and false to leave it to
 * others, so a command that finds nothing to act on gives the key back. It keeps no state of its
 * own and reads the hovered and active items from the Bench at each press.
 */
#include "Views/Bench/BenchKeys.h"

#include "Bench/Bench.h"
#include "Settings/Preferences.h"
#include "Views/Bench/BenchView.h"
#include "Views/Kit/Seams/TearOff.h"
#include "Views/Kit/Windows/KeyDispatcher.h"
#include "Workspace/AppState.h"

#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

#include <array>

namespace {

// The hovered id is looked up among the present columns, so an id that no longer matches one gives
// no colour.
std::optional<TvColor> hoveredColour(const Bench& bench)
{
    const auto hovered = bench.hoveredColumn();
    if (!hovered)
        return std::nullopt;
    for (const BenchColumn& c : bench.benchColumns())
        if (c.id == *hovered)
            return bench.currentColor(c);
    return std::nullopt;
}

// A column gives its current colour and a well the colour of its mix; an id found in neither list
// gives none.
std::optional<TvColor> activeColour(const Bench& bench)
{
    const auto& active = bench.benchActive();
    if (!active)
        return std::nullopt;
    if (active->isColumn()) {
        for (const BenchColumn& c : bench.benchColumns())
            if (c.id == active->id)
                return bench.currentColor(c);
        return std::nullopt;
    }
    for (const BenchWell& w : bench.benchWells())
        if (w.id == active->id)
            return bench.wellColor(w);
    return std::nullopt;
}

// The colour "c" and "t" act on: the column under the pointer from any
// window, else the active item's in the Bench window.
std::optional<TvColor> commandColour(const Bench& bench, bool sameWindow)
{
    if (auto colour = hoveredColour(bench))
        return colour;
    if (!sameWindow)
        return std::nullopt;
    return activeColour(bench);
}

} // namespace

namespace BenchKeys {

bool handle(Bench& bench, const QKeyEvent& event, bool sameWindow)
{
    // Presses with command modifiers are left alone, so that shortcuts on the same letters still
    // work.
    if (KeyDispatcher::hasCommandModifiers(event))
        return false;
    const int key = event.key();
    // The four walking keys share one path: arrows give a step of -1 or 1, Home and End the
    // Bench's own marker values. An empty step means another key, which the second switch handles.
    std::optional<qint64> step;
    switch (key) {
    case Qt::Key_Left:
        step = -1;
        break;
    case Qt::Key_Right:
        step = 1;
        break;
    case Qt::Key_Home:
        step = Bench::walkToFirst;
        break;
    case Qt::Key_End:
        step = Bench::walkToLast;
        break;
    default:
        break;
    }
    if (step) {
        if (!sameWindow || bench.benchColumns().empty())
            return false;
        bench.walkActive(*step);
        return true;
    }

    const auto& active = bench.benchActive();
    switch (key) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        if (!sameWindow || !active)
            return false;
        if (active->isWell())
            bench.removeWell(active->id);
        else
            bench.removeBenchColumn(active->id);
        return true;
    case Qt::Key_B:
        if (!sameWindow || !active || !active->isWell())
            return false;
        bench.addWellToBench(active->id);
        return true;
    case Qt::Key_M: {
        if (!sameWindow)
            return false;
        // The hovered column may be absent; mixCandidate() then decides without it. Without a pair
        // the key is not taken.
        const auto pair = bench.mixCandidate(bench.hoveredColumn());
        if (!pair)
            return false;
        bench.toggleWell(pair->first, pair->second);
        return true;
    }
    case Qt::Key_S: {
        if (!sameWindow || !active || !active->isColumn())
            return false;
        static constexpr std::array<EditorSpace, 4> cycle{EditorSpace::rgb, EditorSpace::hsb, EditorSpace::hsl,
                                                          EditorSpace::cmyk};
        auto& prefs = Preferences::shared();
        const auto at = std::find(cycle.begin(), cycle.end(), prefs.editorSpace()) - cycle.begin();
        // The remainder wraps the cycle: from cmyk at index 3, (3 + 1) % 4 is 0, which is rgb.
        const EditorSpace next = cycle[std::size_t((at + 1) % 4)];
        if (next != prefs.editorSpace()) {
            prefs.setEditorSpace(next);
            // The setting is shared and changes even without a current workspace; only the
            // clearing of the editor buffer needs one.
            if (AppState* workspace = BenchView::currentWorkspace())
                workspace->setEditorBuffer(std::nullopt);
        }
        return true;
    }
    case Qt::Key_C: {
        const auto colour = commandColour(bench, sameWindow);
        if (!colour)
            return false;
        // Once a colour is found the key counts as taken, even if there is no workspace to receive
        // it.
        if (AppState* workspace = BenchView::currentWorkspace())
            workspace->toggleContrast(*colour, AppState::ToastPlace::keyWindow);
        return true;
    }
    case Qt::Key_T: {
        const auto colour = commandColour(bench, sameWindow);
        if (!colour)
            return false;
        // The opener is a hook that may be unset; nothing opens then, but the key is still taken.
        // Without a workspace the request keeps its default one.
        if (const auto& open = TearOff::open()) {
            TearOff::Request request;
            request.color = *colour;
            if (AppState* workspace = BenchView::currentWorkspace())
                request.workspace = workspace->id();
            open(request);
        }
        return true;
    }
    default:
        return false;
    }
}

void install(Bench& bench, QWidget* window, QObject* owner)
{
    Bench* b = &bench;
    // The dispatcher keeps the handlers as long as `owner` lives, which may be longer than the
    // window, hence the guarded pointer. The Bench is held by plain pointer and must outlive
    // `owner`.
    QPointer<QWidget> own(window);
    auto& dispatcher = KeyDispatcher::shared();
    dispatcher.addWindowHandler(window, owner, [b](QKeyEvent& event, QWidget*) { return handle(*b, event, true); });
    // From other windows, after their own keys: only the column under the pointer.
    dispatcher.addPointerRoute(owner, [b, own](QKeyEvent& event, QWidget* from) {
        // The Bench window's presses have their own handler above and must not run a second time
        // here. The null test keeps a press without a window from matching a Bench window already
        // destroyed.
        if (from && from == own)
            return false;
        return handle(*b, event, false);
    });
}

} // namespace BenchKeys
