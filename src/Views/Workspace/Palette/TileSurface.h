#pragma once

#include <QPoint>
#include <QRectF>
#include <QWidget>

#include <optional>

class AppState;

// What the two tile views of the palette share: one widget paints every tile
// of a workspace's palette and follows the pointer over them. A click on a
// tile toggles the selection, a press dragged past the start distance takes
// the tile's colour out, a secondary click opens the swatch menu. The views
// say where their tiles lie and what the pointer over a tile shows. The
// widget is as tall as its width says and as wide as the window.
class TileSurface : public QWidget {
    Q_OBJECT
public:
    ~TileSurface() override;

    // The tile under `point` (this widget's coordinates), if any.
    [[nodiscard]] virtual std::optional<qint64> tileAt(QPointF point) const = 0;
    // Where tile `index` lies, in this widget's coordinates.
    [[nodiscard]] virtual QRectF tileRect(qint64 index) const = 0;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }

protected:
    TileSurface(AppState& state, QWidget* parent);

    // The pointer is over `tile` now (none: over no tile).
    virtual void pointAt(std::optional<qint64> tile) = 0;
    // The view hides: nothing under the pointer stays hovered.
    virtual void pointerGone() { pointAt(std::nullopt); }

    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

    AppState& m_state;

private:
    // Scrolls the selected tile into view, if the tiles stand in a scroll.
    void revealSelected();

    std::optional<qint64> m_pressed;
    QPoint m_pressPoint;
};
