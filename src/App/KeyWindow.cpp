#include "App/KeyWindow.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <vector>

namespace {

// Windows that were key, the latest last.
std::vector<QPointer<QWidget>>& history()
{
    static std::vector<QPointer<QWidget>> windows;
    return windows;
}

void noteKey()
{
    QWidget* key = QApplication::activeWindow();
    if (!key)
        return;
    auto& windows = history();
    std::erase_if(windows, [key](const QPointer<QWidget>& w) { return !w || w == key; });
    windows.emplace_back(key);
    constexpr std::size_t kept = 16;
    if (windows.size() > kept)
        windows.erase(windows.begin(), windows.end() - kept);
}

} // namespace

void KeyWindow::follow(QObject* owner)
{
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, owner, [](QWindow*) { noteKey(); });
    noteKey();
}

QWidget* KeyWindow::settled()
{
    QWidget* key = QApplication::activeWindow();
    if (key && key->isVisible())
        return key;
    // With another program active there is no key window; a dialog that
    // has just closed leaves the application active.
    if (QGuiApplication::applicationState() != Qt::ApplicationActive)
        return nullptr;
    noteKey();
    const auto& windows = history();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        if (*it && (*it)->isVisible() && (*it)->windowType() != Qt::Popup && (*it)->windowType() != Qt::ToolTip)
            return it->data();
    }
    return nullptr;
}
