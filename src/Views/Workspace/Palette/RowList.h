#pragma once

#include "Workspace/RowHeights.h"

#include <QWidget>

#include <functional>
#include <map>
#include <vector>
#include <memory>
#include <utility>

class RowHeight;
class Scheduler;

// A vertical list of rows whose heights the workspace records (the palette
// rows of a column, the band rows of the band strip). Rows are built lazily,
// when they come near the visible part of the enclosing scroll area (all of
// them when there is none), and each follows its own height cell through a
// RowHeight: a row that comes on screen with an empty cell grows in from
// nothing. The list is as tall as its rows, so the scroll area and the row
// animator see each change of height. Rows take no focus and keep their
// index as identity. The list is see-through: the window's ground shows. Main thread only.
class RowList : public QWidget {
    Q_OBJECT
public:
    // Makes the row of an index; `target` gives the height its cell takes
    // when it comes on screen empty.
    using Factory = std::function<QWidget*(qint64 index, QWidget* parent)>;
    using Target = std::function<double(qint64 index)>;

    // Rows stand for the indices first, first + 1, ... (a later column of a palette).
    RowList(const RowHeights& heights, Factory make, Target target, Scheduler* scheduler = nullptr,
            QWidget* parent = nullptr, qint64 first = 0);
    ~RowList() override;

    [[nodiscard]] qint64 count() const { return m_count; }
    // Rows at and past the new count are deleted (later).
    void setCount(qint64 count);
    [[nodiscard]] qint64 first() const { return m_first; }
    // The built row of an index (counted from first), or nullptr.
    [[nodiscard]] QWidget* row(qint64 index) const;
    [[nodiscard]] const std::map<qint64, QWidget*>& builtRows() const { return m_rows; }
    [[nodiscard]] const RowHeight* heightOf(qint64 index) const;
    // The sum of the rows' displayed heights.
    [[nodiscard]] double documentHeight() const { return m_document; }
    // Builds the rows in view now (layouts normally do it).
    void buildVisible();
    // Lays the rows out again after their width changed.
    void refit() { relayout(); }
    // Runs each time the list comes on screen, before it makes any row.
    void setBeforeShowing(std::function<void()> work) { m_beforeShowing = std::move(work); }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Built;
    void relayout();
    // Lays the list out once the rows stepping at this tick have all stepped.
    void relayoutSoon();
    void placeRows();
    // The part of the list, in its own coordinates, within `ahead` of the
    // view, to be built and kept in place: all of it outside a scroll area.
    [[nodiscard]] std::pair<double, double> nearRange(double ahead) const;
    // One pass over the rows in view; true when it made one.
    bool buildPass();
    // Another pass a frame later, for the rows one pass left out.
    void buildLater();
    // Keeps the cells of the rows up to the count at hand.
    void keepCells();
    [[nodiscard]] double heightAt(qint64 index) const;
    // The height the store gives a row that is not built.
    [[nodiscard]] double cellHeight(qint64 index) const;

    RowHeights m_heights;
    Factory m_make;
    Target m_target;
    std::function<void()> m_beforeShowing;
    Scheduler* m_scheduler;
    qint64 m_first;
    qint64 m_count = 0;
    qint64 m_watched = 0;
    // The cells of rows 0..<m_watched, which live as long as the store: a
    // layout reads every row's height at each frame of a motion.
    std::vector<const RowHeights::Cell*> m_cells;
    std::map<qint64, QWidget*> m_rows;
    std::map<qint64, std::unique_ptr<RowHeight>> m_rowHeights;
    double m_document = 0;
    bool m_layingOut = false;
    bool m_layOutAgain = false;
    bool m_building = false;
    bool m_buildAgain = false;
    bool m_relayoutSoon = false;
    bool m_buildLater = false;
    bool m_layOutAfterBuild = false;
    // Shown since the last frame: only the rows in view are made yet.
    bool m_justShown = false;
    QWidget* m_watchedViewport = nullptr;
};
