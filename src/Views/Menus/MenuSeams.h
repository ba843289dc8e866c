#pragma once

#include <QStringList>

#include "Services/PaletteStore.h"

#include <QString>

#include <functional>

class AppState;

// What the menu bar uses of components that land after it. An empty member
// leaves its command disabled. Main thread only.
struct MenuSeams {
    static MenuSeams& shared();
    // The members still empty; the application fills them all at start.
    [[nodiscard]] QStringList missing() const;
    static void resetToDefaults();

    // Loads a library entry into a workspace (a new window when it has none).
    std::function<void(const PaletteStore::Entry&, AppState&)> loadLibraryEntry;
    // Shows a file or folder selected in the file manager.
    std::function<void(const QString& path)> reveal;
    // Brings up the system colour panel.
    std::function<void()> showSystemColours;
};
