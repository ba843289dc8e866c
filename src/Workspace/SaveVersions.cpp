/*
 * Creates the one process-wide instance when shared is first called.
 */
#include "Workspace/SaveVersions.h"

SaveVersions& SaveVersions::shared()
{
    static SaveVersions instance;
    return instance;
}
