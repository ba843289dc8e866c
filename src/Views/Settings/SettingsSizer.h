#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>

#include <functional>
#include <optional>

#include <QVariantAnimation>
#include <QWidget>

// Fits the Settings window to the pane it shows: 452 pt wide, the wanted
// height tall, its top-left corner kept and the frame kept on its screen. The
// first height is taken at once, later ones over 0.18 s. The window cannot be
// made larger than the applied height; a frame found larger (after a resize
// outside a live drag, or after an update) is set back.
class SettingsSizer : public QObject {
    Q_OBJECT
public:
    static constexpr double width = 452;
    static constexpr double tolerance = 0.5;
    static constexpr int durationMs = 180;

    explicit SettingsSizer(QWidget* window);

    [[nodiscard]] std::optional<double> height() const { return m_height; }
    void setHeight(std::optional<double> height) { m_height = height; }
    [[nodiscard]] std::optional<double> applied() const { return m_applied; }
    [[nodiscard]] bool isAnimating() const { return m_animation != nullptr; }

    // Fits the window to the wanted height (animated when asked and not the first).
    void apply(bool animated);
    // Re-asserts the maximum size and pulls an oversized frame back.
    void repin();
    // One repin() on the next pass of the event loop.
    void repinLater();

    // The area a frame is kept in; by default the available geometry of the
    // window's screen, else the primary screen's; none leaves it unconstrained.
    std::function<std::optional<QRect>(const QWidget* window)> screenArea;
    // Room the window adds above its content (an in-window menu bar): the
    // wanted height is the content's, the frame is taller by this.
    std::function<int(const QWidget* window)> extraHeight;
    // Whether the user is dragging an edge of the window.
    std::function<bool(const QWidget* window)> isLiveResizing;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void finish(int height);
    [[nodiscard]] int frameHeight() const;

    QPointer<QWidget> m_window;
    std::optional<double> m_height;
    std::optional<double> m_applied;
    QPointer<QVariantAnimation> m_animation;
};
