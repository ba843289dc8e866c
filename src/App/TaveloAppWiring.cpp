// How the shared models reach one another once the application exists: the
// workspace model finds the registry and its windows, and the contrast board
// finds the open palettes, the notices and its window.
#include "App/AppAppearance.h"
#include "App/TaveloApp.h"

#include "App/DestructiveQuestion.h"
#include "Contrast/ContrastBoard.h"
#include "Workspace/AppUndo.h"
#include "Workspace/CurrentWorkspace.h"
#include "Settings/Preferences.h"
#include "Services/PaletteStore.h"
#include "Services/Toasts.h"
#include "Services/Updates.h"
#include "App/ColourControls.h"
#include "Views/Shell/ShellSeams.h"
#include "Views/Shell/WindowShaper.h"
#include "Views/Shell/Scenes.h"
#include "Views/Shell/ShellWindow.h"
#include "Views/Shell/WindowRegistry.h"
#include "Views/Pictures/PictureViews.h"
#include "App/SystemWiring.h"
#include "Views/Workspace/Bands/BandDetail.h"
#include "Views/Workspace/Frame/CollapsedStrip.h"
#include "Views/Workspace/Bands/ColourSpine.h"
#include "Views/Workspace/Frame/ListWiring.h"
#include "Views/Workspace/Palette/SwatchControls.h"
#include "Views/Workspace/Palette/TileViews.h"
#include "Views/Workspace/Frame/WorkspaceDialogBoxes.h"
#include "Workspace/WorkspaceLinks.h"
#include "Views/Shell/AppWindows.h"
#include "Views/Kit/Windows/ToastStrip.h"
#include "Views/Kit/Windows/WindowNumber.h"
#include "Views/Kit/Seams/ColourMenuSeams.h"
#include "Views/Library/LibraryRow.h"
#include "Views/Library/LibraryWiring.h"
#include "App/InteractionKit.h"
#include "App/KeyWindow.h"
#include "Views/Menus/MenuTheme.h"
#include "Workspace/WorkspaceServices.h"
#include "Workspace/Workspaces.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QWidget>
#include <QWindow>

#include <cmath>

namespace {

ContrastBoard::OpenPalette openPalette(const AppState& state)
{
    ContrastBoard::OpenPalette palette;
    palette.workspace = state.id();
    palette.colours = QList<TvColor>(state.customPalette().begin(), state.customPalette().end());
    palette.swatchIDs = QList<QUuid>(state.paletteSwatchIDs().begin(), state.paletteSwatchIDs().end());
    palette.names = state.paletteNames();
    return palette;
}

std::optional<qint64> numberOf(const QWidget* window)
{
    if (!window)
        return std::nullopt;
    return qint64(WindowNumber::of(window));
}

void wireWorkspaces()
{
    auto& s = WorkspaceServices::shared();
    s.existing = [](const QUuid& id) { return Workspaces::shared().existing(id); };
    s.openWorkspaces = [] { return Workspaces::shared().registeredInOrder(); };
    s.launchPrimaryWindowOpen = [] { return Workspaces::shared().loadLaunchState().primaryWindowOpen; };
    s.adoptFirstExtra = [] { return Workspaces::shared().adoptFirstExtra(); };
    s.windowNumber = [](const AppState& state) { return numberOf(TaveloApp::windowOf(state)); };
    // Read right after a dialog, the key window is the one the dialog goes back to.
    s.keyWindowNumber = [] { return numberOf(KeyWindow::settled()); };
    // What the user pressed or typed in a window to ask for reports there;
    // what came another way reports in the window it acted on.
    s.askingWindowNumber = []() -> std::optional<qint64> {
        QWidget* asking = WindowRegistry::askedIn();
        if (!asking || !asking->findChild<ToastStrip*>())
            return std::nullopt;
        return numberOf(asking);
    };
    s.windowFrame = [](const AppState& state) -> std::optional<StoredFrame> {
        const QWidget* window = TaveloApp::windowOf(state);
        if (!window)
            return std::nullopt;
        return StoredFrame::fromRect(window->frameGeometry());
    };
    // The workspace's own rule floats folded strips too; it walks the windows below.
    s.applyWindowLevel = [](AppState&) { AppState::applyWindowLevel(); };
    s.stateFor = [](const QUuid& id) { return &Workspaces::shared().stateFor(id); };
    s.currentWorkspace = [] { return CurrentWorkspace::shared().id(); };
    // Never none: with no workspace window open it is the primary workspace.
    s.frontmost = []() -> AppState* { return &Workspaces::shared().frontmost(); };
    WorkspaceDialogBoxes::install();
    BandDetail::install();
    // In a sandboxed run colour lists are installed in a folder the user
    // grants once, through this panel.
    PaletteStore::setFolderChooser([](const QString& start) {
        QString from = start;
        while (!from.isEmpty() && !QFileInfo(from).isDir() && QFileInfo(from).dir().path() != from)
            from = QFileInfo(from).dir().path();
        return WorkspaceDialogBoxes::chooseFolder(
            {PaletteStore::installMessage(), PaletteStore::installButtonTitle(), from});
    });
}

void wireLinks()
{
    auto& l = WorkspaceLinks::shared();
    l.applicationWindows = [] {
        std::vector<WorkspaceLinks::AppWindow> out;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (!window->isWindow() || window->windowType() == Qt::Popup || window->windowType() == Qt::ToolTip)
                continue;
            const bool floating = window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            out.push_back({window, window->isVisible(),
                           floating ? WorkspaceLinks::WindowLevel::floating : WorkspaceLinks::WindowLevel::normal});
        }
        return out;
    };
    l.stateOfWindow = [](const QObject* window) { return Workspaces::shared().stateOfWindow(window); };
    l.setWindowLevel = [](QObject* object, WorkspaceLinks::WindowLevel level) {
        auto* window = qobject_cast<QWidget*>(object);
        if (!window)
            return;
        const bool onTop = level == WorkspaceLinks::WindowLevel::floating;
        if (window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == onTop)
            return;
        // Through the platform window, so the window is not hidden and shown again.
        window->overrideWindowFlags(window->windowFlags().setFlag(Qt::WindowStaysOnTopHint, onTop));
        if (QWindow* handle = window->windowHandle())
            handle->setFlag(Qt::WindowStaysOnTopHint, onTop);
    };
    l.currentWorkspaceID = [] { return CurrentWorkspace::shared().id(); };
    l.frontmost = []() -> AppState* { return &Workspaces::shared().frontmost(); };
    l.quickPick = [](AppState& state) { state.quickPick(); };
    l.listName = [](const AppState& state) { return state.listName(); };

