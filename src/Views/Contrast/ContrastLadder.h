#pragma once

#include "Contrast/ContrastBoard.h"

#include <QWidget>

#include <optional>

class ClosureMenu;
class GradeKey;
class GridButton;
class QAbstractButton;
class QScrollArea;
class QVBoxLayout;

// Every held colour read on one fixed colour: as text on the fixed ground,
// or as grounds under the fixed text. One rung per other colour with its
// sample, name, code, WCAG ratio and grade; a click opens the pair. The
// heading chooses the fixed colour, flips the reading and sorts by lightness.
class ContrastLadder : public QWidget {
    Q_OBJECT
public:
    explicit ContrastLadder(ContrastBoard& board, QWidget* parent = nullptr);

    // The entry read on: the fixed role's entry, else the first held.
    [[nodiscard]] static std::optional<ContrastBoard::Entry> fixed(const ContrastBoard& board);
    [[nodiscard]] static QList<ContrastBoard::Entry> rungs(const ContrastBoard& board);
    // The text and the ground of a rung's pair.
    [[nodiscard]] static std::pair<ContrastBoard::Entry, ContrastBoard::Entry>
    pairOf(const ContrastBoard& board, const ContrastBoard::Entry& rung);
    [[nodiscard]] static QString pairText(const ContrastBoard& board, const ContrastBoard::Entry& rung);
    [[nodiscard]] static QString chooserTitle(const ContrastBoard& board);
    // Makes the entry the fixed colour (exchanging the roles when it plays the other).
    static void choose(ContrastBoard& board, const QUuid& id);
    // Opens a rung's pair.
    static void open(ContrastBoard& board, const ContrastBoard::Entry& rung);

    [[nodiscard]] QAbstractButton* chooser() const { return m_chooser; }
    [[nodiscard]] GridButton* orientation() const { return m_orientation; }
    [[nodiscard]] GridButton* sort() const { return m_sort; }
    [[nodiscard]] QScrollArea* list() const { return m_scroll; }
    [[nodiscard]] QList<QAbstractButton*> rungButtons() const;
    void popUpChooser();

private:
    void rebuild();

    ContrastBoard& m_board;
    ClosureMenu* m_menu;
    QAbstractButton* m_chooser;
    GridButton* m_orientation;
    GridButton* m_sort;
    QScrollArea* m_scroll;
    QWidget* m_rungs;
    QVBoxLayout* m_rungColumn;
};
