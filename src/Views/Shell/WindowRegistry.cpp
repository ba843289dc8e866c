#include "Views/Shell/WindowRegistry.h"

#include "Views/Shell/ShellWindow.h"
#include "Views/Kit/Controls/CloseDot.h"
#include "Views/Kit/Windows/WindowScreen.h"
#include "Platform/WindowFrameExtents.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QTabBar>
#include <QCursor>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QScreen>
#include <QStringList>
#include <QStyle>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <tuple>

Q_LOGGING_CATEGORY(lcWindows, "app.tavelo.Tavelo.Windows", QtWarningMsg)

namespace {

const char* const sceneProperty = "tavelo.scene";
const char* const framedProperty = "tavelo.framed";
const char* const closesProperty = "tavelo.closes";
const char* const windowButtonProperty = "tavelo.windowButton";
const char* const plannedProperty = "tavelo.planned";

// Where a window stands for the places of others: its own frame, but until
// the desktop shows it, the place it was given, give or take its frame's
// margins (a window manager framing it reports it at the frame's corner,
// 0,0, meanwhile). Windows opened in one burst thus each see where the ones
// before them go.
QRect standing(const QWidget* window)
{
    const QRect reported = window->frameGeometry();
    const QWindow* handle = window->windowHandle();
    const QVariant planned = window->property(plannedProperty);
    if (!planned.isValid() || (handle && handle->isExposed()))
        return reported;
    const QMargins frame = handle ? handle->frameMargins() : QMargins();
    const QPoint off = reported.topLeft() - planned.toRect().topLeft();
    const bool framed = std::abs(off.x()) <= std::max(frame.left(), frame.right()) &&
                        std::abs(off.y()) <= std::max(frame.top(), frame.bottom());
    return framed ? reported : planned.toRect();
}

int menuBarHeight(const QWidget* window)
{
    const auto* shell = qobject_cast<const ShellWindow*>(window);
    return shell ? shell->menuBarHeight() : 0;
}

// Our windows, the one most recently brought forward or made key first. The
// desktop does not tell a window's place in the stack, and the application's
// list of windows is in no order at all.
QList<QPointer<QWidget>>& frontOrder()
{
    static QList<QPointer<QWidget>> order;
    return order;
}

// Windows brought forward here whose activation the desktop has not
// reported yet, oldest first.
QList<QPointer<QWidget>>& askedForward()
{
    static QList<QPointer<QWidget>> asked;
    return asked;
}

// The window the user last worked in, for the questions asked from it.
QPointer<QWidget>& workedIn()
{
    static QPointer<QWidget> window;
    return window;
}

void noteWorkedIn(QWidget* window)
{
    if (window && !WindowRegistry::sceneOf(window).isEmpty())
        workedIn() = window;
}

// Notes the window of each press, key and turn of the wheel: the window the
// user works in, whichever the desktop has made key.
class WorkWatch final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::ShortcutOverride: // a key that a menu's shortcut takes comes as this alone
        case QEvent::Wheel:
            if (watched->isWidgetType())
                noteWorkedIn(static_cast<QWidget*>(watched)->window());
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }
};

// Moves a window to the front of the order when it becomes key, and keeps
// the place the program gives it. The desktop reports activations late: a
// window opened a moment before another (files handed over together by
// several starts) is reported key after the later one was brought forward,
// and the later one stays in front.
class KeyWatch final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A move the program makes is a place given; one the desktop reports
        // before the window shows may be its framing's passing corner.
        if (event->type() == QEvent::Move && !event->spontaneous() && watched->isWidgetType()) {
            auto* window = static_cast<QWidget*>(watched);
            if (window->property(plannedProperty).isValid())
                window->setProperty(plannedProperty, window->frameGeometry());
        }
        if (event->type() == QEvent::WindowActivate && watched->isWidgetType()) {
            auto* window = static_cast<QWidget*>(watched);
            auto& asked = askedForward();
            asked.removeIf([](const QPointer<QWidget>& w) { return !w; });
            const qsizetype at = asked.indexOf(window);
            if (at < 0) {
                asked.clear(); // the user made it key
                noteWorkedIn(window);
            } else
                asked.removeAt(at);
            if (at < 0 || at >= asked.size())
                WindowRegistry::noteFront(window);
        }
        return QObject::eventFilter(watched, event);
    }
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

