/*
 * Edits one well through three sliders, each painted with the colours its own travel would give.
 * The editor keeps only the well's id: a slider writes through Bench::updateWell, and refresh
 * looks the well and its two parent columns up again whenever the bench's wells or columns change.
 * When one of the three is gone, the caption and rows hide.
 */
#include "Views/Bench/BenchWellEditor.h"

#include "Bench/Bench.h"
#include "TaveloMix/TaveloMix.h"
#include "Views/Bench/BenchSliderRow.h"

#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Brings each channel into 0 to 1, so 1.2 becomes 1 and -0.1 becomes 0. NaN needs its own test,
// since std::clamp would hand it back unchanged.
TaveloMix::SRGB mixable(const TvColor& c)
{
    auto channel = [](double v) { return std::isnan(v) ? 0.0 : std::clamp(v, 0.0, 1.0); };
    return {channel(c.r), channel(c.g), channel(c.b)};
}

QColor opaque(const TaveloMix::SRGB& c)
{
    return QColor::fromRgbF(float(c.r), float(c.g), float(c.b), 1);
}

} // namespace

// Evenly spaced from 0 to 1 with both ends included: 5 steps give 0, 0.25, 0.5, 0.75 and 1. A
// single step gives 0 alone, as the division would be by zero.
std::vector<double> BenchWellEditor::amounts(long long trackSteps)
{
    std::vector<double> out;
    if (trackSteps <= 0)
        return out;
    if (trackSteps == 1)
        return {0.0};
    // By index: adding a step at a time would drift and never stop below 1.
    out.reserve(std::size_t(std::min(trackSteps, 4096LL)));
    for (long long i = 0; i < trackSteps; ++i)
        out.push_back(double(i) / double(trackSteps - 1));
    return out;
}

BenchWellEditor::BenchWellEditor(Bench& bench, const QUuid& wellID, long long trackSteps, QWidget* parent)
    : QWidget(parent), m_bench(bench), m_wellID(wellID), m_trackSteps(trackSteps)
{
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(10);
    m_caption = new WhoLabel(tr("MIXING"), QString(), this);
    stack->addWidget(m_caption);
    // The callbacks hold the bench's address and the id, not a well, so a well that moves in the
    // list is still found. The bench has to outlive the rows.
    const QUuid id = wellID;
    Bench* b = &bench;
    m_rows[0] = new BenchSliderRow(QStringLiteral("RATIO"), tr("Ratio"), 100,
                                   [b, id](double v) { b->updateWell(id, [v](BenchWell& w) { w.ratio = v; }); }, this);
    m_rows[1] = new BenchSliderRow(QStringLiteral("WHITE"), tr("White"), 100,
                                   [b, id](double v) { b->updateWell(id, [v](BenchWell& w) { w.white = v; }); }, this);
    m_rows[2] = new BenchSliderRow(QStringLiteral("BLACK"), tr("Black"), 100,
                                   [b, id](double v) { b->updateWell(id, [v](BenchWell& w) { w.black = v; }); }, this);
    for (BenchSliderRow* row : m_rows)
        stack->addWidget(row);
    stack->addStretch(1);

    connect(&bench, &Bench::benchWellsChanged, this, &BenchWellEditor::refresh);
    // Columns matter too: the caption and gradients use the parents' names and colours.
    connect(&bench, &Bench::benchColumnsChanged, this, &BenchWellEditor::refresh);
    refresh();
}

bool BenchWellEditor::isShowing() const
{
    // Asks whether the caption was hidden on purpose; isVisible would also be false while the
    // window is not yet shown.
    return !m_caption->isHidden();
}

void BenchWellEditor::refresh()
{
    // Pointers into the bench's lists, used within this call and not kept, since a later edit may
    // move the elements.
    const BenchWell* well = nullptr;
    for (const BenchWell& w : m_bench.benchWells())
        if (w.id == m_wellID)
            well = &w;
    const BenchColumn* a = nullptr;
    const BenchColumn* b = nullptr;
    if (well) {
        for (const BenchColumn& c : m_bench.benchColumns()) {
            if (c.id == well->parentA)
                a = &c;
            if (c.id == well->parentB)
                b = &c;
        }
    }
    const bool showing = well && a && b;
    m_caption->setVisible(showing);
    for (BenchSliderRow* row : m_rows)
        row->setVisible(showing);
    if (!showing)
        return;
    m_caption->setSubject(m_bench.name(*a).toUpper() + QStringLiteral(" ↔ ") + m_bench.name(*b).toUpper());
    const TaveloMix::SRGB ca = mixable(m_bench.currentColor(*a));
    const TaveloMix::SRGB cb = mixable(m_bench.currentColor(*b));
    // Bounded before the cast, so a very large count cannot overflow int.
    const int steps = int(std::clamp(m_trackSteps, -1LL, 4096LL));

    QList<QColor> ratio;
    for (const auto& c : TaveloMix::ramp(ca, cb, well->white, well->black, steps))
        ratio.append(opaque(c));
    QList<QColor> white;
    QList<QColor> black;
    // Each track varies its own amount and holds the other two at the well's values, so moving one
    // slider recolours the others as well.
    for (const double amount : amounts(m_trackSteps)) {
        white.append(opaque(TaveloMix::mix(ca, cb, well->ratio, amount, well->black)));
        black.append(opaque(TaveloMix::mix(ca, cb, well->ratio, well->white, amount)));
    }
    // The well stores 0 to 1 and the field shows hundredths: 0.35 reads 35.
    m_rows[0]->show(well->ratio, BenchSliderRow::displayText(well->ratio, 100), ratio);
    m_rows[1]->show(well->white, BenchSliderRow::displayText(well->white, 100), white);
    m_rows[2]->show(well->black, BenchSliderRow::displayText(well->black, 100), black);
}
