/*
 * Lets the user pick a colour from still images of the screens. pick() grabs the screens, lays a
 * ScreenPickOverlay over each and hands them to an OverlayPick, which turns their signals into one
 * result. Pointer events travel in global positions, because the window holding the grab also
 * receives those made over other screens; OverlayPick finds the overlay beneath the point and
 * converts to its local position. Once a pick has begun, its endings go through finish(), which
 * hides the overlays, clears the shared showing flag and delivers the result.
 */
#include "Platform/OverlayScreenSampler.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QScreen>

#include <cmath>
#include <memory>
#include <vector>

ScreenPickOverlay::ScreenPickOverlay(QImage still, QScreen* screen) : m_still(std::move(still))
{
    // A window that bypasses the window manager is neither placed nor given focus by it, so it can
    // cover panels, but its keys depend on the keyboard grab taken in pick().
    setFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint);
    if (screen) {
        setScreen(screen);
        setGeometry(screen->geometry());
    }
    setCursor(Qt::CrossCursor);
}

QPoint ScreenPickOverlay::devicePixelAt(QPointF local) const
{
    // The still's own ratio, so a scaled screen still reads the pixel drawn there.
    const double ratio = m_still.isNull() ? 1.0 : double(m_still.width()) / std::max(1, width());
    // With a 1920 wide window and a 3840 wide still the ratio is 2, so local x 100.6 gives device
    // pixel 201. The clamp turns x 1920 into 3839, the last column, instead of one past it.
    const int x = int(std::floor(local.x() * ratio));
    const int y = int(std::floor(local.y() * ratio));
    return {std::clamp(x, 0, std::max(0, m_still.width() - 1)), std::clamp(y, 0, std::max(0, m_still.height() - 1))};
}

std::optional<TvColor> ScreenPickOverlay::colorAt(QPointF local) const
{
    if (m_still.isNull())
        return std::nullopt;
    const QRgb pixel = m_still.pixel(devicePixelAt(local));
    // A screen has no transparency: the colour is what is shown, opaque.
    return TvColor(qRed(pixel) / 255.0, qGreen(pixel) / 255.0, qBlue(pixel) / 255.0, 1.0);
}

QRect ScreenPickOverlay::loupeRect(QPointF local) const
{
    // The loupe is 110 a side. In a 1920 wide window a pointer at x 1000 puts its left edge at
    // 1018; at x 1850 it would end at 1978, so it flips to 1850 - 18 - 110 = 1722. Where neither
    // side has room it stops at 0.
    const int side = loupeCells * cellSize;
    int x = int(local.x()) + loupeGap;
    int y = int(local.y()) + loupeGap;
    if (x + side > width())
        x = int(local.x()) - loupeGap - side;
    if (y + side > height())
        y = int(local.y()) - loupeGap - side;
    return QRect(std::max(0, x), std::max(0, y), side, side);
}

void ScreenPickOverlay::setPointer(std::optional<QPointF> local)
{
    if (local == m_pointer)
        return;
    // Both the old and the new place are repainted, each widened by 3 to take in the frame that
    // paint() draws outside the loupe; otherwise a trail of it would stay behind.
    QRegion dirty;
    if (m_pointer)
        dirty += loupeRect(*m_pointer).adjusted(-3, -3, 3, 3);
    m_pointer = local;
    if (m_pointer)
        dirty += loupeRect(*m_pointer).adjusted(-3, -3, 3, 3);
    update(dirty);
}

void ScreenPickOverlay::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    paint(painter, event->rect());
}

