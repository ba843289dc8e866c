#pragma once

#include "Services/Palette.h"
#include "Services/Vision.h"

#include <QColor>
#include <QString>

#include <optional>

class QWidget;

// What a window hands down to every view inside it, as the toolkit's
// environment would: the colour scheme (and so the theme) and the colour-vision
// simulation. The root view of a window sets them on itself; a view reads them
// from its nearest ancestor that has them, else the application's current
// scheme and typical vision. Main thread only.
namespace ViewEnvironment {

[[nodiscard]] ColorScheme scheme(const QWidget* view);
[[nodiscard]] const Palette& palette(const QWidget* view);
// Sets the scheme for `root` and everything inside it (none: follow the
// application's current scheme) and redraws them.
void setScheme(QWidget* root, std::optional<ColorScheme> scheme);

[[nodiscard]] Vision vision(const QWidget* view);
void setVision(QWidget* root, Vision vision);

// The desktop asks for reduced motion: changes land without animation.
[[nodiscard]] bool reduceMotion();

// One text as a view's tooltip and its accessibility label.
void labelled(QWidget* view, const QString& text);

// `colour` with its alpha multiplied by `opacity`.
[[nodiscard]] QColor faded(QColor colour, double opacity);

} // namespace ViewEnvironment
