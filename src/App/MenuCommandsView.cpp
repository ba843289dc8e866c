// The View menu: list or tiles, vision, collapsing to the strip and hanging on an edge.
#include "App/MenuCommands.h"
#include "App/MenuCommandsParts.h"

#include "App/TaveloApp.h"
#include "Settings/Preferences.h"
#include "Views/Menus/VisionSimulation.h"
#include "Views/Shell/WindowShaper.h"
#include "Workspace/AppState.h"

#include <QAction>

using namespace MenuCommandsParts;

// Lays down the items and what they do. Their ticks, enabled states and the titles of the two edge
// items come from refreshView, which finds them by the same names, so a name changed here must
// change there too.
void MenuCommands::buildViewMenu()
{
    MenuPlan& menu = plan(tr("View"));
    // List and Tiles share this choice. The front window is asked at the click: the library keeps
    // its display in the preferences, anything else changes the workspace's palette.
    const auto display = [](bool tiles) {
        const auto f = front();
        if (f && f->isLibrary) {
            // Returns before changing() is reached, so a choice made in the library does not open
            // a workspace window.
            Preferences::shared().setLibraryTiles(tiles);
            return;
        }
        changing().setPaletteDisplay(tiles ? AppState::PaletteDisplay::tiles : AppState::PaletteDisplay::columns);
    };
    add(menu, QStringLiteral("view.list"), tr("List"), {}, QStringLiteral("list.bullet"), [display] { display(false); })
        ->setCheckable(true);
    add(menu, QStringLiteral("view.tiles"), tr("Tiles"), {}, QStringLiteral("square.grid.3x3.fill"),
        [display] { display(true); })
        ->setCheckable(true);
    menu.addSeparator();
    MenuPlan& vision = submenu(menu, QStringLiteral("view.vision"), tr("Vision"));
    // One item for each case of the enum, named by its enumerator. refreshView builds the same
    // names from the same list, so a new case gets its item and its tick without further work. The
    // length is passed along, so the name need not end in a zero byte.
    for (const auto& [value, name] : EnumCases<Vision>::cases) {
        add(vision, QStringLiteral("view.vision.") + QString::fromLatin1(name.data(), qsizetype(name.size())),
            VisionSimulation::label(value), {}, {}, [value = value] { VisionSimulation::setFront(value); })
            ->setCheckable(true);
    }
    vision.addSeparator();
    add(vision, QStringLiteral("view.vision.next"), tr("Next Vision"), QKeySequence(Qt::META | Qt::CTRL | Qt::Key_V), {},
        [] {
            // The capability is checked again at the trigger, because the front window can change
            // after the last refresh.
            if (const auto f = front(); f && f->hasVision)
                VisionSimulation::setFront(VisionSimulation::next(VisionSimulation::frontVision()));
        });
    menu.addSeparator();
    // Collapse and Expand both rest on toggleCollapsed, so each checks the state first. Without
    // the check, Collapse on a window already folded to the strip would unfold it.
    add(menu, QStringLiteral("view.collapse"), tr("Collapse to Strip"), QKeySequence(Qt::META | Qt::CTRL | Qt::Key_Down),
        QStringLiteral("rectangle.compress.vertical"), [] {
            AppState& state = changing();
            if (!state.isCollapsed())
                state.toggleCollapsed();
        });
    add(menu, QStringLiteral("view.expand"), tr("Expand Window"), QKeySequence(Qt::META | Qt::CTRL | Qt::Key_Up),
        QStringLiteral("rectangle.expand.vertical"), [] {
            AppState& state = changing();
            if (state.isCollapsed())
                state.toggleCollapsed();
        });
    // The two edge items do different work by state. An open window hangs on the given side. A
    // collapsed one turns its strip instead, and the side is ignored: from horizontal, either key
    // gives vertical, and the next press of either gives horizontal again.
    const auto edge = [](HangSide side) {
        AppState& state = target();
        if (state.isCollapsed()) {
            state.setCompactOrientation(state.compactOrientation() == AppState::CompactOrientation::horizontal
                                            ? AppState::CompactOrientation::vertical
                                            : AppState::CompactOrientation::horizontal);
            return;
        }
        TaveloApp::hang(side);
    };
    // Title and icon are left empty because both depend on the state; refreshView fills them in.
    add(menu, QStringLiteral("view.right"), QString(), QKeySequence(Qt::META | Qt::CTRL | Qt::Key_Right), {},
        [edge] { edge(HangSide::right); });
    add(menu, QStringLiteral("view.left"), QString(), QKeySequence(Qt::META | Qt::CTRL | Qt::Key_Left), {},
        [edge] { edge(HangSide::left); });
}

