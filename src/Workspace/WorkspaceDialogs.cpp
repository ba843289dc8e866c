/*
 * Holds the process-wide dialog callbacks and the workspace now asking, both in function-local
 * statics. The callbacks start out headless, answering -1 or nothing at once, and stay so until
 * members are assigned through shared.
 */
#include "Workspace/WorkspaceDialogs.h"

namespace {

WorkspaceDialogs headless()
{
    WorkspaceDialogs d;
    d.alert = [](const WorkspaceDialogs::Alert&) { return -1; };
    d.askText = [](const WorkspaceDialogs::TextPrompt&) { return std::optional<QString>(); };
    d.chooseFolder = [](const WorkspaceDialogs::FolderPanel&) { return std::optional<QString>(); };
    d.chooseSaveFile = [](const WorkspaceDialogs::SavePanel&) {
        return std::optional<WorkspaceDialogs::SaveChoice>();
    };
    d.choosePicture = [](const WorkspaceDialogs::OpenPanel&) { return std::optional<QString>(); };
    d.chooseExportFile = [](const WorkspaceDialogs::ExportPanel&) { return std::optional<QString>(); };
    return d;
}

std::optional<QUuid>& asking()
{
    static std::optional<QUuid> workspace;
    return workspace;
}

} // namespace

// The previous asker is copied before the body overwrites it, and the destructor puts it back, so
// nested scopes must end in reverse order.
WorkspaceDialogs::Asking::Asking(const QUuid& workspace) : m_outer(asking())
{
    asking() = workspace;
}

WorkspaceDialogs::Asking::~Asking()
{
    asking() = m_outer;
}

std::optional<QUuid> WorkspaceDialogs::asker()
{
    return asking();
}

WorkspaceDialogs& WorkspaceDialogs::shared()
{
    static WorkspaceDialogs instance = headless();
    return instance;
}

void WorkspaceDialogs::resetToDefaults()
{
    // Assigns into the existing instance, so references obtained from shared remain valid.
    shared() = headless();
}
