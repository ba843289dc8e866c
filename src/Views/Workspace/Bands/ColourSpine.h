#pragma once

#include "Model/TvColor.h"
#include "Services/Vision.h"

#include <QColor>
#include <QRegion>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class AppState;
class ScrollTracker;

// A thin column beside a list of colour rows: every row as a band of its
// colour, the whole list shrunk (never enlarged) to the column's height, the
// rows in view at full strength and the others faded. A click or a drag jumps
// the list to the row under the pointer; the wheel over it scrolls the list.
// It knows the list only through the rows given and the list's tracker.
// Assistive technologies see one button per row. Main thread only.
class ColourSpine : public QWidget {
    Q_OBJECT
public:
    ColourSpine(std::shared_ptr<ScrollTracker> tracker, QWidget* parent = nullptr);

    // Installs the spine of a workspace's list in the window's parts: the
    // workspace's current swatches with their displayed row heights.
    static void install();

    static constexpr int width = 12;
    static constexpr double stripWidth = 5;
    static constexpr double trailingInset = 3;
    static constexpr double fadedOpacity = 0.4;
    static constexpr double thinnestBand = 0.5;

    // How far a spine whose column ends at `right` (in `host`) moves in so that
    // its strip lies clear of the window's resize grip, which would take its clicks.
    [[nodiscard]] static int edgeClearance(const QWidget* host, int right);

    // The rows, top to bottom; `names` may be shorter than `colors`.
    void setRows(std::vector<TvColor> colors, std::vector<double> heights, std::vector<QString> names = {});
    // One row's height alone, as a row opening or closing moves it at every frame.
    void setRowHeight(std::size_t row, double height);
    [[nodiscard]] const std::vector<TvColor>& colors() const { return m_colors; }
    [[nodiscard]] const std::vector<double>& heights() const { return m_heights; }

    // --- The drawing's measures at the current height
    // Sum of the heights, at least 1.
    [[nodiscard]] double total() const;
    [[nodiscard]] double drawnHeight() const;
    [[nodiscard]] double scale() const;
    // The top of each row in the list.
    [[nodiscard]] std::vector<double> starts() const;
    struct Band {
        QRectF rect; // in the spine's coordinates
        double opacity = 1;
    };
    [[nodiscard]] std::vector<Band> bands() const;
    // The row a point at `y` (in the spine) jumps to; none without rows.
    [[nodiscard]] std::optional<qint64> rowAt(double y) const;
    // Jumps the list to the row at `y`.
    void jump(double y);
    // Jumps the list to row `i` (the accessible buttons).
    void jumpToRow(qint64 i);
    // The accessible title of row `i`.
    [[nodiscard]] QString rowTitle(qint64 i) const;

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    // A band as it is drawn: where, and its colour as seen at its strength.
    struct Drawn {
        QRectF rect;
        QRgb colour = 0;
        friend bool operator==(const Drawn&, const Drawn&) = default;
    };
    // Each row's band, top to bottom: `f(row, rect, whether the row is in view)`.
    template <typename F>
    void eachBand(F&& f) const;
    void drawnBands(std::vector<Drawn>& out) const;
    // The rows' colours as the window's vision shows them, kept until the colours or the vision change.
    [[nodiscard]] const std::vector<QColor>& shownColours() const;
    // Each row's colour at full strength and faded, as drawn: a step of a
    // motion compares every band and would work each out again.
    struct Strengths {
        QRgb full = 0;
        QRgb faded = 0;
    };
    [[nodiscard]] const std::vector<Strengths>& shownRgba() const;
    // Asks for a paint of only the bands that changed: a palette of hundreds
    // redraws its whole strip at every step of a row opening otherwise.
    void refreshDamage();
    void takeDamage();

    std::shared_ptr<ScrollTracker> m_tracker;
    std::vector<Drawn> m_asked;
    double m_askedHeight = -1;
    bool m_damagePending = false;
    mutable std::vector<QColor> m_shown;
    mutable std::vector<Strengths> m_shownRgba;
    mutable std::optional<Vision> m_shownVision;
    std::vector<TvColor> m_colors;
    std::vector<double> m_heights;
    std::vector<QString> m_names;
};
