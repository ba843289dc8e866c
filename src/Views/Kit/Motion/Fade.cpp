/*
 * Eases a number towards a target and repaints the view at each change. setTarget() restarts one
 * reused animation, jump() goes there at once, and both deliver their values through set().
 */
#include "Views/Kit/Motion/Fade.h"

#include "Views/Kit/Motion/HeldPicture.h"

#include "Views/Kit/Windows/ViewEnvironment.h"

#include <QVariantAnimation>
#include <QWidget>

#include <cmath>

Fade::Fade(QWidget* view, double seconds, double initial)
    : QObject(view), m_view(view), m_seconds(seconds), m_value(initial), m_target(initial)
{
}

void Fade::setTarget(double target)
{
    if (target == m_target && (!m_animation || m_animation->state() != QAbstractAnimation::Running))
        return;
    m_target = target;
    if (ViewEnvironment::reduceMotion() || m_seconds <= 0) {
        jump(target);
        return;
    }
    if (!m_animation) {
        m_animation = new QVariantAnimation(this);
        m_animation->setEasingCurve(QEasingCurve::OutQuad);
        connect(m_animation, &QVariantAnimation::valueChanged, this,
                [this](const QVariant& v) { set(v.toDouble()); });
    }
    m_animation->stop();
    m_animation->setDuration(int(std::lround(m_seconds * 1000)));
    // Starts from the value now shown, so a fade from 0 to 1 turned back at 0.6 runs from 0.6
    // without a leap, over the full duration.
    m_animation->setStartValue(m_value);
    m_animation->setEndValue(target);
    m_animation->start();
}

void Fade::jump(double value)
{
    // A running animation would overwrite the value at its next step.
    if (m_animation)
        m_animation->stop();
    // Keeps the target in step, so a later setTarget() to the same value returns early.
    m_target = value;
    set(value);
}

void Fade::set(double value)
{
    if (value == m_value)
        return;
    m_value = value;
    // A fade inside a view drawn from its picture: the view paints itself again.
    HeldPicture::release(m_view);
    if (m_view)
        m_view->update();
    emit valueChanged();
}