namespace {

// Places a window that opens from another (see leastHiding), by its frame as
// a window manager draws it, at the size it shows at: again each time the
// size of its frame changes (it takes its content's size as it shows, some
// of it only once laid out, and a window manager that announced no frame
// before adds one as it maps it), until something else moves it, a frame is
// given to it, or the user presses a key or a button in it.
class OpensFrom final : public QObject {
public:
    // `centred`: it opens in the centre of the screen, unless that hides
    // some of the opener; there is no opener to keep clear of otherwise.
    // `over`: it belongs over the opener (a question).
    OpensFrom(QWidget* window, const QWidget* opener, QString scene, bool centred,
              std::function<QList<QRect>()> more = {}, bool over = false)
        : QObject(window), m_window(window), m_opener(opener), m_scene(std::move(scene)), m_centred(centred),
          m_over(over), m_more(std::move(more))
    {
        // A window is placed from one opener at a time.
        for (QObject* child : window->children()) {
            if (auto* other = dynamic_cast<OpensFrom*>(child); other && other != this)
                other->stop();
        }
        window->installEventFilter(this);
        qApp->installEventFilter(this);
        place();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if ((type == QEvent::MouseButtonPress || type == QEvent::KeyPress) && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == m_window) {
            stop();
            return false;
        }
        if (type == QEvent::Expose && m_window && watched == m_window->windowHandle()) {
            // Mapped: the frame is the one the window manager gave, which
            // it may not have announced before.
            if (!m_exposed && m_window->windowHandle()->isExposed()) {
                m_exposed = true;
                if (WindowRegistry::frameOf(m_window).size() != m_size)
                    QTimer::singleShot(0, this, [this] { place(); });
            }
            return false;
        }
        if (watched != m_window)
            return false;
        switch (type) {
        case QEvent::Show:
            place();
            break;
        case QEvent::Resize:
        case QEvent::Move: {
            if (!m_window->isVisible())
                break;
            const QRect frame = WindowRegistry::frameOf(m_window);
            if (frame.size() != m_size)
                place();
            else if (type == QEvent::Move && frame.topLeft() != m_at)
                stop(); // something else moved it: left where it went
            break;
        }
        default:
            break;
        }
        return false;
    }

private:
    void place()
    {
        if (!m_window || m_stopped)
            return;
        if (m_window->property(framedProperty).toBool()) {
            stop();
            return;
        }
        // The frame known before the window maps, so it is placed once.
        if (QWindow* handle = m_window->windowHandle())
            WindowFrameExtents::request(handle);
        const QWidget* opener = m_opener.data();
        const bool showing = opener && opener->isVisible() && !opener->isMinimized();
        // A centred window takes the primary screen; it keeps clear of an
        // opener on that screen only.
        const QScreen* screen = m_centred ? QGuiApplication::primaryScreen()
                                          : (showing ? WindowScreen::of(opener) : nullptr);
        if (!screen)
            return;
        const QRect area = screen->availableGeometry();
        const QSize size = WindowRegistry::frameOf(m_window).size();
        const QRect openerFrame = showing ? WindowRegistry::frameOf(opener) : QRect();
        std::optional<QPoint> preferred;
        if (m_centred || (m_over && showing)) {
            QRect frame(QPoint(), size);
            frame.moveCenter(m_over ? openerFrame.center() : area.center());
            preferred = frame.topLeft();
        }
        QPoint at = preferred.value_or(QPoint());
        if (showing &&
            (!m_centred || (WindowScreen::of(opener) == screen && openerFrame.intersects(QRect(at, size))))) {
            QList<QRect> keep = WindowRegistry::keptClear(opener, m_scene);
            if (m_more)
                keep += m_more();
            at = WindowRegistry::leastHiding(size, openerFrame, area, keep, preferred,
                                             WindowRegistry::controlsOf(opener), m_over);
        }
        m_size = size;
        m_at = at;
        WindowRegistry::moveFrameTo(m_window, at);
    }

    void stop()
    {
        if (m_stopped)
            return;
        m_stopped = true;
        if (m_window)
            m_window->removeEventFilter(this);
        qApp->removeEventFilter(this);
        deleteLater();
    }

