/*
 * Chooses the Bench window's frame at its first show, then keeps it up to date from the window's
 * own events through an event filter. Until apply() sets m_setUp, moves, resizes and type size
 * changes leave the frame alone. Afterwards each resize autosaves and schedules a pin of the
 * height, and the pin's own resizes come back through the same filter, where m_pinning and
 * m_shownWidth tell them from the user's. The autosaved text and s_autosavedAt are written
 * together, because a saved width means something only with its type size.
 */
#include "Views/Bench/BenchWindowFrame.h"

#include "Bench/Bench.h"
#include "Bench/BenchWorkspaces.h"
#include "Platform/UserDefaults.h"
#include "Services/KeepOnScreen.h"
#include "Services/WindowPlacement.h"
#include "Settings/Preferences.h"
#include "Views/Bench/BenchMetrics.h"
#include "Views/Kit/Windows/WholeOnScreen.h"
#include "Views/Kit/Windows/WindowHold.h"
#include "Views/Kit/Windows/WindowScreen.h"
#include "Views/Shell/AppWindows.h"
#include "Views/Shell/Scenes.h"
#include "Views/Shell/ShellWindow.h"
#include "Workspace/AppState.h"
#include "Views/Kit/Text/TypeSizeFollowing.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <cmath>
#include <limits>

Q_LOGGING_CATEGORY(lcBenchFrame, "app.tavelo.Tavelo.BenchFrame", QtWarningMsg)

namespace {

// The available geometry leaves out areas such as docks and task bars.
QList<QRectF> visibleAreas()
{
    QList<QRectF> areas;
    for (const QScreen* screen : QGuiApplication::screens())
        areas.append(QRectF(screen->availableGeometry()));
    return areas;
}

QString frameText(const QRect& r)
{
    return QString::number(r.x()) + QLatin1Char(' ') + QString::number(r.y()) + QLatin1Char(' ') +
           QString::number(r.width()) + QLatin1Char(' ') + QString::number(r.height());
}

} // namespace

namespace {

// The type size the frame autosaved in this run was taken at (saved frames
// go at launch).
TypeSize s_autosavedAt = TypeSize::regular;

} // namespace

BenchWindowFrame::BenchWindowFrame(QWidget* window, Bench& bench)
    : QObject(window), m_window(window), m_bench(bench), m_typeSize(Preferences::shared().typeSize())
{
    window->installEventFilter(this);
    TypeSizeFollowing::onStep(window, TypeSizeChange::Step::measures, [this] {
        followTypeSize();
        pinHeight();
    });
}

// The new size is noted even when nothing else happens, so the next step converts from the right
// one.
void BenchWindowFrame::followTypeSize()
{
    const TypeSize from = m_typeSize;
    m_typeSize = Preferences::shared().typeSize();
    QWidget* window = m_window;
    if (!window || !m_setUp || from == m_typeSize)
        return;
    // From the width the window was given, not the one a small screen left it.
    m_wantedWidth = BenchMetrics::widthAt(m_wantedWidth > 0 ? m_wantedWidth : window->width(), from, m_typeSize);
    QRect frame = window->geometry();
    frame.setWidth(std::max(int(m_wantedWidth), window->minimumWidth()));
    if (window->isVisible())
        frame = WholeOnScreen::frame(window, frame);
    // Set before the geometry: the resize event arrives during setGeometry(), and a width unlike
    // m_shownWidth would be taken as the user's and clear m_wantedWidth.
    m_shownWidth = frame.width();
    if (frame != window->geometry())
        window->setGeometry(frame);
}

// On a screen from 0 to 1440, a 400 wide window beside one from 100 to 1000 goes to 1012. If that
// one ends at 1200, the right would need 1612 and the left −312, so it goes against the edge at
// 1040, overlapping.
QPointF BenchWindowFrame::placeBeside(const QSizeF& size, const QRectF& r, const QRectF& v)
{
    const double w = size.width();
    const double h = size.height();
    double x = r.right() + 12;
    if (v.right() < x + w) {
        x = r.left() - 12 - w;
        if (x < v.left())
            x = std::max(v.left(), v.right() - w);
    }
    // Tops aligned, the whole window within the visible area where it fits.
    const double top = std::min(v.bottom() - h, std::max(r.top(), v.top()));
    return {x, top};
}

// A minimum of 600.2 gives 601. A frame of 605 is then kept, as it is only 4 more, while 620 or
// 590 is brought to 601. The leeway avoids resizing over a few points.
std::optional<double> BenchWindowFrame::heldHeight(double minimumHeight, double frameHeight)
{
    const double min = std::ceil(minimumHeight);
    if (!(min > 1))
        return std::nullopt;
    const double d = frameHeight - min;
    if (d > 0.5 && d <= 8)
        return std::ceil(frameHeight);
    return min;
}

// Returns false throughout, so the window still handles its events itself.
bool BenchWindowFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_window)
        return false;
    switch (event->type()) {
    case QEvent::Show:
        apply();
        m_bench.setIsWindowOpen(true);
        break;
    case QEvent::Hide:
        m_bench.setIsWindowOpen(false);
        break;
    case QEvent::Resize:
        // A width given by the user (or a window manager) is the one to follow from.
        if (m_setUp && window()->width() != m_shownWidth) {
            m_wantedWidth = 0;
            m_shownWidth = -1;
        }
        if (m_setUp) {
            autosave();
            pinHeight();
        }
        break;
    case QEvent::Move:
        if (m_setUp)
            autosave();
        break;
    // The content's minimum may have changed without a resize.
    case QEvent::LayoutRequest:
        pinHeight();
        break;
    default:
        break;
    }
    return false;
}

