/*
 * Keeps one set of hooks, built on first use; a reset assigns over it, so references to it stay
 * valid.
 */
#include "Views/Menus/MenuSeams.h"
#include "Views/Kit/Seams/SeamCheck.h"

MenuSeams& MenuSeams::shared()
{
    static MenuSeams seams;
    return seams;
}

void MenuSeams::resetToDefaults()
{
    shared() = MenuSeams();
}

QStringList MenuSeams::missing() const
{
    return SeamCheck::empty({
        TAVELO_SEAM(loadLibraryEntry),
        TAVELO_SEAM(reveal),
        TAVELO_SEAM(showSystemColours),
    });
}
