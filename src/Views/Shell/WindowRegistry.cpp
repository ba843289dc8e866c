#include "Views/Shell/WindowRegistry.h"
#include "Views/Shell/WindowRegistryParts.h"

#include "Views/Kit/Windows/WindowScreen.h"
#include "Views/Shell/ShellWindow.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QPointer>

#include <algorithm>

Q_LOGGING_CATEGORY(lcWindows, "app.tavelo.Tavelo.Windows", QtWarningMsg)

using namespace WindowRegistryParts;

namespace {

int menuBarHeight(const QWidget* window)
{
    const auto* shell = qobject_cast<const ShellWindow*>(window);
    return shell ? shell->menuBarHeight() : 0;
}

// Our windows, the one most recently brought forward or made key first. The
// desktop does not tell a window's place in the stack, and the application's

// A window that cascaded as it opened, while it takes its size and place
// (its content's size, then the screen's edge pulling a tall one back on
// it): where it ends less than a step from another of its kind on both axes,
// it goes one step on, so the one under it shows. Until the user works in it,
// something places it from another window, or a moment after it shows.
class KinWatch final : public QObject {
public:
    explicit KinWatch(QWidget* window) : QObject(window), m_window(window)
    {
        window->installEventFilter(this);
        // Never longer than this, shown or not.
        QTimer::singleShot(10000, this, [this] { stop(); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_window)
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::KeyPress:
            stop();
            break;
        case QEvent::Show:
        case QEvent::Move:
        case QEvent::Resize:
            later(0);
            break;
        default:
            break;
        }
        return false;
    }

private:
    void check()
    {
        m_pending = false;
        QWidget* window = m_window.data();
        if (!window || window->property(placedFromProperty).toBool()) {
            stop();
            return;
        }
        const QWindow* handle = window->windowHandle();
        if (!window->isVisible())
            return;
        if (!handle || !handle->isExposed()) {
            // Where it stands is known once the desktop shows it.
            later(50);
            return;
        }
        if (!m_settling) {
            // A moment after it first shows, its place is its own.
            m_settling = true;
            QTimer::singleShot(1500, this, [this] { stop(); });
        }
        const QScreen* screen = WindowScreen::of(window);
        const QString kind = WindowRegistry::sceneOf(window);
        if (!screen || kind.isEmpty())
            return;
        QList<QPoint> kin;
        for (const QWidget* other : WindowRegistry::shared().windows(kind)) {
            if (other != window && other->isVisible() && !other->isMinimized())
                kin.append(standing(other).topLeft());
        }
        const QRect frame = WindowRegistry::frameOf(window);
        const QPoint at = WindowRegistry::passKin(frame.topLeft(), frame.size(), screen->availableGeometry(),
                                                  WindowRegistry::titleBarHeight(), kin);
        if (at != frame.topLeft())
            WindowRegistry::moveFrameTo(window, at);
    }

    void later(int ms)
    {
        if (m_pending)
            return;
        m_pending = true;
        QTimer::singleShot(ms, this, [this] { check(); });
    }

    void stop()
    {
        if (m_window)
            m_window->removeEventFilter(this);
        deleteLater();
    }

    QPointer<QWidget> m_window;
    bool m_pending = false;
    bool m_settling = false;
};

} // namespace

WindowRegistry& WindowRegistry::shared()
{
    static auto* instance = new WindowRegistry;
    return *instance;
}

WindowRegistry::WindowRegistry(QObject* parent) : QObject(parent) {}

void WindowRegistry::declare(Scene scene)
{
    const QString id = scene.id;
    m_scenes.insert(id, std::move(scene));
}

bool WindowRegistry::isDeclared(const QString& id) const
{
    return m_scenes.contains(id);
}

QString WindowRegistry::keyOf(const Scene& scene, const QVariant& value) const
{
    if (scene.kind == Kind::single)
        return {};
    return scene.valueKey ? scene.valueKey(value) : value.toString();
}

QWidget* WindowRegistry::find(const QString& id, const QVariant& value) const
{
    const auto scene = m_scenes.constFind(id);
    if (scene == m_scenes.cend())
        return nullptr;
    return m_open.value(id).value(keyOf(*scene, value)).data();
}

QList<QWidget*> WindowRegistry::windows(const QString& id) const
{
    QList<QWidget*> out;
    for (const auto& window : m_open.value(id)) {
        if (window)
            out.append(window.data());
    }
    return out;
}

