// The application object: scenes, launch, the workspace window and the quit.
#include "App/TaveloApp.h"
#include "Platform/InputMethodWarmup.h"
#include "Platform/StillMoment.h"

#include "App/AboutScenes.h"
#include "Contrast/ContrastBoard.h"
#include "Platform/UserDefaults.h"
#include "Settings/Preferences.h"
#include "Services/Typeface.h"
#include "Views/Bench/BenchWindow.h"
#include "Views/Cards/CardWindow.h"
#include "App/ContrastScene.h"
#include "App/LibraryScene.h"
#include "App/SettingsScenes.h"
#include "App/TrayPanel.h"
#include "Views/Kit/Text/ColourCodeFollowing.h"
#include "Views/Kit/Text/TypeSizeFollowing.h"
#include "Views/Kit/Windows/FirstFrame.h"
#include "Views/Kit/Windows/QuestionGate.h"
#include "Views/Menus/MenuTheme.h"
#include "App/AppDelegate.h"
#include "Views/Shell/CloseGuard.h"
#include "Views/Shell/ShellSeams.h"
#include "Views/Shell/ShellWindow.h"
#include "Views/Shell/WindowConfigurator.h"
#include "Views/Shell/WindowRegistry.h"
#include "App/WorkspaceLifetime.h"
#include "Workspace/WorkspaceServices.h"
#include "Workspace/Workspaces.h"

#include <QApplication>
#include <QBackingStore>
#include <QFontMetricsF>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QLoggingCategory>
#include <QMenu>
#include <QPointer>
#include <QSessionManager>
#include <QSettings>
#include <QThreadPool>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

Q_DECLARE_LOGGING_CATEGORY(lcShell)

namespace {

TaveloApp* s_instance = nullptr;
bool s_hasRescannedThisLaunch = false;
bool s_hasRestoredWindowsThisLaunch = false;

// Brings `front` forward once every window showing has put its first frame on
// screen. A window asked to be key before it is mapped becomes key as it maps,
// and the windows of the last quit map after the one a start's files went to:
// the last to map would end in front.
void bringForwardOnceShown(QWidget* front, QObject* context)
{
    auto waiting = std::make_shared<int>(1);
    const auto shown = [guarded = QPointer<QWidget>(front), waiting] {
        if (--*waiting == 0 && guarded && guarded->isVisible())
            WindowRegistry::raise(guarded);
    };
    for (QWidget* window : QApplication::topLevelWidgets()) {
        const QWindow* handle = window->windowHandle();
        if (window->isVisible() && !window->isMinimized() && !(handle && handle->isExposed())) {
            ++*waiting;
            afterFirstFrame(window, context, shown);
        }
    }
    shown();
}

TaveloApp::ContentFactory& contentFactory()
{
    static TaveloApp::ContentFactory factory;
    return factory;
}

// A window without a value is the one the program opens at launch: it shows
// the primary workspace, and a later request for that workspace finds it.
QUuid workspaceOf(const QVariant& value)
{
    const QUuid id = value.toUuid();
    return id.isNull() ? Workspaces::primaryID() : id;
}

// Until the first window's first frame is out, two kinds of work that draw
// nothing wait for it: the settings file's deferred write (a whole file
// written and flushed to disk) and the polish of menus nobody has opened.
// Their events are held and posted again after the frame, in their order; a
// settings object that ends before then still writes what it holds.
class HeldUntilFirstFrame final : public QObject {
public:
    explicit HeldUntilFirstFrame(QObject* parent) : QObject(parent) { qApp->installEventFilter(this); }

    void release()
    {
        qApp->removeEventFilter(this);
        for (const auto& [receiver, type] : std::exchange(m_held, {})) {
            if (receiver)
                QCoreApplication::postEvent(receiver.data(), new QEvent(type));
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        const bool held = (type == QEvent::UpdateRequest && qobject_cast<QSettings*>(watched)) ||
                          (type == QEvent::PolishRequest && qobject_cast<QMenu*>(watched) &&
                           !static_cast<QWidget*>(watched)->isVisible());
        if (!held)
            return QObject::eventFilter(watched, event);
        m_held.emplace_back(QPointer<QObject>(watched), type);
        return true;
    }

private:
    std::vector<std::pair<QPointer<QObject>, QEvent::Type>> m_held;
};

// Paints a window through its own repaint manager between the show marking
// it dirty and the platform mapping it: the frame the server asks for once
// the window is mapped is in the window's surface already, so the exposure
// only puts it on screen. Each view paints once; what a first frame costs
// that a later one does not (the faces' glyphs, measured text) is paid here,
// and the window is never on screen unpainted.
class PaintBeforeMap final : public QObject {
public:
    explicit PaintBeforeMap(QWidget* window) : QObject(window), m_window(window), m_handle(window->windowHandle())
    {
        setObjectName(name());
        m_handle->installEventFilter(this);
    }

