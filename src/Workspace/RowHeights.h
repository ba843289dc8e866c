#pragma once

#include <QObject>

#include <map>
#include <memory>
#include <optional>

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
    std::optional<double> m_height;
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
    // The cell of a row when it exists, without making one.
    [[nodiscard]] const Cell* existing(qint64 index) const;

private:
    struct Store {
        std::map<qint64, std::unique_ptr<Cell>> cells;
    };
    std::shared_ptr<Store> m_store;
};
