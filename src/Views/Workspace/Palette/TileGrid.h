#pragma once

#include "Views/Workspace/Palette/TileSurface.h"

#include <optional>

class TileHover;

// The dense grid of square palette tiles: as many tiles of at least 34 pt as
// fit across the window, stretched to fill its width. One widget paints every
// tile and tracks the pointer, repainting only the tiles entered and left.
class TileGrid : public TileSurface {
    Q_OBJECT
public:
    TileGrid(AppState& state, TileHover& hover, QWidget* parent = nullptr);
    ~TileGrid() override;

    // Tiles per row and their side, from the window's width (less a scroll
    // bar's beside the grid).
    [[nodiscard]] qint64 perRow() const;
    [[nodiscard]] double side() const;
    [[nodiscard]] double gridHeight() const;
    // The tile's square in this widget's coordinates.
    [[nodiscard]] QRectF tileRect(qint64 index) const override;
    [[nodiscard]] std::optional<qint64> tileAt(QPointF point) const override;
    // The tile under the pointer (its ring shows).
    [[nodiscard]] const std::optional<qint64>& pointerTile() const { return m_pointer; }

    [[nodiscard]] int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void pointAt(std::optional<qint64> tile) override;
    void pointerGone() override { giveUpHover(); }

private:
    [[nodiscard]] double sideAt(int width) const;
    [[nodiscard]] double gridHeightAt(int width) const;
    [[nodiscard]] double leftEdge() const;
    void updateTile(std::optional<qint64> tile);
    void relayout();
    void giveUpHover();

    TileHover& m_hover;
    std::optional<qint64> m_pointer;
    std::optional<qint64> m_selected;
};
