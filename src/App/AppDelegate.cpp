#include "App/AppDelegate.h"

#include "Contrast/ContrastBoard.h"
#include "Workspace/CurrentWorkspace.h"
#include "Platform/UserDefaults.h"
#include "Settings/Preferences.h"
#include "Services/Toasts.h"
#include "Services/Updates.h"
#include "Views/Shell/CloseGuard.h"
#include "Views/Shell/ShellSeams.h"
#include "Views/Shell/WindowRegistry.h"
#include "Workspace/WorkspaceServices.h"
#include "Workspace/Workspaces.h"

#include <QApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <vector>

Q_LOGGING_CATEGORY(lcShell, "app.tavelo.Tavelo.Shell", QtWarningMsg)

namespace {

// While it lives, the workspaces' notices are kept instead of shown; at its
// end they show: one alone as it came, several as one notice, in the window
// the user is left looking at. Only one notice shows at a time, so notices
// shown window by window would each replace the one before.
class NoticeBatch {
public:
    explicit NoticeBatch(bool active)
    {
        auto& services = WorkspaceServices::shared();
        if (!active || !services.showNotice)
            return;
        m_show = services.showNotice;
        services.showNotice = [this](const QString& message, double seconds,
                                     std::optional<WorkspaceServices::NoticeAction> action,
                                     std::optional<qint64> window) {
            m_held.push_back({message, seconds, std::move(action), window});
        };
    }
    // The window the notices of several end in (none: the key window).
    void showIn(std::optional<qint64> window) { m_window = window; }
    ~NoticeBatch()
    {
        if (!m_show)
            return;
        WorkspaceServices::shared().showNotice = m_show;
        if (m_held.empty())
            return;
        if (m_held.size() == 1) {
            const Held& held = m_held.front();
            m_show(held.message, held.seconds, held.action, held.window);
            return;
        }
        QStringList messages;
        double seconds = 0;
        for (const Held& held : m_held) {
            messages.append(held.message);
            seconds = std::max(seconds, held.seconds);
        }
        m_show(Toasts::joined(messages), seconds, std::nullopt, m_window);
    }
    NoticeBatch(const NoticeBatch&) = delete;
    NoticeBatch& operator=(const NoticeBatch&) = delete;

private:
    struct Held {
        QString message;
        double seconds = 0;
        std::optional<WorkspaceServices::NoticeAction> action;
        std::optional<qint64> window;
    };
    decltype(WorkspaceServices::showNotice) m_show;
    std::vector<Held> m_held;
    std::optional<qint64> m_window;
};

} // namespace

const QSet<QString>& AppDelegate::keptFrames()
{
    static const QSet<QString> keys{QStringLiteral("NSWindow Frame library"),
                                    QStringLiteral("NSWindow Frame contrast")};
    return keys;
}

AppDelegate::AppDelegate(Workspaces& registry, UserDefaults& defaults, QObject* parent)
    : QObject(parent), m_registry(registry), m_defaults(defaults)
{
}

void AppDelegate::applicationWillFinishLaunching()
{
    for (const QString& key : m_defaults.keys()) {
        if (key.startsWith(QLatin1StringView("NSWindow Frame")) && !keptFrames().contains(key))
            m_defaults.remove(key);
    }
}

void AppDelegate::applicationDidFinishLaunching()
{
    ShellSeams::shared().watchWindows();
    CloseGuard::install();
    Updates::shared().start();
    ShellSeams::shared().restoreBench();
}

