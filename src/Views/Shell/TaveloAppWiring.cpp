// How the shared models reach one another once the application exists: the
// theme and type size follow the settings, the workspace model finds the
// registry and its windows, and the contrast board finds the open palettes,
// the notices and its window.
#include "Views/Shell/TaveloApp.h"

#include "ContrastBoard.h"
#include "CurrentWorkspace.h"
#include "Preferences.h"
#include "Services/Palette.h"
#include "Services/Toasts.h"
#include "Services/Typeface.h"
#include "Views/Shell/AppWindows.h"
#include "Views/WindowNumber.h"
#include "WorkspaceServices.h"
#include "Workspaces.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

namespace {

// Copies the palette into lists of its own. The two ends of each range come from separate calls,
// so customPalette() and paletteSwatchIDs() must return the same container each time, not a fresh
// copy.
ContrastBoard::OpenPalette openPalette(const AppState& state)
{
    ContrastBoard::OpenPalette palette;
    palette.workspace = state.id();
    palette.colours = QList<TvColor>(state.customPalette().begin(), state.customPalette().end());
    palette.swatchIDs = QList<QUuid>(state.paletteSwatchIDs().begin(), state.paletteSwatchIDs().end());
    palette.names = state.paletteNames();
    return palette;
}

// A missing window gives no number at all, so callers need no reserved value for it.
std::optional<qint64> numberOf(const QWidget* window)
{
    if (!window)
        return std::nullopt;
    return qint64(WindowNumber::of(window));
}

// The providers read the settings at each call instead of capturing a value, so a changed setting
// needs no new wiring.
void wireTheme()
{
    Palette::setSchemeProvider(
        [] { return Preferences::shared().isDarkAppearance() ? ColorScheme::dark : ColorScheme::light; });
    Typeface::setTypeSizeProvider([] { return int(Preferences::shared().typeSize()); });
}

// Each callback looks up the registry or the window when it is called. Nothing is cached, so a
// workspace or window that has since gone is reported as absent.
void wireWorkspaces()
{
    auto& s = WorkspaceServices::shared();
    s.existing = [](const QUuid& id) { return Workspaces::shared().existing(id); };
    s.openWorkspaces = [] { return Workspaces::shared().registeredInOrder(); };
    s.launchPrimaryWindowOpen = [] { return Workspaces::shared().loadLaunchState().primaryWindowOpen; };
    s.adoptFirstExtra = [] { return Workspaces::shared().adoptFirstExtra(); };
    s.windowNumber = [](const AppState& state) { return numberOf(TaveloApp::windowOf(state)); };
    s.keyWindowNumber = [] { return numberOf(QApplication::activeWindow()); };
    s.windowFrame = [](const AppState& state) -> std::optional<StoredFrame> {
        const QWidget* window = TaveloApp::windowOf(state);
        if (!window)
            return std::nullopt;
        return StoredFrame::fromRect(window->frameGeometry());
    };
    // The workspace passed in is not used: applyWindowLevel() takes no argument.
    s.applyWindowLevel = [](AppState&) { TaveloApp::applyWindowLevel(); };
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
    // Tries the current workspace, then the first registered one, then gives nothing. With A and B
    // registered in that order and a current id matching neither, the answer is A.
    source.current = []() -> std::optional<ContrastBoard::OpenPalette> {
        auto& registry = Workspaces::shared();
        if (const AppState* state = registry.existing(CurrentWorkspace::shared().id()))
            return openPalette(*state);
        if (const auto open = registry.registeredInOrder(); !open.empty())
            return openPalette(*open.front());
        return std::nullopt;
    };
    // Set before shared() is called below, so a board created by that call would already have its
    // source.
    ContrastBoard::setWorkspaceSource(std::move(source));

    auto& board = ContrastBoard::shared();
    board.setNoticeSink([](const QString& message) { Toasts::shared().show(message); });
    // Blocks in exec() until answered, and is true only for a click on the confirming button;
    // cancelling or dismissing the box counts as no. Having the active window as parent also lets
    // QuestionPlacement lay the box over it.
    board.setClearQuestion([](const ContrastBoard::Question& question) {
        QMessageBox box(QApplication::activeWindow());
        box.setIcon(QMessageBox::Warning);
        // Plain text shows any markup characters in the message as they are, where automatic
        // detection could treat them as rich text.
        box.setTextFormat(Qt::PlainText);
        box.setText(question.message);
        box.setInformativeText(question.informative);
        QPushButton* confirm = box.addButton(question.confirm, QMessageBox::DestructiveRole);
        box.addButton(question.cancel, QMessageBox::RejectRole);
        box.exec();
        return box.clickedButton() == confirm;
    });
    board.setWindowShown([] {
        const QWidget* window = AppWindows::window(AppWindows::Kind::contrast);
        // A minimized window still reports itself as visible in Qt, so it is excluded separately.
        return window && window->isVisible() && !window->isMinimized();
    });
    board.setOpensClean([] { return Preferences::shared().opensWith() == u"clean"; });
}

} // namespace

void TaveloApp::wireNeighbours()
{
    wireTheme();
    wireWorkspaces();
    wireContrastBoard();
}
