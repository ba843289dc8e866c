#pragma once

#include "Views/Kit/Seams/TearOff.h"

#include <QPointer>
#include <QWidget>

#include <optional>
#include <utility>
#include <vector>

class AddToPaletteIcon;
class AppState;
class CloseDot;
class GlyphButton;
class QAbstractButton;
class QLabel;
class QMenu;
class QPropertyAnimation;
class WindowDragHandle;

// The root view of a colour-card window: one colour torn off a swatch, band
// or Bench column. Under 190 pt of height it shows the compact face (the
// colour, its name and code); from 190 pt the full face (a large block and as
// many value rows as fit, with a footer to copy it as code, add it to a
// palette, put it on the Bench or the Contrast board). The header closes,
// compacts or expands the card and re-samples its colour from the screen,
// and is the only place that moves the window. Copies and the Contrast
// actions go through the card's workspace, read at each action; their
// notices show in the card's own window, always in front.
class ColourCard : public QWidget {
    Q_OBJECT
public:
    using Row = std::pair<QString, QString>;

    explicit ColourCard(const TearOff::Request& request, QWidget* parent = nullptr);

    static constexpr double width = 326;
    static constexpr double minimumHeight = 96;
    static constexpr double fullFaceFrom = 190;
    static constexpr double compactHeight = 150;
    static constexpr double defaultFullHeight = 430;

    [[nodiscard]] const TearOff::Request& request() const { return m_request; }
    [[nodiscard]] const TvColor& colour() const { return m_color; }
    void setColour(const TvColor& color);
    [[nodiscard]] bool showsFullFace() const;
    [[nodiscard]] double fullHeight() const { return m_fullHeight; }

    // "#" and six digits, or eight with alpha below 0.999.
    [[nodiscard]] static QString hexText(const TvColor& color);
    [[nodiscard]] QString name() const;
    // How many value rows a full face of `height` lists: (height − 176) ÷ 36,
    // at least 1, at most `available`; NaN lists one, +∞ all.
    [[nodiscard]] static long long rowCount(double height, long long available);
    [[nodiscard]] std::vector<Row> rows(double height);
    [[nodiscard]] const std::vector<Row>& allRows();

    // The card's colour is on the Bench (columns count as opaque, so the card
    // compares opaque too).
    [[nodiscard]] bool isBenched() const;
    void toggleBench();
    // The colour is held on the Contrast board (alpha byte included).
    [[nodiscard]] bool isHeldInContrast() const;
    void toggleContrast();

    // The header's buttons.
    void compact();
    void expand();
    void resample();

    [[nodiscard]] std::unique_ptr<QMenu> buildMenu();

    // Parts, for tests.
    [[nodiscard]] CloseDot* closeDot() const { return m_close; }
    [[nodiscard]] GlyphButton* compactButton() const { return m_compactButton; }
    [[nodiscard]] GlyphButton* expandButton() const { return m_expandButton; }
    [[nodiscard]] GlyphButton* resampleButton() const { return m_resampleButton; }
    [[nodiscard]] QAbstractButton* benchButton() const { return m_benchButton; }
    [[nodiscard]] QAbstractButton* contrastButton() const { return m_contrastButton; }
    [[nodiscard]] QLabel* codeLabel() const { return m_code; }
    [[nodiscard]] QLabel* nameLabel() const { return m_name; }
    [[nodiscard]] QRectF blockRect() const;
    // The value rows shown now.
    [[nodiscard]] std::vector<Row> shownRows() const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

    // The workspace the card was torn off while it is open, else the one in
    // front: the card copies and sends to Contrast through it.
    [[nodiscard]] AppState* workspace() const;
    // The window that shows the card's notices: the card's own, when it has
    // one with a notice strip; none leaves them to the workspace's window.
    [[nodiscard]] std::optional<int> noticeWindow() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void refresh();
    void place();
    // The name on at most two lines of `width`, the second cut with "…".
    [[nodiscard]] static QStringList twoLines(const QString& text, const QFont& font, double width);
    void showName(const QString& shown);
    void setWindowHeight(double height);
    void invalidateRows();

    TearOff::Request m_request;
    TvColor m_color;
    double m_fullHeight = defaultFullHeight;
    // The height change under way, if any.
    QPointer<QPropertyAnimation> m_motion;
    std::optional<std::pair<TvColor, std::vector<Row>>> m_cachedRows;
    long long m_rowsGeneration = 0;
    long long m_cachedGeneration = -1;

    WindowDragHandle* m_handle;
    CloseDot* m_close;
    GlyphButton* m_compactButton;
    GlyphButton* m_expandButton;
    GlyphButton* m_resampleButton;
    QLabel* m_name;
    QLabel* m_code;
    std::vector<std::pair<QLabel*, QLabel*>> m_rowLabels;
    QWidget* m_footer;
    QAbstractButton* m_copyAs;
    AddToPaletteIcon* m_addIcon = nullptr;
    QAbstractButton* m_benchButton;
    QAbstractButton* m_contrastButton;
    bool m_pressedOnBlock = false;
    QPoint m_pressedAt;
    bool m_dragged = false;
};
