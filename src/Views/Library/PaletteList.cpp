#include "Views/Library/PaletteList.h"

#include "Services/PaletteCache.h"
#include "Settings/Preferences.h"
#include "Views/Kit/PaletteIcon.h"
#include "Workspace/AppState.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMenu>
#include <QPointer>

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
    QAction* action = menu.addAction(literal(title));
    action->setEnabled(false);
    QFont font = action->font();
    font.setWeight(QFont::DemiBold);
    font.setPointSizeF(font.pointSizeF() * 0.85);
    action->setFont(font);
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
    bool systemHeaded = false;
    for (const PaletteStore::Entry& entry : entries) {
        if (entry.location)
            continue;
        if (!systemHeaded && !locations.isEmpty())
            heading(menu, tr("SYSTEM"));
        systemHeaded = true;
        row(menu, entry, state);
    }
    for (const PaletteLocation& location : locations) {
        QList<PaletteStore::Entry> held;
        for (const PaletteStore::Entry& entry : entries) {
            if (entry.location == location.id)
                held.append(entry);
        }
        if (held.isEmpty())
            continue;
        if (held.size() < submenuFrom) {
            heading(menu, location.nickname);
            for (const PaletteStore::Entry& entry : std::as_const(held))
                row(menu, entry, state);
            continue;
        }
        menu.addSeparator();
        QMenu* sub = menu.addMenu(literal(location.nickname + separator + QString::number(held.size())));
        for (const PaletteStore::Entry& entry : std::as_const(held))
            row(*sub, entry, state);
    }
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
