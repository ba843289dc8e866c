#include "Views/Shell/WindowRegistry.h"
#include "Views/Shell/WindowRegistryParts.h"

#include "Platform/WindowFrameExtents.h"
#include "Views/Kit/Windows/WindowScreen.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <optional>

using namespace WindowRegistryParts;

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
    // `here`: where it stands now comes first, the cascade's place.
    OpensFrom(QWidget* window, const QWidget* opener, QString scene, bool centred,
              std::function<QList<QRect>()> more = {}, bool over = false, bool here = false)
        : QObject(window), m_window(window), m_opener(opener), m_scene(std::move(scene)), m_centred(centred),
          m_over(over), m_more(std::move(more))
    {
        if (here)
            m_here = WindowRegistry::frameOf(window).topLeft();
        window->setProperty(placedFromProperty, true);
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
                const QRect frame = WindowRegistry::frameOf(m_window);
                if (frame.size() != m_size || frame.topLeft() != m_at)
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
            // Until the window shows, a window manager framing it reports it
            // at the frame's corner (0,0) for a moment: no move of anyone's.
            // Where it stands is looked at again once it shows.
            if (event->spontaneous() && !m_exposed)
                break;
            const QRect frame = WindowRegistry::frameOf(m_window);
            // A window manager tells of each place the program asked for,
            // late: such a report, after a newer request, is no move of its own.
            if (!event->spontaneous())
                remember(frame.topLeft());
            if (frame.size() != m_size)
                place();
            else if (type == QEvent::Move && frame.topLeft() != m_at &&
                     !(event->spontaneous() && m_asked.contains(frame.topLeft())))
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
        // A centred window takes the primary screen, a cascaded one the
        // screen it cascaded on; each keeps clear of an opener on that
        // screen only.
        const QScreen* screen = m_centred ? QGuiApplication::primaryScreen()
                                : m_here  ? QGuiApplication::screenAt(*m_here)
                                          : nullptr;
        if (!screen && !m_centred)
            screen = showing ? WindowScreen::of(opener) : nullptr;
        if (!screen)
            return;
        const QRect area = screen->availableGeometry();
        const QSize size = WindowRegistry::frameOf(m_window).size();
        const QRect openerFrame = showing ? WindowRegistry::frameOf(opener) : QRect();
        std::optional<QPoint> preferred = m_here;
        if (m_centred || (m_over && showing)) {
            QRect frame(QPoint(), size);
            frame.moveCenter(m_over ? openerFrame.center() : area.center());
            preferred = frame.topLeft();
        }
        QPoint at = preferred.value_or(QPoint());
        // A centred window keeps clear of an opener on its screen only, and
        // of our other windows' controls as every window does.
        const bool from = showing && ((!m_centred && !m_here) || WindowScreen::of(opener) == screen);
        const WindowRegistry::Others others =
            WindowRegistry::othersAround(m_window, from ? opener : nullptr, area);
        if (from || !others.controls.isEmpty()) {
            QList<QRect> keep = from ? WindowRegistry::keptClear(opener, m_scene) : QList<QRect>();
            if (m_more && from)
                keep += m_more();
            at = WindowRegistry::leastHiding(size, from ? openerFrame : QRect(), area, keep, preferred,
                                             from ? WindowRegistry::controlsOf(opener) : QList<QRect>(), m_over,
                                             others);
        }
        if (!m_over)
            at = passKin(at, size, area);
        m_size = size;
        m_at = at;
        remember(at);
        WindowRegistry::moveFrameTo(m_window, at);
    }

    // A window of a kind opened more than once goes one title bar's height on
    // from another of its kind that stands where it would go, so that the
    // second one torn off or opened from the same place hides no other.
    QPoint passKin(QPoint at, QSize size, const QRect& area) const
    {
        const QString kind = WindowRegistry::sceneOf(m_window);
        if (kind.isEmpty())
            return at;
        QList<QPoint> kin;
        for (const QWidget* other : WindowRegistry::shared().windows(kind)) {
            if (other != m_window && other->isVisible() && !other->isMinimized())
                kin.append(WindowRegistry::frameOf(other).topLeft());
        }
        return WindowRegistry::passKin(at, size, area, WindowRegistry::titleBarHeight(), kin);
    }

    void remember(QPoint at)
    {
        m_asked.removeAll(at);
        m_asked.append(at);
        if (m_asked.size() > 8)
            m_asked.removeFirst();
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
    std::optional<QPoint> m_here;
    std::function<QList<QRect>()> m_more;
    QSize m_size;
    QPoint m_at;
    // The places asked for lately, the newest last.
    QList<QPoint> m_asked;
    bool m_exposed = false;
    bool m_stopped = false;
};

} // namespace

void WindowRegistryParts::opensFrom(QWidget* window, const QWidget* opener, QString scene, bool centred,
                                    std::function<QList<QRect>()> more, bool over, bool here)
{
    new OpensFrom(window, opener, std::move(scene), centred, std::move(more), over, here);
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

void WindowRegistry::placeFrom(QWidget* window, const QWidget* opener, const QString& scene,
                               std::function<QList<QRect>()> more)
{
    if (window && opener)
        opensFrom(window, opener, scene, false, std::move(more));
}

void WindowRegistry::placeFromHere(QWidget* window, const QWidget* opener, const QString& scene)
{
    if (window && opener)
        opensFrom(window, opener, scene, false, {}, false, true);
}

void WindowRegistry::placeCentred(QWidget* window, const QWidget* opener, const QString& scene)
{
    if (window)
        opensFrom(window, opener, scene, true);
}

void WindowRegistry::placeOver(QWidget* question, const QWidget* opener)
{
    if (question && opener)
        opensFrom(question, opener, QString(), false, {}, true);
}
