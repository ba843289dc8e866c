#pragma once

#include "Services/Vision.h"
#include "Views/Bench/BenchView.h"
#include "Views/Kit/Controls/ClosureMenu.h"

#include <QAbstractButton>
#include <QWidget>

#include <vector>

class BenchRail;
class QSpacerItem;
class TextLine;

// The Bench window's bottom band: the rail (drawn while the row is wider
// than the window) above a line that counts the colours and wells, tags the
// colours in no open palette, names the workspace's blend space and clears.
class BenchFooter : public QWidget {
    Q_OBJECT
public:
    BenchFooter(BenchView& view, QWidget* parent = nullptr);

    // The loose-colour menu: per entry a submenu with the add-to-palette and
    // library items and, for a column, "Remove from the Bench".
    [[nodiscard]] static std::vector<ClosureMenu::Item> looseMenuItems(const std::vector<BenchView::LooseEntry>& loose,
                                                                       Vision vision, Bench& bench);
    // "1 NOT IN ANY OPEN PALETTE", "3 NOT IN ANY OPEN PALETTE".
    [[nodiscard]] static QString looseTagText(long long count);

    [[nodiscard]] BenchRail* rail() const { return m_rail; }
    [[nodiscard]] TextLine* counting() const { return m_counting; }
    [[nodiscard]] QAbstractButton* looseTag() const { return m_looseTag; }
    [[nodiscard]] TextLine* blendWord() const { return m_blend; }
    [[nodiscard]] QAbstractButton* clearButton() const { return m_clear; }
    // The loose entries as the tag was last drawn.
    [[nodiscard]] const std::vector<BenchView::LooseEntry>& shownLoose() const { return m_loose; }

    void popUpLooseMenu();

    // The tag's words as drawn (cut with "…" when the line is narrow).
    [[nodiscard]] QString shownLooseText() const;

    // One line at any width: the parts give way rather than wrap, so the
    // footer's height follows the type size alone.
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    static constexpr int itemSpacing = 14;
    static constexpr int sideMargin = 18;
    static constexpr int lineTop = 6;
    static constexpr int lineBottom = 8;
    [[nodiscard]] static int lineHeight();
    [[nodiscard]] static int lineBandHeight();
    void fit();
    void refresh();
    void refreshFonts();
    void watchWorkspaces();

    BenchView& m_view;
    BenchRail* m_rail;
    TextLine* m_counting;
    QAbstractButton* m_looseTag;
    TextLine* m_blend;
    QAbstractButton* m_clear;
    std::vector<BenchView::LooseEntry> m_loose;
    QSpacerItem* m_line = nullptr;
    std::vector<QMetaObject::Connection> m_watched;
};
