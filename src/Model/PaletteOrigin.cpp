#include "Model/PaletteOrigin.h"

#include <QHashFunctions>

size_t qHash(const PaletteOrigin& origin, size_t seed) noexcept
{
    // The presence flag keeps "no name" apart from an empty name.
    return qHashMulti(seed, origin.paletteName.has_value(), origin.paletteName.value_or(QString()),
                      origin.windowID, origin.swatchID, origin.index);
}
