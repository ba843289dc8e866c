/*
 * Holds one shared set of replaceable callables for the colour menus, names the unfilled ones and
 * empties them by assigning a fresh object.
 */
#include "Views/Kit/Seams/ColourMenuSeams.h"
#include "Views/Kit/Seams/SeamCheck.h"

ColourMenuSeams& ColourMenuSeams::shared()
{
    static ColourMenuSeams seams;
    return seams;
}

void ColourMenuSeams::resetToDefaults()
{
    shared() = ColourMenuSeams();
}

QStringList ColourMenuSeams::missing() const
{
    return SeamCheck::empty({
        TAVELO_SEAM(isInstalled),
        TAVELO_SEAM(sendToEditor),
        TAVELO_SEAM(openInNewWindow),
    });
}
