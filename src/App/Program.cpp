#include "App/Program.h"

#include "App/TaveloApp.h"
#include "Views/Shell/ShellWindow.h"
#include "Views/Workspace/Frame/MainView.h"

std::unique_ptr<TaveloApp> Program::makeApplication(const std::function<void()>& fontsReady)
{
    TaveloApp::setWorkspaceContent(
        [](AppState& state, ShellWindow& window) { return new MainView(state, &window); });
    return std::make_unique<TaveloApp>(nullptr, fontsReady);
}
