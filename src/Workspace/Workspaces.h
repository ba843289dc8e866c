#pragma once

#include "Workspace/AppState.h"
#include "Workspace/AppStateStored.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>

#include <functional>
#include <map>
#include <optional>
#include <vector>

class UserDefaults;

// The registry of workspace windows: one AppState per workspace identifier for
// the life of its window, which window shows which workspace, the order of
// registration, the identifiers whose windows closed (a later request for one
// gets an unregistered throwaway until a window registers it again), the
// records of the extra workspaces open at the last quit, and the two
// launch-to-launch records "TaveloExtraWorkspaces" and "TaveloLaunchState".
//
// Main thread only. Windows are known by object identity; the registry never
// dereferences a window. A closed workspace's state is deleted once the window
// that showed it is destroyed (at once when it had none), so the window's own
// views never outlive it.
class Workspaces : public QObject {
    Q_OBJECT
public:
    // The launch record: {"libraryOpen": bool, "primaryWindowOpen": bool}.
    // "libraryOpen" is required; "primaryWindowOpen" may be absent (null reads
    // as absent); any other value type rejects the record.
    struct LaunchState {
        bool libraryOpen = false;
        std::optional<bool> primaryWindowOpen;

        friend bool operator==(const LaunchState&, const LaunchState&) = default;

        [[nodiscard]] QByteArray encode() const;
        static std::optional<LaunchState> decode(const QByteArray& json);
    };

    static inline const QString extrasKey = QStringLiteral("TaveloExtraWorkspaces");
    static inline const QString launchKey = QStringLiteral("TaveloLaunchState");

    // The registry on the shared user defaults, made on first use, never destroyed.
    static Workspaces& shared();
    // A registry on its own store (tests).
    explicit Workspaces(UserDefaults& defaults, QObject* parent = nullptr);
    ~Workspaces() override;

    // A random identifier made on first use, the same for the rest of the
    // process: the value of the first workspace window.
    static QUuid primaryID();

    // --- Reading the registry
    [[nodiscard]] const QHash<QUuid, AppState*>& states() const { return m_states; }
    [[nodiscard]] const QList<QUuid>& order() const { return m_order; }
    // The states of `order` that are registered, in that order.
    [[nodiscard]] std::vector<AppState*> registeredInOrder() const;
    [[nodiscard]] const QSet<QUuid>& closed() const { return m_closed; }
    [[nodiscard]] bool hasPendingSnapshot(const QUuid& id) const { return m_pendingSnapshots.contains(id); }
    // Save versions of palette files, keyed by standardised path; the
    // workspace's save bookkeeping, never read here.
    [[nodiscard]] std::map<QString, qint64>& saveVersions() { return m_saveVersions; }
    [[nodiscard]] bool isLibraryWindowOpen() const { return m_isLibraryWindowOpen; }
    void setLibraryWindowOpen(bool open) { m_isLibraryWindowOpen = open; }

    // The workspace a window registered with; none for any other window or
    // when that workspace has closed.
    [[nodiscard]] AppState* stateOfWindow(const QObject* window) const;
    // The registered state; never creates one, never a throwaway.
    [[nodiscard]] AppState* existing(const QUuid& id) const;
    [[nodiscard]] AppState* existing(const std::optional<QUuid>& id) const;
    // The state for a window's identifier, created and registered when needed
    // (the first of an empty registry is primary); a throwaway for a closed one.
    AppState& stateFor(const QUuid& id);
    // The first registered workspace, else stateFor(primaryID()).
    AppState& frontmost();

    // --- Window lifetime
    // Records that `window` shows workspace `id`; a throwaway made for `id`
    // is promoted into the registry.
    void registerWindow(QObject* window, const QUuid& id);
    // Forgets a workspace whose window closed. The primary workspace first
    // writes its pending save.
    void close(const QUuid& id);

    // --- Records
    // Reopens the extra workspaces of the last quit: each decodable record
    // waits as a pending snapshot for the window `openMain` opens for a new
    // identifier. A record that does not decode is logged and skipped.
    void restoreExtraWindows(const std::function<void(const QUuid&)>& openMain);
    // Writes "TaveloExtraWorkspaces": the registered non-primary workspaces in
    // order. A workspace whose record cannot be encoded is logged and left out.
    void captureExtrasAtQuit();
    // Writes "TaveloLaunchState".
    void captureLaunchState();
    // The launch record; libraryOpen false and primaryWindowOpen absent when
    // missing or undecodable.
    [[nodiscard]] LaunchState loadLaunchState() const;
    // Takes the first decodable record out of "TaveloExtraWorkspaces" and
    // writes the rest back as it was stored.
    std::optional<AppState::Stored> adoptFirstExtra();

    // Back to the registry of a process that has opened no window, for tests
    // that launch the program again in one process: no workspace, no closed
    // identifier, no pending record. Call with every window gone.
    void resetForTests();

    // How a workspace is named in the log: its first 8 hex digits, upper case.
    static QString shortName(const QUuid& id);

signals:
    void statesChanged();
    void orderChanged();
    // A registered workspace changed what its palette shows as: its name,
    // its file or its mode (windows captioned by their twins and the
    // library's loaded mark follow it).
    void shownPalettesChanged();
    // The name an open palette gives a colour (ContrastBoard::ownName) may
    // differ: a registered workspace's hand-built palette, its swatches'
    // identities or names changed, a workspace was registered, closed or
    // reordered, or another became the current one.
    void ownNamesChanged();

private:
    void retire(AppState* state, const QList<QObject*>& windows);
    // Passes on the changes of a registered state's shown palette.
    void follow(AppState* state);

    UserDefaults& m_defaults;
    QHash<QUuid, AppState*> m_states;
    QList<QUuid> m_order;
    std::map<QString, qint64> m_saveVersions;
    QSet<QUuid> m_closed;
    QHash<QUuid, AppState::Stored> m_pendingSnapshots;
    bool m_isLibraryWindowOpen = false;
    QHash<const QObject*, QUuid> m_windowIDs;
    QHash<QUuid, AppState*> m_throwaways;
};
