#pragma once

#include <QStringList>

#include <functional>

// Shows files selected in the user's file manager: the freedesktop
// org.freedesktop.FileManager1.ShowItems call on the session bus, else the
// folder holding the first file opened as a folder. Main thread only.
namespace FileManagerReveal {

// How a reveal reaches the desktop; tests replace it.
struct Backend {
    // Asks the file manager to select these file URLs; true when it answered.
    std::function<bool(const QStringList& urls)> showItems;
    // Opens a folder in the default file manager; true when one was started.
    std::function<bool(const QString& folder)> openFolder;
};

[[nodiscard]] Backend desktopBackend();

// Reveals the files at these absolute paths; nothing for none. True when
// the desktop took the request.
bool reveal(const QStringList& paths, const Backend& backend = desktopBackend());

} // namespace FileManagerReveal
