#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

// The chrome of one window, attached to it for its life: the interface
// theme's ground as the window's background (again whenever the appearance
// setting or the desktop's scheme changes), and keeping the window on
// screen: when it becomes active, moves to another screen, the screens
// change or the application becomes active, a window that has drifted off
// its screen's visible area is brought back at once and looked at again
// 0.5 s later. The window itself is frameless (ShellWindow); a workspace
// window passes whether it is folded. Main thread only.
class WindowConfigurator : public QObject {
    Q_OBJECT
public:
    explicit WindowConfigurator(QWidget* window, bool collapsed = false);

    [[nodiscard]] bool collapsed() const { return m_collapsed; }
    // Stores the value and styles the window again.
    void setCollapsed(bool collapsed);

    // Paints the window's background in the current theme's ground.
    static void apply(QWidget* window);
    // Whether apply() has nothing to change on the window.
    [[nodiscard]] static bool applied(const QWidget* window);
    // Brings a visible, windowed window back onto its screen's visible area
    // (KeepOnScreen) and logs the move. True when it moved the window.
    static bool keepOnScreen(QWidget* window);

    static constexpr int settleDelayMs = 500;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void observeScreens();
    void keepOnScreenNowAndLater();

    QPointer<QWidget> m_window;
    bool m_collapsed = false;
    bool m_screensObserved = false;
};
