#include "App/Program.h"

#include "App/TaveloApp.h"
#include "Platform/FileNames.h"
#include "Views/Shell/ShellWindow.h"
#include "Views/Workspace/Frame/MainView.h"

#include <QDir>

std::unique_ptr<TaveloApp> Program::makeApplication(const std::function<void()>& fontsReady)
{
    TaveloApp::setWorkspaceContent(
        [](AppState& state, ShellWindow& window) { return new MainView(state, &window); });
    return std::make_unique<TaveloApp>(nullptr, fontsReady);
}

QList<QUrl> Program::filesFromArguments(int argc, const char* const* argv)
{
    QList<QUrl> files;
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        const QString text = FileNames::decoded(argument);
        // Qt's reading for what it reads whole (a URI, "~", a relative path);
        // bytes it would turn into U+FFFD name a local file as they stand.
        const bool utf8 = QString::fromUtf8(argument).toUtf8() == argument;
        const QUrl url = utf8 ? QUrl::fromUserInput(text, QDir::currentPath(), QUrl::AssumeLocalFile)
                              : FileNames::url(QDir::current().absoluteFilePath(text));
        if (url.isLocalFile())
            files.append(url);
    }
    return files;
}
