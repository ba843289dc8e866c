#include "Views/Library/PaletteList.h"

#include "Views/Kit/Controls/ClosureMenu.h"

#include "Services/PaletteCache.h"
#include "Settings/Preferences.h"
#include "Views/Kit/Swatches/PaletteIcon.h"
#include "Workspace/AppState.h"

#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QMenu>
#include <QPointer>
#include <QScreen>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("PaletteList", text);
}

const QString separator = QStringLiteral("  \u00B7  ");

// Menus read "&" as a mnemonic: names are shown as they are.
QString literal(QString text)
{
    return text.replace(u'&', QStringLiteral("&&"));
}

void heading(QMenu& menu, const QString& title)
{
    menu.addSeparator();
    ClosureMenu::addHeading(menu, title);
}

bool sameFile(const std::optional<QString>& entryPath, const std::optional<QUrl>& url)
{
    if (!entryPath || !url)
        return !entryPath && !url;
    if (!url->isLocalFile())
        return false;
    return QFileInfo(*entryPath).absoluteFilePath() == QFileInfo(url->toLocalFile()).absoluteFilePath();
}

} // namespace

QString PaletteList::title(const PaletteStore::Entry& entry, const AppState& state)
{
    QString text = entry.name;
    if (const qsizetype count = PaletteCache::shared().colors(entry).size(); count > 0)
        text += separator + QString::number(count);
    if (state.currentPaletteName() == entry.name && sameFile(entry.url, state.currentPaletteURL()))
        text += QStringLiteral("  \u2713");
    return text;
}

QAction* PaletteList::row(QMenu& menu, const PaletteStore::Entry& entry, AppState& state)
{
    QAction* action = menu.addAction(literal(title(entry, state)));
    if (const auto icon = PaletteIcon::image(entry))
        action->setIcon(*icon);
    action->setIconVisibleInMenu(true);
    QObject::connect(action, &QAction::triggered, action, [entry, guarded = QPointer<AppState>(&state)] {
        if (!guarded)
            return;
        // A workspace with no window open shows the palette it takes.
        guarded->showOwnWindow();
        if (guarded)
            guarded->loadPalette(entry);
    });
    return action;
}

void PaletteList::fill(QMenu& menu, AppState& state)
{
    const auto& preferences = Preferences::shared();
    const QList<PaletteStore::Entry>& entries = preferences.availablePalettes();
    const QList<PaletteLocation>& locations = preferences.paletteLocations();
    if (entries.isEmpty()) {
        menu.addAction(tr("No palettes found"))->setEnabled(false);
        return;
    }
    // One pass groups the listing: a library of thousands stays quick to open.
    QList<PaletteStore::Entry> system;
    QHash<QUuid, QList<PaletteStore::Entry>> byFolder;
    for (const PaletteStore::Entry& entry : entries) {
        if (entry.location)
            byFolder[*entry.location].append(entry);
        else
            system.append(entry);
    }
    if (!system.isEmpty()) {
        if (!locations.isEmpty())
            heading(menu, tr("SYSTEM"));
        rows(menu, system, state);
    }
    for (const PaletteLocation& location : locations) {
        const QList<PaletteStore::Entry> held = byFolder.value(location.id);
        if (held.isEmpty())
            continue;
        if (held.size() < submenuFrom) {
            heading(menu, location.nickname);
            rows(menu, held, state);
            continue;
        }
        menu.addSeparator();
        QMenu* sub = menu.addMenu(literal(location.nickname + separator + QString::number(held.size())));
        // Its items (each reads its palette's colours and draws its icon) are
        // made when it opens, not with the menu that holds it.
        QObject::connect(sub, &QMenu::aboutToShow, sub,
                         [sub, held, guarded = QPointer<AppState>(&state)] {
                             if (!sub->isEmpty() || !guarded)
                                 return;
                             rows(*sub, held, *guarded);
                         });
    }
}

void PaletteList::rows(QMenu& menu, const QList<PaletteStore::Entry>& entries, AppState& state)
{
    // The screen the menu opens on, by the pointer; a small one holds fewer.
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const int room = screen ? screen->availableGeometry().height() : 600;
    qsizetype shown = 0;
    while (shown < entries.size() && shown < menuLimit) {
        QAction* added = row(menu, entries.at(shown), state);
        ++shown;
        // Two rows' room is kept: for the item that opens the Library.
        const int rowHeight = menu.actionGeometry(added).height();
        if (shown < entries.size() && menu.sizeHint().height() + 2 * rowHeight > room)
            break;
    }
    if (shown == entries.size())
        return;
    // The rest would run off the screen: the Library lists them all.
    QAction* all = menu.addAction(tr("Show All %1 in the Library\u2026").arg(entries.size()));
    QObject::connect(all, &QAction::triggered, all, [] {
        if (const auto& open = Preferences::shared().openLibraryWindow)
            open();
    });
}

void PaletteList::attach(QMenu& menu, AppState& state)
{
    QObject::connect(&menu, &QMenu::aboutToShow, &menu, [menu = QPointer<QMenu>(&menu),
                                                         guarded = QPointer<AppState>(&state)] {
        if (!menu)
            return;
        // clear() leaves the submenus it made alive.
        for (QAction* action : menu->actions()) {
            if (QMenu* sub = action->menu(); sub && sub->parent() == menu)
                sub->deleteLater();
        }
        menu->clear();
        if (guarded)
            fill(*menu, *guarded);
    });
}
