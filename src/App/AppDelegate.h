#pragma once

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>

class UserDefaults;
class QWidget;
class Workspaces;

// The application's launch, opened files and quit. Prepares the user
// defaults before the first window exists, starts the application-wide
// services once launching has finished, routes files handed to the program
// into workspaces, and runs the quit: the save questions (only when opening
// clean), then the records of what must reopen next time, and at the very
// end the pending save of the primary workspace. Main thread only.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    static inline const QString cardsKey = QStringLiteral("TaveloCards");
    // Saved window frames that survive a launch.
    static const QSet<QString>& keptFrames();

    AppDelegate(Workspaces& registry, UserDefaults& defaults, QObject* parent = nullptr);

    // Forgets every saved window frame but the library's and Contrast's.
    void applicationWillFinishLaunching();
    // Window shaper, close guard, update checks, the Bench's saved state.
    void applicationDidFinishLaunching();
    // Opens each file in a workspace (a palette into a new window when the
    // target already shows a hand-built palette), then activates the program.
    // With no workspace window open, the file gets a new one: a file never
    // lands in a workspace without a window. Answers the window brought to
    // the front: the one the last file went to.
    QWidget* openFiles(const QList<QUrl>& urls);
    // The program started again without files: the front workspace window
    // comes forward, or a new one opens when none is open.
    void activate();
    // The quit: asks about unsaved palettes (false: the quit is cancelled),
    // then records what reopens next time.
    bool applicationShouldTerminate();
    // Writes the quit records without asking (the extra workspaces, the
    // launch record, the Bench, the contrast board and the open cards).
    void recordForQuit();
    // Flushes the primary workspace's pending save and the user defaults.
    void applicationWillTerminate();
    // With "clean", asks each workspace with unsaved swatches, in order; the
    // first cancel answers false. With any other setting, true at once.
    bool confirmUnsavedPalettes();
    // Raises every window of the program, `front` (else the active one) last.
    void bringAllToFront(QWidget* front = nullptr);

private:
    void writeCards();

    Workspaces& m_registry;
    UserDefaults& m_defaults;
};
