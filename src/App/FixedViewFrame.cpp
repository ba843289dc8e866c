#include "App/FixedViewFrame.h"

#include "Views/Kit/Windows/ContentScroll.h"
#include "Views/Kit/Windows/ContentSizedWindow.h"
#include "Views/Shell/ShellWindow.h"

#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// Keeps room beside the view for the scroll bar while the view is taller than
// its screen; decided again when the view's size changes (a new type size).
class RoomForBar : public QObject {
public:
    RoomForBar(QWidget* view, QVBoxLayout* box, ContentScroll* scroll)
        : QObject(view), m_view(view), m_box(box), m_scroll(scroll)
    {
        view->installEventFilter(this);
        keep();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_view && event->type() == QEvent::Resize)
            keep();
        return QObject::eventFilter(watched, event);
    }

private:
    void keep()
    {
        const QScreen* screen = m_view->screen() ? m_view->screen() : QGuiApplication::primaryScreen();
        if (!screen || m_view->width() > screen->availableGeometry().width())
            return;
        const bool taller = m_view->height() > screen->availableGeometry().height();
        m_box->setContentsMargins(0, 0, taller ? m_scroll->verticalScrollBar()->sizeHint().width() : 0, 0);
    }

    QWidget* m_view;
    QVBoxLayout* m_box;
    ContentScroll* m_scroll;
};

} // namespace

void FixedViewFrame::fill(ShellWindow* window, QWidget* view)
{
    // A scroll area reads its page's own hint, which knows nothing of the
    // view's fixed size; a layout around the view hands that size on.
    auto* page = new QWidget;
    auto* box = new QVBoxLayout(page);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(view);
    auto* scroll = new ContentScroll(page);
    // A view as wide as the screen allows scrolls only up and down: room is
    // kept beside it for that scroll bar, so the bar takes none of the view.
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (screen && view->width() <= screen->availableGeometry().width()) {
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        new RoomForBar(view, box, scroll);
    }
    window->setContent(scroll);
    window->setResizable(false);
    ContentSizedWindow::attach(window, ContentSizedWindow::Follow::size);
}
