/*
 * Keeps one process-wide set of replaceable parts, restores it to a default-constructed state, and
 * names the listed parts that SeamCheck reports as empty.
 */
#include "Views/Kit/ColourParts.h"
#include "Views/Kit/SeamCheck.h"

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
