#pragma once

#include "Services/PaletteStore.h"

#include <QString>

#include <optional>

// What the key window offers the menu commands; each window publishes one.
struct FrontCapabilities {
    // What the clear command clears in that window.
    enum class Clears { palette, seeds, bench, contrast };

    bool hasVision = false; // the window draws through a Vision of its own
    std::optional<Clears> clears;
    bool isLibrary = false;
    std::optional<PaletteStore::Entry> libraryOpened;
    bool libraryTyping = false; // the library's search field has the focus

    friend bool operator==(const FrontCapabilities&, const FrontCapabilities&) = default;

    // "Clear Palette", "Clear Seeds", "Clear Bench", "Clear Contrast", or
    // "Clear This Window" when the window clears none of these.
    [[nodiscard]] QString clearTitle() const;
};
