#pragma once

#include "Workspace/AppStateStored.h"
#include "Model/BenchColumn.h"
#include "Model/BenchSelection.h"
#include "Model/BenchWell.h"
#include "Model/ExportFormat.h"
#include "Services/PictureFile.h"
#include "Workspace/WorkspaceSeams.h"

#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class UserDefaults;

// What a workspace uses of its neighbours: notices, windows and the window
// shaper, the Bench, the settings, the workspace registry, the screen
// sampler, the run loop and the clock of delayed work. Every member is a
// replaceable function: it defaults to the real neighbour where one exists
// (notices, the Bench once it is made, settings, the shared scheduler, the nested-loop
// deferral, the save question, the screen sampler, picture extraction, the save
// and export panels) and to a harmless stand-in where it does not yet (windows
// and the window shaper, the workspace registry, text-field undo),
// which the shell replaces. Tests replace
// members and restore them with resetToDefaults().
struct WorkspaceServices {
    using NoticeAction = WorkspaceSeam::NoticeAction;
    using ScheduledWork = WorkspaceSeam::ScheduledWork;

    static WorkspaceServices& shared();
    // Puts every member back to its default.
    static void resetToDefaults();

    // --- Notices: message, least seconds, action, window number (none: key window).
    std::function<void(const QString&, double, std::optional<NoticeAction>, std::optional<qint64>)>
        showNotice;

    // --- Windows
    // The number of the window showing the workspace, if any.
    std::function<std::optional<qint64>(const AppState&)> windowNumber;
    std::function<std::optional<qint64>()> keyWindowNumber;
    // The window the user pressed or typed in to ask for what a workspace
    // now reports (Replace in from the Contrast window, a card's button), if
    // it shows notices; none when it came another way (a drop, the tray,
    // files handed over): the workspace's own window reports then.
    std::function<std::optional<qint64>()> askingWindowNumber;
    // The frame of the workspace's window (Qt global coordinates), if any.
    std::function<std::optional<StoredFrame>(const AppState&)> windowFrame;
    // The window shaper: content that sizes the window changed; animate to a new shape.
    std::function<void(AppState&)> contentChanged;
    std::function<void(AppState&)> transition;
    // Defaults to AppState::applyWindowLevel(), which walks WorkspaceLinks' windows.
    std::function<void(AppState&)> applyWindowLevel;

    // --- Bench: re-link palette-sourced columns; its columns and wells as the
    // undo history copies them and puts them back.
    std::function<void()> reconcileBench;
    std::function<std::pair<std::vector<BenchColumn>, std::vector<BenchWell>>()> benchState;
    std::function<std::optional<BenchSelection>()> benchActive;
    std::function<void(const std::vector<BenchColumn>& columns, const std::vector<BenchWell>& wells,
                       const std::optional<BenchSelection>& active)>
        setBenchState;
    // What the four Bench members above default to. The shared Bench puts in
    // its own when it is made; until then the Bench is empty: nothing to
    // re-link, no columns, wells or active item, and nothing to put back.
    struct BenchDefaults {
        std::function<void()> reconcile;
        std::function<std::pair<std::vector<BenchColumn>, std::vector<BenchWell>>()> state;
        std::function<std::optional<BenchSelection>()> active;
        std::function<void(const std::vector<BenchColumn>&, const std::vector<BenchWell>&,
                           const std::optional<BenchSelection>&)>
            setState;
    };
    static void setBenchDefaults(BenchDefaults defaults);

    // --- Settings
    std::function<QString()> opensWith;
    std::function<std::vector<TvColor>()> recents;
    std::function<void(const std::vector<TvColor>&)> setRecents;
    // Preferences.paletteViews: read one key; write the keys given, all with
    // one save of the settings.
    std::function<std::optional<QString>(const QString&)> paletteView;
    std::function<void(const QStringList&, const QString&)> setPaletteView;
    std::function<void(const QUuid&)> closePictureWindow;

    // --- Registry of open workspaces
    std::function<AppState*(const QUuid&)> existing;
    std::function<std::vector<AppState*>()> openWorkspaces;
    // The launch record's "primaryWindowOpen"; none without a record.
    std::function<std::optional<bool>()> launchPrimaryWindowOpen;
    // Takes the first extra workspace record off the saved list, if any.
    std::function<std::optional<AppState::Stored>()> adoptFirstExtra;

    // --- Questions and picks
    // The save question before `action` drops unsaved changes; true to go on.
    std::function<bool(AppState&, const QString& action)> confirmDiscardingChanges;
    // The screen sampler: calls back once with the picked colour, or none.
    std::function<void(std::function<void(std::optional<TvColor>)>)> pickColour;
    // The picture extraction of a workspace with a picture source.
    std::function<void(AppState&)> reextract;
    // Decodes a picture file off the main thread; `done` runs on the main
    // thread with the result, on a later turn of the event loop.
    std::function<void(const QString& path, std::function<void(PictureFile::Decoded)> done)> decodePicture;
    // Undo and redo of the text field being edited, when one is: true when a
    // text field took the command (even with nothing to undo).
    std::function<bool(bool redo)> textFieldUndo;

    // --- Run loop, delayed work and storage
    std::function<void(std::function<void()>)> afterNestedLoops;
    std::function<std::shared_ptr<ScheduledWork>(double seconds, std::function<void()>)> schedule;
    std::function<UserDefaults&()> defaults;

    // --- Palette files, the library and picks across windows
    // The registry's workspace for an identifier, made and registered when new;
    // none without a registry.
    std::function<AppState*(const QUuid&)> stateFor;
    // The workspace whose window was last key, if any.
    std::function<std::optional<QUuid>()> currentWorkspace;
    // The workspace to act on when none is named: the first open one.
    std::function<AppState*()> frontmost;
    // A file the application wrote itself to drag a palette out.
    std::function<bool(const QString& path)> isOurOwnDrag;
    // The Save As panel and the name prompt that installs a colour list.
    std::function<void(AppState&)> runSaveAsPanel;
    std::function<void(AppState&)> runSavePrompt;
    // The export of the workspace's palette in one format, through its own panel.
    std::function<void(ExportFormat, AppState&)> runExport;
};
