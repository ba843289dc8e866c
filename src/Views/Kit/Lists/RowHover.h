#pragma once

#include <QObject>

#include <optional>

// The palette row under the pointer, shared by every row of one columns view.
// Setting the index it holds notifies nobody. Main thread only.
class RowHover : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    [[nodiscard]] std::optional<qint64> index() const { return m_index; }
    void setIndex(std::optional<qint64> index);

    // The pointer entered row `row`.
    void enter(qint64 row) { setIndex(row); }
    // The pointer left row `row` (or the row went away): the record is
    // cleared only while it still names that row, so a neighbour entered
    // before this leave keeps it.
    void leave(qint64 row);

signals:
    void indexChanged();

private:
    std::optional<qint64> m_index;
};
