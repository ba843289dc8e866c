/*
 * Keeps a window at a fixed width and at the height last asked for. A caller stores a height with
 * setHeight() and then calls apply(), which moves the frame directly or through an animation and
 * ends by pinning the maximum size. After that, resize events seen by the event filter lead to
 * repin(), which works from the applied height, not the wanted one. The function members hold
 * defaults that can be replaced after construction.
 */
#include "Views/Settings/SettingsSizer.h"

#include "Services/KeepOnScreen.h"
#include "Views/Kit/Windows/GrowingSurface.h"
#include "Views/Shell/ShellWindow.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

std::optional<QRect> defaultArea(const QWidget* window)
{
    QScreen* screen = window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return std::nullopt;
    return screen->availableGeometry();
}

} // namespace

SettingsSizer::SettingsSizer(QWidget* window) : QObject(window), m_window(window)
{
    screenArea = defaultArea;
    extraHeight = [](const QWidget* w) {
        const auto* shell = qobject_cast<const ShellWindow*>(w);
        return shell ? shell->menuBarHeight() : 0;
    };
    isLiveResizing = [](const QWidget* w) {
        const auto* shell = qobject_cast<const ShellWindow*>(w);
        return shell && shell->isLiveResizing();
    };
    window->installEventFilter(this);
}

void SettingsSizer::apply(bool animated)
{
    // A height of 1 or less counts as not measured yet, so the window keeps its size.
    if (!m_window || !m_height || *m_height <= 1)
        return;
    const double wanted = *m_height;
    // With 400.4 applied, a wanted 400.8 differs by 0.4 and changes nothing; 401 differs by 0.6
    // and goes ahead.
    if (std::abs(wanted - m_applied.value_or(0)) <= tolerance)
        return;
    const bool animate = animated && m_applied.has_value();
    // Set before frameHeight(), which computes from m_applied: 400.4 with a 24 px menu bar gives
    // 424.
    m_applied = wanted;
    const int h = frameHeight();

    const QRect current = m_window->geometry();
    QRect target(current.topLeft(), QSize(int(width), h));
    if (const auto area = screenArea(m_window))
        target = KeepOnScreen::whole(target, *area);

    // Stopping early emits no finished signal, so the old run cannot pin its own height over the
    // new target.
    if (m_animation)
        m_animation->stop();
    if (animate && m_window->isVisible() && current != target) {
        // The window must be allowed to grow while it animates; the maximum
        // follows once it is there.
        m_window->setMaximumSize(int(width), std::max({h, current.height(), target.height()}));
        auto* animation = new QVariantAnimation(this);
        animation->setDuration(durationMs);
        animation->setEasingCurve(QEasingCurve::OutCubic);
        animation->setStartValue(current);
        animation->setEndValue(target);
        QPointer<QWidget> window = m_window;
        GrowingSurface::holdAtFirstStep(animation, m_window, target.size());
        connect(animation, &QVariantAnimation::valueChanged, this, [window](const QVariant& value) {
            if (window)
                window->setGeometry(value.toRect());
        });
        connect(animation, &QVariantAnimation::finished, this, [this, h] { finish(h); });
        m_animation = animation;
        animation->start(QAbstractAnimation::DeleteWhenStopped);
        return;
    }
    // Qt clamps setGeometry() to the maximum size, so a limit left by a shorter pane would block
    // growth. It is raised first and pinned afterwards.
    m_window->setMaximumSize(int(width), std::max(h, target.height()));
    m_window->setGeometry(target);
    m_window->setMaximumSize(int(width), h);
}

int SettingsSizer::frameHeight() const
{
    return int(std::lround(m_applied.value_or(0))) + (m_window ? extraHeight(m_window) : 0);
}

void SettingsSizer::finish(int height)
{
    // Cleared here because repin() does nothing while an animation is set; DeleteWhenStopped frees
    // the object itself.
    m_animation = nullptr;
    if (m_window)
        m_window->setMaximumSize(int(width), height);
}

void SettingsSizer::repin()
{
    if (!m_window || !m_applied || m_animation)
        return;
    const int h = frameHeight();
    if (m_window->maximumSize() != QSize(int(width), h))
        m_window->setMaximumSize(int(width), h);
    // During a drag only the maximum is renewed; setting the geometry would fight the user's
    // pointer.
    if (isLiveResizing(m_window))
        return;
    const QRect frame = m_window->geometry();
    // Only a larger frame is corrected. The resize this causes schedules another repin(), which
    // then finds the frame within tolerance and stops.
    if (frame.width() > width + tolerance || frame.height() > h + tolerance)
        m_window->setGeometry(QRect(frame.topLeft(), QSize(int(width), h)));
}

void SettingsSizer::repinLater()
{
    // Deferred so the geometry is not changed from inside the resize being delivered; with this as
    // context, the call is dropped if the sizer is gone.
    QTimer::singleShot(0, this, &SettingsSizer::repin);
}

bool SettingsSizer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && event->type() == QEvent::Resize)
        repinLater();
    return QObject::eventFilter(watched, event);
}
