#pragma once

#include "Model/HarmonyMode.h"
#include "Views/Kit/Images/SvgImage.h"

#include <QColor>
#include <QIcon>
#include <QStringList>

#include <optional>

// The harmony modes' glyphs ("mode-" and the case name, an SVG among the
// interface icons): an outline drawn as a 15 pt template, and the current
// mode's glyph filled with the seal colour. Each outline is read at most once
// per process (a glyph that failed stays missing) and each coloured copy made
// once per seal colour. Main thread only.
namespace ModeIcon {

// The outline, or nothing when no root holds a readable file.
[[nodiscard]] std::optional<SvgImage> outline(HarmonyMode mode);
// The outline for a menu item; for the active mode, filled with `seal`.
[[nodiscard]] std::optional<QIcon> image(HarmonyMode mode, bool active, const QColor& seal);

// Tests: the folders searched (the interface icons by default) and a fresh cache.
void setRootsForTests(const QStringList& roots);
void resetForTests();
// How many coloured copies have been made.
[[nodiscard]] int sealCopiesMade();

} // namespace ModeIcon
