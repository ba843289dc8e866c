// The menu actions that act on the window in front: hanging a workspace
// window on a screen edge, the keyboard-shortcuts window at the fitting tab,
// and the clear command.
#include "App/TaveloApp.h"

#include "Contrast/ContrastBoard.h"
#include "Workspace/CurrentWorkspace.h"
#include "Platform/AfterNestedLoops.h"
#include "Settings/Preferences.h"
#include "Views/Shell/AppWindows.h"
#include "Views/Shell/ShellSeams.h"
#include "Workspace/Workspaces.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace {

// Works out what a menu command applies to and carries it out there. The hang title, symbol and
// action all start from `front()` and ask the shell for the hung side afresh, so the menu's
// wording and its effect follow the same state. The shortcuts and clear commands start from the
// active window instead, because that may be a bench or contrast window with no workspace of its
// own.
struct FrontWindow {
    AppState* state = nullptr;
    QWidget* window = nullptr;
};

FrontWindow front()
{
    AppState& state = TaveloApp::frontWorkspace();
    // The state is always set, but the window can be null, so callers check it before use.
    return {&state, TaveloApp::windowOf(state)};
}

bool hangsOn(HangSide side)
{
    const FrontWindow f = front();
    // A window that is not hung yields an empty side, which equals neither edge, so both menu
    // items then offer to hang it.
    return f.window && ShellSeams::shared().hungSide(f.window, *f.state) == side;
}

} // namespace

QString TaveloApp::hangTitle(HangSide side)
{
    const QString edge = side == HangSide::left ? tr("Left Edge") : tr("Right Edge");
    // For a window hung on the left, the left item reads "Release from Left Edge" and the right
    // one "Hang on Right Edge".
    return (hangsOn(side) ? tr("Release from ") : tr("Hang on ")) + edge;
}

QString TaveloApp::hangSymbol(HangSide side)
{
    if (hangsOn(side))
        return QStringLiteral("arrow.up.left.and.arrow.down.right");
    return side == HangSide::left ? QStringLiteral("arrow.left.to.line")
                                  : QStringLiteral("arrow.right.to.line");
}

void TaveloApp::hang(HangSide side)
{
    const FrontWindow f = front();
    if (!f.window)
        return;
    auto& seams = ShellSeams::shared();
    // With the window hung left, asking for left releases it, as no side is passed, and asking for
    // right moves it across without a release first.
    const auto hung = seams.hungSide(f.window, *f.state);
    if (!hung)
        seams.toggleHang(f.window, *f.state, side);
    else if (*hung == side)
        seams.toggleHang(f.window, *f.state, std::nullopt);
    else
        seams.moveHang(f.window, *f.state, side);
}

void TaveloApp::openShortcuts()
{
    const QWidget* key = QApplication::activeWindow();
    QString tab = QStringLiteral("palette");
    // Workspace windows keep the palette tab, as do windows of no known kind and the case of no
    // active window.
    if (key && !Workspaces::shared().stateOfWindow(key)) {
        if (const auto kind = AppWindows::kind(key)) {
            tab = *kind == AppWindows::Kind::bench      ? QStringLiteral("bench")
                  : *kind == AppWindows::Kind::contrast ? QStringLiteral("contrast")
                                                        : QStringLiteral("library");
        }
    }
    auto& preferences = Preferences::shared();
    preferences.setShortcutsTabRequested(tab);
    if (preferences.openShortcutsWindow)
        preferences.openShortcutsWindow();
}

void TaveloApp::clearFrontWindow()
{
    QWidget* key = QApplication::activeWindow();
    if (!key)
        return;
    // What the command was given for, noted now: another window may become
    // key before it runs.
    const auto kind = AppWindows::kind(key);
    QPointer<AppState> workspace = Workspaces::shared().stateOfWindow(key);
    // Tells a workspace that has since gone from a window that never had one. Both leave the
    // pointer null, and without this flag the first would fall through to the beep below.
    const bool hadWorkspace = workspace;
    afterNestedLoops(nullptr, [kind, workspace, hadWorkspace] {
        if (hadWorkspace) {
            if (!workspace)
                return;
            if (workspace->mode() == HarmonyMode::paletteBuilder)
                workspace->clearPalette();
            else
                workspace->clearSeeds();
            return;
        }
        // A window of no known kind has an empty `kind`, which matches neither test and ends in
        // the beep.
        if (kind == AppWindows::Kind::bench)
            ShellSeams::shared().clearBenchAsking();
        else if (kind == AppWindows::Kind::contrast)
            ContrastBoard::shared().clearAsking();
        else
            QApplication::beep();
    });
}
