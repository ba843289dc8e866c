/*
 * Makes a palette's swatch key by lower-casing the colour's RGBA hex text.
 */
#include "Model/ColorKey.h"

namespace ColorKey {

QString swatch(const TvColor& color)
{
    return color.hexWithAlpha().toLower();
}

} // namespace ColorKey
