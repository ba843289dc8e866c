#pragma once

#include "Model/TvColor.h"
#include "Workspace/AddToPaletteOptions.h"

#include <QAbstractButton>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AppState;
class QMenu;

// Menu pieces that offer the add-to-palette destinations. The destination
// list is built when the piece is added (callers add them while their menu is
// being built, or as it is about to show) and not kept. `openWindow` opens a
// workspace window (none: the settings' action). Main thread only.
namespace AddToPaletteRow {
// One destination: its label, with its palette's strip as icon when it has
// colours; runs the choice, then afterChoosing.
QAction* add(QMenu& menu, const AddToPaletteChoice& choice, std::function<void()> afterChoosing = {});
} // namespace AddToPaletteRow

namespace AddToPaletteMenu {
// "Add to Palette": a plain item for a single destination, else a submenu.
void add(QMenu& menu, const TvColor& color, AppState* home, std::function<void()> afterChoosing = {},
         AddToPaletteOptions::OpenWindow openWindow = {});
} // namespace AddToPaletteMenu

namespace AddAllToPaletteMenu {
// "Add All to Palette": adds every colour (no names) to the destination.
void add(QMenu& menu, const std::vector<TvColor>& colors, AppState* home,
         AddToPaletteOptions::OpenWindow openWindow = {});
} // namespace AddAllToPaletteMenu

// A 27 × 27 pt square button with the add-to-palette glyph over a faint
// rounded square: one click adds straight to the only destination; with more
// destinations, or replacement choices, it shows a chevron and opens the list
// ("Replace in" and "Add to" sections when the caller gives replacements).
class AddToPaletteIcon final : public QAbstractButton {
    Q_OBJECT
public:
    using Replacements = std::function<std::vector<AddToPaletteChoice>()>;

    AddToPaletteIcon(const TvColor& color, AppState* home, QWidget* parent = nullptr);

    void setColor(const TvColor& color);
    [[nodiscard]] const TvColor& color() const { return m_color; }
    void setHome(AppState* home);
    void setReplacements(Replacements replacements);
    void setAfterChoosing(std::function<void()> afterChoosing);
    void setOpenWindow(AddToPaletteOptions::OpenWindow openWindow);

    // Whether it opens a list (and shows the chevron) as things stand now.
    [[nodiscard]] bool opensMenu() const;
    // The list as it would open now (owned by the caller).
    [[nodiscard]] std::unique_ptr<QMenu> buildMenu() const;

    static constexpr int side = 27;
    [[nodiscard]] QSize sizeHint() const override { return {side, side}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;

private:
    void activate();
    void refreshHelp();
    [[nodiscard]] std::vector<AddToPaletteChoice> choices() const;

    TvColor m_color;
    QPointer<AppState> m_home;
    bool m_hasHome = false;
    Replacements m_replacements;
    std::function<void()> m_afterChoosing;
    AddToPaletteOptions::OpenWindow m_openWindow;
};
