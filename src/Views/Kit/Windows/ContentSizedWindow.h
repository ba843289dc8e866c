#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>

#include <optional>

class QWidget;

// The one way a window takes its content's size (Contrast, About, Settings,
// Keyboard Shortcuts, cards): attach() it once to the top-level widget, which
// must have a layout, and from then on the window follows that layout's size
// hint each time the layout settles: the content's own hint (its height for
// the window's width where it has one) plus whatever the layout stacks around
// it, such as a menu bar. The followed sides are fixed for the user.
//
// The screen: the window never grows past its screen's available geometry;
// content taller or wider than that must scroll, so show it through a
// ContentScroll. Placement, on a visible window, when the size changes:
//   - the top edge stays, and a bottom that would leave the available area
//     moves the window up;
//   - after holdBottom(), the next change keeps the bottom edge instead, with
//     no limit below;
//   - either way a window that would rise above the available top is placed
//     at the top.
// A hidden window is only resized: whoever shows it places it.
class ContentSizedWindow : public QObject {
    Q_OBJECT
public:
    // Which sides follow the content: the height alone (the user sets the
    // width, within the window's own width limits), or width and height.
    enum class Follow { height, size };

    // Starts following; `window` owns the result. Attaching again returns the
    // one already attached.
    static ContentSizedWindow* attach(QWidget* window, Follow follow = Follow::size);
    // The one attached to `window`, if any.
    [[nodiscard]] static ContentSizedWindow* of(const QWidget* window);

    // The next size change, if it comes within holdSeconds, keeps the bottom
    // edge where it is now (with the changes that settle in the same turn of
    // the event loop).
    void holdBottom();
    static constexpr double holdSeconds = 0.5;
    [[nodiscard]] bool isHoldingBottom() const { return m_heldBottom.has_value(); }

    // Sizes and places the window now; also runs after every layout change.
    void fit();
    // The size the layout asks for at the window's current width, before the
    // screen's limit.
    [[nodiscard]] QSize wanted() const;

    // Where a window whose frame is `from` stands at `size`: the rules above,
    // in Qt's top-left coordinates. `available` is the screen's available
    // geometry (none: no screen, no limit); `heldBottom` the y just below the
    // bottom edge to keep (none: keep the top).
    [[nodiscard]] static QRect placed(const QRect& from, QSize size, const std::optional<QRect>& available,
                                      std::optional<int> heldBottom);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ContentSizedWindow(QWidget* window, Follow follow);
    [[nodiscard]] std::optional<QRect> available() const;

    QPointer<QWidget> m_window;
    Follow m_follow;
    std::optional<int> m_heldBottom;
    int m_holdGeneration = 0;
    bool m_fitting = false;
};
