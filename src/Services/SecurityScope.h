#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

// Bookmarks of folders the user chose, and the Colors folder granted for
// installing colour lists.
//
// A bookmark is our own small record of a folder: its absolute path and its
// identity on disk (device, inode and, where the file system keeps one, birth
// time). Resolving finds the folder at its path
// when the identity still matches there (not stale); a folder that was moved
// within reach of its old place (renamed, or moved one folder down or up) is
// found by its identity and reported stale, and so is a different folder now
// standing at the old path. A folder that is gone resolves to nothing. (On a
// file system without birth times, a new folder given a deleted folder's
// inode number can pass for the old one.)
//
// Resolutions are remembered per bookmark for 2 s. Every function here may run
// on any thread; the shared state sits behind one lock that is never held while
// the file system is searched.
namespace SecurityScope {

struct Resolved {
    QString path; // absolute, clean
    bool stale = false;
    friend bool operator==(const Resolved&, const Resolved&) = default;
};

// The folder a bookmark points to, or nothing when it cannot be resolved.
// Starts access to the folder the first time its path is seen.
std::optional<Resolved> resolve(const QByteArray& bookmark);

// A new bookmark for the same folder when the given one resolves and is stale;
// nothing otherwise (not stale, unresolvable, or no new bookmark could be made).
std::optional<QByteArray> refreshed(const QByteArray& bookmark);

// A bookmark of the folder (or file) at `path`; nothing when nothing is there.
std::optional<QByteArray> bookmark(const QString& path);

// True when APP_SANDBOX_CONTAINER_ID is in the environment (any value).
bool isSandboxed();

// The Colors folder the user granted; none at start.
std::optional<QString> granted();
void setGranted(const std::optional<QString>& folder);

// What storing a Colors-folder bookmark in the settings does: a stale bookmark
// is renewed once (the renewal is what gets stored, and is not renewed again
// even if it still reads stale); the grant becomes the folder the kept
// bookmark resolves to, or none. Returns the bookmark to store.
std::optional<QByteArray> adoptColorsFolderBookmark(const std::optional<QByteArray>& bookmark);

// The platform underneath, replaceable in tests.
struct Platform {
    std::function<std::optional<Resolved>(const QByteArray&)> resolveBookmark;
    std::function<std::optional<QByteArray>(const QString&)> makeBookmark;
    std::function<bool(const QString&)> startAccess;
    std::function<double()> now; // seconds on a steady clock
};
Platform defaultPlatform();
// Installs a platform and forgets every memo, started path and grant.
void resetForTesting(const Platform& platform = defaultPlatform());

} // namespace SecurityScope
