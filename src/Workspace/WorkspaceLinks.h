#pragma once

#include "Model/HotKeyCombo.h"
#include "Model/TvColor.h"

#include <QRectF>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class AppState;
class ContrastBoard;
class QObject;

// What a workspace's geometry, drops, Bench and Contrast links and settings
// forwarding use of neighbours: the main screen, the application's windows and
// their levels, the global hot key, the workspace whose window was last key,
// the Bench, the contrast board and a palette's list name. Every member is a
// replaceable function. The screen and the contrast board default to the real
// ones; the rest default to harmless stand-ins (no windows, no Bench, no hot
// key) until the shell, the Bench and the hot key fill them in. Tests replace
// members and restore them with resetToDefaults(). Main thread only.
struct WorkspaceLinks {
    static WorkspaceLinks& shared();
    // Puts every member back to its default.
    static void resetToDefaults();

    // --- Screen
    // The main screen's visible frame in Qt's global coordinates (top-left
    // origin, logical pixels); none when there is no screen.
    std::function<std::optional<QRectF>()> mainScreenVisibleFrame;

    // --- Windows and their levels
    enum class WindowLevel { normal = 0, floating = 3 };
    struct AppWindow {
        QObject* window = nullptr;
        bool visible = false;
        WindowLevel level = WindowLevel::normal;
    };
    // Every top-level window of the application; empty without one.
    std::function<std::vector<AppWindow>()> applicationWindows;
    // The registered workspace a window shows; none for any other window.
    std::function<AppState*(const QObject* window)> stateOfWindow;
    std::function<void(QObject* window, WindowLevel level)> setWindowLevel;

    // --- The global hot key
    struct HotKeyHandlers {
        std::function<void()> onPress;            // on the main thread, at each press
        std::function<void(bool)> onRegistration; // true when a registration took
    };
    // Replaces the press action and the registration report.
    std::function<void(HotKeyHandlers)> installHotKeyHandlers;
    // Forgets the wanted combination, cancels a pending retry and unregisters the key.
    std::function<void()> releaseHotKey;
    std::function<void(HotKeyCombo)> setWantedHotKey;
    // Registers again after an account switch, a wake or an activation (once).
    std::function<void()> observeSessionChanges;
    std::function<void(HotKeyCombo, const QString& reason)> attemptHotKey;

    // --- Workspaces
    // The workspace whose window was last key, if any.
    std::function<std::optional<QUuid>()> currentWorkspaceID;
    // The workspace to act on when none is named; none only without a registry.
    std::function<AppState*()> frontmost;
    // Starts the screen sampler with the workspace's quick-pick completion.
    std::function<void(AppState&)> quickPick;
    // The palette's display name with its twin tag, as notices name a window.
    std::function<QString(const AppState&)> listName;

    // --- Bench
    // The palette swatch a Bench column follows.
    struct PaletteOrigin {
        std::optional<QString> paletteName;
        QUuid windowID;
        QUuid swatchID;
        qint64 index = 0;
        friend bool operator==(const PaletteOrigin&, const PaletteOrigin&) = default;
    };
    struct BenchColumn {
        enum class Source { paletteSwatch, dormant, staged, derived };
        QUuid id;
        TvColor color;
        Source source = Source::staged;
        PaletteOrigin origin; // meaningful for paletteSwatch and dormant
        std::optional<QString> keptName;
        friend bool operator==(const BenchColumn&, const BenchColumn&) = default;
    };
    // The columns in Bench order.
    std::function<std::vector<BenchColumn>()> benchColumns;
    std::function<bool()> isBenchWindowOpen;
    // Appends the column at the end as one change.
    std::function<void(const BenchColumn&)> appendBenchColumn;
    // Makes the column the Bench's active item.
    std::function<void(const QUuid&)> activateBenchColumn;
    // Records a Bench undo step, removes the column and the mixes made from it,
    // and shows the Bench's own notice with "Undo".
    std::function<void(const QUuid&)> removeBenchColumn;
    // Appends a staged column of the colour and makes it active.
    std::function<void(const TvColor&)> addStagedToBench;
    // Stores the column back following `origin` (source paletteSwatch); its colour stays.
    std::function<void(const QUuid& column, const PaletteOrigin& origin)> relinkBenchColumn;
    // "from this palette", "staged", "mixed here", ... as seen from the workspace.
    std::function<QString(const BenchColumn&, const AppState& seenFrom)> describeBenchOrigin;
    // The open workspace and swatch index a linked column is attached to, if any.
    std::function<std::optional<std::pair<AppState*, qint64>>(const PaletteOrigin&, const TvColor& lastKnown)>
        resolveBenchOrigin;

    // --- Contrast
    std::function<ContrastBoard&()> contrastBoard;
};
