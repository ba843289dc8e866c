#include "App/Program.h"

#include "App/TaveloApp.h"
#include "Views/Shell/ShellWindow.h"
#include "Views/Workspace/Frame/MainView.h"

std::unique_ptr<TaveloApp> Program::makeApplication()
{
    TaveloApp::setWorkspaceContent(
        [](AppState& state, ShellWindow& window) { return new MainView(state, &window); });
    return std::make_unique<TaveloApp>();
}
