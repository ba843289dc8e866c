// The watched palette folders: adding, choosing again, changing, removing.
// Application-wide; nothing of the workspace is used but its notices.
#include "Workspace/AppState.h"

#include "Settings/Preferences.h"
#include "Services/PaletteCache.h"
#include "Services/SecurityScope.h"
#include "Workspace/WorkspaceDialogs.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

// One palette has its own sentence; zero takes the plural form.
QString watchingNotice(const QString& name, qsizetype count)
{
    return count == 1 ? AppState::tr("Watching %1 · %2 palette").arg(name).arg(count)
                      : AppState::tr("Watching %1 · %2 palettes").arg(name).arg(count);
}

} // namespace

void AppState::addPaletteLocation()
{
    const auto chosen = WorkspaceDialogs::shared().chooseFolder(
        {tr("Choose a folder of palette files. Tavelo only reads it."), tr("Watch"), std::nullopt});
    // A cancelled dialog and an empty path end here alike, before the list is touched.
    if (!chosen || chosen->isEmpty())
        return;
    // Cleaning drops a trailing slash and dot segments, so "/a/b/" is recognised as the watched
    // "/a/b". The comparison uses url(), because the stored path is abbreviated.
    const QString folder = QDir::cleanPath(*chosen);
    auto list = Preferences::shared().paletteLocations();
    for (const PaletteLocation& location : std::as_const(list)) {
        if (location.url() == folder) {
            showNotice(tr("That folder is already being watched"), noticeSeconds, ToastPlace::keyWindow);
            return;
        }
    }
    PaletteLocation location;
    location.id = QUuid::createUuid();
    location.nickname = QFileInfo(folder).fileName();
    location.path = abbreviateTilde(folder);
    // The size before appending, which equals the new location's position: with two in the list,
    // the third gets 2.
    location.tag = list.size();
    location.isEnabled = true;
    location.includesStylesheets = false;
    location.bookmark = SecurityScope::bookmark(folder);
    list.append(location);
    // The list is a working copy; nothing takes effect until it is handed back.
    Preferences::shared().setPaletteLocations(list);

    // The count is asked of the stored location, which is the last one because it was appended at
    // the end.
    const qsizetype count = Preferences::shared().paletteLocations().last().files().size();
    showNotice(count > 0 ? watchingNotice(location.nickname, count)
                         : tr("No palettes in %1 yet").arg(location.nickname),
               noticeSeconds, ToastPlace::keyWindow);
}

void AppState::rechoosePaletteLocation(const PaletteLocation& location)
{
    const auto chosen = WorkspaceDialogs::shared().chooseFolder(
        {tr("Choose %1 again so Tavelo can read it. It only reads.").arg(location.nickname), tr("Watch"),
         location.url()});
    if (!chosen || chosen->isEmpty())
        return;
    // The caller's location may be out of date, so the entry is found by id in the present list.
    // Only its path and bookmark change; nickname, tag and switches stay.
    auto list = Preferences::shared().paletteLocations();
    const auto at = std::find_if(list.begin(), list.end(),
                                 [&](const PaletteLocation& stored) { return stored.id == location.id; });
    if (at == list.end())
        return;
    // The iterator belongs to the working copy, so the position is kept to find the same entry in
    // the stored list.
    const qsizetype index = at - list.begin();
    const QString folder = QDir::cleanPath(*chosen);
    at->path = abbreviateTilde(folder);
    at->bookmark = SecurityScope::bookmark(folder);
    Preferences::shared().setPaletteLocations(list);
    // The cache is emptied before the refresh, or palettes read earlier could be served again.
    PaletteCache::shared().clear();
    Preferences::shared().refreshPalettes();

    const auto& stored = Preferences::shared().paletteLocations();
    // Guards against a stored list that has become shorter in the meantime.
    if (index < stored.size())
        showNotice(watchingNotice(stored[index].nickname, stored[index].files().size()), noticeSeconds,
                   ToastPlace::keyWindow);
}

// The whole record is replaced, so the caller has to pass a complete one. An unknown id changes
// nothing, which means an edit can't bring back a removed location.
void AppState::updatePaletteLocation(const PaletteLocation& location)
{
    auto list = Preferences::shared().paletteLocations();
    const auto at = std::find_if(list.begin(), list.end(),
                                 [&](const PaletteLocation& stored) { return stored.id == location.id; });
    if (at == list.end())
        return;
    *at = location;
    Preferences::shared().setPaletteLocations(list);
}

// Matches by id only, so a location edited since the caller read it is still removed.
void AppState::removePaletteLocation(const PaletteLocation& location)
{
    auto list = Preferences::shared().paletteLocations();
    list.removeIf([&](const PaletteLocation& stored) { return stored.id == location.id; });
    Preferences::shared().setPaletteLocations(list);
}
