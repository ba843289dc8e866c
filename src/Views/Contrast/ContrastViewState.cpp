/*
 * Each setter returns silently when the value is already the stored one; otherwise it stores first
 * and emits afterwards, so a slot that reads the state back sees the new value. The values that
 * exist per side sit in two-element arrays indexed by the enum's own number, text at 0 and ground
 * at 1, so the order in Side must not be changed without them.
 */
#include "Views/Contrast/ContrastViewState.h"

#include "Views/Kit/Controls/ClosureMenu.h"

ContrastViewState::ContrastViewState(QObject* parent) : QObject(parent), m_menu(new ClosureMenu(this)) {}

std::optional<TvColor> ContrastViewState::preview(Side side) const
{
    return m_preview[int(side)];
}

void ContrastViewState::setPreview(Side side, std::optional<TvColor> colour)
{
    if (m_preview[int(side)] == colour)
        return;
    m_preview[int(side)] = colour;
    emit previewChanged(side);
}

std::optional<ContrastViewState::Origin> ContrastViewState::origin(Side side) const
{
    return m_origin[int(side)];
}

void ContrastViewState::setOrigin(Side side, std::optional<Origin> origin)
{
    if (m_origin[int(side)] == origin)
        return;
    m_origin[int(side)] = origin;
    emit originChanged(side);
}

void ContrastViewState::setDropOver(bool value)
{
    if (m_dropOver == value)
        return;
    m_dropOver = value;
    emit dropChanged();
}

bool ContrastViewState::dropOverSide(Side side) const
{
    return m_dropOverSide[int(side)];
}

// Shares dropChanged() with setDropOver(). The signal carries no side, so a listener has to read
// the flags again.
void ContrastViewState::setDropOverSide(Side side, bool value)
{
    if (m_dropOverSide[int(side)] == value)
        return;
    m_dropOverSide[int(side)] = value;
    emit dropChanged();
}

void ContrastViewState::setEditingSpecimen(bool value)
{
    if (m_editingSpecimen == value)
        return;
    m_editingSpecimen = value;
    emit editingSpecimenChanged();
}

void ContrastViewState::setLiveWidth(double width)
{
    if (m_liveWidth == width)
        return;
    m_liveWidth = width;
    emit liveWidthChanged();
}
