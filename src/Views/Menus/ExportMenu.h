#pragma once

#include "Views/Kit/Controls/GlyphButton.h"

#include <memory>

class AppState;
class QMenu;

// The footer's export button: the share symbol at 12 pt opening the 13
// export formats in three sections ("Code and data", "Palettes to share",
// "Image"); a choice runs the export of the window's swatches. Disabled
// while the window shows no swatches.
class ExportMenu final : public GlyphButton {
    Q_OBJECT
public:
    explicit ExportMenu(AppState& state, QWidget* parent = nullptr);

    // The menu as it would open now (owned by the caller).
    [[nodiscard]] std::unique_ptr<QMenu> buildMenu();

private:
    void refresh();
    void openMenu();
    AppState& m_state;
};
