#pragma once

#include <QStringList>

#include "Model/TvColor.h"
#include "Services/PaletteStore.h"

#include <QString>

#include <functional>
#include <optional>

// What the colour menus use of components that land after them: the outside
// image editors and opening a library palette in a new window. Empty members
// leave their items disabled or absent. Main thread only.
struct ColourMenuSeams {
    static ColourMenuSeams& shared();
    // The members still empty; the application fills them all at start.
    [[nodiscard]] QStringList missing() const;
    static void resetToDefaults();

    // Whether an image editor ("photoshop", "illustrator") is installed.
    std::function<bool(const QString& integration)> isInstalled;
    // Sends a colour to an editor target ("photoshopForeground", ...); the
    // error text, none on success.
    std::function<std::optional<QString>(const TvColor&, const QString& target)> sendToEditor;
    // Loads a library palette into a new workspace and opens its window.
    std::function<void(const PaletteStore::Entry&)> openInNewWindow;
};
