#pragma once

#include "Views/Kit/Images/SvgImage.h"

#include <QString>
#include <QStringView>

#include <optional>

// The system symbols the interface names ("eyedropper", ...), drawn from the
// Lucide icon set among the resources (Icons/Symbols/). Templates at their
// natural size (24 × 24); callers size them like text of the size they need.
namespace SymbolImage {

// The symbol's image; nothing for a name without a mapping or file.
[[nodiscard]] std::optional<SvgImage> named(QStringView symbolName);
// The symbol as a menu icon (see SvgImage::menuIcon), read when first drawn;
// a null icon for a name without a mapping or file.
[[nodiscard]] QIcon menuIcon(QStringView symbolName);
// The Lucide file name (without ".svg") standing for a symbol name.
[[nodiscard]] std::optional<QString> fileFor(QStringView symbolName);

} // namespace SymbolImage
