/*
 * Keeps the one shared set of parts the Contrast window places, built on first use, overwritten
 * whole by a reset, and able to list its empty members.
 */
#include "Views/Contrast/ContrastParts.h"
#include "Views/Kit/Seams/SeamCheck.h"

ContrastParts& ContrastParts::shared()
{
    static ContrastParts parts;
    return parts;
}

void ContrastParts::resetToDefaults()
{
    shared() = ContrastParts{};
}

QStringList ContrastParts::missing() const
{
    return SeamCheck::empty({
        TAVELO_SEAM(matrix),
        TAVELO_SEAM(ladder),
        TAVELO_SEAM(lightness),
        TAVELO_SEAM(grades),
        TAVELO_SEAM(reach),
        TAVELO_SEAM(footer),
        TAVELO_SEAM(replacements),
        TAVELO_SEAM(definedTerm),
    });
}
