/*
 * Draws a face with a focus ring around it and runs one stored action from mouse or keyboard.
 * Mouse clicks arrive through the clicked signal, while Space, Return and Enter call run()
 * directly and never reach the base button. Focus changes set the fade's target, and its value
 * scales the ring drawn over the face.
 */
#include "Views/Workspace/Bands/DetailStop.h"

#include "Platform/DesktopHints.h"
#include "Views/Kit/Motion/Fade.h"
#include "Views/Kit/Windows/ViewEnvironment.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

DetailStop::DetailStop(QSizeF face, double radius, QWidget* parent)
    : QAbstractButton(parent), m_faceSize(face), m_radius(radius), m_focus(new Fade(this, 0.12))
{
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(sizeHint());
    connect(this, &QAbstractButton::clicked, this, &DetailStop::run);
}

QSize DetailStop::sizeHint() const
{
    return {int(m_faceSize.width() + 2 * ringRoom), int(m_faceSize.height() + 2 * ringRoom)};
}

QRectF DetailStop::faceRect() const
{
    return {ringRoom, ringRoom, m_faceSize.width(), m_faceSize.height()};
}

double DetailStop::ringWidth() const
{
    // At half fade the ring is 0.5 wide, or 1 with increased contrast; the full 2 just fills
    // ringRoom.
    return (DesktopHints::shared().increaseContrast() ? 2 : 1) * m_focus->value();
}

void DetailStop::setKeyAction(int key, Action action)
{
    m_keyActions.append({key, std::move(action)});
}

void DetailStop::run()
{
    if (m_action)
        m_action();
}

void DetailStop::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_face)
        m_face(painter, faceRect(), *this);
    const double w = ringWidth();
    if (w > 0) {
        painter.setPen(QPen(ViewEnvironment::palette(this).seal, w));
        painter.setBrush(Qt::NoBrush);
        // The pen straddles its path, so insetting by half the width keeps the whole stroke inside
        // the widget.
        painter.drawRoundedRect(QRectF(rect()).adjusted(w / 2, w / 2, -w / 2, -w / 2), m_radius, m_radius);
    }
}

void DetailStop::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
        // A held key is consumed even when its repeat runs nothing, so it does not travel on to
        // the parent.
        event->accept();
        if (!event->isAutoRepeat() || m_repeats)
            run();
        return;
    }
    // These run on auto-repeat too, whatever m_repeats says; the first entry for a key wins.
    for (const auto& [k, action] : m_keyActions) {
        if (k == key) {
            event->accept();
            if (action)
                action();
            return;
        }
    }
    QAbstractButton::keyPressEvent(event);
}

void DetailStop::keyReleaseEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QAbstractButton::keyReleaseEvent(event);
}

void DetailStop::focusInEvent(QFocusEvent* event)
{
    QAbstractButton::focusInEvent(event);
    m_focus->setTarget(1);
}

void DetailStop::focusOutEvent(QFocusEvent* event)
{
    QAbstractButton::focusOutEvent(event);
    m_focus->setTarget(0);
}
