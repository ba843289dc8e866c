#pragma once

#include <QList>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringView>

#include <optional>

class UserDefaults;

// Placing newly opened windows: the frame a hold keeps, and frames saved
// under "NSWindow Frame NAME". Frames are Qt's global coordinates: x and y of
// the top-left corner, in logical pixels. Holding a live window is
// WindowPlacement::hold (Views/WindowHold.h).
namespace WindowPlacement {

// What a hold learns about the window it keeps.
enum class Change { moved, resized };

// The frame a hold puts the window back to after `change`: the held top-left
// corner with, after a resize, the window's new size (a resize is accepted),
// after a move, the held size but no smaller than the window's minimum size.
[[nodiscard]] QRect frameToKeep(const QRect& held, Change change, const QSize& currentSize,
                                const QSize& minimumSize);

// The text under "NSWindow Frame NAME" read as x, y, width, height: pieces
// between spaces that are not finite numbers are skipped; fewer than four
// numbers give nothing; numbers after the fourth are not used.
[[nodiscard]] std::optional<QRectF> parseFrame(QStringView text);

// The frame saved for `name`, when it overlaps the visible area (without
// panels) of one of the screens in a non-empty area.
[[nodiscard]] std::optional<QRectF> savedFrame(const QString& name, const UserDefaults& defaults,
                                               const QList<QRect>& visibleAreas);
// The same with the shared user defaults and the attached screens.
[[nodiscard]] std::optional<QRectF> savedFrame(const QString& name);

// The user-defaults key of a saved frame.
[[nodiscard]] QString frameKey(const QString& name);

// A frame as it is saved: "x y width height", whole numbers.
[[nodiscard]] QString frameText(const QRect& frame);
// Saves the frame for `name` in the shared user defaults.
void saveFrame(const QString& name, const QRect& frame);

} // namespace WindowPlacement
