#pragma once

#include "Services/Palette.h"

#include <QColor>

#include <functional>

class QLineEdit;

// Keeps a text field's text and placeholder in the theme of the window it is
// in, whenever it is drawn: a palette set once would keep the old theme's ink
// after a switch between dark and light, and the text would vanish into the
// ground. Main thread only.
namespace FieldInk {

using Colour = std::function<QColor(const Palette&)>;

// From now on the field draws its text in `text` and its placeholder in
// `placeholder` of its window's theme.
void follow(QLineEdit* field, Colour text, Colour placeholder);

} // namespace FieldInk
