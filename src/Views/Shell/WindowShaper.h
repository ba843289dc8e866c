#pragma once

#include "Model/HangSide.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSizeF>

#include <compare>
#include <functional>
#include <map>
#include <optional>
#include <vector>

class AppState;
class QVariantAnimation;
class QWidget;

// The one writer of a workspace window's frame: it sizes the window to its
// content and follows every change of it until the user sizes it (a size the
// user gave holds until the window shows another kind of content), eases its
// frame when it folds, unfolds,
// turns or changes mode, follows the user's resizes, and hangs windows side by
// side on a screen edge. Windows are known by their never-reused window number
// (a destroyed window's entry goes with it). Frames are Qt's global top-left
// frames of the whole window; the sizes the workspace reads (windowSize, the
// remembered size) leave out the menu bar the window keeps above its content.
// Main thread only.
class WindowShaper : public QObject {
    Q_OBJECT
public:
    static WindowShaper& shared();
    // Fills the shell's and the workspaces' shaper seams.
    static void install();

    // --- Neighbours (tests replace them)
    // The workspace of a window, none for other windows.
    std::function<AppState*(const QWidget*)> stateOf;
    // The window that shows a workspace.
    std::function<QWidget*(const AppState&)> windowOf;
    struct Screen {
        const void* id = nullptr;
        QRect visible; // without panels
    };
    // The screen the window stands on at its frame (the primary one for no
    // window); none without screens.
    std::function<std::optional<Screen>(const QWidget*)> screenOf;

    // --- Sizing
    struct Desired {
        QSizeF size;
        bool blooming = false; // from the content of a ready workspace with no size of its own
    };
    [[nodiscard]] static Desired desiredSize(const AppState& state);
    // The user may not enlarge the window.
    [[nodiscard]] static bool isFixed(const AppState& state);
    // Seconds an ease takes between two sizes.
    [[nodiscard]] static double easeSeconds(const QSizeF& from, const QSizeF& to, bool foldTransition,
                                            bool reduceMotion);
    // Positions are the window system's to give on Wayland alone.
    [[nodiscard]] static bool canPlaceWindows();

    void watch();
    void attach(QWidget* window, AppState& state, std::optional<QRectF> restoredFrame);
    void contentChanged(AppState& state);
    void transition(AppState& state);
    // A window that took its size from its content, or has none of its own
    // yet, takes it again from the content it shows now, as a window opened
    // now would; a size the user gave, a folded or a hung window stays.
    // False when the size stays.
    bool refit(AppState& state);
    void applyDesired(QWidget* window, AppState& state, bool animated, bool record);
    void applyAfterLayout(QWidget* window, AppState& state);
    void ease(QWidget* window, const QRect& frame, AppState& state);
    void dressChrome(QWidget* window);
    void report(QWidget* window);
    void settle(QWidget* window);
    void forget(QWidget* window);

    // --- Hanging
    [[nodiscard]] std::optional<HangSide> hungSide(const QWidget* window, const AppState& state) const;
    void toggleHang(QWidget* window, AppState& state, std::optional<HangSide> side);
    void moveHang(QWidget* window, AppState& state, HangSide side);
    // A drag by the title row starts at `pressedAt` (global).
    void disengageForDrag(QWidget* window, AppState& state, const QPoint& pressedAt);
    void manualMoveStarted(QWidget* window);
    void dragEnded(QWidget* window);
    void placeHung(QWidget* window, AppState& state);

    // --- For tests
    [[nodiscard]] bool isAttached(const QWidget* window) const;
    [[nodiscard]] bool isEasing(const QWidget* window) const;
    [[nodiscard]] std::optional<QRect> preHangFrame(const QWidget* window) const;
    // Windows of one edge's stack, first against the edge.
    [[nodiscard]] std::vector<QWidget*> stack(HangSide side, const void* screen) const;
    // Forgets every window and restores the default neighbours.
    void reset();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Entry {
        QPointer<QWidget> window;
        bool attached = false;
        std::optional<double> rescreened;
        QPointer<QVariantAnimation> ease; // set while the window is easing
        std::optional<QRect> preHangFrame;
        std::optional<HangSide> sideOverride;
        std::vector<int> pendingReflow;
        bool firstKeyArmed = false;
        std::optional<QRectF> restoredFrame;
        // While the return is armed: the places the window was found at or
        // put at by us. A move elsewhere is the user's (or the window
        // manager's) and cancels the return. The desktop may report our own
        // moves late, so every one is kept.
        std::vector<QPoint> ourPlaces;
        bool shaping = false; // inside a frame change of our own
        // The remembered size the window took from its content, while the
        // user has given it none of their own.
        std::optional<QSizeF> bloomed;
        // A refit waits for the layout: the window takes its content's size
        // again, with no swatch's detail in it.
        bool refitting = false;
        // Frame requests made, and the last one a size given by someone
        // else after it overrides.
        quint64 requests = 0;
        quint64 overridden = 0;
        // What the window showed at its last fit: a size the user gave holds
        // only while it shows the same kind of content.
        std::optional<int> kind;
        bool fitQueued = false;
        // A size given by someone else while a fit waited: the later word.
        std::optional<QSize> given;
        // The frame size the last fit asked for: a window held from it (by
        // the window system) is not asked again and again.
        std::optional<QSize> asked;
        // Sized by its content when it was hung: its release gives the user no size.
        bool contentSizedWhenHung = false;
    };
    struct HangEdge {
        HangSide side = HangSide::right;
        const void* screen = nullptr;
        friend auto operator<=>(const HangEdge&, const HangEdge&) = default;
    };

    WindowShaper();
    Entry& entry(QWidget* window);
    Entry* find(const QWidget* window);
    const Entry* find(const QWidget* window) const;
    QWidget* windowNumbered(int number) const;
    void setFrame(QWidget* window, const QRect& frame);
    void finishEase(QWidget* window);
    void applySizeLimits(QWidget* window, const AppState& state);
    // A folded window is its strip alone: the menu bar goes while folded and
    // comes back as the unfold starts, the content keeping its size.
    void fitMenuBar(QWidget* window, const AppState& state);
    void firstKey(QWidget* window);
    QRect constrained(const QWidget* window, QRect frame) const;
    std::vector<int> leaveHangStack(const QWidget* window);
    void reflow(const std::vector<int>& numbers);
    std::optional<QRect> disengage(QWidget* window, AppState& state);
    void remember(AppState& state, const QWidget* window, const QSize& frameSize);
    // Drops the remembered size where the window took it from its content.
    bool forgetContentSize(AppState& state);
    void installDefaults();
    // The window follows its content: every change of what it shows or of
    // its measured parts asks here, once per turn of the loop.
    void followContent(QWidget* window, AppState& state);
    void queueFit(QWidget* window);
    void fitToContent(QWidget* window);
    // The remembered size is one the user gave (or a restored one).
    [[nodiscard]] bool hasOwnSize(const AppState& state, const Entry& e) const;

    std::map<int, Entry> m_entries;
    std::map<HangEdge, std::vector<int>> m_stacks;
    std::optional<bool> m_shadowless;
};
