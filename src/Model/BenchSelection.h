#pragma once

#include <QUuid>

// The Bench's active item: a column or a well, named by its id. Equal when the
// kind and the id are the same; column(x) and well(x) differ.
struct BenchSelection {
    enum class Kind { column, well };

    Kind kind = Kind::column;
    QUuid id;

    [[nodiscard]] static BenchSelection column(const QUuid& id) { return {Kind::column, id}; }
    [[nodiscard]] static BenchSelection well(const QUuid& id) { return {Kind::well, id}; }
    [[nodiscard]] bool isColumn() const { return kind == Kind::column; }
    [[nodiscard]] bool isWell() const { return kind == Kind::well; }

    friend bool operator==(const BenchSelection&, const BenchSelection&) = default;
};
