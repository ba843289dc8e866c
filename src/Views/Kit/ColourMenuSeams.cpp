/*
 * Holds one process-wide set of seams, replaceable by a default-constructed one.
 */
#include "Views/Kit/ColourMenuSeams.h"

ColourMenuSeams& ColourMenuSeams::shared()
{
    static ColourMenuSeams seams;
    return seams;
}

void ColourMenuSeams::resetToDefaults()
{
    shared() = ColourMenuSeams();
}
