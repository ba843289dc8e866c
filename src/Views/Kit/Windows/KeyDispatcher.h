#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <vector>

class QKeyEvent;
class QWidget;

// The one place single-key commands are dispatched from, so that they act in
// a fixed order: for a key press in a window, that window's own handlers
// first, then the pointer routes (commands on whatever lies under the
// pointer, from any window), in the order they were added. The first handler
// that answers true takes the key; otherwise it goes on to the focused widget.
// Keys with Shift, Ctrl, Alt or Meta held, and keys typed while a text widget
// has the focus, are never dispatched. Main thread only.
class KeyDispatcher : public QObject {
    Q_OBJECT
public:
    // The event and whether it came from the handler's own window.
    using Handler = std::function<bool(QKeyEvent& event, QWidget* window)>;

    static KeyDispatcher& shared();

    // A handler for key presses of `window` (a top-level widget); it goes with
    // the window or with `owner`, whichever goes first. Returns a token.
    int addWindowHandler(QWidget* window, QObject* owner, Handler handler);
    // A handler for key presses of any window, tried after the key window's own.
    int addPointerRoute(QObject* owner, Handler handler);
    void remove(int token);

    // Runs the handlers for a key press in `window`; true when one took it.
    bool dispatch(QKeyEvent& event, QWidget* window);

    // True when the focused widget edits text.
    [[nodiscard]] static bool textFocused();
    // Shift, Control, Alt or Meta held (keypad and Caps Lock do not count).
    [[nodiscard]] static bool hasCommandModifiers(const QKeyEvent& event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    KeyDispatcher();
    struct Entry {
        int token = 0;
        QPointer<QWidget> window; // null for a pointer route
        bool pointerRoute = false;
        QPointer<QObject> owner;
        Handler handler;
    };
    void prune();

    std::vector<Entry> m_entries;
    int m_next = 1;
    bool m_installed = false;
};
