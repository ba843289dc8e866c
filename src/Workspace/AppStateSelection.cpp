// The selected row, the opened bands and the row heights they set.
#include "Workspace/AppState.h"

#include <algorithm>

namespace {

QString indexText(const std::optional<qint64>& index)
{
    return index ? QString::number(*index) : QStringLiteral("nil");
}

} // namespace

// Depends on the mode at the moment of the call, so heights written before a mode change keep the
// old mode's value until they are written again.
double AppState::closedRowHeight() const
{
    return m_mode == HarmonyMode::paletteBuilder ? paletteRowHeight : bandRowHeight;
}

// Nothing selected costs 0. A selected row uses its own measured height, then the tallest one
// measured so far, then the fixed default. With heights {2: 140, 5: 180}, row 2 gives 140 and row
// 3 gives 180.
double AppState::expansionCost() const
{
    if (!m_selectedSwatch)
        return 0;
    const auto& measured = m_measuredExpansionHeights;
    if (const auto it = measured.find(*m_selectedSwatch); it != measured.end())
        return it->second;
    if (measured.empty())
        return unmeasuredDetailHeight;
    return std::max_element(measured.begin(), measured.end(),
                            [](const auto& a, const auto& b) { return a.second < b.second; })
        ->second;
}

void AppState::setRowHeight(qint64 index, double height)
{
    m_displayedRowHeights.cell(index).setHeight(height);
}

qint64 AppState::rowCount() const
{
    if (m_mode == HarmonyMode::paletteBuilder)
        return qint64(m_customPalette.size());
    // Outside the palette builder, currentBands() must have bands to point to.
    return qint64(currentBands()->swatches.size());
}

void AppState::resetRowHeights()
{
    m_displayedRowHeights.replaceAll(rowCount(), closedRowHeight());
}

void AppState::forgetPaletteRow(qint64 index)
{
    if (m_mode != HarmonyMode::paletteBuilder)
        return;
    // A row still closing shuts at once: otherwise its index would keep the
    // next swatch open, showing a detail nobody chose.
    for (qint64 row : m_closingSwatches)
        setRowHeight(row, closedRowHeight());
    setClosingSwatches({});
    // The loop above used the old row numbers, so the removal has to come after it.
    m_displayedRowHeights.removeRow(index);
    // Rows after the removed one move down by one: with index 2, row 5 becomes 4 and row 1 stays.
    // The removed row is skipped in both loops, so no two rows land on the same number.
    const auto shifted = [index](qint64 row) { return row > index ? row - 1 : row; };
    std::map<qint64, double> measured;
    for (const auto& [row, height] : m_measuredExpansionHeights)
        if (row != index)
            measured.emplace(shifted(row), height);
    setMeasuredExpansionHeights(std::move(measured));
    std::set<qint64> editing;
    for (qint64 row : m_editingBands)
        if (row != index)
            editing.insert(shifted(row));
    setEditingBands(std::move(editing));
}

void AppState::setSelectedSwatch(std::optional<qint64> value)
{
    const auto old = m_selectedSwatch;
    assign(m_selectedSwatch, std::move(value), &AppState::selectedSwatchChanged);
    selectedSwatchDidChange(old);
}

void AppState::selectedSwatchDidChange(const std::optional<qint64>& old)
{
    if (old == m_selectedSwatch)
        return;
    // A builder timeline takes over the height change, so nothing is written directly. Its label
    // reads, for example, "selection 2 -> nil".
    if (RowAnimator* animator = listTimeline(); animator && animator->kind() == RowAnimator::Kind::builder) {
        animator->retarget(QStringLiteral("selection ") + indexText(old) + QStringLiteral(" -> ") +
                               indexText(m_selectedSwatch),
                           std::nullopt);
        return;
    }
    if (old)
        setRowHeight(*old, closedRowHeight());
    // The member already holds the new selection, so expansionCost() answers for the row being
    // opened.
    if (m_selectedSwatch)
        setRowHeight(*m_selectedSwatch, expansionCost());
}

void AppState::setExpandedBands(std::set<qint64> value)
{
    const auto old = m_expandedBands;
    assign(m_expandedBands, std::move(value), &AppState::expandedBandsChanged);
    expandedBandsDidChange(old);
}

void AppState::expandedBandsDidChange(const std::set<qint64>& old)
{
    if (old == m_expandedBands)
        return;
    std::vector<qint64> closed;
    std::vector<qint64> opened;
    // Only the differences are touched: from {1, 2} to {2, 4}, band 1 closes, band 4 opens and
    // band 2 keeps its height.
    std::set_difference(old.begin(), old.end(), m_expandedBands.begin(), m_expandedBands.end(),
                        std::back_inserter(closed));
    std::set_difference(m_expandedBands.begin(), m_expandedBands.end(), old.begin(), old.end(),
                        std::back_inserter(opened));
    RowAnimator* animator = listTimeline();
    // Right after a mode change the timeline is passed over and the heights are set at once.
    if (!m_modeJustChanged && animator && animator->kind() == RowAnimator::Kind::harmony) {
        // The differences come out in ascending order, so back() is the highest band just opened.
        animator->retarget(QStringLiteral("expanded bands"),
                           opened.empty() ? std::nullopt : std::optional<qint64>(opened.back()));
        return;
    }
    for (qint64 band : closed)
        setRowHeight(band, closedRowHeight());
    // A band without a measurement takes the fixed default, not the tallest measured height that
    // expansionCost() would use.
    for (qint64 band : opened) {
        const auto it = m_measuredExpansionHeights.find(band);
        setRowHeight(band, it != m_measuredExpansionHeights.end() ? it->second : unmeasuredDetailHeight);
    }
}
