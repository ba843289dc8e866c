/*
 * Gives access to one shared set of colour-control factories and painters; a reset assigns over
 * that object, so references from shared() stay valid and see emptied members.
 */
#include "Views/Kit/Seams/ColourParts.h"
#include "Views/Kit/Seams/SeamCheck.h"

ColourParts& ColourParts::shared()
{
    static ColourParts parts;
    return parts;
}

void ColourParts::resetToDefaults()
{
    shared() = ColourParts{};
}

QStringList ColourParts::missing() const
{
    return SeamCheck::empty({
        TAVELO_SEAM(gradientSlider),
        TAVELO_SEAM(valueField),
        TAVELO_SEAM(valuesRows),
        TAVELO_SEAM(valuesTableRows),
        TAVELO_SEAM(checkerboard),
        TAVELO_SEAM(groundEdge),
    });
}