void ScreenPickOverlay::paint(QPainter& painter, const QRect& dirty) const
{
    // Only the dirty part of the still: a loupe move repaints two small squares.
    const double ratio = m_still.isNull() ? 1.0 : double(m_still.width()) / std::max(1, width());
    // `dirty` is in logical pixels and the still in device pixels, so the source is scaled: at
    // ratio 2 a square of 116 at (50, 40) reads 232 device pixels from (100, 80).
    painter.drawImage(QRectF(dirty), m_still, QRectF(QPointF(dirty.topLeft()) * ratio, QSizeF(dirty.size()) * ratio));
    if (!m_pointer || m_still.isNull())
        return;

    const QRect loupe = loupeRect(*m_pointer);
    const QPoint centre = devicePixelAt(*m_pointer);
    const int half = loupeCells / 2;
    // Each enlarged cell is one device pixel; cells beyond the image stay dark.
    painter.fillRect(loupe, Qt::black);
    // The block is centred on the picked pixel and may hang over the still's border. With the
    // centre at x 2 it starts at -3 while `inside` starts at 0, so the pixels are drawn 3 cells,
    // or 30 units, into the loupe and the picked one stays in the middle.
    const QRect source(centre.x() - half, centre.y() - half, loupeCells, loupeCells);
    const QRect inside = source.intersected(m_still.rect());
    if (!inside.isEmpty()) {
        const QRect target(loupe.topLeft() + (inside.topLeft() - source.topLeft()) * cellSize,
                           inside.size() * cellSize);
        painter.drawImage(target, m_still.copy(inside));
    }
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QColor(0, 0, 0, 40));
    for (int i = 1; i < loupeCells; ++i) {
        painter.drawLine(loupe.left() + i * cellSize, loupe.top(), loupe.left() + i * cellSize, loupe.bottom());
        painter.drawLine(loupe.left(), loupe.top() + i * cellSize, loupe.right(), loupe.top() + i * cellSize);
    }
    // The picked cell, outlined so it shows on dark and light pixels alike.
    const QRect cell(loupe.left() + half * cellSize, loupe.top() + half * cellSize, cellSize, cellSize);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::black, 1));
    // With a pen of width 1, drawRect covers one unit more than the rectangle's size. These
    // offsets therefore put the black line just outside the cell and the white one on its
    // outermost pixels.
    painter.drawRect(cell.adjusted(-1, -1, 0, 0));
    painter.setPen(QPen(Qt::white, 1));
    painter.drawRect(cell.adjusted(0, 0, -1, -1));
    painter.setPen(QPen(Qt::white, 2));
    painter.drawRect(loupe.adjusted(-1, -1, 0, 0));
    painter.setPen(QPen(QColor(0, 0, 0, 160), 1));
    painter.drawRect(loupe.adjusted(-2, -2, 1, 1));
}

void ScreenPickOverlay::mouseMoveEvent(QMouseEvent* event)
{
    emit moved(event->globalPosition());
}

void ScreenPickOverlay::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit clicked(event->globalPosition(), event->modifiers());
}

void ScreenPickOverlay::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        emit escaped(event->modifiers());
}

void ScreenPickOverlay::exposeEvent(QExposeEvent* event)
{
    QRasterWindow::exposeEvent(event);
    // Expose events may come repeatedly, but pick() takes its grabs on this signal and must do so
    // once.
    if (isExposed() && !m_exposed) {
        m_exposed = true;
        emit exposedFirst();
    }
}

bool ScreenPickOverlay::event(QEvent* event)
{
    // finish() only hides the overlays, so a Close event means that something else closed the
    // window.
    if (event->type() == QEvent::Close)
        emit closedOutside();
    return QRasterWindow::event(event);
}

namespace {

// One pick across every screen. It owns the overlays and ends exactly once.
class OverlayPick final : public QObject {
public:
    OverlayPick(ScreenSampler::Completion done, std::function<void(ScreenSampler::Completion, std::optional<TvColor>,
                                                                    Qt::KeyboardModifiers)> deliver)
        : m_done(std::move(done)), m_deliver(std::move(deliver))
    {
    }

    std::vector<std::unique_ptr<ScreenPickOverlay>> overlays;
    bool holding = false;

    ScreenPickOverlay* overlayAt(QPointF global) const
    {
        for (const auto& overlay : overlays) {
            if (QRectF(overlay->geometry()).contains(global))
                return overlay.get();
        }
        return nullptr;
    }

    void follow(QPointF global)
    {
        // Each overlay is told, so the one the pointer has just left gets no position and drops
        // its loupe.
        for (const auto& overlay : overlays) {
            const bool here = QRectF(overlay->geometry()).contains(global);
            overlay->setPointer(here ? std::optional<QPointF>(global - QPointF(overlay->geometry().topLeft()))
                                     : std::nullopt);
        }
    }

    void click(QPointF global, Qt::KeyboardModifiers modifiers)
    {
        ScreenPickOverlay* overlay = overlayAt(global);
        // A click in a gap between screens picks nothing, and the pick goes on.
        if (!overlay)
            return;
        finish(overlay->colorAt(global - QPointF(overlay->geometry().topLeft())), modifiers, false);
    }

    void finish(std::optional<TvColor> color, Qt::KeyboardModifiers modifiers, bool failed)
    {
        if (!m_done)
            return;
        // A moved-from std::function has an unspecified state, so it is cleared by hand. Another
        // ending, set off by hiding the windows or by the callback, then stops at the check above.
        ScreenSampler::Completion done = std::move(m_done);
        m_done = nullptr;
        for (const auto& overlay : overlays) {
            // Disconnected before the grabs are released and the window hides, so that no signal
            // sent meanwhile reaches this pick.
            overlay->disconnect(this);
            if (holding) {
                overlay->setMouseGrabEnabled(false);
                overlay->setKeyboardGrabEnabled(false);
            }
            overlay->hide();
        }
        // Shown only once the input is free and the overlays are hidden, as they would cover the
        // notice and keep the user from answering it.
        if (failed)
            ScreenSampler::notice(ScreenSampler::unavailableMessage());
        m_deliver(std::move(done), color, modifiers);
        // Deferred, because this often runs inside a signal of an overlay that this object owns;
        // deleting it here would destroy the sender during its own event.
        deleteLater();
    }

private:
    ScreenSampler::Completion m_done;
    std::function<void(ScreenSampler::Completion, std::optional<TvColor>, Qt::KeyboardModifiers)> m_deliver;
};

} // namespace

