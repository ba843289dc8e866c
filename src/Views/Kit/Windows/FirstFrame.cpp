#include "Views/Kit/Windows/FirstFrame.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <utility>

namespace {

// Lives as the widget's child until the frame is out; a widget that goes
// first still has the work run.
class FirstFrameWatch final : public QObject {
public:
    FirstFrameWatch(QWidget* widget, QObject* context, std::function<void()> work)
        : QObject(widget), m_widget(widget), m_handle(widget->window()->windowHandle()), m_context(context),
          m_work(std::move(work))
    {
        widget->installEventFilter(this);
        if (m_handle)
            m_handle->installEventFilter(this);
    }

    ~FirstFrameWatch() override
    {
        if (m_handle)
            m_handle->removeEventFilter(this);
        release();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A platform window made again is watched in its turn.
        if (watched == m_widget && event->type() == QEvent::WinIdChange &&
            m_widget->window()->windowHandle() != m_handle) {
            if (m_handle)
                m_handle->removeEventFilter(this);
            m_handle = m_widget->window()->windowHandle();
            if (m_handle)
                m_handle->installEventFilter(this);
        }
        if (m_work) {
            const QWindow* handle = m_widget->window()->windowHandle();
            const bool exposed = handle && handle->isExposed();
            // A frame painted off screen (before the window is mapped) is not
            // the first one shown; a window painted ahead is not painted again
            // when exposed, the exposure itself puts that frame on screen.
            const bool framed = (watched == m_handle && event->type() == QEvent::Expose && exposed) ||
                                (watched == m_widget && event->type() == QEvent::Paint && exposed);
            if (framed || (watched == m_widget && event->type() == QEvent::Hide)) {
                release();
                deleteLater();
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // Not inside the exposure: the frame is flushed first.
    void release()
    {
        if (m_work && m_context)
            QTimer::singleShot(0, m_context.data(), std::exchange(m_work, {}));
    }

    QWidget* m_widget;
    QPointer<QWindow> m_handle;
    QPointer<QObject> m_context;
    std::function<void()> m_work;
};

} // namespace

void afterFirstFrame(QWidget* widget, QObject* context, std::function<void()> work)
{
    if (!widget || (widget->isWindow() && widget->windowHandle() && widget->windowHandle()->isExposed())) {
        QTimer::singleShot(0, context, std::move(work));
        return;
    }
    new FirstFrameWatch(widget, context, std::move(work));
}
