#pragma once

#include "Services/FrontCapabilities.h"
#include "Services/Palette.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class AppState;
class ClosureMenu;
class ControlRow;
class EmptyState;
class Fade;
class Footer;
class QGraphicsOpacityEffect;
class QScrollArea;
class QVariantAnimation;
class ScrollTracker;
class ShellWindow;
class TitleRow;
class Watermark;

// The root view of a workspace window. From the workspace alone it decides
// what the window shows: the expanded window (title row, control row, in the
// palette builder the picture pane, the content area, the footer), the folded
// strip, or a cross-fade between them while the window folds, unfolds or the
// strip turns. The content area shows the empty state with its quotation
// while the workspace has nothing to show, else the palette or band views
// their components supply. It keeps the width rules (a fixed width of the
// palette's columns until the workspace has something to show or a size of
// its own, then at least 464 pt and free), writes the measured heights of the
// chrome, the empty state and the tiles back into the workspace, hands the
// theme and the colour-vision simulation down to every view inside, draws the
// drop border while a swatch hovers over the window and says what the window
// offers to the menu commands. The window's notice strip stands on the footer.
class MainView : public QWidget {
    Q_OBJECT
public:
    // `window`: the frame whose notice strip stands on the footer, if any.
    explicit MainView(AppState& state, ShellWindow* window = nullptr, QWidget* parent = nullptr);
    ~MainView() override;

    // --- What the window shows
    enum class Face { expanded, collapsed, transition };
    [[nodiscard]] Face face() const;
    // What the content area holds.
    enum class ContentForm { empty, bands, tiles, paddedTiles, columns };
    [[nodiscard]] ContentForm contentForm() const;

    // --- Width
    [[nodiscard]] static bool widthIsFree(const AppState& state);
    // 464 pt per column and a 1 pt gap between columns.
    [[nodiscard]] static int columnsWidth(qint64 columns);
    struct WidthRule {
        int minimum = 0;
        int ideal = 0;
        int maximum = 0;
        friend bool operator==(const WidthRule&, const WidthRule&) = default;
    };
    [[nodiscard]] static WidthRule widthRule(const AppState& state);

    // The colour spine shows beside the band list.
    [[nodiscard]] static bool spineCondition(const AppState& state);
    // What the menu commands may do with this window.
    [[nodiscard]] FrontCapabilities frontCapabilities() const;

    // --- Parts, for the window and for tests
    [[nodiscard]] AppState& state() const { return m_state; }
    [[nodiscard]] QWidget* expanded() const { return m_expanded; }
    [[nodiscard]] QWidget* topChrome() const { return m_topChrome; }
    [[nodiscard]] TitleRow* titleRow() const { return m_title; }
    [[nodiscard]] ControlRow* controlRow() const { return m_controls; }
    [[nodiscard]] QWidget* contentArea() const { return m_contentArea; }
    [[nodiscard]] EmptyState* emptyState() const { return m_empty; }
    [[nodiscard]] QWidget* contentView() const { return m_content; }
    [[nodiscard]] Footer* footer() const { return m_footer; }
    [[nodiscard]] Watermark* watermark() const { return m_watermark; }
    [[nodiscard]] QWidget* dropBorder() const { return m_dropBorder; }
    [[nodiscard]] QWidget* strip() const { return m_strip; }
    [[nodiscard]] const std::shared_ptr<ScrollTracker>& tracker() const { return m_tracker; }
    [[nodiscard]] const std::shared_ptr<ScrollTracker>& harmonyTracker() const { return m_harmonyTracker; }

    // Draws the window in a scheme of its own (none: the application's).
    void setScheme(std::optional<ColorScheme> scheme);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // The ground looks the same with and without the keyboard: taking or
    // losing it repaints nothing (a widget's default redraws it and every view on it).
    void focusInEvent(QFocusEvent*) override {}
    void focusOutEvent(QFocusEvent*) override {}
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The workspace learns its window's real size: the watermark and the width
    // rules follow it.
    void reportWindowSize();
    void buildExpanded();
    void refresh();
    void refreshContent();
    void refreshFace();
    void refreshSpine();
    void applyWidthRule();
    void applyTheme();
    void place();
    void placeContent();
    void measure(QObject* watched);
    QWidget* makeContent(ContentForm form);

    AppState& m_state;
    QPointer<ShellWindow> m_window;
    std::shared_ptr<ScrollTracker> m_tracker;
    std::shared_ptr<ScrollTracker> m_harmonyTracker;
    ClosureMenu* m_visionMenu;

    QWidget* m_expanded = nullptr;
    QWidget* m_topChrome = nullptr;
    TitleRow* m_title = nullptr;
    ControlRow* m_controls = nullptr;
    QWidget* m_picturePane = nullptr;
    QWidget* m_contentArea = nullptr;
    EmptyState* m_empty = nullptr;
    QWidget* m_emptyScroll = nullptr; // holds m_empty
    QWidget* m_content = nullptr;
    std::optional<ContentForm> m_contentForm;
    QScrollArea* m_bandScroll = nullptr;
    QWidget* m_spine = nullptr;
    QGraphicsOpacityEffect* m_spineOpacity = nullptr;
    Fade* m_spineFade = nullptr;
    Footer* m_footer = nullptr;
    Watermark* m_watermark = nullptr;
    QWidget* m_dropBorder = nullptr;

    // The folded strip, and the one turning away during a turn.
    QWidget* m_strip = nullptr;
    QWidget* m_leavingStrip = nullptr;
    QGraphicsOpacityEffect* m_expandedOpacity = nullptr;
    QGraphicsOpacityEffect* m_stripOpacity = nullptr;
    QGraphicsOpacityEffect* m_leavingOpacity = nullptr;
    // The fold's cross-fade runs over the shaper's ease towards foldProgress.
    QPointer<QVariantAnimation> m_foldEase;
    WidthRule m_rule;
    std::optional<ColorScheme> m_ownScheme;
};
