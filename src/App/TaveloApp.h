#pragma once

#include "Model/HangSide.h"
#include "Views/Shell/Scenes.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <functional>
#include <memory>

class AppDelegate;
class AppState;
class QSessionManager;
class TrayPanel;
class QWidget;
class ShellWindow;
class UserDefaults;
class Workspaces;

// The application: its kinds of window (scenes, opened by identifier through
// the WindowRegistry), its delegate, the workspace window and what happens
// each time one is shown, the front-window actions of the menus, and the
// quit. One instance per process, made after the QApplication.
//
// Scenes are declared as their content exists. This one declares "main", the
// workspace window: a ShellWindow whose content comes from the factory set
// with setWorkspaceContent() (none until the workspace views exist: the window
// is then an empty, themed frame).
class TaveloApp : public QObject {
    Q_OBJECT
public:
    // Scene identifiers.
    static inline const QString& mainScene = Scenes::main;
    static inline const QString& pictureScene = Scenes::picture;
    static inline const QString& shortcutsScene = Scenes::shortcuts;
    static inline const QString& acknowledgementsScene = Scenes::acknowledgements;
    static inline const QString& aboutScene = Scenes::about;
    static inline const QString& benchScene = Scenes::bench;
    static inline const QString& contrastScene = Scenes::contrast;
    static inline const QString& cardScene = Scenes::card;
    static inline const QString& libraryScene = Scenes::library;
    static inline const QString& settingsScene = Scenes::settings;

    // Wires the shared models to one another, declares the scenes, makes the
    // delegate and registers the typefaces (last, once `fontsReady`, if given,
    // returns: it waits for the system's font configuration to be read).
    explicit TaveloApp(QObject* parent = nullptr, const std::function<void()>& fontsReady = {});
    ~TaveloApp() override;
    // The instance of the process, if made.
    static TaveloApp* instance();

    [[nodiscard]] AppDelegate& delegate() const { return *m_delegate; }
    // The tray icon and its panel, once made where the desktop has a tray.
    [[nodiscard]] TrayPanel* tray() const;

    // Start-up: purges saved frames, opens the first workspace window (the
    // primary workspace), starts the services, then opens `files`; the window
    // the last of them went to stays in front of the windows of the last quit.
    void launch(const QList<QUrl>& files);
    // Files handed over by the desktop (or a second instance).
    void openFiles(const QList<QUrl>& files);
    // The quit command: asks (when opening clean), records and ends the event
    // loop, whose end writes the pending save. False when a question was cancelled.
    bool quit();
    // A quit that cannot ask (a termination signal, the session ending
    // without interaction): records and ends the event loop.
    void terminate();
    // The session manager asks to save: questions when allowed, then records.
    void commitData(QSessionManager& manager);

    // --- Windows by identifier
    QWidget* openWindow(const QString& scene, const QVariant& value = {});
    void dismissWindow(const QString& scene, const QVariant& value = {});

    // --- The workspace window
    using ContentFactory = std::function<QWidget*(AppState& state, ShellWindow& window)>;
    // The view that fills each workspace window, made for its workspace.
    static void setWorkspaceContent(ContentFactory factory);
    // The workspace window of a state: the frame with its chrome, lifetime
    // and content, titled by the palette's name.
    ShellWindow* palette(AppState& state);
    // Called as a window shows: paints it into its own surface just before
    // it is mapped, so that it is never on screen unpainted nor painted twice.
    static void paintAhead(QWidget* window);
    // The appear action of a workspace window (run after each show).
    void workspaceWindowShown(AppState& state);
    [[nodiscard]] static bool hasRescannedThisLaunch();
    [[nodiscard]] static bool hasRestoredWindowsThisLaunch();
    // Makes the next shown workspace window run the once-per-launch steps again (tests).
    static void resetLaunchForTests();
    // Puts every visible workspace window above others when the setting asks.
    static void applyWindowLevel();
    // The window showing a workspace, if any.
    [[nodiscard]] static QWidget* windowOf(const AppState& state) { return Scenes::windowOf(state); }

    // --- Front-window actions
    // The workspace menus act on: the last key one if registered, else the front-most.
    [[nodiscard]] static AppState& frontWorkspace() { return Scenes::frontWorkspace(); }
    [[nodiscard]] static QString hangTitle(HangSide side);
    [[nodiscard]] static QString hangSymbol(HangSide side);
    static void hang(HangSide side);
    static void openShortcuts();
    static void clearFrontWindow();

private:
    void wireNeighbours();
    static void wireBench();
    void declareScenes();
    void installWindowActions();
    void restoreWindowsOfLastQuit();
    void openRecordedCards();

    void installTray();
    void removeTray();

    std::unique_ptr<AppDelegate> m_delegate;
    QPointer<TrayPanel> m_tray;
    // The window a start's files ended in: the windows of the last quit open
    // after it, and it comes in front of them again.
    QPointer<QWidget> m_filesFront;
};
