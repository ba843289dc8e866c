#pragma once

#include "Model/BenchWell.h"
#include "Views/Kit/Seams/ColourParts.h"

#include <QAbstractButton>
#include <QWidget>

#include <memory>

class AddToPaletteIcon;
class Bench;
class GlyphButton;
class QMenu;

// The card of one mixed well: a dish with the mix, its title and code, its
// values and the controls that keep the mix as a colour, add it to a palette
// (closing the well), copy it or send it to Contrast; ✕ closes the well. A
// click makes the well active. Empty while the mix cannot be made.
class BenchWellView : public QWidget {
    Q_OBJECT
public:
    BenchWellView(Bench& bench, const BenchWell& well, QWidget* parent = nullptr);

    void setWell(const BenchWell& well);
    [[nodiscard]] const BenchWell& well() const { return m_well; }
    [[nodiscard]] std::optional<TvColor> colour() const;
    [[nodiscard]] bool isActive() const;

    [[nodiscard]] GlyphButton* removeButton() const { return m_remove; }
    [[nodiscard]] QAbstractButton* addToBenchButton() const { return m_addToBench; }
    [[nodiscard]] QWidget* actionRow() const { return m_actions; }
    // The action row's menu, built as it opens.
    [[nodiscard]] std::unique_ptr<QMenu> buildMenu();

    static constexpr int dishHeight = 104;
    // How tall the card's content stands, down to the action row's bottom
    // padding: the row gives every card at least this much.
    [[nodiscard]] int contentHeight() const { return m_contentHeight; }
    // That height with values rows `rowsHeight` tall.
    [[nodiscard]] static int contentHeightFor(int rowsHeight);
    static constexpr int discSize = 68;
    static constexpr int actionsHeight = 27;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    [[nodiscard]] static double codeTop();
    void refresh();
    void place();

    Bench& m_bench;
    BenchWell m_well;
    GlyphButton* m_remove;
    QWidget* m_actions;
    AddToPaletteIcon* m_addIcon = nullptr;
    QAbstractButton* m_addToBench;
    ColourParts::Rows m_rows;
    double m_titleTop = 0;
    double m_codeTop = 0;
    int m_contentHeight = 0;
};
