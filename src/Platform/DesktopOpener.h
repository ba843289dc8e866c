#pragma once

#include <QString>
#include <QUrl>

#include <functional>

// Opens an address or a file with the desktop's own program, as Qt does, but
// only where Qt can find one: where it finds none it writes a warning on
// stderr for every try, and the caller says so in the window instead.
namespace DesktopOpener {

// What a launch needs from the system; tests replace it.
struct System {
    std::function<bool(const QString& program)> hasProgram;
    std::function<QString(const char* name)> environment;
    std::function<bool()> inSandbox; // Flatpak or Snap: the desktop portal opens it
    std::function<bool(const QUrl& url)> open;
};

[[nodiscard]] System desktop();

// Whether a program to open `url` with can be found.
[[nodiscard]] bool canOpen(const QUrl& url, const System& system = desktop());

// Opens `url`; false when no program was found or it could not be started.
bool open(const QUrl& url, const System& system = desktop());

// Where Tavelo Help is: the build's help address, else the README's file.
[[nodiscard]] QUrl helpAddress();
// The README: the first of its places that holds it (installed, beside an
// installed program that was moved, the sources of a build run from its
// tree), else the place it is installed to.
[[nodiscard]] QString readmePath();

} // namespace DesktopOpener
