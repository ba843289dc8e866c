/*
 * Draws a widget at a reduced opacity, first rendering it into a pixmap when an enabled effect
 * sits on one of its descendants, and otherwise leaving the work to Qt's effect.
 */
#include "Views/Kit/Motion/OpacityEffect.h"

#include <QPainter>
#include <QPixmap>
#include <QTransform>
#include <QWidget>

#include <algorithm>

bool NestedEffects::inside(const QWidget* widget)
{
    if (!widget)
        return false;
    const QList<QWidget*> parts = widget->findChildren<QWidget*>();
    return std::any_of(parts.begin(), parts.end(), [](const QWidget* part) {
        const QGraphicsEffect* effect = part->graphicsEffect();
        return effect && effect->isEnabled();
    });
}

void NestedEffects::drawPicture(QPainter& painter, const QPixmap& picture, const QPoint& offset, qreal opacity)
{
    if (picture.isNull())
        return;
    painter.save();
    // Multiplied, not replaced: a painter already at 0.5 and an effect at 0.5 give 0.25.
    painter.setOpacity(painter.opacity() * opacity);
    // The offset is in device coordinates, so a world transform left in place would move the
    // picture a second time.
    painter.setWorldTransform(QTransform());
    painter.drawPixmap(offset, picture);
    painter.restore();
}

OpacityEffect::OpacityEffect(QWidget* widget) : QGraphicsOpacityEffect(widget), m_widget(widget) {}

void OpacityEffect::draw(QPainter* painter)
{
    if (!NestedEffects::inside(m_widget)) {
        QGraphicsOpacityEffect::draw(painter);
        return;
    }
    if (opacity() <= 0)
        return;
    QPoint offset;
    const QPixmap picture = sourcePixmap(Qt::DeviceCoordinates, &offset, QGraphicsEffect::NoPad);
    NestedEffects::drawPicture(*painter, picture, offset, opacity());
}
