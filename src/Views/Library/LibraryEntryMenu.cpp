/*
 * Carries out what can be done with one library entry and builds the context menu that offers it.
 * The menu's items run the functions defined above build, which pass the work on to LibraryRow,
 * AppState or RevealFiles; reveal and trash check the entry first and report whether they acted.
 */
#include "Views/Library/LibraryEntryMenu.h"

#include "Platform/KeyText.h"
#include "Views/Kit/Windows/RevealFiles.h"
#include "Views/Library/LibraryDerivation.h"
#include "Views/Library/LibraryRow.h"
#include "Workspace/AppState.h"

#include <QCoreApplication>
#include <QMenu>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("LibraryEntryMenu", text);
}

} // namespace

void LibraryEntryMenu::load(const PaletteStore::Entry& entry, AppState& state)
{
    LibraryRow::load(entry, state);
}

void LibraryEntryMenu::loadNew(const PaletteStore::Entry& entry)
{
    LibraryRow::openInNewWindow(entry);
}

void LibraryEntryMenu::duplicate(const PaletteStore::Entry& entry, AppState& state)
{
    state.duplicatePalette(entry);
}

bool LibraryEntryMenu::reveal(const PaletteStore::Entry& entry)
{
    if (!entry.url)
        return false;
    RevealFiles::reveal({*entry.url});
    return true;
}

bool LibraryEntryMenu::trash(const PaletteStore::Entry& entry, AppState& state)
{
    // Tested here as well as in build, since a call need not come from the menu; the state is left
    // alone when the rule fails.
    if (!LibraryDerivation::mayTrash(entry))
        return false;
    state.trashPalette(entry);
    return true;
}

std::unique_ptr<QMenu> LibraryEntryMenu::build(const PaletteStore::Entry& entry,
                                               std::function<AppState&()> workspace)
{
    auto menu = std::make_unique<QMenu>();
    // The keys are the library's own; the menu only shows them.
    auto add = [&](const QString& title, const QKeySequence& keys, std::function<void()> action) {
        QAction* item = menu->addAction(title);
        item->setShortcut(keys);
        item->setShortcutVisibleInContextMenu(true);
        // With the menu as the connection's context, the action is disconnected when the menu is
        // destroyed.
        QObject::connect(item, &QAction::triggered, menu.get(), std::move(action));
    };
    // The entry is copied because the menu outlives this call. workspace is called only when the
    // item is triggered, so the action gets the state it returns then, not one fixed when the menu
    // was built.
    add(tr("Load"), QKeySequence(Qt::Key_Return), [entry, workspace] { load(entry, workspace()); });
    add(tr("Open in New Window"), QKeySequence(Qt::SHIFT | Qt::Key_Return), [entry] { loadNew(entry); });
    add(tr("Duplicate"), QKeySequence(Qt::CTRL | Qt::Key_D), [entry, workspace] { duplicate(entry, workspace()); });
    if (entry.url) {
        menu->addSeparator();
        add(tr("Reveal in File Manager"), QKeySequence(Qt::CTRL | Qt::Key_R), [entry] { reveal(entry); });
    }
    if (LibraryDerivation::mayTrash(entry)) {
        menu->addSeparator();
        add(tr("Move to Trash"), QKeySequence(Qt::CTRL | Qt::Key_Backspace),
            [entry, workspace] { trash(entry, workspace()); });
    }
    return menu;
}
