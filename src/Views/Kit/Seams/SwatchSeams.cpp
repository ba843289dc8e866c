/*
 * Serves one shared set of drawing, menu and drag callables for swatches, built on first use;
 * missing() tests each as a bool and lists the empty ones by name.
 */
#include "Views/Kit/Seams/SwatchSeams.h"
#include "Views/Kit/Seams/SeamCheck.h"

SwatchSeams& SwatchSeams::shared()
{
    static SwatchSeams seams;
    return seams;
}

void SwatchSeams::resetToDefaults()
{
    shared() = SwatchSeams();
}

QStringList SwatchSeams::missing() const
{
    return SeamCheck::empty({
        TAVELO_SEAM(checkerboard),
        TAVELO_SEAM(groundEdge),
        TAVELO_SEAM(benchPeg),
        TAVELO_SEAM(contrastPeg),
        TAVELO_SEAM(swatchMenu),
        TAVELO_SEAM(copyAsMenu),
        TAVELO_SEAM(dragColour),
        TAVELO_SEAM(tearOff),
    });
}