    QPointer<QWidget> m_window;
    QPointer<const QWidget> m_opener;
    QString m_scene;
    bool m_centred = false;
    bool m_over = false;
    std::function<QList<QRect>()> m_more;
    QSize m_size;
    QPoint m_at;
    bool m_exposed = false;
    bool m_stopped = false;
};

} // namespace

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
    static auto* keyWatch = new KeyWatch(qApp);
    window->installEventFilter(keyWatch);
    static const bool watchingWork = [] {
        qApp->installEventFilter(new WorkWatch(qApp));
        return true;
    }();
    (void)watchingWork;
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
            window->resize((*scene.defaultSize + QSize(0, menuBarHeight(window))).expandedTo(window->minimumSize()));
        break;
    }
    if (scene.centred)
        new OpensFrom(window, frontmost(window), scene.id, true);
}

void WindowRegistry::markCloses(QWidget* control, const QString& scene)
{
    if (!control)
        return;
    QStringList scenes = control->property(closesProperty).toStringList();
    if (!scenes.contains(scene))
        scenes.append(scene);
    control->setProperty(closesProperty, scenes);
}

void WindowRegistry::markWindowButton(QWidget* control)
{
    if (control)
        control->setProperty(windowButtonProperty, true);
}

namespace {

// Where `control` shows, in global coordinates: nothing when none of it
// shows; else all of it but what a scroll area or its window cuts off. A
// button's margin that its row cuts (a row is as tall as its font makes it)
// still belongs to it, so a window opened beside it keeps clear of it all.
QRect shownFrame(const QWidget* control)
{
    if (control->visibleRegion().isEmpty())
        return QRect();
    QRect frame(control->mapToGlobal(QPoint(0, 0)), control->size());
    for (const QWidget* above = control->parentWidget(); above; above = above->parentWidget()) {
        const auto* area = qobject_cast<const QAbstractScrollArea*>(above->parentWidget());
        if (above->isWindow() || (area && area->viewport() == above))
            frame &= QRect(above->mapToGlobal(QPoint(0, 0)), above->size());
        if (above->isWindow())
            break;
    }
    return frame;
}

} // namespace

namespace {

// A control a user works: a button or toggle, a field, a list to choose
// from, a slider, a tab; a menu bar; a window's own button; one that closes
// a window opened from its window.
bool isControl(const QWidget* control)
{
    return qobject_cast<const QAbstractButton*>(control) || qobject_cast<const QLineEdit*>(control) ||
           qobject_cast<const QAbstractSpinBox*>(control) || qobject_cast<const QComboBox*>(control) ||
           qobject_cast<const QAbstractSlider*>(control) || qobject_cast<const QMenuBar*>(control) ||
           qobject_cast<const QTabBar*>(control) || qobject_cast<const CloseDot*>(control) ||
           control->property(windowButtonProperty).toBool() ||
           !control->property(closesProperty).toStringList().isEmpty();
}

// Within a scrolled area of its window (its content or the area's own
// scroll bars), not one of the window's own controls around it.
bool scrolled(const QWidget* control)
{
    for (const QWidget* above = control->parentWidget(); above && !above->isWindow();
         above = above->parentWidget()) {
        if (qobject_cast<const QAbstractScrollArea*>(above))
            return true;
    }
    return false;
}

} // namespace

QList<QRect> WindowRegistry::keptClear(const QWidget* opener, const QString& scene)
{
    QList<QRect> frames = closingControls(opener, scene);
    if (!opener)
        return frames;
    // One rule for every window: its menu bar and window buttons, and the
    // controls of its header and footer, whatever they are.
    for (const QWidget* control : opener->findChildren<QWidget*>()) {
        if (!control->isVisible() || !isControl(control))
            continue;
        if (qobject_cast<const QMenuBar*>(control) || qobject_cast<const CloseDot*>(control) ||
            control->property(windowButtonProperty).toBool() || !scrolled(control)) {
            if (const QRect frame = shownFrame(control); !frame.isEmpty())
                frames.append(frame);
        }
    }
    return frames;
}

QList<QRect> WindowRegistry::controlsOf(const QWidget* opener)
{
    QList<QRect> frames;
    if (!opener)
        return frames;
    for (const QWidget* control : opener->findChildren<QWidget*>()) {
        if (control->isVisible() && isControl(control)) {
            if (const QRect frame = shownFrame(control); !frame.isEmpty())
                frames.append(frame);
        }
    }
    return frames;
}

