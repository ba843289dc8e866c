#include "Views/Workspace/Palette/TileHover.h"

void TileHover::setIndex(std::optional<qint64> index)
{
    if (index == m_index)
        return;
    m_index = index;
    emit indexChanged();
}

void TileHover::left(qint64 tile)
{
    // Another tile may already have claimed the pointer.
    if (m_index == tile)
        setIndex(std::nullopt);
}
