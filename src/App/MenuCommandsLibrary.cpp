// The Library menu: opening, loading, duplicating and trashing the library's
// opened palette, and the folders it watches.
#include "App/MenuCommands.h"
#include "App/MenuCommandsParts.h"

#include "Services/PaletteCache.h"
#include "Services/Toasts.h"
#include "Settings/Preferences.h"
#include "Views/Kit/Seams/ColourMenuSeams.h"
#include "Views/Menus/MenuSeams.h"
#include "Workspace/AppState.h"

#include <QAction>
#include <QDir>

using namespace MenuCommandsParts;

// Gates the commands on a palette by one question, asked afresh at each refresh and each choice:
// which entry does the key window have open? The answer is empty when nothing is offered in front,
// when the front is not the library or while its search is being typed in. withEntry() drops a
// choice that finds no entry, and refreshLibrary() disables the same items beforehand. Loading,
// opening in a new window and revealing go through seams, callables that may be unset and are
// therefore tested before the call.
std::optional<PaletteStore::Entry> MenuCommands::openedLibraryEntry()
{
    const auto f = front();
    if (!f || !f->isLibrary || f->libraryTyping)
        return std::nullopt;
    return f->libraryOpened;
}

void MenuCommands::buildLibraryMenu()
{
    MenuPlan& menu = plan(tr("Library"));
    showKey(add(menu, QStringLiteral("library.open"), tr("Open Library"), {}, QStringLiteral("books.vertical"),
                [] { openWith(Preferences::shared().openLibraryWindow); }),
            QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L));
    add(menu, QStringLiteral("library.find"), tr("Find in the Library\u2026"), QKeySequence(Qt::CTRL | Qt::Key_F),
        QStringLiteral("magnifyingglass"), [] {
            // The window is asked to open first; the request to find is then left as a flag in
            // Preferences and not passed to the window.
            openWith(Preferences::shared().openLibraryWindow);
            Preferences::shared().setLibraryFindRequested(true);
        });
    menu.addSeparator();
    // Wraps a handler so that it runs with the entry open at the moment of the choice, or not at
    // all. The handler is moved into the returned closure, which owns it after this function ends.
    // The entry it receives is a local of the call, so a handler that needs it later must copy it.
    const auto withEntry = [](std::function<void(const PaletteStore::Entry&)> run) {
        return [run = std::move(run)] {
            if (const auto entry = openedLibraryEntry())
                run(*entry);
        };
    };
    add(menu, QStringLiteral("library.load"), tr("Load"), QKeySequence(Qt::Key_Return), QStringLiteral("square.and.arrow.down"),
        withEntry([](const PaletteStore::Entry& entry) {
            if (const auto& load = MenuSeams::shared().loadLibraryEntry)
                load(entry, target());
        }));
    add(menu, QStringLiteral("library.openNew"), tr("Open in New Window"), QKeySequence(Qt::SHIFT | Qt::Key_Return),
        QStringLiteral("macwindow.badge.plus"), withEntry([](const PaletteStore::Entry& entry) {
            if (const auto& open = ColourMenuSeams::shared().openInNewWindow)
                open(entry);
        }));
    add(menu, QStringLiteral("library.duplicate"), tr("Duplicate"), QKeySequence(Qt::CTRL | Qt::Key_D),
        QStringLiteral("plus.square.on.square"),
        withEntry([](const PaletteStore::Entry& entry) { target().duplicatePalette(entry); }));
    add(menu, QStringLiteral("library.reveal"), tr("Reveal in File Manager"), QKeySequence(Qt::CTRL | Qt::Key_R),
        QStringLiteral("folder"), withEntry([](const PaletteStore::Entry& entry) {
            // An entry may have no url, and then there is no place to show; refreshLibrary()
            // disables the item in that case.
            if (entry.url && MenuSeams::shared().reveal)
                MenuSeams::shared().reveal(*entry.url);
        }));
    add(menu, QStringLiteral("library.trash"), tr("Move to Trash"), QKeySequence(Qt::CTRL | Qt::Key_Backspace),
        QStringLiteral("trash"), withEntry([](const PaletteStore::Entry& entry) { target().trashPalette(entry); }));
    menu.addSeparator();
    add(menu, QStringLiteral("library.rescan"), tr("Rescan Palette Folders"), {}, QStringLiteral("arrow.clockwise"), [] {
        // The cache is cleared before the rescan is asked for, so the rescan starts with an empty
        // one.
        PaletteCache::shared().clear();
        Preferences::shared().rescanPalettes();
    });
    add(menu, QStringLiteral("library.watch"), tr("Watch Another Folder\u2026"), {}, QStringLiteral("folder.badge.plus"),
        [] { target().addPaletteLocation(); });
    add(menu, QStringLiteral("library.manage"), tr("Manage Locations\u2026"), {}, QStringLiteral("folder.badge.gearshape"),
        [] {
            // The tab is chosen before the window is asked to open, so the choice is already in
            // place when the window appears.
            Preferences::shared().setSettingsTab(SettingsTab::library);
            openWith(Preferences::shared().openSettingsWindow);
        });
    add(menu, QStringLiteral("library.revealLists"), tr("Reveal Colour Lists in File Manager"), {}, QStringLiteral("folder"),
        [] {
            if (!MenuSeams::shared().reveal)
                return;
            // The folder is made with the first list saved; a file manager
            // shown a folder that is not there shows nothing, so it is made here.
            const QString folder = PaletteStore::colorsDirectory();
            // mkpath() also makes missing parent folders and succeeds when the folder is already
            // there, so the notice means that it could not be made.
            if (!QDir().mkpath(folder)) {
                Toasts::shared().show(tr("There are no colour lists yet"));
                return;
            }
            MenuSeams::shared().reveal(folder);
        });
}

void MenuCommands::refreshLibrary()
{
    // Bare Return and Backspace would take keys from every field: they are
    // live only while the library's opened entry is in front, search unfocused.
    const auto entry = openedLibraryEntry();
    const auto& seams = MenuSeams::shared();
    item(QStringLiteral("library.load"))->setEnabled(entry && seams.loadLibraryEntry);
    item(QStringLiteral("library.openNew"))->setEnabled(entry && ColourMenuSeams::shared().openInNewWindow);
    // An optional converts to bool by itself inside && but not as an argument, hence the explicit
    // bool().
    item(QStringLiteral("library.duplicate"))->setEnabled(bool(entry));
    item(QStringLiteral("library.reveal"))->setEnabled(entry && entry->url && seams.reveal);
    // Trash needs an entry without a location that has a url or is editable. For example, an entry
    // with a location stays disabled even when it has a url, while an editable one with neither
    // location nor url is enabled.
    const bool trashable = entry && !entry->location && (entry->url || entry->isEditable());
    item(QStringLiteral("library.trash"))->setEnabled(trashable);
    item(QStringLiteral("library.revealLists"))->setEnabled(bool(seams.reveal));
    // This action is made in buildColourMenu(); its state is set here because it depends on the
    // same seams object.
    item(QStringLiteral("colour.system"))->setEnabled(bool(seams.showSystemColours));
}