// Brings the View items in line with the front window and the workspace. `f` may be empty; it is
// tested before each read, and an empty one counts as neither a library nor a window with vision.
void MenuCommands::refreshView(AppState& state, const std::optional<FrontCapabilities>& f)
{
    const bool library = f && f->isLibrary;
    // The same split as the display choice in buildViewMenu, so the tick shows the value that a
    // click would change.
    const bool tiles = library ? Preferences::shared().libraryTiles()
                               : state.paletteDisplay() == AppState::PaletteDisplay::tiles;
    // Outside the library, list or tiles can be chosen only in the palette builder; in other modes
    // the tick still shows the stored display, but both items are grey.
    const bool listEnabled = library || state.mode() == HarmonyMode::paletteBuilder;
    for (const auto& [name, on] : {std::pair{"view.list", !tiles}, std::pair{"view.tiles", tiles}}) {
        QAction* a = item(QString::fromLatin1(name));
        a->setChecked(on);
        a->setEnabled(listEnabled);
    }
    const bool vision = f && f->hasVision;
    item(QStringLiteral("view.vision"))->setEnabled(vision);
    item(QStringLiteral("view.vision.next"))->setEnabled(vision);
    // Read once before the loop, so the ticks are all compared with the same value and at most one
    // case matches.
    const Vision current = VisionSimulation::frontVision();
    for (const auto& [value, name] : EnumCases<Vision>::cases)
        item(QStringLiteral("view.vision.") + QString::fromLatin1(name.data(), qsizetype(name.size())))
            ->setChecked(value == current);
    // Exactly one of Collapse and Expand is enabled at a time.
    const bool folded = state.isCollapsed();
    item(QStringLiteral("view.collapse"))->setEnabled(!folded);
    item(QStringLiteral("view.expand"))->setEnabled(folded);
    for (const auto& [name, side] : {std::pair{"view.right", HangSide::right}, std::pair{"view.left", HangSide::left}}) {
        QAction* a = item(QString::fromLatin1(name));
        // Without a workspace yet nothing hangs (and asking would make one).
        const bool known = m_target;
        // The first match wins: a collapsed window names the turning of its strip, then a known
        // workspace gives its own wording, and the fixed titles are left for the start. Not
        // folded, no workspace, left side: "Hang on Left Edge".
        const QString title = folded ? tr("Run the Strip the Other Way")
                              : known ? TaveloApp::hangTitle(side)
                              : side == HangSide::left ? tr("Hang on Left Edge")
                                                       : tr("Hang on Right Edge");
        // Follows the same order of cases as the title; the two must stay in step, or an item
        // would show one action and name another.
        const QString symbol = folded ? QStringLiteral("arrow.left.arrow.right")
                               : known ? TaveloApp::hangSymbol(side)
                               : side == HangSide::left ? QStringLiteral("arrow.left.to.line")
                                                        : QStringLiteral("arrow.right.to.line");
        a->setText(title);
        // The icon is made once the menu that shows it is laid out.
        if (const MenuPlan* view = m_rootOf.value(QString::fromLatin1(name)); view && view->isLaidOut())
            a->setIcon(symbolIcon(symbol));
        // On Wayland alone the window system places windows: nothing hangs.
        a->setEnabled(folded || WindowShaper::canPlaceWindows());
    }
}
