#pragma once

#include <QObject>

#include <map>
#include <memory>
#include <optional>

// Tells of every cell of one store whose height changed, by its row: a list
// of hundreds of rows follows them all with one connection, not one each.
class RowHeightsChanges : public QObject {
    Q_OBJECT
signals:
    void heightChanged(qint64 index);
};

// The height one list row is drawn at. Observers of a row read its cell and
// hear heightChanged only when the height really changes (exact comparison;
// two absent heights are equal).
class RowHeightCell : public QObject {
    Q_OBJECT
public:
    [[nodiscard]] std::optional<double> height() const { return m_height; }
    void setHeight(std::optional<double> height);

signals:
    void heightChanged();

private:
    friend class RowHeights;
    std::optional<double> m_height;
    qint64 m_index = 0;
    RowHeightsChanges* m_changes = nullptr;
};

// Displayed row heights by row index. A small handle on one shared store:
// copies of a RowHeights see the same cells. Main thread only.
class RowHeights {
public:
    using Cell = RowHeightCell;

    RowHeights();

    // The row's cell, made with no height on first use. The reference stays
    // valid for the life of the store.
    Cell& cell(qint64 index) const;
    // Rows 0..<count take `height`; every other row that has a height loses it.
    void replaceAll(qint64 count, double height) const;
    // Every cell at or past `index` that has a height loses it (a shorter list).
    void clearFrom(qint64 index) const;
    // Row `index` left the list: each row after it takes the height of the next.
    void removeRow(qint64 index) const;
    // Heard after the cell's own heightChanged.
    [[nodiscard]] const RowHeightsChanges& changes() const { return m_store->changes; }
    // The cell of a row when it exists, without making one.
    [[nodiscard]] const Cell* existing(qint64 index) const;

private:
    struct Store {
        // Before the cells, which tell it, so that it outlives them.
        RowHeightsChanges changes;
        std::map<qint64, std::unique_ptr<Cell>> cells;
    };
    std::shared_ptr<Store> m_store;
};
