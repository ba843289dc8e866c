// The Bench menu: opening the Bench, sampling onto it, and mixing, keeping and
// removing its active item.
#include "App/MenuCommands.h"
#include "App/MenuCommandsParts.h"

#include "Bench/Bench.h"
#include "Settings/Preferences.h"
#include "Views/Kit/Images/AppGlyph.h"
#include "Workspace/WorkspaceServices.h"

#include <QAction>

using namespace MenuCommandsParts;

// Ties the menu's items to the shared Bench and keeps their states in step with it. The handlers
// keep no Bench item from layout time: they ask for the active item or the mixing pair at the
// moment of the choice, since either may have changed by then. refreshBench() puts the same
// questions to the Bench, so the items it updates are enabled under the conditions their handlers
// check. It finds the actions by the names given here.
void MenuCommands::buildBenchMenu()
{
    MenuPlan& menu = plan(tr("Bench"));
    auto& bench = Bench::shared();
    QAction* open = add(menu, QStringLiteral("bench.open"), tr("Open Bench"), {}, {},
                        [] { openWith(Preferences::shared().openBenchWindow); });
    open->setIcon(glyphIcon(&AppGlyph::durivid, QStringLiteral("tray.2")));
    // add() gets an empty key and showKey() displays Ctrl+B, because the key is bound on another
    // item. Two enabled actions bound to one key are ambiguous to Qt, and neither would run.
    showKey(open, QKeySequence(Qt::CTRL | Qt::Key_B));
    menu.addSeparator();
    add(menu, QStringLiteral("bench.sample"), tr("Sample onto the Bench\u2026"), {}, QStringLiteral("eyedropper"), [&bench] {
        const auto& pick = WorkspaceServices::shared().pickColour;
        if (!pick)
            return;
        // The colour comes back through a callback. A pick that gives none adds nothing, and the
        // QPointer turns null if the Bench is destroyed first.
        pick([b = QPointer<Bench>(&bench)](std::optional<TvColor> color) {
            if (color && b)
                b->addStagedToBench(*color);
        });
    });
    menu.addSeparator();
    add(menu, QStringLiteral("bench.mix"), tr("Mix with the Next Colour"), {}, QStringLiteral("circle.lefthalf.filled.inverse"),
        [&bench] {
            if (const auto pair = bench.mixCandidate(std::nullopt))
                bench.toggleWell(pair->first, pair->second);
        });
    add(menu, QStringLiteral("bench.keep"), tr("Keep the Mix as a Colour"), {}, QStringLiteral("plus.circle"), [&bench] {
        const auto active = bench.benchActive();
        if (active && active->isWell())
            bench.addWellToBench(active->id);
    });
    add(menu, QStringLiteral("bench.remove"), tr("Remove from the Bench"), {}, QStringLiteral("minus.circle"), [&bench] {
        const auto active = bench.benchActive();
        if (!active)
            return;
        if (active->isWell())
            bench.removeWell(active->id);
        else
            bench.removeBenchColumn(active->id);
    });
}

void MenuCommands::refreshBench()
{
    auto& bench = Bench::shared();
    const auto active = bench.benchActive();
    item(QStringLiteral("bench.sample"))->setEnabled(bool(WorkspaceServices::shared().pickColour));
    item(QStringLiteral("bench.mix"))->setEnabled(bench.mixCandidate(std::nullopt).has_value());
    item(QStringLiteral("bench.keep"))->setEnabled(active && active->isWell());
    QAction* remove = item(QStringLiteral("bench.remove"));
    // The title follows the handler's two branches: a well is closed, another item is removed as a
    // column. With nothing active the plain title stays and the item is disabled.
    remove->setText(active && active->isWell() ? tr("Close the Mix") : tr("Remove from the Bench"));
    remove->setEnabled(active.has_value());
}
