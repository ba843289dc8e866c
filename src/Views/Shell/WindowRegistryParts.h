#pragma once

#include <QList>
#include <QRect>
#include <QString>

#include <functional>

class QEvent;
class QObject;
class QWidget;

// What the registry's files share: the properties it marks windows and
// controls with, and the watches and placers each file keeps.
namespace WindowRegistryParts {

inline constexpr const char* sceneProperty = "tavelo.scene";
inline constexpr const char* framedProperty = "tavelo.framed";
inline constexpr const char* closesProperty = "tavelo.closes";
inline constexpr const char* windowButtonProperty = "tavelo.windowButton";
inline constexpr const char* plannedProperty = "tavelo.planned";
inline constexpr const char* placedFromProperty = "tavelo.placedFrom";

// Where a window stands for the places of others: its own frame, but until
// the desktop shows it, the place it was given, give or take its frame's
// margins (a window manager framing it reports it at the frame's corner,
// 0,0, meanwhile). Windows opened in one burst thus each see where the ones
// before them go.
[[nodiscard]] QRect standing(const QWidget* window);

// Watches a window the registry made: which one is key, which the user
// works in, where the program puts it.
void watch(QWidget* window);

// Notes each press, key and drop, what shows and what goes, for the work in
// hand (see WindowRegistry::askedIn); called for every event.
void noteInput(QObject* watched, QEvent* event);
// `window` was brought forward: a notice the work in hand shows goes there.
void noteBroughtForward(QWidget* window);
// From now on a notice shown while the work in hand has brought a window
// forward shows in that window.
void followNotices();

// Places `window` from `opener` until the user works in it (see
// WindowRegistry::placeFrom); `centred` opens it in the middle of the screen
// unless that hides some of the opener, `over` over the opener (a question).
// `here`: where it stands now (the cascade) comes first.
void opensFrom(QWidget* window, const QWidget* opener, QString scene, bool centred,
               std::function<QList<QRect>()> more = {}, bool over = false, bool here = false);

} // namespace WindowRegistryParts
