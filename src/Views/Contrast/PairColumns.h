#pragma once

#include <QWidget>

class ContrastView;
class GlyphButton;
class RoleChip;

// The two roles side by side: the text column, the swap button, the ground
// column; each column a chip over its lightness row.
class PairColumns : public QWidget {
    Q_OBJECT
public:
    explicit PairColumns(ContrastView& view, QWidget* parent = nullptr);

    [[nodiscard]] RoleChip* textChip() const { return m_text; }
    [[nodiscard]] RoleChip* groundChip() const { return m_ground; }
    [[nodiscard]] GlyphButton* swapButton() const { return m_swap; }

    // The former ground becomes the text, then the former text the ground.
    static void swap(class ContrastBoard& board);

private:
    RoleChip* m_text;
    RoleChip* m_ground;
    GlyphButton* m_swap;
};