void BenchWindowFrame::apply()
{
    QWidget* window = m_window;
    if (!window)
        return;
    // Registered at each show; what follows m_setUp happens once, so a window shown again keeps
    // its frame.
    AppWindows::registerWindow(window, AppWindows::Kind::bench);
    if (m_setUp)
        return;
    m_setUp = true;
    m_typeSize = Preferences::shared().typeSize();
    std::optional<QRectF> frame;
    if (const auto pending = m_bench.pendingFrame()) {
        // Taken once: cleared before use, so a later window falls to the autosaved frame. The same
        // fallback serves when the pending frame cannot be restored.
        m_bench.setPendingFrame(std::nullopt);
        // A frame from a screen that is gone, or damaged, must not put the window out of reach.
        frame = KeepOnScreen::restored(*pending, visibleAreas());
    }
    if (!frame) {
        frame = WindowPlacement::savedFrame(autosaveName);
        if (frame)
            frame->setWidth(BenchMetrics::widthAt(frame->width(), s_autosavedAt, m_typeSize));
    }
    if (frame) {
        WindowPlacement::hold(window, frame->toRect());
    } else {
        QSize size = BenchMetrics::initialSize((long long)m_bench.benchColumns().size()).toSize();
        m_wantedWidth = size.width();
        // The size is the content's; the menu bar above it adds its own.
        if (const auto* shell = qobject_cast<const ShellWindow*>(window))
            size.rheight() += shell->menuBarHeight();
        window->resize(size.expandedTo(window->minimumSize()));
        // After the resize, since the place is worked out from the window's size.
        placeBeside();
        WindowPlacement::hold(window, window->geometry());
    }
    // Pinned at once rather than scheduled, so the width and frame recorded next are those after
    // the pin.
    pinHeightNow();
    m_shownWidth = window->width();
    autosave();
}

void BenchWindowFrame::placeBeside()
{
    QWidget* window = m_window;
    AppState* reference = BenchWorkspaces::shared().current();
    QWidget* beside = reference ? Scenes::windowOf(*reference) : nullptr;
    QScreen* screen = WindowScreen::of(beside);
    // With no visible workspace window to stand beside, the window is centred on that window's
    // screen, or on the primary one.
    if (!beside || !beside->isVisible() || !screen) {
        if (QScreen* primary = screen ? screen : QGuiApplication::primaryScreen()) {
            QRect centred = window->geometry();
            centred.moveCenter(primary->availableGeometry().center());
            window->move(centred.topLeft());
        }
        return;
    }
    const QPointF at = placeBeside(QSizeF(window->size()), QRectF(beside->geometry()),
                                   QRectF(screen->availableGeometry()));
    window->move(at.toPoint());
}

// Several requests before the next turn of the event loop become one pin, and those raised by the
// pin itself are dropped.
void BenchWindowFrame::pinHeight()
{
    if (m_pinning || m_pinScheduled || !m_setUp)
        return;
    // Later, never inside the resize that asked for it.
    m_pinScheduled = true;
    QPointer<BenchWindowFrame> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self)
            return;
        self->m_pinScheduled = false;
        self->pinHeightNow();
    });
}

void BenchWindowFrame::pinHeightNow()
{
    QWidget* window = m_window;
    if (!window || m_pinning)
        return;
    const double minimum = window->minimumSizeHint().height();
    const auto held = heldHeight(minimum, window->height());
    qCDebug(lcBenchFrame, "pin: min=%f held=%f max=%f frame=%f", std::ceil(minimum), held.value_or(0),
            double(window->maximumHeight()), double(window->height()));
    if (!held)
        return;
    m_pinning = true;
    const int h = int(*held);
    // The maximum goes first: a window cannot grow past the old one.
    if (std::abs(window->maximumHeight() - *held) > 0.5)
        window->setMaximumHeight(h);
    if (std::abs(window->height() - *held) > 0.5) {
        // The top edge stays where it was, unless the bottom would leave the
        // screen: then the window moves up.
        const QRect pinned(window->geometry().topLeft(), QSize(window->width(), h));
        if (window->isVisible())
            window->setGeometry(WholeOnScreen::frame(window, pinned));
        else
            window->resize(window->width(), h);
    }
    // Whatever changed its size, the window stays whole on its screen: it
    // moves up (its height is the pin's).
    const auto* shell = qobject_cast<const ShellWindow*>(window);
    if (window->isVisible() && !(shell && shell->isLiveResizing())) {
        const QRect whole = WholeOnScreen::frame(window, window->geometry());
        // Moves only if the window fits at its present size. The shift is applied to pos(), which
        // counts the title bar while geometry() does not: geometry top 120, wanted 100 and pos 92
        // give 72.
        if (whole.size() == window->size() && whole != window->geometry())
            window->move(window->pos() + whole.topLeft() - window->geometry().topLeft());
    }
    m_pinning = false;
}

void BenchWindowFrame::autosave()
{
    QWidget* window = m_window;
    if (!window || !window->isVisible())
        return;
    UserDefaults::shared().setString(WindowPlacement::frameKey(autosaveName), frameText(window->geometry()));
    s_autosavedAt = m_typeSize;
}
