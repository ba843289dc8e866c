#pragma once

#include <QPoint>
#include <QWidget>

#include <optional>

class AppState;
class TileHover;

// The dense grid of square palette tiles: as many tiles of at least 34 pt as
// fit across the window, stretched to fill its width. One widget paints every
// tile and tracks the pointer, repainting only the tiles entered and left. A
// click toggles the selection, a drag takes the colour out, a secondary click
// opens the swatch menu.
class TileGrid : public QWidget {
    Q_OBJECT
public:
    TileGrid(AppState& state, TileHover& hover, QWidget* parent = nullptr);
    ~TileGrid() override;

    // Tiles per row and their side, from the window's width alone.
    [[nodiscard]] qint64 perRow() const;
    [[nodiscard]] double side() const;
    [[nodiscard]] double gridHeight() const;
    // The tile's square in this widget's coordinates.
    [[nodiscard]] QRectF tileRect(qint64 index) const;
    [[nodiscard]] std::optional<qint64> tileAt(QPointF point) const;
    // The tile under the pointer (its ring shows).
    [[nodiscard]] const std::optional<qint64>& pointerTile() const { return m_pointer; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void pointAt(std::optional<qint64> tile);
    void updateTile(std::optional<qint64> tile);
    void relayout();
    void giveUpHover();

    AppState& m_state;
    TileHover& m_hover;
    std::optional<qint64> m_pointer;
    std::optional<qint64> m_selected;
    std::optional<qint64> m_pressed;
    QPoint m_pressPoint;
};