    auto& shell = ShellSeams::shared();
    shell.openFile = [](AppState& state, const QUrl& url) { state.open(url); };
    shell.paletteExtensions = [] { return AppState::paletteExtensions(); };
    shell.listName = [](const AppState& state) { return state.listName(); };
    shell.applicationBecameActive = [](AppState& state) { state.applicationBecameActive(); };
    shell.applicationResignedActive = [](AppState& state) { state.applicationResignedActive(); };
    shell.applyHotKey = [](AppState&) { AppState::applyHotKey(); };
}

// The colour menus' "Already in the Library" section and the Library menu's
// "Open in New Window" open a library palette the way a Library row does.
void wireColourMenus()
{
    ColourMenuSeams::shared().openInNewWindow = [](const PaletteStore::Entry& entry) {
        LibraryRow::openInNewWindow(entry);
    };
}

void wireContrastBoard()
{
    ContrastBoard::WorkspaceSource source;
    source.registered = [] {
        QList<ContrastBoard::OpenPalette> out;
        for (const AppState* state : Workspaces::shared().registeredInOrder())
            out.append(openPalette(*state));
        return out;
    };
    source.current = []() -> std::optional<ContrastBoard::OpenPalette> {
        auto& registry = Workspaces::shared();
        if (const AppState* state = registry.existing(CurrentWorkspace::shared().id()))
            return openPalette(*state);
        if (const auto open = registry.registeredInOrder(); !open.empty())
            return openPalette(*open.front());
        return std::nullopt;
    };
    ContrastBoard::setWorkspaceSource(std::move(source));

    auto& board = ContrastBoard::shared();
    // The board's notices tell of colours let go from it: they show in its
    // own window while that is open, whichever program is active.
    board.setNoticeSink([](const QString& message) {
        const QWidget* window = AppWindows::window(AppWindows::Kind::contrast);
        std::optional<int> place;
        if (window && window->isVisible() && !window->isMinimized())
            place = WindowNumber::of(window);
        Toasts::shared().show(message, 1.4, std::nullopt, place);
    });
    // Every change the user makes to the board is a step of the undo history;
    // a colour let go to make room is told with the Undo of its step.
    board.setChangeSink([](const ContrastBoard::Change& change) {
        const quint64 step = AppUndo::shared().recordContrast(change);
        if (change.roomMessage.isEmpty())
            return;
        const QWidget* window = AppWindows::window(AppWindows::Kind::contrast);
        std::optional<int> place;
        if (window && window->isVisible() && !window->isMinimized())
            place = WindowNumber::of(window);
        Toasts::Action action{QCoreApplication::translate("ContrastBoard", "Undo"),
                              [step] { AppUndo::shared().undoStep(step); }};
        Toasts::shared().show(change.roomMessage, 1.4, std::move(action), place);
    });
    board.setClearQuestion([](const ContrastBoard::Question& question) { return askDestructive(question); });
    board.setWindowShown([] {
        const QWidget* window = AppWindows::window(AppWindows::Kind::contrast);
        return window && window->isVisible() && !window->isMinimized();
    });
    board.setOpensClean([] { return Preferences::shared().opensWith() == u"clean"; });
}

} // namespace

void TaveloApp::wireNeighbours()
{
    // The settings exist before any window: they provide the theme's scheme
    // and the type size.
    Preferences::shared();
    wireWorkspaces();
    wireLinks();
    wireContrastBoard();
    wireColourMenus();
    wireBench();
    wireScreenAndHotKey();
    InteractionKit::install(this);
    KeyWindow::follow(this);
    MenuTheme::install(this);
    AppAppearance::install(this);
    TileViews::install();
    SwatchControls::install();
    ColourControls::install();
    PictureViews::install();
    ListWiring::install();
    WindowShaper::install();
    CollapsedStrip::install();
    ColourSpine::install();
    LibraryWiring::install();
    Updates::shared().start();
}
