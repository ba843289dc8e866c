/*
 * Notifies only when the record differs, so entering the same row again is silent.
 */
#include "Views/Kit/Lists/RowHover.h"

void RowHover::setIndex(std::optional<qint64> index)
{
    if (index == m_index)
        return;
    m_index = index;
    emit indexChanged();
}

void RowHover::leave(qint64 row)
{
    if (m_index == row)
        setIndex(std::nullopt);
}
