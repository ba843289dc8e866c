#pragma once

#include "Views/Workspace/Palette/TileSurface.h"

#include <QSizeF>

#include <optional>

class EmptyPanel;
class SelectionBar;

// A palette under 61 colours as rounded tiles that tighten as it grows (at 60
// they meet the dense grid), above a footer: the selected swatch's bar, else
// a panel counting the colours. The footer is always as tall as the bar.
class PaddedTiles : public TileSurface {
    Q_OBJECT
public:
    PaddedTiles(AppState& state, QWidget* parent = nullptr);
    ~PaddedTiles() override;

    struct Metrics {
        qint64 perRow = 6;
        double inset = 18; // the margin around the grid
        double gap = 7;    // between tiles, and their corner radius
        double side = 8;
        friend bool operator==(const Metrics&, const Metrics&) = default;
    };
    // The grid for `count` colours in a window of `windowSize` (not yet
    // measured: 452 pt wide).
    [[nodiscard]] static Metrics metrics(qint64 count, const QSizeF& windowSize);

    [[nodiscard]] Metrics metrics() const;
    [[nodiscard]] double gridHeight() const;
    [[nodiscard]] int footerHeight() const;
    [[nodiscard]] int footerHeight(int width) const;
    [[nodiscard]] QRectF tileRect(qint64 index) const override;
    [[nodiscard]] std::optional<qint64> tileAt(QPointF point) const override;

    [[nodiscard]] SelectionBar* bar() const { return m_bar; }
    [[nodiscard]] EmptyPanel* emptyPanel() const { return m_empty; }

    [[nodiscard]] int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void pointAt(std::optional<qint64> tile) override;

private:
    void refresh();
    void place();

    SelectionBar* m_bar = nullptr;
    EmptyPanel* m_empty = nullptr;
    std::optional<qint64> m_pointer;
};
