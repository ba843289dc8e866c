#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class AppState;
class HeightEase;
class PaletteRow;
class QWindow;
class ListTimeline;
class QScrollArea;
class QTimer;
class RowHover;
class RowList;
class Scheduler;
class ScrollTracker;

// The hand-built palette as columns of swatch rows: columns of `rows` rows
// side by side in a strip that scrolls sideways (each column as wide as the
// window), each a list of PaletteRows that scrolls up and down. A change of
// the selection, a request to reveal a swatch and the owner's rail target
// bring the column concerned into view; inside the column on screen the row
// animator (a ListTimeline of kind builder, installed as the workspace's)
// moves the rows' heights and the scroll. Main thread only.
class PaletteColumns final : public QWidget {
    Q_OBJECT
public:
    static constexpr double rowHeight = 60;
    static constexpr double unmeasuredColumnWidth = 464;
    static constexpr double scrollSeconds = 0.2;

    // `tracker`: the strip's horizontal position, shared with the owner.
    PaletteColumns(AppState& state, std::shared_ptr<ScrollTracker> tracker, Scheduler* scheduler = nullptr,
                   QWidget* parent = nullptr);
    ~PaletteColumns() override;

    // Each column's swatch indices: columns of `rows` (below 1 counts as 1);
    // an empty palette gives one empty column.
    [[nodiscard]] static std::vector<std::vector<qint64>> columns(qint64 count, qint64 rows);
    // The window's width, else 464 before it is measured.
    [[nodiscard]] static double columnWidth(double windowWidth);

    [[nodiscard]] qint64 rows() const { return m_rows; }
    // Swatches per column; the owner passes the palette's count (at least 1).
    void setRows(qint64 rows);
    // Asks to bring column `column` into view; the request is then cleared.
    void setTarget(std::optional<qint64> column);
    [[nodiscard]] std::optional<qint64> target() const { return m_target; }

    // --- Parts, for tests
    [[nodiscard]] QScrollArea* strip() const { return m_strip; }
    [[nodiscard]] int columnCount() const { return int(m_columns.size()); }
    [[nodiscard]] RowList* list(int column) const;
    [[nodiscard]] QScrollArea* columnArea(int column) const;
    [[nodiscard]] const std::shared_ptr<ScrollTracker>& verticalTracker() const { return m_verticalTracker; }
    [[nodiscard]] RowHover* rowHover() const { return m_hover; }
    [[nodiscard]] ListTimeline* timeline() const;
    // The column the strip last scrolled to (none before any scroll).
    [[nodiscard]] std::optional<qint64> scrolledTo() const { return m_scrolledTo; }
    [[nodiscard]] double rowTarget(qint64 index) const;

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Column;
    class Strip;
    void rebuild();
    void refresh();
    void layOutStrip();
    void scrollToColumn(qint64 column);
    void selectionChanged();
    // Makes the inspector of the row likely to open next, once the list is still.
    void prepareNext();
    void revealChanged();
    void measuredChanged();
    void hungChanged();
    [[nodiscard]] Column* columnHolding(qint64 index) const;
    // Tints the row under the pointer (none: the pointer is elsewhere).
    void followPointer(std::optional<QPointF> global);

    AppState& m_state;
    std::shared_ptr<ScrollTracker> m_tracker;
    std::shared_ptr<ScrollTracker> m_verticalTracker;
    Scheduler* m_scheduler;
    RowHover* m_hover;
    QScrollArea* m_strip;
    Strip* m_stripView;
    std::vector<Column*> m_columns;
    // A column's work can lay out and so rebuild the columns: walk a copy.
    [[nodiscard]] std::vector<Column*> columnsNow() const { return m_columns; }
    std::vector<std::vector<qint64>> m_layout;
    qint64 m_rows = 1;
    std::optional<qint64> m_target;
    std::optional<qint64> m_scrolledTo;
    std::optional<qint64> m_lastSelected;
    double m_lastExpansionCost = 0;
    bool m_lastHung = false;
    HeightEase* m_scroll;
    // The row after the open one in the way the selection last moved.
    std::optional<qint64> m_next;
    QTimer* m_prepareNext;
    // The window whose pointer the rows' tint follows, and the row under it.
    QPointer<QWindow> m_pointerWindow;
    QPointer<PaletteRow> m_pointed;
};
