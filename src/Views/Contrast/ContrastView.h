#pragma once

#include "Contrast/ContrastBoard.h"
#include "Services/FrontCapabilities.h"
#include "Views/Contrast/ContrastViewState.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class ContentScroll;
class ContrastHeader;
class Invitation;
class PairColumns;
class QVBoxLayout;
class ShellWindow;
class SpecimenBox;
class TypeControls;

// The Contrast window's content: the header, then by the board's mode the
// matrix or the ladder (from two held colours on) under the type controls,
// else the pair (specimen, chips, type controls, WCAG panel, Reach) once
// both roles are filled, else the invitation over the chips; then the
// footer, with the window's notices standing on it. 620 to 950 pt wide; its
// size hint is the whole content's height, and what lies between the header
// and the footer scrolls when the window is given less. A colour dropped
// anywhere joins the board. Changes go through the board; the sections share
// the window's state object.
class ContrastView : public QWidget {
    Q_OBJECT
public:
    using Side = ContrastViewState::Side;

    explicit ContrastView(ContrastBoard& board = ContrastBoard::shared(), ShellWindow* window = nullptr,
                          QWidget* parent = nullptr);
    ~ContrastView() override;

    static constexpr int minimumWidth = 620;
    static constexpr int maximumWidth = 950;

    [[nodiscard]] ContrastBoard& board() const { return m_board; }
    [[nodiscard]] ContrastViewState& state() const { return *m_state; }

    enum class Body { matrix, ladder, pair, invitation };
    [[nodiscard]] static Body bodyFor(const ContrastBoard& board);
    [[nodiscard]] Body body() const { return m_body; }

    // The colour a side shows now: the slider's preview, else the role's colour.
    [[nodiscard]] std::optional<TvColor> shownColour(Side side) const;
    // The colour the side had before a kept slide, while the side still plays
    // the entry the slide produced and that entry's colour differs from it.
    [[nodiscard]] std::optional<TvColor> slidFrom(Side side) const;
    // The end of a lightness gesture: the tried colour is held and takes the
    // role, remembering the colour before the first move; a colour of the same
    // code as `from` (the entry that played the role) only ends the try.
    void keep(Side side, const ContrastBoard::Entry& from);

    [[nodiscard]] FrontCapabilities frontCapabilities() const;
    // The window-wide drop outline shows.
    [[nodiscard]] bool dropBorderShown() const;

    // --- Sections, for the window and for tests (null when not shown)
    [[nodiscard]] ContrastHeader* header() const { return m_header; }
    [[nodiscard]] SpecimenBox* specimen() const { return m_specimen; }
    [[nodiscard]] TypeControls* typeControls() const { return m_type; }
    [[nodiscard]] PairColumns* pair() const { return m_pair; }
    [[nodiscard]] Invitation* invitation() const { return m_invitation; }
    [[nodiscard]] QWidget* grid() const { return m_grid; }
    [[nodiscard]] QWidget* footer() const { return m_footer; }
    [[nodiscard]] QWidget* dropBorder() const { return m_dropBorder; }
    // The scrolling part between the header and the footer, and the sections
    // it stacks now, top to bottom (rules included).
    [[nodiscard]] ContentScroll* scroll() const { return m_scroll; }
    [[nodiscard]] QList<QWidget*> sections() const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void rebuildBody();
    void refreshDropBorder();
    void watchRole(Side side);
    QWidget* rule();

    ContrastBoard& m_board;
    ContrastViewState* m_state;
    QPointer<ShellWindow> m_window;
    QVBoxLayout* m_column = nullptr; // the scrolling page's
    ContentScroll* m_scroll = nullptr;
    QWidget* m_footerRule = nullptr;
    Body m_body = Body::invitation;
    bool m_built = false;

    ContrastHeader* m_header = nullptr;
    SpecimenBox* m_specimen = nullptr;
    TypeControls* m_type = nullptr;
    PairColumns* m_pair = nullptr;
    Invitation* m_invitation = nullptr;
    QPointer<QWidget> m_grid;
    QPointer<QWidget> m_matrixView;
    QPointer<QWidget> m_ladderView;
    QPointer<QWidget> m_gradesView;
    QPointer<QWidget> m_reachView;
    QWidget* m_footer = nullptr;
    QWidget* m_dropBorder = nullptr;
    QList<QWidget*> m_rules;
};
