#pragma once

#include "Views/Kit/Images/SvgImage.h"

#include <QString>
#include <QStringList>

#include <optional>

// The application's own images, each loaded once on first use and kept; a
// missing file stays missing. Icons are 15 × 15 pt templates; the marks keep
// their natural size and colours, except the typed mark, a template.
namespace AppGlyph {

const std::optional<SvgImage>& durivid();        // the Bench
const std::optional<SvgImage>& addToPalette();   // adding to a palette
const std::optional<SvgImage>& tearOut();        // tearing a colour off into a card
const std::optional<SvgImage>& colourTriangle(); // the colour editors
const std::optional<SvgImage>& markSumi();       // the seal mark on dark windows
const std::optional<SvgImage>& markWashi();      // the seal mark on light windows
const std::optional<SvgImage>& markTyped();      // the seal where the mincho face is missing

// The resource folders searched, in order: "Icons", then the top.
const QStringList& defaultRoots();
// "name.svg" from the first root that has it, as a 15 × 15 template (load) or
// in its own colours at its natural size (loadMark); nothing when it is in no
// root or is not a readable image.
std::optional<SvgImage> load(const QString& name, const QStringList& roots = defaultRoots());
std::optional<SvgImage> loadMark(const QString& name, const QStringList& roots = defaultRoots());

} // namespace AppGlyph
