#include "Platform/InputMethodWarmup.h"

#include <QAbstractEventDispatcher>
#include <QGuiApplication>
#include <QInputMethodQueryEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <private/qguiapplication_p.h>
#include <qpa/qplatforminputcontext.h>
#include <qpa/qplatformintegration.h>

#include <cstring>

namespace {

bool built = false;

bool acceptsInputMethod(QObject* object)
{
    if (!object)
        return false;
    QInputMethodQueryEvent query(Qt::ImEnabled);
    QCoreApplication::sendEvent(object, &query);
    return query.value(Qt::ImEnabled).toBool();
}

// Hands the input method a Shift press: a modifier, which the compose state
// ignores, but the table is built on the way there.
void prime()
{
    if (built || !acceptsInputMethod(QGuiApplication::focusObject()))
        return;
    QPlatformIntegration* integration = QGuiApplicationPrivate::platformIntegration();
    QPlatformInputContext* context = integration ? integration->inputContext() : nullptr;
    // Only the compose method: another (a daemon's) would take the press as typed.
    if (!context || std::strcmp(context->metaObject()->className(), "QComposeInputContext") != 0)
        return;
    built = true;
    constexpr quint32 shiftKeysym = 0xFFE1; // XK_Shift_L
    QKeyEvent shift(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier, 0, shiftKeysym, 0);
    context->filterEvent(&shift);
}

// The field taking the keyboard asks for a frame (its caret, its ring), which
// comes a turn or an X round trip later: the loop's next wait alone came
// before it and put the build's 3.3 ms of CPU between the Library's first
// frame and that one. So the table waits for the next frame of any window
// (or 50 ms, when the change draws nothing), then for the loop's next wait.
class AfterNextFrame final : public QObject {
public:
    explicit AfterNextFrame(QObject* parent) : QObject(parent)
    {
        qApp->installEventFilter(this);
        m_fallback.setSingleShot(true);
        connect(&m_fallback, &QTimer::timeout, this, [this] { whenLoopWaits(); });
        m_fallback.start(50);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            whenLoopWaits();
        return QObject::eventFilter(watched, event);
    }

private:
    void whenLoopWaits()
    {
        qApp->removeEventFilter(this);
        m_fallback.stop();
        auto* dispatcher = QAbstractEventDispatcher::instance();
        if (!dispatcher) {
            deleteLater();
            prime();
            return;
        }
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] {
            deleteLater();
            prime();
        }, Qt::SingleShotConnection);
    }

    QTimer m_fallback;
};

void primeWhenIdle(QObject* watcher)
{
    new AfterNextFrame(watcher);
}

// Waits for a window to be exposed, then primes when the loop next waits.
class ExposureWatch final : public QObject {
public:
    ExposureWatch(QWindow* window, QObject* watcher) : QObject(watcher), m_window(window), m_watcher(watcher)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window && event->type() == QEvent::Expose && m_window->isExposed()) {
            m_window->removeEventFilter(this);
            primeWhenIdle(m_watcher);
            deleteLater();
        }
        return false;
    }

private:
    QPointer<QWindow> m_window;
    QObject* m_watcher;
};

} // namespace

bool InputMethodWarmup::primed()
{
    return built;
}

void InputMethodWarmup::install()
{
    auto* app = qGuiApp;
    if (!app || built)
        return;
    auto* watcher = new QObject(app);
    QObject::connect(app, &QGuiApplication::focusObjectChanged, watcher, [watcher](QObject* focus) {
        if (built) {
            watcher->deleteLater();
            return;
        }
        if (!acceptsInputMethod(focus))
            return;
        QWindow* window = QGuiApplication::focusWindow();
        if (window && !window->isExposed()) {
            // Once the window is on screen: its first frame goes out as it is exposed.
            new ExposureWatch(window, watcher);
            return;
        }
        primeWhenIdle(watcher);
    });
}
