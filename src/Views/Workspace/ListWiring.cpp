/*
 * Fills the shared WindowParts with lambdas that build the palette columns, band strip, mode menu
 * and swatch keys, so code that reads those slots can make the widgets without naming their
 * classes.
 */
#include "Views/Workspace/ListWiring.h"

#include "Views/Workspace/BandStrip.h"
#include "Views/Workspace/ModeMenu.h"
#include "Workspace/AppState.h"
#include "Views/Workspace/PaletteColumns.h"
#include "Views/Workspace/SwatchKeys.h"
#include "Views/Workspace/WindowParts.h"

void ListWiring::install()
{
    auto& parts = WindowParts::shared();
    parts.paletteColumns = [](AppState& state, const std::shared_ptr<ScrollTracker>& tracker, QWidget* parent) {
        // The null is the scheduler; the parent passed in owns the new widget.
        return new PaletteColumns(state, tracker, nullptr, parent);
    };
    parts.bandStrip = [](AppState& state, const std::shared_ptr<ScrollTracker>& tracker, QWidget* parent) {
        return new BandStrip(state, tracker, nullptr, parent);
    };
    parts.modeMenu = [](AppState& state, QWidget* parent) { return new ModeMenu(state, parent); };
    parts.swatchKeys = [](AppState& state, QWidget* parent) { return new SwatchKeys(state, parent); };
}
