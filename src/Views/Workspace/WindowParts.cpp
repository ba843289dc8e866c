/*
 * Keeps one WindowParts, built on first use; a reset assigns over it in place, so held references
 * stay valid.
 */
#include "Views/Workspace/WindowParts.h"

WindowParts& WindowParts::shared()
{
    static WindowParts parts;
    return parts;
}

void WindowParts::resetToDefaults()
{
    shared() = WindowParts();
}
