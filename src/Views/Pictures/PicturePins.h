#pragma once

#include <QPointF>
#include <QRectF>
#include <QWidget>

#include "Workspace/WorkspaceGeometry.h"

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class AppState;
class Fade;

// A workspace's picture fitted into the view, with one numbered pin per
// colour taken from it. A click on the picture adds a pin, a drag moves one
// (the workspace samples the picture again under it). A pin goes by a
// right-click, by Delete or Backspace while it is the selected pin (the one
// last pressed, ringed while the view has the focus), or by an Alt-click
// where the window manager lets Alt-clicks through. With
// Shift held a drag moves nothing (the picture window pans then).
class PicturePins : public QWidget {
    Q_OBJECT
public:
    explicit PicturePins(AppState& state, QWidget* parent = nullptr);

    // The picture's area for a picture of `pixels` in a space of `space`:
    // as wide as the space unless that makes it too tall, centred.
    [[nodiscard]] static QRectF fitted(QSizeF pixels, QSizeF space);
    // Room kept free around the picture on every side, so that a pin on its
    // edge (lifted, with its outer ring and shadow) is drawn whole. It is the
    // same whatever the pins: the picture never changes size as they move.
    static constexpr int reach = int(WorkspaceGeometry::picturePinRoom);
    // The picture fitted into the view less `reach` on every side.
    [[nodiscard]] QRectF pictureArea() const;
    // A pin's centre in this view.
    [[nodiscard]] QPointF pinCentre(qint64 index) const;
    [[nodiscard]] std::optional<qint64> pinAt(QPointF point) const;
    [[nodiscard]] static QString pinHelp(qint64 number, bool own);
    // As tall as its maximum height allows.
    [[nodiscard]] QSize sizeHint() const override;

    // The pin being dragged.
    [[nodiscard]] const std::optional<qint64>& dragging() const { return m_dragging; }
    // The pin Delete removes.
    [[nodiscard]] const std::optional<qint64>& selected() const { return m_selected; }

signals:
    void draggingChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool event(QEvent* event) override;

private:
    void setDragging(std::optional<qint64> index);
    void setSelected(std::optional<qint64> index);
    void removePin(qint64 index);
    [[nodiscard]] QPointF toPicture(QPointF point) const;
    void paintPin(QPainter& painter, qint64 index, double lift) const;

    AppState& m_state;
    std::optional<qint64> m_dragging;
    std::optional<qint64> m_pressedPin;
    std::optional<qint64> m_selected;
    qint64 m_picture = 0; // the picture the selection belongs to
    bool m_pressedPicture = false;
    bool m_removing = false;
    QPointF m_pressPoint; // global
    // The pin last lifted, kept while it settles back.
    std::optional<qint64> m_lifted;
    Fade* m_lift = nullptr;
};
