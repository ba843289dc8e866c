#pragma once

#include <QPointer>
#include <QWidget>

class FramePacer;
class QMenuBar;
class QTimer;
class ToastStrip;

// The top-level frame every window of the application lives in: a window
// without the desktop's title bar or border (the content draws its own close
// control and drag handle), a content area filling it, the notice strip laid
// over the content along its bottom edge, and, when resizable, grips along
// the edges and corners that hand the resize to the window manager.
//
// Content: setContent() installs the one widget that fills the window (it is
// reparented; a previous one is deleted). The strip stays above it; content
// that wants notices elsewhere re-places the strip (ToastStrip::placeAbove).
//
// The window deletes itself when closed. closing() tells, once, that a close
// was accepted; becameKey() that it became the active window.
class ShellWindow : public QWidget {
    Q_OBJECT
public:
    explicit ShellWindow(QWidget* parent = nullptr);
    ~ShellWindow() override;

    void setContent(QWidget* content);
    [[nodiscard]] QWidget* content() const { return m_content.data(); }
    [[nodiscard]] ToastStrip* noticeStrip() const { return m_strip; }

    // The menu bar above the content (owned by the window from now on).
    void setMenuBar(QMenuBar* bar);
    [[nodiscard]] QMenuBar* menuBar() const { return m_menuBar; }
    // The height the menu bar takes in the window: 0 when it is hidden or the
    // desktop shows it in a global menu. Frames given to the window add it,
    // so the content keeps its size.
    [[nodiscard]] int menuBarHeight() const;
    // Shows or hides the bar, a bar set later included. Hidden, its keyed
    // commands still answer: they are the window's own actions too.
    void setMenuBarShown(bool shown);
    [[nodiscard]] bool isMenuBarShown() const { return m_menuBarShown; }

    // Edge grips on or off (off for windows that take their content's size).
    void setResizable(bool resizable);
    [[nodiscard]] bool isResizable() const { return m_resizable; }
    // Width of the edge grips in logical pixels; corners are twice as long.
    static constexpr int gripWidth = 6;
    // The user is dragging an edge grip (from its press until the left
    // button is seen up, polled every 0.05 s).
    [[nodiscard]] bool isLiveResizing() const { return m_liveResizing; }
    void setLiveResizing(bool value);
    static constexpr int mouseUpPollMs = 50;

signals:
    // Shown by the program (not by the window manager restoring it).
    void shown();
    void closing();
    void becameKey();
    // A resize by an edge grip starts, and ends with the left button up.
    void liveResizeStarted();
    void liveResizeEnded();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void placeGrips();

    QWidget* m_contentArea = nullptr;
    QMenuBar* m_menuBar = nullptr;
    QPointer<QWidget> m_content;
    ToastStrip* m_strip = nullptr;
    QList<QWidget*> m_grips;
    bool m_resizable = true;
    bool m_menuBarShown = true;
    bool m_closed = false;
    bool m_liveResizing = false;
    QTimer* m_mouseUpWatch = nullptr;
    FramePacer* m_pacer = nullptr;
};
