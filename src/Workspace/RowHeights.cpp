/*
 * Keeps row heights in cells made on demand and owned by a shared store. Changes to one row or
 * many go through setHeight, which signals the cell's observers first and the store's second.
 * Clearing a row empties its cell but leaves it in the map, so references from cell stay valid.
 */
#include "Workspace/RowHeights.h"

void RowHeightCell::setHeight(std::optional<double> height)
{
    const bool same = m_height == height;
    // Stored before the signals, so a slot that reads height() gets the new value.
    m_height = height;
    if (same)
        return;
    emit heightChanged();
    if (m_changes)
        emit m_changes->heightChanged(m_index);
}

RowHeights::RowHeights() : m_store(std::make_shared<Store>()) {}

RowHeights::Cell& RowHeights::cell(qint64 index) const
{
    auto& slot = m_store->cells[index];
    if (!slot) {
        slot = std::make_unique<Cell>();
        slot->m_index = index;
        slot->m_changes = &m_store->changes;
    }
    return *slot;
}

void RowHeights::replaceAll(qint64 count, double height) const
{
    for (auto& [index, cell] : m_store->cells) {
        if ((index < 0 || index >= count) && cell->height())
            cell->setHeight(std::nullopt);
    }
    for (qint64 i = 0; i < count; ++i)
        cell(i).setHeight(height);
}

const RowHeights::Cell* RowHeights::existing(qint64 index) const
{
    const auto it = m_store->cells.find(index);
    return it == m_store->cells.end() ? nullptr : it->second.get();
}

void RowHeights::clearFrom(qint64 index) const
{
    for (auto it = m_store->cells.lower_bound(index); it != m_store->cells.end(); ++it) {
        if (it->second->height())
            it->second->setHeight(std::nullopt);
    }
}

void RowHeights::removeRow(qint64 index) const
{
    auto& cells = m_store->cells;
    for (auto it = cells.lower_bound(index); it != cells.end(); ++it) {
        // Going upward, the next cell still has its old height: 10, 20, 30 without row 0 becomes
        // 20, 30, none.
        const Cell* next = existing(it->first + 1);
        it->second->setHeight(next ? next->height() : std::nullopt);
    }
}
