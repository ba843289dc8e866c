#pragma once

#include "TaveloMix/SRGB.h"

#include <QUuid>
#include <QWidget>

#include <vector>

class Bench;
class BenchSliderRow;
class WhoLabel;

// A well's ratio, white and black as three slider rows whose gradients show
// the mix each position would give. Empty while the well or a parent is gone.
class BenchWellEditor : public QWidget {
    Q_OBJECT
public:
    BenchWellEditor(Bench& bench, const QUuid& wellID, long long trackSteps, QWidget* parent = nullptr);

    // The white and black amounts of a gradient: i ÷ (steps − 1) for i = 0 …
    // steps − 1; one step gives 0, none or fewer give none.
    [[nodiscard]] static std::vector<double> amounts(long long trackSteps);

    [[nodiscard]] BenchSliderRow* ratioRow() const { return m_rows[0]; }
    [[nodiscard]] BenchSliderRow* whiteRow() const { return m_rows[1]; }
    [[nodiscard]] BenchSliderRow* blackRow() const { return m_rows[2]; }
    [[nodiscard]] WhoLabel* caption() const { return m_caption; }
    // The parents are on the Bench and the well exists.
    [[nodiscard]] bool isShowing() const;

private:
    void refresh();

    Bench& m_bench;
    QUuid m_wellID;
    long long m_trackSteps;
    WhoLabel* m_caption;
    BenchSliderRow* m_rows[3];
};
