#pragma once

#include "Views/Kit/Text/ElidedLine.h"
#include "Views/Workspace/Palette/RowParts.h"

#include "Model/TvColor.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class AppState;
class ClosureMenu;
class HeldPicture;
class QLineEdit;
class RowHover;

// One swatch of the hand-built palette in the columns display. Closed, a
// block of the colour (a click copies it) and beside it the colour's code,
// its name and the Bench and Contrast marks (a click there selects the
// swatch, a double click on the name names it in place); selected, or while
// it closes, the swatch's inline inspector. Hover tints the row and is shared
// with the other rows through a RowHover; a row that hides or goes away gives
// the hover up. A secondary click opens the swatch menu. The row takes no
// focus; its height is the list's to give. Main thread only.
class PaletteRow final : public QWidget {
    Q_OBJECT
public:
    PaletteRow(AppState& state, qint64 index, const TvColor& color, double colourWidth, double rowHeight,
               bool showsNames, RowHover* hover, QWidget* parent = nullptr);
    ~PaletteRow() override;

    // Finds and loads what a list of `state` first draws its rows' text in:
    // the fonts, and the faces that hold the names of the rows about
    // `around`. The list's first frame then does not.
    static void prepareText(const AppState& state, qint64 around);
    // Makes the inspector of the chosen swatch of `state` ahead, in
    // `keeper`, at the width a row of its list has: the list shows that row
    // open at its height at once and takes the inspector as it is.
    static void prepareOpenRow(AppState& state, QWidget* keeper);
    // Makes the inspector of swatch `index` ahead in the same way, drawn
    // once off screen: the row that opens next (the one after the open row
    // in the way the selection last moved) takes it with its text shaped and
    // its glyphs drawn, and the frame that opens it only paints.
    static void prepareNextRow(AppState& state, qint64 index, QWidget* keeper);

    [[nodiscard]] qint64 index() const { return m_index; }
    [[nodiscard]] const TvColor& color() const { return m_color; }
    void setColor(const TvColor& color);
    [[nodiscard]] double colourWidth() const { return m_colourWidth; }
    void setColourWidth(double width);
    [[nodiscard]] bool showsNames() const { return m_showsNames; }
    void setShowsNames(bool shows);

    // "#" and six digits when opaque, else "#" and eight (alpha last).
    [[nodiscard]] QString codeText() const;
    [[nodiscard]] bool isOpen() const;
    [[nodiscard]] bool isHovered() const { return m_hovered; }
    // Whether the pointer is over the row, as the list finds it.
    void followPointer(bool over) { setHovered(over); }
    [[nodiscard]] bool isRenaming() const { return m_renaming; }
    [[nodiscard]] bool isDropTarget() const { return m_dropTarget; }
    [[nodiscard]] QLineEdit* nameField() const { return m_field; }
    [[nodiscard]] QWidget* detail() const { return m_detail; }
    // Where the name label lies (closed, names shown).
    [[nodiscard]] QRectF nameRect() const;

    // What a single click at `x` from the leading edge does: copy on the
    // colour block, else toggle the selection.
    void click(double x);
    // Begins naming in place (palette builder only).
    void beginRename();
    void commitRename();
    void cancelRename();
    // The open inspector measured `height`.
    void detailMeasured(double height);
    void setDropTarget(bool targeted);

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Renewing makes the open inspector again (its text takes a new type size).
    void refreshLook(bool renew = false);
    void refreshAccessibility();
    void parkDetail();
    // Holds the inspector as a picture while the row clips it, lets it go at full height.
    void holdDetail();
    // A spare goes to the next row that opens, if the inspector stands as a new one would.
    void dropParked(bool spare = false);
    void placeField();
    void closeField();
    void setHovered(bool hovered);
    void giveUpHover();

    QPointer<AppState> m_state;
    qint64 m_index;
    TvColor m_color;
    double m_colourWidth;
    double m_rowHeight;
    bool m_showsNames;
    QPointer<RowHover> m_hover;
    ClosureMenu* m_menu;

    bool m_hovered = false;
    bool m_renaming = false;
    bool m_dropTarget = false;
    QLineEdit* m_field = nullptr;
    QWidget* m_detail = nullptr;
    // What the open inspector was made with.
    TvColor m_detailColor;
    QString m_detailName;
    // A closed row's inspector, kept hidden until the change that closed it is through.
    QWidget* m_parked = nullptr;
    HeldPicture* m_held;
    // Whether the inspector was held (or could not be) since the row last stood at its full height.
    bool m_holdTried = false;
    TvColor m_parkedColor;
    QString m_parkedName;
    // Whether the look last made was the open one (none before the first).
    std::optional<bool> m_lookOpen;
    RowParts::PressTrack m_press;
    bool m_dropZone = false;
    quint64 m_pendingClick = 0;
    ElidedLine m_codeLine;
    ElidedLine m_nameLine;
};