QRect WindowRegistry::frameOf(const QWidget* window)
{
    if (!window)
        return {};
    const QRect inner = window->geometry();
    if (!window->isWindow())
        return inner;
    if (const QWindow* handle = window->windowHandle()) {
        if (const std::optional<QMargins> frame = WindowFrameExtents::announced(handle))
            return inner.marginsAdded(*frame);
    }
    // The frame as the platform knows it, none where it knows none.
    return window->frameGeometry().united(inner);
}

void WindowRegistry::moveFrameTo(QWidget* window, QPoint at)
{
    if (!window)
        return;
    const QRect frame = frameOf(window);
    const QPoint inner = at + (window->geometry().topLeft() - frame.topLeft());
    // A window's position counts the frame the platform knows of, which
    // before the window maps may be none.
    window->move(window->pos() + (inner - window->geometry().topLeft()));
}

QList<QRect> WindowRegistry::closingControls(const QWidget* opener, const QString& scene)
{
    QList<QRect> frames;
    if (!opener)
        return frames;
    for (const QWidget* control : opener->findChildren<QWidget*>()) {
        if (control->isVisible() && control->property(closesProperty).toStringList().contains(scene))
            frames.append(QRect(control->mapToGlobal(QPoint(0, 0)), control->size()));
    }
    return frames;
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

QPoint WindowRegistry::cascade(QSize size, const std::optional<QRect>& front, const QRect& available, int step,
                               const QList<QPoint>& occupied)
{
    if (available.isEmpty())
        return front ? front->topLeft() + QPoint(step, step) : QPoint();
    const auto onArea = [&](QPoint at) {
        at.setX(std::clamp(at.x(), available.left(),
                           std::max(available.left(), available.right() + 1 - size.width())));
        at.setY(std::clamp(at.y(), available.top(),
                           std::max(available.top(), available.bottom() + 1 - size.height())));
        return at;
    };
    // One step on from `from`; past the far edge the cascade starts again at the near one.
    const auto next = [&](QPoint from) {
        QPoint at = from + QPoint(step, step);
        if (at.x() + size.width() > available.right() + 1)
            at.setX(available.left());
        if (at.y() + size.height() > available.bottom() + 1)
            at.setY(available.top());
        return onArea(at);
    };
    QPoint at;
    if (front && front->intersects(available)) {
        at = next(front->topLeft());
    } else {
        at = onArea(available.topLeft() +
                    QPoint((available.width() - size.width()) / 2, (available.height() - size.height()) / 2));
    }
    // As many tries as there are windows in the way, and one more: a free place
    // is found if there is one.
    for (qsizetype tries = 0; occupied.contains(at) && tries <= occupied.size(); ++tries)
        at = next(at);
    return at;
}

void WindowRegistry::noteFront(QWidget* window)
{
    if (!window || sceneOf(window).isEmpty())
        return;
    auto& order = frontOrder();
    order.removeIf([window](const QPointer<QWidget>& w) { return !w || w == window; });
    order.prepend(window);
}

QWidget* WindowRegistry::frontmost(const QWidget* except)
{
    QWidget* active = QApplication::activeWindow();
    if (active && active != except && active->isVisible() && !sceneOf(active).isEmpty())
        return active;
    for (const QPointer<QWidget>& window : std::as_const(frontOrder())) {
        if (window && window != except && window->isVisible() && !window->isMinimized() &&
            !sceneOf(window).isEmpty())
            return window.data();
    }
    return nullptr;
}

QWidget* WindowRegistry::askingWindow(const QWidget* except)
{
    QWidget* worked = workedIn().data();
    if (worked && worked != except && worked->isVisible() && !worked->isMinimized())
        return worked;
    return frontmost(except);
}

std::optional<QRect> WindowRegistry::frontFrame(const QWidget* window)
{
    // The window last brought forward: several opened in one go are each
    // brought forward before the desktop makes any of them key, and each
    // cascades from the one before it.
    for (const QPointer<QWidget>& last : std::as_const(frontOrder())) {
        if (last && last != window && last->isVisible() && !last->isMinimized() && !sceneOf(last).isEmpty())
            return standing(last);
    }
    const QWidget* front = frontmost(window);
    if (!front)
        return std::nullopt;
    return standing(front);
}

namespace {

qint64 areaOf(const QRect& rect)
{
    return rect.isEmpty() ? 0 : qint64(rect.width()) * rect.height();
}

// Whole on the area; top-left on it when larger.
QPoint onArea(QPoint at, QSize size, const QRect& available)
{
    at.setX(std::clamp(at.x(), available.left(),
                       std::max(available.left(), available.right() + 1 - size.width())));
    at.setY(std::clamp(at.y(), available.top(),
                       std::max(available.top(), available.bottom() + 1 - size.height())));
    return at;
}

} // namespace

std::pair<qint64, qint64> WindowRegistry::hidden(const QRect& frame, const QRect& opener,
                                                 const QList<QRect>& keepClear)
{
    qint64 controls = 0;
    for (const QRect& control : keepClear)
        controls += areaOf(frame.intersected(control));
    return {controls, areaOf(frame.intersected(opener))};
}

QPoint WindowRegistry::leastHiding(QSize size, const QRect& opener, const QRect& available,
                                   const QList<QRect>& keepClear, std::optional<QPoint> preferred,
                                   const QList<QRect>& controls, bool over)
{
    if (available.isEmpty())
        return preferred.value_or(QPoint(opener.right() + 1, opener.top()));
    const int w = size.width();
    const int h = size.height();
    QList<QPoint> tries;
    if (preferred)
        tries.append(*preferred);
    tries << QPoint(opener.right() + 1, opener.top()) << QPoint(opener.left() - w, opener.top())
          << QPoint(opener.left(), opener.bottom() + 1) << QPoint(opener.left(), opener.top() - h);
    // Then every pairing of the edges a window could stand against: the
    // opener's, the area's and the controls'.
    QList<int> xs{available.left(), available.right() + 1 - w};
    QList<int> ys{available.top(), available.bottom() + 1 - h};
    if (preferred) {
        xs.append(preferred->x());
        ys.append(preferred->y());
    }
    for (const QRect& edges : QList<QRect>{opener} + keepClear) {
        xs << edges.right() + 1 << edges.left() - w << edges.left() << edges.right() + 1 - w;
        ys << edges.bottom() + 1 << edges.top() - h << edges.top() << edges.bottom() + 1 - h;
    }
    const auto unique = [](QList<int>& values) {
        std::sort(values.begin(), values.end());
        values.erase(std::unique(values.begin(), values.end()), values.end());
    };
    unique(xs);
    unique(ys);
    for (const int x : xs) {
        for (const int y : ys)
            tries.append(QPoint(x, y));
    }
    // Beside any other control, along one of the edges above: a place that
    // hides as little and none of them.
    QList<int> controlXs;
    QList<int> controlYs;
    for (const QRect& control : controls) {
        controlXs << control.right() + 1 << control.left() - w;
        controlYs << control.bottom() + 1 << control.top() - h;
    }
    unique(controlXs);
    unique(controlYs);
    for (const int x : controlXs) {
        for (const int y : ys)
            tries.append(QPoint(x, y));
    }
    for (const int x : xs) {
        for (const int y : controlYs)
            tries.append(QPoint(x, y));
    }
    const auto cost = [&](const QRect& frame) {
        const auto [kept, of] = hidden(frame, opener, keepClear);
        qint64 others = 0;
        for (const QRect& control : controls)
            others += areaOf(frame.intersected(control));
        if (!over)
            return std::tuple(kept, of, others, qint64(0));
        const QPoint away = frame.topLeft() - preferred.value_or(frame.topLeft());
        return std::tuple(kept, qint64(opener.contains(frame.center()) ? 0 : 1), others,
                          qint64(away.x()) * away.x() + qint64(away.y()) * away.y());
    };
    QPoint best = onArea(tries.first(), size, available);
    auto least = cost(QRect(best, size));
    for (const QPoint& at : tries) {
        const QPoint spot = onArea(at, size, available);
        const auto now = cost(QRect(spot, size));
        if (now < least) {
            least = now;
            best = spot;
        }
    }
    return best;
}

void WindowRegistry::placeFrom(QWidget* window, const QWidget* opener, const QString& scene,
                               std::function<QList<QRect>()> more)
{
    if (window && opener)
        new OpensFrom(window, opener, scene, false, std::move(more));
}

void WindowRegistry::placeOver(QWidget* question, const QWidget* opener)
{
    if (question && opener)
        new OpensFrom(question, opener, QString(), false, {}, true);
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

void WindowRegistry::raise(QWidget* window)
{
    if (!window)
        return;
    if (window->isMinimized())
        window->showNormal();
    else
        window->show();
    window->raise();
    askedForward().removeAll(window);
    askedForward().append(window);
    window->activateWindow();
    noteFront(window);
}
