/*
 * Stores the offset before emitting, so slots read the new one.
 */
#include "Views/Kit/Lists/ScrollTracker.h"

void ScrollTracker::setOffset(double offset)
{
    if (offset == m_offset)
        return;
    m_offset = offset;
    emit offsetChanged();
}
