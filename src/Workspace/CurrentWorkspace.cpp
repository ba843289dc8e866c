#include "Workspace/CurrentWorkspace.h"

CurrentWorkspace& CurrentWorkspace::shared()
{
    // Lives for the process; never destroyed after the application object.
    static auto* instance = new CurrentWorkspace;
    return *instance;
}

CurrentWorkspace::CurrentWorkspace(QObject* parent) : QObject(parent) {}

void CurrentWorkspace::setId(const std::optional<QUuid>& id)
{
    if (m_id == id)
        return;
    m_id = id;
    emit idChanged();
}
