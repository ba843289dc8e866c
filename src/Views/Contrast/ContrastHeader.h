#pragma once

#include "Contrast/ContrastBoard.h"
#include "Views/Kit/Controls/ClosureMenu.h"

#include <QAbstractButton>
#include <QList>
#include <QWidget>

#include <vector>

class CloseDot;
class ContrastViewState;
class GlyphButton;
class TextLine;

// The Contrast window's top row, standing where a title bar would: the close
// dot, the two title words, the colour-vision button and, from two held
// colours on, the PAIR, MATRIX and LADDER tabs. Pressing on its background
// and dragging moves the window.
class ContrastHeader : public QWidget {
    Q_OBJECT
public:
    ContrastHeader(ContrastBoard& board, ContrastViewState& state, QWidget* parent = nullptr);

    [[nodiscard]] CloseDot* closeDot() const { return m_close; }
    [[nodiscard]] QAbstractButton* visionButton() const { return m_vision; }
    [[nodiscard]] QWidget* tabGroup() const { return m_tabs; }
    [[nodiscard]] GlyphButton* tab(ContrastBoard::Mode mode) const;

    // The vision menu's items, the board's vision ticked.
    [[nodiscard]] static std::vector<ClosureMenu::Item> visionItems(ContrastBoard& board);
    void popUpVisionMenu();

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();

    ContrastBoard& m_board;
    ContrastViewState& m_state;
    QWidget* m_handle;
    CloseDot* m_close;
    QAbstractButton* m_vision;
    QWidget* m_tabs;
    QList<GlyphButton*> m_tabButtons;
};