    static QString name() { return QStringLiteral("tavelo-paint-before-map"); }

    ~PaintBeforeMap() override
    {
        if (m_handle)
            m_handle->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The platform window's show comes after the widgets' and before the map.
        if (watched == m_handle && event->type() == QEvent::Show) {
            m_handle->removeEventFilter(this);
            paint();
            deleteLater();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void paint()
    {
        // Layouts the show asked for settle first, so the frame is the one shown;
        // the views' own requests to be drawn fall within the window the show marked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
        if (!m_window->backingStore() || m_window->size().isEmpty())
            return;
        // The repaint manager paints only a mapped window; for this one pass it is
        // taken as mapped, and the exposure then finds nothing left to paint.
        const bool mapped = m_window->testAttribute(Qt::WA_Mapped);
        m_window->setAttribute(Qt::WA_Mapped, true);
        takeSurface();
        m_window->repaint();
        m_window->setAttribute(Qt::WA_Mapped, mapped);
    }

    // Sizes the window's surface as its paint would.
    void takeSurface() const
    {
        // Only where resizing the surface makes it: a Wayland surface takes a
        // buffer from the compositor as its paint begins, not before.
        static const bool ownSurface =
            QGuiApplication::platformName() == u"xcb" || QGuiApplication::platformName() == u"offscreen";
        if (!ownSurface)
            return;
        QBackingStore* store = m_window->backingStore();
        if (store->size() != m_window->size()) {
            store->resize(m_window->size());
            // The whole window is painted, as for a surface the paint sizes itself.
            m_window->update();
        }
    }

    QWidget* m_window;
    QPointer<QWindow> m_handle;
};

} // namespace

void TaveloApp::paintAhead(QWidget* window)
{
    if (!window->windowHandle() || window->findChild<QObject*>(PaintBeforeMap::name(), Qt::FindDirectChildrenOnly))
        return;
    new PaintBeforeMap(window);
}

TaveloApp::TaveloApp(QObject* parent, const std::function<void()>& fontsReady) : QObject(parent)
{
    s_instance = this;
    m_delegate = std::make_unique<AppDelegate>(Workspaces::shared(), UserDefaults::shared());
    // Closing the last window leaves the program running.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        app->setQuitOnLastWindowClosed(false);
    wireNeighbours();
    declareScenes();
    // However the loop ends, the last change is written, and the tray icon
    // goes while the platform that shows it is still there.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
        m_delegate->applicationWillTerminate();
        removeTray();
    });
    if (fontsReady)
        fontsReady();
    Typeface::registerFonts();
    // Menus are set in the interface face, which exists from here on.
    MenuTheme::applyFont();
    // Before any window: a new type size reaches every window by one path.
    TypeSizeFollowing::install();
    // So does a new way of writing colours.
    ColourCodeFollowing::install();
}

TaveloApp::~TaveloApp()
{
    removeTray();
    if (s_instance == this)
        s_instance = nullptr;
}

TaveloApp* TaveloApp::instance()
{
    return s_instance;
}

bool TaveloApp::hasRescannedThisLaunch()
{
    return s_hasRescannedThisLaunch;
}

bool TaveloApp::hasRestoredWindowsThisLaunch()
{
    return s_hasRestoredWindowsThisLaunch;
}

void TaveloApp::resetLaunchForTests()
{
    s_hasRescannedThisLaunch = false;
    s_hasRestoredWindowsThisLaunch = false;
}

void TaveloApp::setWorkspaceContent(ContentFactory factory)
{
    contentFactory() = std::move(factory);
}

// --- Scenes -------------------------------------------------------------------------

void TaveloApp::declareScenes()
{
    WindowRegistry::Scene main;
    main.id = mainScene;
    main.kind = WindowRegistry::Kind::windowGroup;
    main.defaultSize = QSize(464, 290);
    main.resizing = WindowRegistry::Resizing::contentMinimum;
    main.make = [this](const QVariant& value) -> QWidget* {
        return palette(Workspaces::shared().stateFor(workspaceOf(value)));
    };
    main.valueKey = [](const QVariant& value) { return workspaceOf(value).toString(); };
    WindowRegistry::shared().declare(std::move(main));
    BenchWindow::declare();
    CardWindow::declare();
    ContrastScene::declare();
    AboutScenes::declare();
    LibraryScene::declare();
    SettingsScenes::declare();
}

QWidget* TaveloApp::openWindow(const QString& scene, const QVariant& value)
{
    return WindowRegistry::shared().open(scene, value);
}

void TaveloApp::dismissWindow(const QString& scene, const QVariant& value)
{
    WindowRegistry::shared().dismiss(scene, value);
}

// --- Launch -------------------------------------------------------------------------

void TaveloApp::launch(const QList<QUrl>& files)
{
    auto* held = new HeldUntilFirstFrame(this);
    // The raster engine splits a large anti-aliased fill (an icon's path is
    // one) across the shared thread pool and waits for it; before the first
    // frame that would start a thread for each part, for fills of a few
    // dozen pixels. One helper serves them until the frame is out, then the
    // pool has its full count again for the library's reading.
    QThreadPool* pool = QThreadPool::globalInstance();
    const int helpers = pool->maxThreadCount();
    pool->setMaxThreadCount(1);
    m_delegate->applicationWillFinishLaunching();
    QWidget* first = openWindow(mainScene);
    m_delegate->applicationDidFinishLaunching();
    if (!files.isEmpty()) {
        // The files open as they do at a later start: a palette beside one
        // already on screen gets a window of its own, which needs the openers
        // the first window would install only once its first frame is out.
        installWindowActions();
        m_filesFront = m_delegate->openFiles(files);
    }
    // The library's listing, held by the program, and the tray icon come once
    // the first window's first frame is out.
    afterFirstFrame(first, this, [this, held, pool, helpers] {
        pool->setMaxThreadCount(helpers);
        held->release();
        held->deleteLater();
        Preferences::shared().startHeldListing();
        installTray();
        InputMethodWarmup::install();
        StillMoment::watch();
        // A text field lays out its empty text in the application's font
        // before it takes its own: that face is loaded now, where the first
        // window with a field would load it while it opens.
        static_cast<void>(QFontMetricsF(QGuiApplication::font()).height());
    });
}

TrayPanel* TaveloApp::tray() const
{
    return m_tray.data();
}

void TaveloApp::installTray()
{
    if (!m_tray)
        m_tray = TrayPanel::installIfAvailable(this);
}

void TaveloApp::removeTray()
{
    // The application owns the tray, never the QApplication: a child of that
    // would outlive the platform integration, and the icon's own destructor
    // would then reach a tray connection that is gone.
    delete m_tray.data();
    m_tray = nullptr;
}

void TaveloApp::openFiles(const QList<QUrl>& files)
{
    if (files.isEmpty()) {
        // Started again without files: the program comes forward.
        m_delegate->activate();
        return;
    }
    // Files handed over while a question is up open once it is answered:
    // opening may ask a question of its own, and the target workspace is
    // the one in front then.
    QuestionGate::whenAnswered(m_delegate.get(),
                               [delegate = m_delegate.get(), files] { delegate->openFiles(files); });
}

// --- The workspace window ---------------------------------------------------------

ShellWindow* TaveloApp::palette(AppState& state)
{
    auto* window = new ShellWindow;
    QPointer<AppState> guarded(&state);
    const auto title = [window, guarded] {
        if (guarded)
            window->setWindowTitle(ShellSeams::shared().listName(*guarded));
    };
    title();
    connect(&state, &AppState::currentPaletteNameChanged, window, title);

    auto* configurator = new WindowConfigurator(window, state.isCollapsed());
    connect(&state, &AppState::isCollapsedChanged, configurator, [configurator, guarded] {
        if (guarded)
            configurator->setCollapsed(guarded->isCollapsed());
    });
    new WorkspaceLifetime(window, state.id());

    if (const auto& factory = contentFactory())
        window->setContent(factory(state, *window));

    // Painted before it is mapped; the rest once its first frame is out.
    connect(window, &ShellWindow::shown, this, [this, window, guarded] {
        paintAhead(window);
        afterFirstFrame(window, this, [this, guarded] {
            if (guarded)
                workspaceWindowShown(*guarded);
        });
    });
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, window,
            [guarded](Qt::ApplicationState appState) {
                if (!guarded)
                    return;
                if (appState == Qt::ApplicationActive)
                    ShellSeams::shared().applicationBecameActive(*guarded);
                else if (appState == Qt::ApplicationInactive)
                    ShellSeams::shared().applicationResignedActive(*guarded);
            });
    return window;
}

