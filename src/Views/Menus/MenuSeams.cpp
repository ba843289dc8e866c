#include "Views/Menus/MenuSeams.h"

MenuSeams& MenuSeams::shared()
{
    static MenuSeams seams;
    return seams;
}

void MenuSeams::resetToDefaults()
{
    shared() = MenuSeams();
}
