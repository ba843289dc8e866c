/*
 * Provides the table of functions through which the workspace model reaches the rest of the
 * program. Callers take shared() and call a member directly, and a real service is put in place by
 * assigning over that member. Many defaults do nothing or return an empty value, but scheduling,
 * posting, the recents and the palette views work from the start.
 */
#include "WorkspaceServices.h"

#include "Platform/UserDefaults.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QTimer>

#include <cmath>

namespace {

// The timer lives inside the object, so destroying the object stops the call just as cancel()
// does. Whoever calls schedule must keep the returned pointer until the body has run.
class TimerWork final : public WorkspaceSeam::ScheduledWork {
public:
    TimerWork(double seconds, std::function<void()> body)
    {
        m_timer.setSingleShot(true);
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [body = std::move(body)] { body(); });
        // Seconds become whole milliseconds: 0.3 gives 300, and a negative delay gives 0, which
        // fires once the event loop turns.
        m_timer.start(int(std::lround(std::max(0.0, seconds) * 1000)));
    }
    void cancel() override { m_timer.stop(); }

private:
    QTimer m_timer;
};

// Until the settings object is wired in, the recents and the remembered
// palette views live for the process.
std::vector<TvColor>& localRecents()
{
    static std::vector<TvColor> list;
    return list;
}

std::map<QString, QString>& localPaletteViews()
{
    static std::map<QString, QString> views;
    return views;
}

WorkspaceServices defaultServices()
{
    WorkspaceServices s;
    s.showNotice = [](const QString&, double, std::optional<WorkspaceSeam::NoticeAction>,
                      std::optional<qint64>) {};
    s.windowNumber = [](const AppState&) { return std::optional<qint64>(); };
    s.keyWindowNumber = [] { return std::optional<qint64>(); };
    s.windowFrame = [](const AppState&) { return std::optional<StoredFrame>(); };
    s.contentChanged = [](AppState&) {};
    s.transition = [](AppState&) {};
    s.applyWindowLevel = [](AppState&) {};
    s.reconcileBench = [] {};
    s.benchState = [] { return std::pair<std::any, std::any>(); };
    s.setBenchState = [](const std::any&, const std::any&) {};
    s.opensWith = [] { return QStringLiteral("resume"); };
    s.recents = [] { return localRecents(); };
    s.setRecents = [](const std::vector<TvColor>& list) { localRecents() = list; };
    s.paletteView = [](const QString& key) -> std::optional<QString> {
        const auto it = localPaletteViews().find(key);
        return it == localPaletteViews().end() ? std::nullopt : std::optional<QString>(it->second);
    };
    s.setPaletteView = [](const QString& key, const QString& text) { localPaletteViews()[key] = text; };
    s.closePictureWindow = [](const QUuid&) {};
    s.existing = [](const QUuid&) -> AppState* { return nullptr; };
    s.openWorkspaces = [] { return std::vector<AppState*>(); };
    s.launchPrimaryWindowOpen = [] { return std::optional<bool>(); };
    s.adoptFirstExtra = [] { return std::optional<AppState::Stored>(); };
    // Answers yes, so the caller goes ahead as if the user had agreed.
    s.confirmDiscardingChanges = [](AppState&, const QString&) { return true; };
    // Calls done before returning, so a caller must be ready for the answer before it asks.
    s.pickColour = [](std::function<void(std::optional<TvColor>)> done) { done(std::nullopt); };
    s.reextract = [](AppState&) {};
    s.textFieldUndo = [](bool) { return false; };
    // Posted work runs when the event loop next turns. The shell replaces this
    // with the shared helper that also waits for menus, drags and dialogs.
    s.afterNestedLoops = [](std::function<void()> body) {
        QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(body), Qt::QueuedConnection);
    };
    s.schedule = [](double seconds, std::function<void()> body) -> std::shared_ptr<WorkspaceSeam::ScheduledWork> {
        return std::make_shared<TimerWork>(seconds, std::move(body));
    };
    // The explicit return type keeps the reference; a deduced one would return a UserDefaults by
    // value.
    s.defaults = []() -> UserDefaults& { return UserDefaults::shared(); };
    return s;
}

} // namespace

WorkspaceServices& WorkspaceServices::shared()
{
    static WorkspaceServices instance = defaultServices();
    return instance;
}

void WorkspaceServices::resetToDefaults()
{
    // Assigns into the one instance, so references from shared() stay valid while the functions
    // installed in it are replaced. The lists are cleared separately, because the fresh defaults
    // read the same statics.
    shared() = defaultServices();
    localRecents().clear();
    localPaletteViews().clear();
}