void TaveloApp::workspaceWindowShown(AppState& state)
{
    installWindowActions();
    // The workspace's rule: floating while always-on-top or folded.
    AppState::applyWindowLevel();
    ShellSeams::shared().applyHotKey(state);
    auto& preferences = Preferences::shared();
    if (preferences.rescanOnLaunch() && !s_hasRescannedThisLaunch) {
        s_hasRescannedThisLaunch = true;
        preferences.rescanPalettes();
    }
    if (s_hasRestoredWindowsThisLaunch)
        return;
    s_hasRestoredWindowsThisLaunch = true;
    restoreWindowsOfLastQuit();
    if (QWidget* front = std::exchange(m_filesFront, nullptr))
        bringForwardOnceShown(front, this);
}

void TaveloApp::installWindowActions()
{
    auto& p = Preferences::shared();
    auto open = [](const QString& scene) { return [scene] { WindowRegistry::shared().open(scene); }; };
    p.openSettingsWindow = open(settingsScene);
    p.openLibraryWindow = open(libraryScene);
    p.openNewWindow = [] { WindowRegistry::shared().open(mainScene, QUuid::createUuid()); };
    p.openMainWindow = [](const QUuid& id) { WindowRegistry::shared().open(mainScene, id); };
    p.openPictureWindow = [](const QUuid& id) { WindowRegistry::shared().open(pictureScene, id); };
    p.closePictureWindow = [](const QUuid& id) { WindowRegistry::shared().dismiss(pictureScene, id); };
    p.openAboutWindow = open(aboutScene);
    p.openShortcutsWindow = open(shortcutsScene);
    p.openAcknowledgementsWindow = open(acknowledgementsScene);
    p.openBenchWindow = open(benchScene);
    p.openContrastWindow = open(contrastScene);
    ShellSeams::shared().installCardOpener(
        [](const QVariant& request) { WindowRegistry::shared().open(cardScene, request); });
}

