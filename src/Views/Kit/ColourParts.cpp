#include "Views/Kit/ColourParts.h"

ColourParts& ColourParts::shared()
{
    static ColourParts parts;
    return parts;
}

void ColourParts::resetToDefaults()
{
    shared() = ColourParts{};
}
