#pragma once

#include "Services/Vision.h"
#include "Views/Kit/Controls/ClosureMenu.h"

#include <QAbstractButton>

#include <vector>

class AppState;

// The footer's warning that a colour-vision simulation is in force: a symbol
// and the simulation's title in capitals, in the theme's seal ink. A click
// pops up the vision menu at the pointer: the five cases, the one in force
// checked, each choosing its case for the window.
class VisionChip : public QAbstractButton {
    Q_OBJECT
public:
    VisionChip(AppState& state, ClosureMenu& menu, QWidget* parent = nullptr);

    [[nodiscard]] QString shownTitle() const;
    // The title as drawn in the chip's width: whole, cut with "…", or none.
    [[nodiscard]] QString drawnTitle() const;
    // The menu's items for the vision in force.
    [[nodiscard]] static std::vector<ClosureMenu::Item> menuItems(AppState& state);
    // The title of one item: "✓ " or an em space, the title, and "  ·  " with the detail.
    [[nodiscard]] static QString itemTitle(Vision vision, bool current);
    void popUpMenu();

    [[nodiscard]] QSize sizeHint() const override;
    // The symbol alone.
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    AppState& m_state;
    ClosureMenu& m_menu;
};
