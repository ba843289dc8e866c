#include "App/AppDelegate.h"

#include "Contrast/ContrastBoard.h"
#include "Workspace/CurrentWorkspace.h"
#include "Platform/UserDefaults.h"
#include "Settings/Preferences.h"
#include "Services/Updates.h"
#include "Views/Shell/CloseGuard.h"
#include "Views/Shell/ShellSeams.h"
#include "Views/Shell/WindowRegistry.h"
#include "Workspace/Workspaces.h"

#include <QApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QTimer>
#include <QWidget>

Q_LOGGING_CATEGORY(lcShell, "app.tavelo.Tavelo.Shell", QtWarningMsg)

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

void AppDelegate::openFiles(const QList<QUrl>& urls)
{
    if (urls.isEmpty())
        return;
    auto& seams = ShellSeams::shared();
    const QSet<QString> paletteExtensions = seams.paletteExtensions();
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
            continue;
        }
        if (!target)
            target = &m_registry.frontmost();
        if (paletteExtensions.contains(extension) && !target->customPalette().empty() && openMainWindow) {
            // The palette on screen stays as it is: this one gets a window of its own.
            const QUuid id = QUuid::createUuid();
            seams.openFile(m_registry.stateFor(id), url);
            openMainWindow(id);
        } else {
            seams.openFile(*target, url);
        }
    }
    bringAllToFront();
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
    if (Preferences::shared().opensWith() != u"clean")
        return true;
    for (AppState* state : m_registry.registeredInOrder()) {
        if (!state->paletteIsDirty() || state->customPalette().empty())
            continue;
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

void AppDelegate::bringAllToFront()
{
    QWidget* active = QApplication::activeWindow();
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window != active)
            window->raise();
    }
    if (!active) {
        if (AppState* front = m_registry.existing(CurrentWorkspace::shared().id()))
            active = WindowRegistry::shared().find(QStringLiteral("main"), front->id());
    }
    if (active)
        WindowRegistry::raise(active);
}