QWidget* AppDelegate::openFiles(const QList<QUrl>& urls)
{
    if (urls.isEmpty())
        return nullptr;
    // A notice replaces the one before it in its window: the notices of a
    // batch of files are held and shown together, so that no file's goes unseen.
    NoticeBatch batch(urls.size() > 1);
    auto& seams = ShellSeams::shared();
    const QSet<QString> paletteExtensions = seams.paletteExtensions();
    // The window the last file went to ends in front: the desktop reports a
    // window key only a moment after it opens, and the key window then may
    // still be the one before it, which a file handed over next would
    // cascade from again.
    QUuid last;
    for (const QUrl& url : urls) {
        AppState* target = m_registry.existing(CurrentWorkspace::shared().id());
        if (!target) {
            const auto open = m_registry.registeredInOrder();
            target = open.empty() ? nullptr : open.front();
        }
        const QString extension = QFileInfo(url.path()).suffix().toLower();
        const auto& openMainWindow = Preferences::shared().openMainWindow;
        if (!target && openMainWindow) {
            // Every window was closed: the file gets a window of its own.
            const QUuid id = QUuid::createUuid();
            seams.openFile(m_registry.stateFor(id), url);
            openMainWindow(id);
            last = id;
            continue;
        }
        if (!target)
            target = &m_registry.frontmost();
        if (paletteExtensions.contains(extension) && !target->customPalette().empty() && openMainWindow) {
            // The palette on screen stays as it is: this one gets a window of its own.
            const QUuid id = QUuid::createUuid();
            seams.openFile(m_registry.stateFor(id), url);
            openMainWindow(id);
            last = id;
        } else {
            seams.openFile(*target, url);
            last = target->id();
        }
    }
    if (const AppState* state = m_registry.existing(last); state && WorkspaceServices::shared().windowNumber)
        batch.showIn(WorkspaceServices::shared().windowNumber(*state));
    QWidget* front = WindowRegistry::shared().find(QStringLiteral("main"), last);
    bringAllToFront(front);
    return front;
}

bool AppDelegate::applicationShouldTerminate()
{
    if (!confirmUnsavedPalettes())
        return false;
    recordForQuit();
    return true;
}

void AppDelegate::recordForQuit()
{
    // The primary window's record holds its frame too: a move alone saves
    // nothing, so it is written now, to come back where it was.
    for (AppState* state : m_registry.registeredInOrder()) {
        if (state->isPrimary()) {
            state->persist();
            state->flushPersist();
        }
    }
    m_registry.captureExtrasAtQuit();
    m_registry.captureLaunchState();
    ShellSeams::shared().captureBenchForQuit();
    ContrastBoard::shared().captureForQuit();
    writeCards();
}

void AppDelegate::writeCards()
{
    QJsonArray cards;
    for (const auto& card : ShellSeams::shared().openCardRecords()) {
        if (card.json)
            cards.append(*card.json);
        else
            qCWarning(lcShell, "quit: colour card %s could not be recorded",
                      qUtf8Printable(card.description));
    }
    m_defaults.setString(cardsKey, QString::fromUtf8(QJsonDocument(cards).toJson(QJsonDocument::Compact)));
}

bool AppDelegate::confirmUnsavedPalettes()
{
    // A name still being typed counts as typed, whether the quit asks about
    // it or keeps it for the next launch.
    for (AppState* state : m_registry.registeredInOrder())
        state->endOpenEdits();
    if (Preferences::shared().opensWith() != u"clean")
        return true;
    for (AppState* state : m_registry.registeredInOrder()) {
        if (!state->paletteIsDirty() || state->customPalette().empty())
            continue;
        // Each question comes over its own palette's window.
        if (QWidget* window = WindowRegistry::shared().find(QStringLiteral("main"), state->id()))
            WindowRegistry::raise(window);
        if (!state->confirmDiscardingChanges(tr("quitting")))
            return false;
    }
    return true;
}

void AppDelegate::applicationWillTerminate()
{
    const auto open = m_registry.registeredInOrder();
    if (!open.empty())
        open.front()->flushPersist();
    if (!m_defaults.synchronize())
        qCWarning(lcShell, "quit: the settings file %s could not be written",
                  qUtf8Printable(m_defaults.fileName()));
}

void AppDelegate::activate()
{
    const auto& openNewWindow = Preferences::shared().openNewWindow;
    if (m_registry.registeredInOrder().empty() && openNewWindow) {
        openNewWindow();
        return;
    }
    bringAllToFront();
}

void AppDelegate::bringAllToFront(QWidget* front)
{
    QWidget* active = front ? front : QApplication::activeWindow();
    // From the back: each keeps its place among the others.
    for (QWidget* window : WindowRegistry::backToFront(QApplication::topLevelWidgets())) {
        if (window->isVisible() && window != active)
            window->raise();
    }
    if (!active) {
        if (AppState* current = m_registry.existing(CurrentWorkspace::shared().id()))
            active = WindowRegistry::shared().find(QStringLiteral("main"), current->id());
    }
    if (active)
        WindowRegistry::raise(active);
}
