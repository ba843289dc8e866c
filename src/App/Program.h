#pragma once

#include <QList>
#include <QUrl>

#include <functional>
#include <memory>

class TaveloApp;

// The application as the program makes it: every window's content and
// wiring. main() and the journeys over the real program start the same one.
namespace Program {

// Made after the QApplication, one per process. `fontsReady` returns once
// the font configuration is read: what needs no fonts is wired before.
[[nodiscard]] std::unique_ptr<TaveloApp> makeApplication(const std::function<void()>& fontsReady = {});

// The files of the command line (paths or file URIs, as the desktop entry
// gives them), read from its bytes: a name that is not UTF-8 is kept as the
// system gave it. Anything that is not a local file is left out.
[[nodiscard]] QList<QUrl> filesFromArguments(int argc, const char* const* argv);

} // namespace Program
