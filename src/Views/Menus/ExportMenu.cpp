/*
 * Builds the export button and its menu. Workspace signals lead to refresh, which enables the
 * button only while there are swatches to export. A click builds a new menu, runs it and drops it;
 * the chosen row passes its format and the workspace to the export function held by
 * WorkspaceServices.
 */
#include "Views/Menus/ExportMenu.h"

#include "Views/Kit/Controls/ClosureMenu.h"
#include "Views/Kit/Windows/ViewEnvironment.h"
#include "Workspace/AppState.h"
#include "Workspace/WorkspaceServices.h"

#include <QMenu>
#include <QPointer>

ExportMenu::ExportMenu(AppState& state, QWidget* parent) : GlyphButton(QSizeF(20, 20), parent), m_state(state)
{
    setSymbol(QStringLiteral("square.and.arrow.up"), 12);
    setInk([](const Palette& p, const Look& look) {
        return look.enabled ? p.ink : ViewEnvironment::faded(p.ink, 0.35);
    });
    ViewEnvironment::labelled(this, tr("Export these swatches"));
    connect(this, &QAbstractButton::clicked, this, &ExportMenu::openMenu);
    // The version, not the palette: it moves after the palette, which the bands are keyed on.
    for (auto signal : {&AppState::modeChanged, &AppState::customPaletteVersionChanged, &AppState::firstChanged,
                        &AppState::lastChanged, &AppState::stepCountChanged, &AppState::shadesPerAnchorChanged})
        connect(&state, signal, this, &ExportMenu::refresh);
    refresh();
}

void ExportMenu::refresh()
{
    const auto bands = m_state.currentBands();
    setEnabled(bands && !bands->swatches.empty());
}

std::unique_ptr<QMenu> ExportMenu::buildMenu()
{
    auto menu = std::make_unique<QMenu>();
    // The row closures hold a guarded pointer, which turns null if the workspace is destroyed
    // before a row is chosen.
    const QPointer<AppState> state(&m_state);
    using G = ExportFormats::Group;
    for (const auto& [group, heading] : {std::pair{G::code, tr("Code and data")},
                                         std::pair{G::palette, tr("Palettes to share")},
                                         std::pair{G::image, tr("Image")}}) {
        ClosureMenu::addHeading(*menu, heading);
        for (const auto& [format, name] : EnumCases<ExportFormat>::cases) {
            // The whole format list is walked once per section, so rows keep the list's order
            // within their group.
            if (ExportFormats::group(format) != group)
                continue;
            QAction* item = menu->addAction(ExportFormats::title(format));
            connect(item, &QAction::triggered, item, [state, format = format] {
                if (!state)
                    return;
                // Looked up when the row is chosen, not when the menu is built; while no function
                // is set, the choice does nothing.
                if (const auto& run = WorkspaceServices::shared().runExport)
                    run(format, *state);
            });
        }
    }
    return menu;
}

void ExportMenu::openMenu()
{
    // exec blocks until the menu closes, so the local owner keeps it alive long enough.
    const std::unique_ptr<QMenu> menu = buildMenu();
    // The panel runs after the menu's own loop has ended.
    menu->exec(mapToGlobal(QPoint(0, height() + 2)));
}
