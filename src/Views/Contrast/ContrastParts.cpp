#include "Views/Contrast/ContrastParts.h"

ContrastParts& ContrastParts::shared()
{
    static ContrastParts parts;
    return parts;
}

void ContrastParts::resetToDefaults()
{
    shared() = ContrastParts{};
}