QWidget* WindowRegistry::open(const QString& id, const QVariant& value)
{
    const auto scene = m_scenes.constFind(id);
    if (scene == m_scenes.cend()) {
        qCInfo(lcWindows, "no window of the kind \"%s\" yet", qUtf8Printable(id));
        return nullptr;
    }
    const QString key = keyOf(*scene, value);
    if (QWidget* window = m_open.value(id).value(key).data()) {
        raise(window);
        return window;
    }
    QWidget* window = scene->make ? scene->make(value) : nullptr;
    if (!window)
        return nullptr;
    window->setProperty(sceneProperty, id);
    watch(window);
    emit windowMade(id, window);
    prepare(*scene, window);
    // A window that its scene or its content did not place cascades from the
    // front window; a saved frame applied when it shows still wins.
    const bool cascaded = !window->testAttribute(Qt::WA_Moved);
    const std::optional<QRect> front = cascaded ? frontFrame(window) : std::nullopt;
    if (cascaded)
        place(window, front);
    const QPoint placedAt = window->pos();
    m_open[id].insert(key, window);
    // A closed window is deleted; forget it so the value opens a new one.
    connect(window, &QObject::destroyed, this, [this, id, key] {
        auto group = m_open.find(id);
        if (group != m_open.end() && !group->value(key))
            group->remove(key);
    });
    emit windowOpened(id, window);
    // Windows of a group that nothing else places pass by their kind.
    if (cascaded && scene->kind == Kind::windowGroup && !window->property(placedFromProperty).toBool())
        new KinWatch(window);
    raise(window);
    if (cascaded) {
        // The window takes its content's size as it shows (a workspace window
        // its mode's): a cascade reckoned at the size it was made with may
        // leave it partly off the screen, and is reckoned again at that size,
        // unless a frame was given to it as it showed or something moved it.
        QPointer<QWidget> guarded(window);
        QTimer::singleShot(0, this, [this, guarded, placedAt, front] {
            if (!guarded || !guarded->isVisible() || standing(guarded).topLeft() != placedAt ||
                guarded->property(framedProperty).toBool())
                return;
            const QScreen* screen = WindowScreen::of(guarded);
            if (screen && !screen->availableGeometry().contains(standing(guarded)))
                place(guarded.data(), front);
        });
    }
    return window;
}

void WindowRegistry::prepare(const Scene& scene, QWidget* window)
{
    if (!scene.title.isEmpty())
        window->setWindowTitle(scene.title);
    window->ensurePolished();
    const QSize content = window->sizeHint().expandedTo(window->minimumSizeHint());
    switch (scene.resizing) {
    case Resizing::contentSize:
        window->setFixedSize(content.isValid() ? content : scene.defaultSize.value_or(QSize(1, 1)));
        break;
    case Resizing::contentMinimum:
        if (window->minimumSizeHint().isValid())
            window->setMinimumSize(window->minimumSize().expandedTo(window->minimumSizeHint()));
        [[fallthrough]];
    case Resizing::automatic:
        // The default size is the content's: a menu bar above it adds its height.
        if (scene.defaultSize)
            window->resize(
                (*scene.defaultSize + QSize(0, menuBarHeight(window))).expandedTo(window->minimumSize()));
        break;
    }
    if (scene.centred)
        opensFrom(window, askingWindow(window), scene.id, true);
}

void WindowRegistry::markFramed(QWidget* window)
{
    if (window)
        window->setProperty(framedProperty, true);
}

QString WindowRegistry::sceneOf(const QWidget* window)
{
    return window ? window->property(sceneProperty).toString() : QString();
}

int WindowRegistry::titleBarHeight()
{
    return std::max(1, QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight));
}

void WindowRegistry::place(QWidget* window, const std::optional<QRect>& front) const
{
    // The screen the user is looking at: the one under the pointer.
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The places our other windows showing take.
    QList<QPoint> occupied;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top != window && top->isVisible() && !top->isMinimized() && !sceneOf(top).isEmpty())
            occupied.append(standing(top).topLeft());
    }
    window->move(cascade(window->frameGeometry().size(), front, screen->availableGeometry(), titleBarHeight(),
                         occupied));
    window->setProperty(plannedProperty, window->frameGeometry());
}

void WindowRegistry::dismiss(const QString& id, const QVariant& value)
{
    if (QWidget* window = find(id, value))
        window->close();
}
