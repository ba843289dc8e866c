#pragma once

#include "Model/TvColor.h"

#include <QString>

// The general clipboard as the colour tools use it.
namespace Pasteboard {

// Empties the clipboard, then puts the colour on it as Qt's
// "application/x-color" (extended sRGB, components as stored; a component that
// is not a finite number goes as 0) and the text as plain text. Nothing
// without a GUI application.
void copyColor(const TvColor& color, const QString& text);

} // namespace Pasteboard
