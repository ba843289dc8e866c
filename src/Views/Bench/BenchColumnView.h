#pragma once

#include "Model/BenchColumn.h"
#include "Views/Kit/Seams/ColourParts.h"

#include <QPoint>
#include <QWidget>

class AddToPaletteIcon;
class Bench;
class BenchView;
class Fade;
class GlyphButton;
class QMenu;

// The card of one Bench column: the colour as a block, where it comes from,
// its name, code and values, and markers for the contrast board and adding
// to a palette. A click makes it active; ✕ takes it off (not while it feeds a
// well); it drags out, takes reorders and dropped colours while no well
// exists, and has a menu of copies, palettes, Contrast and removal.
class BenchColumnView : public QWidget {
    Q_OBJECT
public:
    BenchColumnView(Bench& bench, const BenchColumn& column, QWidget* parent = nullptr);
    ~BenchColumnView() override;

    void setColumn(const BenchColumn& column);
    [[nodiscard]] const BenchColumn& column() const { return m_column; }
    // The last card carries a hairline along its trailing edge.
    void setClosesRow(bool closes);
    [[nodiscard]] bool closesRow() const { return m_closesRow; }

    // What the card shows now.
    [[nodiscard]] TvColor currentColour() const;
    [[nodiscard]] QString badge() const;
    [[nodiscard]] QString name() const;
    [[nodiscard]] QString code() const;
    [[nodiscard]] bool isActive() const;
    [[nodiscard]] bool isWellParent() const;
    [[nodiscard]] bool isLinked() const;
    [[nodiscard]] bool isHeldInContrast() const;
    [[nodiscard]] bool showsMarkerRow() const { return isHeldInContrast() || !isLinked(); }
    [[nodiscard]] bool isDropTargeted() const { return m_dropTargeted; }
    [[nodiscard]] GlyphButton* removeButton() const { return m_remove; }
    [[nodiscard]] AddToPaletteIcon* addToPaletteIcon() const { return m_addIcon; }

    // The context menu, built as it opens.
    [[nodiscard]] std::unique_ptr<QMenu> buildMenu();

    static constexpr int blockHeight = 104;
    // How tall the card's content stands at its width, down to the marker
    // row's bottom padding: the row gives every card at least this much.
    [[nodiscard]] int contentHeight() const { return m_contentHeight; }
    // The tallest a card's content stands with values rows `rowsHeight`
    // tall: a badge of one line and the marker row with its icon.
    [[nodiscard]] static int tallestContentHeight(int rowsHeight);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // Where the card's parts stand, top to bottom, at `width`.
    struct Stack {
        double badgeTop = 0;
        double badgeHeight = 0;
        double nameTop = 0;
        double codeTop = 0;
        double rowsTop = 0;
        double markersTop = 0;
        int iconTop = 0;
        int bottom = 0;
        int bottomWithMarkers = 0;
    };
    [[nodiscard]] static Stack stack(double width, const QString& badge, int rowsHeight);
    void refresh();
    void place();
    void setContentHeight(int height);
    // Takes drops (reorders and colours) only while the Bench has no well.
    void setDropTarget(bool on);
    [[nodiscard]] BenchView* dropRoot() const;

    Bench& m_bench;
    BenchColumn m_column;
    Fade* m_hover;
    bool m_dropTargeted = false;
    bool m_closesRow = false;
    GlyphButton* m_remove;
    ColourParts::Rows m_rows;
    AddToPaletteIcon* m_addIcon = nullptr;
    bool m_dropZone = false;
    QPoint m_pressedAt;
    bool m_pressed = false;
    // Laid out by place().
    Stack m_placed;
    int m_contentHeight = 0;
};
