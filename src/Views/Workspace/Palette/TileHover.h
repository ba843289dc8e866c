#pragma once

#include <QObject>

#include <optional>

// Which tile of one dense grid the pointer is over. Enter and leave may
// arrive in either order when the pointer crosses from one tile to the next:
// a leave only clears the tile it names. Notifies only on a real change.
class TileHover : public QObject {
    Q_OBJECT
public:
    explicit TileHover(QObject* parent = nullptr) : QObject(parent) {}

    [[nodiscard]] const std::optional<qint64>& index() const { return m_index; }
    void setIndex(std::optional<qint64> index);

    void entered(qint64 tile) { setIndex(tile); }
    void left(qint64 tile);

signals:
    void indexChanged();

private:
    std::optional<qint64> m_index;
};
