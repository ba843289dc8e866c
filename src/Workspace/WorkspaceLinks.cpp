/*
 * Builds the default set of link functions and keeps the one shared instance whose members others
 * call or replace. Many defaults do nothing or answer with an empty value, while the screen frame,
 * names and front workspace are worked out at call time. Two of them go through WorkspaceServices,
 * and the origin wording also goes back through the shared links, so a member replaced later
 * changes their answers too.
 */
#include "Workspace/WorkspaceLinks.h"

#include "Workspace/AppState.h"
#include "Contrast/ContrastBoard.h"
#include "Workspace/WorkspaceServices.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

QString defaultListName(const AppState& state)
{
    return state.currentPaletteName().value_or(state.untitledName());
}

// How the Bench names where a column came from, as seen from one workspace.
QString defaultDescribeOrigin(const WorkspaceLinks::BenchColumn& column, const AppState& seenFrom)
{
    using Source = WorkspaceLinks::BenchColumn::Source;
    // Staged and derived columns return here because their origin carries no meaning; the other
    // two fall through to the origin checks.
    switch (column.source) {
    case Source::staged:
        return QObject::tr("staged");
    case Source::derived:
        return QObject::tr("mixed here");
    case Source::paletteSwatch:
    case Source::dormant:
        break;
    }
    // The order matters: the viewer's own window comes first, then an open workspace under its
    // present name. The name stored in the column serves only when that window is not open.
    if (column.origin.windowID == seenFrom.id())
        return QObject::tr("from this palette");
    if (const AppState* open = WorkspaceServices::shared().existing(column.origin.windowID))
        return QObject::tr("from %1").arg(WorkspaceLinks::shared().listName(*open));
    if (column.origin.paletteName)
        return QObject::tr("from %1").arg(*column.origin.paletteName);
    return QObject::tr("from another window");
}

WorkspaceLinks defaultLinks()
{
    WorkspaceLinks l;
    l.mainScreenVisibleFrame = []() -> std::optional<QRectF> {
        // Screens exist only under a QGuiApplication, so a process with no application object or a
        // plain QCoreApplication gets none.
        if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            return std::nullopt;
        const QScreen* screen = QGuiApplication::primaryScreen();
        if (!screen)
            return std::nullopt;
        return QRectF(screen->availableGeometry());
    };
    l.applicationWindows = [] { return std::vector<WorkspaceLinks::AppWindow>(); };
    l.stateOfWindow = [](const QObject*) -> AppState* { return nullptr; };
    l.setWindowLevel = [](QObject*, WorkspaceLinks::WindowLevel) {};
    l.installHotKeyHandlers = [](WorkspaceLinks::HotKeyHandlers) {};
    l.releaseHotKey = [] {};
    l.setWantedHotKey = [](HotKeyCombo) {};
    l.observeSessionChanges = [] {};
    l.attemptHotKey = [](HotKeyCombo, const QString&) {};
    l.currentWorkspaceID = [] { return std::optional<QUuid>(); };
    l.frontmost = []() -> AppState* {
        // With the default registry the list is empty, so this answers null until openWorkspaces
        // is replaced.
        const auto open = WorkspaceServices::shared().openWorkspaces();
        return open.empty() ? nullptr : open.front();
    };
    l.quickPick = [](AppState&) {};
    l.listName = defaultListName;
    l.benchColumns = [] { return std::vector<WorkspaceLinks::BenchColumn>(); };
    l.isBenchWindowOpen = [] { return false; };
    l.appendBenchColumn = [](const WorkspaceLinks::BenchColumn&) {};
    l.activateBenchColumn = [](const QUuid&) {};
    l.removeBenchColumn = [](const QUuid&) {};
    l.addStagedToBench = [](const TvColor&) {};
    l.relinkBenchColumn = [](const QUuid&, const WorkspaceLinks::PaletteOrigin&) {};
    l.describeBenchOrigin = defaultDescribeOrigin;
    l.resolveBenchOrigin = [](const WorkspaceLinks::PaletteOrigin&, const TvColor&) {
        return std::optional<std::pair<AppState*, qint64>>();
    };
    l.contrastBoard = []() -> ContrastBoard& { return ContrastBoard::shared(); };
    return l;
}

} // namespace

WorkspaceLinks& WorkspaceLinks::shared()
{
    static WorkspaceLinks instance = defaultLinks();
    return instance;
}

void WorkspaceLinks::resetToDefaults()
{
    // Assigns into the existing instance, so references from shared() stay valid while every
    // replaced function is dropped.
    shared() = defaultLinks();
}
