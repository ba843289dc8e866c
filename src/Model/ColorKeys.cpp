#include "Model/ColorKeys.h"

#include <algorithm>
#include <cmath>

QString ColorKeys::hexKey(const TvColor& color)
{
    // hexWithAlpha is upper case hex digits only, so a plain ASCII lower-casing is exact.
    return color.hexWithAlpha().toLower();
}

QString ColorKeys::opaqueKey(const TvColor& color)
{
    return color.hexNoHash().toLower() + QStringLiteral("ff");
}

quint32 ColorKeys::packedKey(const TvColor& color)
{
    const TvColor::RGB255 c = color.rgb255();
    // Alpha as hexWithAlpha writes it: clamped, not converted, halves away from zero.
    const quint32 alpha = color.a >= 0 ? quint32(std::lround(std::min(color.a, 1.0) * 255.0)) : 0u;
    return quint32(c.r) << 24 | quint32(c.g) << 16 | quint32(c.b) << 8 | alpha;
}
