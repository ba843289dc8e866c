/*
 * Opens a menu below the anchored view without waiting for a choice.
 */
#include "Views/Kit/Controls/MenuAnchor.h"

#include <QMenu>

bool MenuAnchor::popUp(QMenu* menu) const
{
    if (!m_view || !menu)
        return false;
    menu->popup(below(m_view));
    return true;
}