OverlayScreenSampler::OverlayScreenSampler() : OverlayScreenSampler(Options{}) {}

OverlayScreenSampler::OverlayScreenSampler(Options options) : m_options(std::move(options))
{
    if (!m_options.grab)
        m_options.grab = &OverlayScreenSampler::grabScreen;
}

QImage OverlayScreenSampler::grabScreen(QScreen* screen)
{
    return screen ? screen->grabWindow(0).toImage() : QImage();
}

void OverlayScreenSampler::pick(Completion done)
{
    if (*m_showing) {
        deliver(std::move(done), std::nullopt, QGuiApplication::queryKeyboardModifiers());
        return;
    }
    *m_showing = true;
    // The callback holds the flag by shared pointer and not the sampler, so a pick may end after
    // the sampler is gone. The flag is cleared before delivery, so the receiver can start a new
    // pick at once.
    auto* pick = new OverlayPick(std::move(done), [showing = m_showing](Completion c, std::optional<TvColor> color,
                                                                        Qt::KeyboardModifiers modifiers) {
        *showing = false;
        deliver(std::move(c), color, modifiers);
    });
    // Every screen is grabbed before any overlay shows, so no overlay is in the picture.
    std::vector<std::pair<QScreen*, QImage>> stills;
    for (QScreen* screen : QGuiApplication::screens()) {
        QImage still = m_options.grab(screen);
        // One failed grab ends the whole pick with a notice; no overlay exists yet, so there is
        // nothing to hide.
        if (still.isNull()) {
            pick->finish(std::nullopt, QGuiApplication::queryKeyboardModifiers(), true);
            return;
        }
        stills.emplace_back(screen, still.convertToFormat(QImage::Format_RGB32));
    }
    if (stills.empty()) {
        pick->finish(std::nullopt, QGuiApplication::queryKeyboardModifiers(), true);
        return;
    }

    QScreen* underPointer = QGuiApplication::screenAt(QCursor::pos());
    ScreenPickOverlay* holder = nullptr;
    for (auto& [screen, still] : stills) {
        auto overlay = std::make_unique<ScreenPickOverlay>(std::move(still), screen);
        ScreenPickOverlay* raw = overlay.get();
        // The first overlay serves until the one under the pointer is found. `stills` is not empty
        // here, so `holder` is set after the loop.
        if (!holder || screen == underPointer)
            holder = raw;
        QObject::connect(raw, &ScreenPickOverlay::moved, pick, [pick](QPointF g) { pick->follow(g); });
        QObject::connect(raw, &ScreenPickOverlay::clicked, pick,
                         [pick](QPointF g, Qt::KeyboardModifiers m) { pick->click(g, m); });
        QObject::connect(raw, &ScreenPickOverlay::escaped, pick,
                         [pick](Qt::KeyboardModifiers m) { pick->finish(std::nullopt, m, false); });
        QObject::connect(raw, &ScreenPickOverlay::closedOutside, pick,
                         [pick] { pick->finish(std::nullopt, QGuiApplication::queryKeyboardModifiers(), false); });
        pick->overlays.push_back(std::move(overlay));
    }
    // This connection and the next last until the pick is deleted; a signal that comes between its
    // end and that moment finds m_done empty and does nothing.
    QObject::connect(qGuiApp, &QGuiApplication::screenRemoved, pick,
                     [pick] { pick->finish(std::nullopt, QGuiApplication::queryKeyboardModifiers(), false); });
    QObject::connect(qGuiApp, &QCoreApplication::aboutToQuit, pick,
                     [pick] { pick->finish(std::nullopt, QGuiApplication::queryKeyboardModifiers(), false); });
    if (m_options.holdInput) {
        // The grabs wait for the first expose, because X11 refuses them for a window that is not
        // yet viewable.
        QObject::connect(holder, &ScreenPickOverlay::exposedFirst, pick, [pick, holder] {
            holder->requestActivate();
            // Set before the grabs are tried, so finish() also releases the keyboard when only the
            // mouse is refused.
            pick->holding = true;
            if (!holder->setKeyboardGrabEnabled(true) || !holder->setMouseGrabEnabled(true))
                pick->finish(std::nullopt, QGuiApplication::queryKeyboardModifiers(), true);
        });
    }
    for (const auto& overlay : pick->overlays)
        overlay->show();
    // Shows the loupe at once, before the pointer first moves.
    pick->follow(QCursor::pos());
}
