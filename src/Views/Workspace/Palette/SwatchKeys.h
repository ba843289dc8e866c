#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class AppState;
class QKeyEvent;

// The keyboard of a workspace window's swatches and bands: walking with the
// arrows, Home and End; removing (Backspace, Delete) and naming (Return) the
// selected swatch; Escape and Space to clear and bring back the current item;
// and the letters b (Bench), t (colour card), c (Contrast), a (editor),
// s (editor space), w (editor picker) and Ctrl+C (copy). An invisible view
// that each window's main view places; one application-wide dispatcher
// offers each key press to it. Main thread only.
class SwatchKeys final : public QWidget {
    Q_OBJECT
public:
    // A key press as the rules read it.
    struct Key {
        int key = 0; // Qt::Key
        Qt::KeyboardModifiers modifiers;
    };
    // Where the key press happened.
    struct Context {
        bool ownWindow = true;      // the event's window is this view's
        bool textFocused = false;   // the focus widget takes text input
        bool nothingFocused = true; // no focus widget, or the window or its main view has it
    };

    explicit SwatchKeys(AppState& state, QWidget* parent = nullptr);
    ~SwatchKeys() override;

    [[nodiscard]] AppState* state() const { return m_state; }
    // Whether the rules consume the key; with `act`, their action runs too.
    bool handle(const Key& key, const Context& context, bool act = true);

    // The four letters that also act for a swatch under the pointer.
    [[nodiscard]] static bool isPointerLetter(const Key& key);
    // Whether the workspace's hovered swatch lies in its list.
    [[nodiscard]] bool hoversOwnSwatch() const;

private:
    bool removal(bool act);
    bool walk(int key, bool act);
    bool rename(bool act);
    bool clearOrReselect(int key, const Context& context, bool act);
    bool letter(const Key& key, const Context& context, bool act);
    [[nodiscard]] qint64 count() const;
    [[nodiscard]] std::optional<qint64> currentItem() const;
    [[nodiscard]] bool inList(const std::optional<qint64>& index) const;

    QPointer<AppState> m_state;
};

// Offers every key press of the application to the workspace keys: first to
// the keys of the window that got it; when those pass it on, or the window
// has none (a card, the Bench), the four pointer letters go to the keys of
// the workspace under the pointer. It accepts the shortcut override of a key
// it would consume, so menu shortcuts do not take it first.
class SwatchKeyDispatcher final : public QObject {
    Q_OBJECT
public:
    static SwatchKeyDispatcher& shared();

    void add(SwatchKeys* keys);
    void remove(SwatchKeys* keys);
    [[nodiscard]] SwatchKeys* keysOf(const QWidget* window) const;

    // The keys of the workspace window under the pointer (tests replace it).
    std::function<SwatchKeys*()> underPointer;

    // Offers a key that `receiver` got; true when consumed (with `act`, acted on).
    bool offer(QWidget* receiver, const SwatchKeys::Key& key, bool act);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    SwatchKeyDispatcher();
    [[nodiscard]] SwatchKeys::Context contextFor(const QWidget* window, const SwatchKeys* keys) const;

    std::vector<QPointer<SwatchKeys>> m_keys;
    bool m_installed = false;
};
