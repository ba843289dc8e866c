#pragma once

#include "Model/TvColor.h"
#include "Workspace/WorkspaceSeams.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class AppState;
class ClosureMenu;
class Fade;
class GlyphButton;
class SealMark;
class WindowDragHandle;

// What a folded workspace window shows: a handle that moves the window, a
// dropper, the workspace's swatches as small tiles (up to three lines of
// seven, then a pill counting the rest) and a chevron that unfolds the
// window. It runs sideward or downward and flashes at each copy made in its
// workspace. Its size is exactly the folded window's: 295 pt along and 26 pt
// per line plus 2 between lines and 18 across.
class CollapsedStrip : public QWidget {
    Q_OBJECT
public:
    using CompactOrientation = WorkspaceSeam::CompactOrientation;

    // `orientation` fixes the strip's orientation (a strip turning away);
    // none follows the workspace.
    CollapsedStrip(AppState& state, std::optional<CompactOrientation> orientation, QWidget* parent = nullptr);
    ~CollapsedStrip() override;

    // Installs the strip and the fold in the workspace window's parts.
    static void install();

    static constexpr double length = 295;
    static constexpr double cell = 26;
    static constexpr double gap = 2;
    static constexpr double padding = 9;
    static constexpr double trackLength = 194;
    static constexpr int perLine = 7;

    [[nodiscard]] CompactOrientation orientation() const;
    // 26 per line, 2 between lines and 18 of padding.
    [[nodiscard]] static double thickness(qint64 lines);

    // --- Parts and state, for the window and tests
    [[nodiscard]] QWidget* handle() const { return m_handle; }
    [[nodiscard]] GlyphButton* dropper() const { return m_dropper; }
    [[nodiscard]] QWidget* track() const { return m_track; }
    [[nodiscard]] GlyphButton* chevron() const { return m_chevron; }
    [[nodiscard]] bool isFlashing() const { return m_flashing; }
    [[nodiscard]] double flashOpacity() const;
    [[nodiscard]] std::optional<qint64> hovered() const { return m_hovered; }
    // Slots drawn in the track: tiles, plus the pill when colours are left out.
    [[nodiscard]] qint64 slotCount() const;
    // The rectangle of slot `i` in the track.
    [[nodiscard]] QRectF slotRect(qint64 i) const;
    // The slot under a point of the track; none between or beyond slots.
    [[nodiscard]] std::optional<qint64> slotAt(QPointF point) const;
    [[nodiscard]] QString dropperHelp() const;
    // A slot's help and accessible name: the tile's code, or what the pill hides.
    [[nodiscard]] QString slotHelp(qint64 slot) const;
    // The pill's text and point size for `hidden` colours left out.
    [[nodiscard]] static QString pillText(qint64 hidden);
    [[nodiscard]] static double pillPointSize(qint64 hidden);
    // The tile's help: the hex code, with alpha when translucent.
    [[nodiscard]] static QString tileHelp(const TvColor& color);

    // What the track's pointer does (the track forwards its events here).
    void hoverSlot(std::optional<qint64> slot);
    void clickSlot(qint64 slot);
    void clickChevron(Qt::KeyboardModifiers modifiers);
    void showMenu();

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void place();
    void refresh();
    void copied();
    void endFlash();

    AppState& m_state;
    std::optional<CompactOrientation> m_orientation;
    QWidget* m_handle = nullptr;
    SealMark* m_seal = nullptr;
    WindowDragHandle* m_drag = nullptr;
    GlyphButton* m_dropper = nullptr;
    QWidget* m_track = nullptr;
    GlyphButton* m_chevron = nullptr;
    ClosureMenu* m_menu = nullptr;
    Fade* m_flash = nullptr;
    bool m_flashing = false;
    quint64 m_flashRun = 0;
    std::optional<qint64> m_lastSeenCopy;
    std::optional<qint64> m_hovered;
};
