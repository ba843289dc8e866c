#pragma once

#include "Views/Workspace/Palette/RowParts.h"

#include "Model/TvColor.h"
#include "Views/Kit/Text/ElidedLine.h"

#include <QPointer>
#include <QWidget>

class AppState;
class ClosureMenu;
class Fade;
class GlyphButton;
class QGraphicsOpacityEffect;

// One band of a generated palette in the band strip. Closed (74 pt), a block
// of the colour (a click copies it) and a margin with the hex code and name,
// the seed dot, the Bench and Contrast marks and, on a hovered seed band, a
// button that picks that seed again from the screen (a click on the margin
// opens the band's detail); open or closing, the band's inline detail, which
// a click outside its controls closes. The row's height is the strip's to
// give; the row reports the measured height of its detail. The pointer
// moving over a row hovers it (an enter alone does not); a row that hides
// or goes away gives up the workspace's hover. Main thread only.
class BandRow final : public QWidget {
    Q_OBJECT
public:
    static constexpr double closedHeight = 74;

    BandRow(AppState& state, qint64 index, const TvColor& color, bool isSeed, QWidget* parent = nullptr);
    ~BandRow() override;

    [[nodiscard]] qint64 index() const { return m_index; }
    [[nodiscard]] const TvColor& color() const { return m_color; }
    [[nodiscard]] bool isSeed() const { return m_isSeed; }
    void setBand(const TvColor& color, bool isSeed);

    // The colour block's width W; the margin begins there.
    [[nodiscard]] double colourWidth() const;
    // "#" and six digits when opaque, else "#" and eight (alpha last).
    [[nodiscard]] QString codeText() const;
    [[nodiscard]] bool isOpen() const;
    [[nodiscard]] bool isHovered() const { return m_hovered; }
    [[nodiscard]] bool isDropTarget() const { return m_dropTarget; }
    [[nodiscard]] QWidget* detail() const { return m_detail; }
    [[nodiscard]] GlyphButton* repickButton() const { return m_repick; }
    // Whether the re-pick button shows now (hovered seed band).
    [[nodiscard]] bool showsRepick() const;
    // The Bench mark's distance from the trailing edge (14, or 46 beside the button).
    [[nodiscard]] double marksInset() const;

    // A single click at `x` from the leading edge.
    void click(double x);
    // The open detail measured `height`.
    void detailMeasured(double height);
    void setHovered(bool hovered);
    void setDropTarget(bool targeted);

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool event(QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Renewing makes the open inspector again (its text takes a new type size).
    void refreshLook(bool renew = false);
    void refreshHoverParts();
    void placeButton();
    void giveUpHover();

    QPointer<AppState> m_state;
    qint64 m_index;
    TvColor m_color;
    bool m_isSeed;
    ClosureMenu* m_menu;
    Fade* m_hoverFade;
    GlyphButton* m_repick;
    QGraphicsOpacityEffect* m_repickOpacity;
    QWidget* m_detail = nullptr;
    bool m_hovered = false;
    bool m_dropTarget = false;
    RowParts::PressTrack m_press;
    bool m_dropZone = false;
    // The colour's name, kept set in its faces between paints.
    ElidedLine m_nameLine;
};
