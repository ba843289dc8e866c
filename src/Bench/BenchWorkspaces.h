#pragma once

#include <QString>
#include <QUuid>

#include <vector>

class AppState;

// The open workspaces as the Bench sees them. The application's registry
// fills this in; until it does, and in tests that install nothing, no
// workspace is open. Main thread only.
class BenchWorkspaces {
public:
    virtual ~BenchWorkspaces() = default;

    // The registered workspaces in the order their windows registered;
    // identifiers without a state any more are left out.
    [[nodiscard]] virtual std::vector<AppState*> ordered() const = 0;
    // The workspace registered under a window id, or null; never creates one.
    // By default the first of ordered() with that id.
    [[nodiscard]] virtual AppState* existing(const QUuid& id) const;
    // The workspace commands act on: the one whose window was last key when it
    // is still registered, else the front-most. Null only while no workspace
    // exists at all. By default the first of ordered().
    [[nodiscard]] virtual AppState* current() const;
    // The palette's display name in lists and notices. By default the
    // palette's name, else the window's untitled name.
    [[nodiscard]] virtual QString listName(const AppState& state) const;

    static BenchWorkspaces& shared();
    // Installs the registry (or a test double); nullptr restores "none open".
    // The caller keeps it alive while it is installed.
    static void setShared(BenchWorkspaces* workspaces);
};
