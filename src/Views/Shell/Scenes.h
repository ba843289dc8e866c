#pragma once

#include <QString>

class AppState;
class QWidget;

// The identifiers of the kinds of window (scenes of the WindowRegistry), and
// how a view finds the workspace window a command acts on. Every window may
// use these; which window a scene makes is the application's business.
namespace Scenes {

inline const QString main = QStringLiteral("main");
inline const QString picture = QStringLiteral("picture");
inline const QString shortcuts = QStringLiteral("shortcuts");
inline const QString acknowledgements = QStringLiteral("acknowledgements");
inline const QString about = QStringLiteral("about");
inline const QString bench = QStringLiteral("bench");
inline const QString contrast = QStringLiteral("contrast");
inline const QString card = QStringLiteral("card");
inline const QString library = QStringLiteral("library");
inline const QString settings = QStringLiteral("settings");

// The window showing a workspace, if any.
[[nodiscard]] QWidget* windowOf(const AppState& state);
// The workspace menus act on: the last key one if registered, else the front-most.
[[nodiscard]] AppState& frontWorkspace();

} // namespace Scenes
