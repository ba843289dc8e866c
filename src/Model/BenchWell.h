#pragma once

#include <QUuid>

// A mix of two Bench columns: the ratio from parent A (0) towards parent B
// (1) and the amounts of white and black added. Values are kept as given,
// unclamped. Identified by id only: wells have no equality, and code that
// looks for one compares ids or parent ids.
struct BenchWell {
    QUuid id;
    QUuid parentA;
    QUuid parentB;
    double ratio = 0.5;
    double white = 0;
    double black = 0;

    // Whether the well joins the two columns, in either order.
    [[nodiscard]] bool joins(const QUuid& a, const QUuid& b) const
    {
        return (parentA == a && parentB == b) || (parentA == b && parentB == a);
    }
    [[nodiscard]] bool uses(const QUuid& column) const { return parentA == column || parentB == column; }
};