void TaveloApp::restoreWindowsOfLastQuit()
{
    auto& seams = ShellSeams::shared();
    seams.restoreBench();
    ContrastBoard::shared().restoreIfNeeded();
    auto& preferences = Preferences::shared();
    // Anything but "clean" reopens.
    if (preferences.opensWith() == u"clean")
        return;
    auto& registry = Workspaces::shared();
    registry.restoreExtraWindows([](const QUuid& id) { WindowRegistry::shared().open(mainScene, id); });
    if (registry.loadLaunchState().libraryOpen && preferences.openLibraryWindow)
        preferences.openLibraryWindow();
    if (seams.benchWasOpenAtLastQuit() && preferences.openBenchWindow)
        preferences.openBenchWindow();
    if (ContrastBoard::shared().wasOpenAtLastQuit() && preferences.openContrastWindow)
        preferences.openContrastWindow();
    openRecordedCards();
    WorkspaceServices::shared().reconcileBench();
}

void TaveloApp::openRecordedCards()
{
    const auto text = UserDefaults::shared().string(AppDelegate::cardsKey);
    if (!text)
        return;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text->toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        return;
    const QJsonArray cards = doc.array();
    for (qsizetype i = 0; i < cards.size(); ++i) {
        // One damaged card costs only itself.
        if (!ShellSeams::shared().openRecordedCard(cards.at(i)))
            qCInfo(lcShell, "colour card %lld of the last quit skipped: not a card request", qint64(i));
    }
}

void TaveloApp::applyWindowLevel()
{
    const bool onTop = Preferences::shared().alwaysOnTop();
    for (QWidget* window : WindowRegistry::shared().windows(mainScene)) {
        if (!window->isVisible() || window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == onTop)
            continue;
        // Through the platform window, so the window is not hidden and shown again.
        window->overrideWindowFlags(window->windowFlags().setFlag(Qt::WindowStaysOnTopHint, onTop));
        if (QWindow* handle = window->windowHandle())
            handle->setFlag(Qt::WindowStaysOnTopHint, onTop);
    }
}

// --- Quit ------------------------------------------------------------------------------

bool TaveloApp::quit()
{
    if (!m_delegate->applicationShouldTerminate())
        return false;
    CloseGuard::standDown();
    QCoreApplication::exit(0);
    return true;
}

void TaveloApp::terminate()
{
    CloseGuard::standDown();
    m_delegate->recordForQuit();
    QCoreApplication::exit(0);
}

void TaveloApp::commitData(QSessionManager& manager)
{
    if (manager.allowsInteraction()) {
        const bool goOn = m_delegate->confirmUnsavedPalettes();
        manager.release();
        if (!goOn) {
            manager.cancel();
            return;
        }
    }
    // The session closes the windows next; they must not ask again.
    CloseGuard::standDown();
    m_delegate->recordForQuit();
    m_delegate->applicationWillTerminate();
}
