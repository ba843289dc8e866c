#pragma once

#include "Model/ColorFormat.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QMenu;

// The list of the 43 copy formats as menu content: one section per platform
// (WEB, APPLE, OTHER) with the favourite formats (and the current one) listed
// directly and the rest in family submenus or a "Show all …" submenu, then
// "Edit Favourites…". Favourites are read from the settings when the list is
// built. Main thread only.
namespace FormatList {

using Label = std::function<QString(ColorFormat, bool shortLabel)>;

struct Options {
    // The checked format; choosing a row calls setCurrent (rows are check
    // items only without an action).
    std::optional<ColorFormat> current;
    std::function<void(ColorFormat)> setCurrent;
    Label label;                             // none: defaultLabel
    std::function<void(ColorFormat)> action; // set: rows are plain buttons
};

// The title; short drops " (Swift)" and " (Obj-C)" ("Color", "Color HSB" for
// the two SwiftUI colour formats).
[[nodiscard]] QString defaultLabel(ColorFormat format, bool shortLabel);
// The formats of a platform listed directly: favourites and `current`, in
// the platform's order.
[[nodiscard]] std::vector<ColorFormat> inlineFormats(ColorFormats::Platform platform,
                                                     std::optional<ColorFormat> current);
// Appends the list to `menu`.
void fill(QMenu& menu, const Options& options);

} // namespace FormatList
