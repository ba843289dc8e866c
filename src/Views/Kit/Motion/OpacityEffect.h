#pragma once

#include <QGraphicsOpacityEffect>
#include <QPointer>

class QPainter;
class QPixmap;
class QPoint;
class QWidget;

// Qt draws a widget that carries an effect with a painter of its own on the
// window's picture. An effect that hands its widget straight to that painter
// (Qt's opacity effect at full opacity, a held view painting itself) would
// have any effect inside the widget begin a second painter on the same
// picture: nothing of it is drawn and Qt warns. Every effect of ours draws
// such a widget through a picture of its own instead; these are the pieces.
namespace NestedEffects {

// Whether an effect lies on a part inside `widget`.
[[nodiscard]] bool inside(const QWidget* widget);
// Draws a source picture taken in device coordinates at `offset`, at `opacity`.
void drawPicture(QPainter& painter, const QPixmap& picture, const QPoint& offset, qreal opacity);

} // namespace NestedEffects

// The opacity effect every view uses: Qt's, but a widget with effects inside
// is drawn through a picture at full opacity too.
class OpacityEffect final : public QGraphicsOpacityEffect {
    Q_OBJECT
public:
    explicit OpacityEffect(QWidget* widget);

protected:
    void draw(QPainter* painter) override;

private:
    QPointer<QWidget> m_widget;
};
