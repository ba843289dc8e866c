/*
 * Keeps one SwatchSeams, built on first use; a reset assigns over it, so references from shared()
 * stay valid.
 */
#include "Views/Workspace/SwatchSeams.h"

SwatchSeams& SwatchSeams::shared()
{
    static SwatchSeams seams;
    return seams;
}

void SwatchSeams::resetToDefaults()
{
    shared() = SwatchSeams();
}
