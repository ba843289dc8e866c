#include "Model/ColorKeys.h"

QString ColorKeys::hexKey(const TvColor& color)
{
    // hexWithAlpha is upper case hex digits only, so a plain ASCII lower-casing is exact.
    return color.hexWithAlpha().toLower();
}

QString ColorKeys::opaqueKey(const TvColor& color)
{
    return color.hexNoHash().toLower() + QStringLiteral("ff");
}
