/*
 * Builds the default functions through which a workspace reaches its neighbours and keeps the one
 * shared set of them. Many forward to a real service, some converting container or optional types
 * on the way; the window and registry members mostly answer with nothing. The Bench's functions
 * live in separate static storage filled by setBenchDefaults, so resetToDefaults does not lose
 * them. Delayed calls hand back a handle whose flag is looked at when the time comes.
 */
#include "Workspace/WorkspaceServices.h"

#include "Platform/AfterNestedLoops.h"
#include "Platform/Scheduler.h"
#include "Platform/ScreenSampler.h"
#include "Platform/ThreadHandoff.h"
#include "Platform/UserDefaults.h"
#include "Settings/Preferences.h"
#include "Services/Toasts.h"
#include "Workspace/ExportRunner.h"
#include "Workspace/PaletteDrag.h"
#include "Workspace/PaletteSaveAsPanel.h"
#include "Workspace/PaletteSavePrompt.h"

#include <QCoreApplication>
#include <QFutureWatcher>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <climits>

namespace {

// A call on the shared scheduler that a flag can disarm.
class ScheduledCall final : public WorkspaceSeam::ScheduledWork {
public:
    // Only sets the flag; the scheduler's entry is not removed and finds the flag when it fires.
    void cancel() override { *m_cancelled = true; }
    std::shared_ptr<bool> flag() const { return m_cancelled; }

private:
    // Shared with the queued closure, so it outlives the handle: dropping the handle does not
    // cancel the call. It is a plain bool, so cancel on the thread that runs the body.
    std::shared_ptr<bool> m_cancelled = std::make_shared<bool>(false);
};

WorkspaceServices::BenchDefaults& benchDefaults()
{
    // Made at first use, so the Bench can register its functions before or after the shared
    // services are built.
    static WorkspaceServices::BenchDefaults defaults;
    return defaults;
}

std::optional<int> toastWindow(std::optional<qint64> window)
{
    // Checks the range before narrowing: 2147483648, one past INT_MAX, becomes no window number
    // instead of wrapping to a negative one.
    if (!window || *window < INT_MIN || *window > INT_MAX)
        return std::nullopt;
    return int(*window);
}

WorkspaceServices defaultServices()
{
    WorkspaceServices s;
    s.showNotice = [](const QString& message, double seconds,
                      std::optional<WorkspaceSeam::NoticeAction> action, std::optional<qint64> window) {
        Toasts::shared().show(message, seconds, std::move(action), toastWindow(window));
    };
    s.windowNumber = [](const AppState&) { return std::optional<qint64>(); };
    s.keyWindowNumber = [] { return std::optional<qint64>(); };
    s.askingWindowNumber = [] { return std::optional<qint64>(); };
    s.windowFrame = [](const AppState&) { return std::optional<StoredFrame>(); };
    s.contentChanged = [](AppState&) {};
    s.transition = [](AppState&) {};
    s.applyWindowLevel = [](AppState&) { AppState::applyWindowLevel(); };
    // Read at each call, so a Bench made later is reached all the same.
    s.reconcileBench = [] {
        // Calling an empty std::function throws, so each Bench default tests its target first.
        if (const auto& reconcile = benchDefaults().reconcile)
            reconcile();
    };
    s.benchState = [] {
        const auto& state = benchDefaults().state;
        return state ? state() : std::pair<std::vector<BenchColumn>, std::vector<BenchWell>>();
    };
    s.benchActive = [] {
        const auto& active = benchDefaults().active;
        return active ? active() : std::optional<BenchSelection>();
    };
    s.setBenchState = [](const std::vector<BenchColumn>& columns, const std::vector<BenchWell>& wells,
                         const std::optional<BenchSelection>& active) {
        if (const auto& set = benchDefaults().setState)
            set(columns, wells, active);
    };
    s.opensWith = [] { return Preferences::shared().opensWith(); };
    s.recents = [] {
        const auto& list = Preferences::shared().recents();
        return std::vector<TvColor>(list.begin(), list.end());
    };
    s.setRecents = [](const std::vector<TvColor>& list) {
        Preferences::shared().setRecents(QList<TvColor>(list.begin(), list.end()));
    };
    s.paletteView = [](const QString& key) -> std::optional<QString> {
        const auto& views = Preferences::shared().paletteViews();
        const auto it = views.constFind(key);
        // A missing key gives none, which keeps it apart from a key stored with empty text.
        return it == views.cend() ? std::nullopt : std::optional<QString>(*it);
    };
    s.setPaletteView = [](const QStringList& keys, const QString& text) {
        // Changes a copy and stores it once after the loop. Listed keys are overwritten; the
        // others keep their text.
        auto views = Preferences::shared().paletteViews();
        for (const QString& key : keys)
            views.insert(key, text);
        Preferences::shared().setPaletteViews(views);
    };
    s.closePictureWindow = [](const QUuid& id) {
        // Does nothing until a close function has been set in the preferences.
        if (const auto& close = Preferences::shared().closePictureWindow)
            close(id);
    };
    s.existing = [](const QUuid&) -> AppState* { return nullptr; };
    s.openWorkspaces = [] { return std::vector<AppState*>(); };
    s.launchPrimaryWindowOpen = [] { return std::optional<bool>(); };
    s.adoptFirstExtra = [] { return std::optional<AppState::Stored>(); };
    s.confirmDiscardingChanges = [](AppState& state, const QString& action) {
        return state.askToSaveChanges(action);
    };
    s.pickColour = [](std::function<void(std::optional<TvColor>)> done) {
        // The sampler also reports the keyboard modifiers; they are dropped because the
        // workspace's callback takes only the colour.
        ScreenSampler::shared().pick(
            [done = std::move(done)](std::optional<TvColor> color, Qt::KeyboardModifiers) { done(color); });
    };
    s.reextract = [](AppState& state) { state.reextractNow(); };
    // A large picture takes seconds to decode; the window stays responsive.
    s.decodePicture = [](const QString& path, std::function<void(PictureFile::Decoded)> done) {
        // Owned by the application object, so it is still cleaned up if the program ends before
        // the decode finishes.
        auto* watcher = new QFutureWatcher<PictureFile::Decoded>(QCoreApplication::instance());
        // Connected before setFuture, so a decode that finishes quickly cannot signal before
        // anyone listens.
        QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [watcher, done = std::move(done)] {
            done(watcher->result());
            // Deferred because this runs inside the watcher's own signal, where deleting it at
            // once would destroy the sender in use.
            watcher->deleteLater();
        });
        // The worker gets its own copy of the path and touches nothing of the workspace.
        watcher->setFuture(ThreadHandoff::run([path] { return PictureFile::read(path); }));
    };
    s.textFieldUndo = [](bool) { return false; };
    // The bodies guard their own workspace, so no context is needed here.
    s.afterNestedLoops = [](std::function<void()> body) { ::afterNestedLoops(nullptr, std::move(body)); };
    s.schedule = [](double seconds,
                    std::function<void()> body) -> std::shared_ptr<WorkspaceSeam::ScheduledWork> {
        auto call = std::make_shared<ScheduledCall>();
        Scheduler::shared().after(seconds, QCoreApplication::instance(),
                                  [cancelled = call->flag(), body = std::move(body)] {
                                      // Tested at firing time, so a cancel works up to the moment
                                      // the body starts and has no effect afterwards.
                                      if (!*cancelled)
                                          body();
                                  });
        return call;
    };
    s.defaults = []() -> UserDefaults& { return UserDefaults::shared(); };
    s.stateFor = [](const QUuid&) -> AppState* { return nullptr; };
    s.currentWorkspace = [] { return std::optional<QUuid>(); };
    s.frontmost = []() -> AppState* {
        // Asks the shared set at each call, so replacing openWorkspaces is enough to change the
        // answer here.
        const auto open = WorkspaceServices::shared().openWorkspaces();
        return open.empty() ? nullptr : open.front();
    };
    s.isOurOwnDrag = [](const QString& path) { return PaletteDrag::isOurOwn(path); };
    s.runSaveAsPanel = [](AppState& state) { PaletteSaveAsPanel::run(state); };
    s.runSavePrompt = [](AppState& state) { PaletteSavePrompt::run(state); };
    s.runExport = [](ExportFormat format, AppState& state) { ExportRunner::run(format, state); };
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
    // Overwrites the instance in place, so references to it stay valid. Delayed calls and decodes
    // already started still run, since they hold their own callbacks.
    shared() = defaultServices();
}

void WorkspaceServices::setBenchDefaults(BenchDefaults defaults)
{
    // Replaces all four functions together; one left empty makes its member act as if there were
    // no Bench. The shared members look here at each call, so the change takes effect at once.
    benchDefaults() = std::move(defaults);
}
