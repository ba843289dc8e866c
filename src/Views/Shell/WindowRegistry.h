#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>
#include <utility>

class QWidget;

// The kinds of window, declared as scenes with a fixed identifier, and the
// windows open for them. A window group shows one window per distinct value
// (opening a value that has a window brings that window forward); a single
// window has at most one. Other components open windows only through here, by
// identifier and value. A scene is declared when its content exists; opening
// an undeclared one does nothing. Main thread only.
class WindowRegistry : public QObject {
    Q_OBJECT
public:
    enum class Kind { windowGroup, single };
    enum class Resizing {
        automatic,     // nothing is set; the window is freely resizable
        contentSize,   // the window takes its content's size and keeps it
        contentMinimum // the content's minimum is the window's; it may grow
    };

    struct Scene {
        QString id;
        Kind kind = Kind::single;
        // The window title; empty leaves the title the window's own.
        QString title;
        std::optional<QSize> defaultSize;
        Resizing resizing = Resizing::automatic;
        // Opens in the centre of the screen the first time.
        bool centred = false;
        // Builds the top-level window for a value (invalid when opened
        // without one). Returning nullptr opens nothing.
        std::function<QWidget*(const QVariant& value)> make;
        // What tells two values apart; by default the value's text.
        std::function<QString(const QVariant& value)> valueKey;
    };

    static WindowRegistry& shared();
    explicit WindowRegistry(QObject* parent = nullptr);

    void declare(Scene scene);
    [[nodiscard]] bool isDeclared(const QString& id) const;
    // The identifiers of every scene declared, in no order.
    [[nodiscard]] QStringList declared() const { return m_scenes.keys(); }

    // Opens the window of scene `id` for `value`, or shows and raises the one
    // open for it. nullptr when the scene is not declared or made nothing.
    QWidget* open(const QString& id, const QVariant& value = {});
    // The window open for `value`, if any.
    [[nodiscard]] QWidget* find(const QString& id, const QVariant& value = {}) const;
    // Closes the window open for `value`, if any.
    void dismiss(const QString& id, const QVariant& value = {});
    // Every window open for the scene.
    [[nodiscard]] QList<QWidget*> windows(const QString& id) const;

    // Shows a window and brings it forward, restoring it from minimised.
    static void raise(QWidget* window);
    // Tells that `window` was given a frame of its own as it showed (a saved
    // one): the cascade, checked again once the window has its size, leaves it.
    static void markFramed(QWidget* window);
    // The scene a window was opened for; empty for any other window.
    [[nodiscard]] static QString sceneOf(const QWidget* window);

    // Where a new window of `size` goes when nothing placed it: one title
    // bar's height (`step`) below and right of the front window when that is
    // on the `available` area, else centred on it; wrapped back to the area's
    // top or left edge where it would cross the other, and kept whole on it
    // (top-left on it when larger). A place in `occupied` (the top-left
    // corners of the windows showing), or less than a step from one on both
    // axes, is passed by, one step at a time, so no window hides another.
    [[nodiscard]] static QPoint cascade(QSize size, const std::optional<QRect>& front, const QRect& available,
                                        int step, const QList<QPoint>& occupied = {});
    // Where a window of `size` bound for `at` goes when another of its kind
    // stands there (a top-left corner in `kin` less than `step` away on both
    // axes): one `step` on below and right, as many steps as it takes, so the
    // one before still shows. Toward the top or left on an axis where a step
    // down or right would leave the `available` area; kept whole on it.
    [[nodiscard]] static QPoint passKin(QPoint at, QSize size, const QRect& available, int step,
                                        const QList<QPoint>& kin);
    // Our windows other than the opener, as a window placed from it sees
    // them: where each stands and the controls each shows there.
    struct Others {
        QList<QRect> controls;
        QList<QRect> frames;
    };
    // Where a window of `size` that opens from the window at `opener` goes on
    // `available`: where it hides the least of `keepClear` (the opener's menu
    // bar, window buttons and the controls that close it) and of the
    // `others`' controls together, then the least of the opener, then the
    // least of `controls` (every control of the opener); among places that
    // hide as little, `preferred` first, then beside the opener (right,
    // left, below, above). With `over` (a question, which belongs over its
    // window) a place with its centre on the opener comes before hiding less
    // of it, then one within it before one over another of our windows, and
    // of places that hide as little, the one nearest `preferred`. Whole on
    // the area (top-left on it when larger).
    [[nodiscard]] static QPoint leastHiding(QSize size, const QRect& opener, const QRect& available,
                                            const QList<QRect>& keepClear = {},
                                            std::optional<QPoint> preferred = std::nullopt,
                                            const QList<QRect>& controls = {}, bool over = false,
                                            const Others& others = {});
    // How much of `keepClear`, then of `opener`, a window at `frame` hides.
    [[nodiscard]] static std::pair<qint64, qint64> hidden(const QRect& frame, const QRect& opener,
                                                          const QList<QRect>& keepClear);
    // Places `window`, a window of `scene`, as it opens from `opener`, on the
    // opener's screen, by leastHiding; `more` adds to what it keeps clear. It
    // is placed again whenever its size changes (it takes its content's size
    // as it shows), until something else moves it.
    static void placeFrom(QWidget* window, const QWidget* opener, const QString& scene,
                          std::function<QList<QRect>()> more = {});
    // Places `window`, a window of `scene` that cascaded as it opened, from
    // `opener`, the window it was asked from, by the same rule: where it
    // stands unless that hides what it keeps clear of `opener` or of our
    // other windows.
    static void placeFromHere(QWidget* window, const QWidget* opener, const QString& scene);
    // Places `window`, a window of `scene` that opens in the middle of the
    // screen the first time, as a centred scene's window does: there, unless
    // that hides what it keeps clear of `opener` or of our other windows.
    static void placeCentred(QWidget* window, const QWidget* opener, const QString& scene);
    // Places `question`, a modal dialog, over `opener`, the window it asks
    // for, by the same rule: centred on it unless that hides what a window
    // opened from it keeps clear, or one of its controls.
    static void placeOver(QWidget* question, const QWidget* opener);

    // Marks `control` as one that closes the windows of `scene` opened from
    // its window, so that they open clear of it.
    static void markCloses(QWidget* control, const QString& scene);
    // Marks `control` as one of its window's own buttons (as its close dot
    // is): windows opened from that window keep clear of it.
    static void markWindowButton(QWidget* control);
    // The frames, in global coordinates, of the visible controls in `opener`
    // marked as closing windows of `scene`.
    [[nodiscard]] static QList<QRect> closingControls(const QWidget* opener, const QString& scene);
    // What a window of `scene` opening from `opener` keeps clear of it: the
    // controls that close that window and the window's own controls, those
    // outside its scrolled content: its menu bar, its window buttons and the
    // buttons, toggles and fields of its header and footer.
    [[nodiscard]] static QList<QRect> keptClear(const QWidget* opener, const QString& scene);
    // The frames of every visible control of `opener`.
    [[nodiscard]] static QList<QRect> controlsOf(const QWidget* opener);
    // Our windows showing on `area` other than `window` and `opener`: their
    // frames and their controls, but what the opener covers (the window the
    // user works in stands in front of the others, save those kept above).
    [[nodiscard]] static Others othersAround(const QWidget* window, const QWidget* opener, const QRect& area);

    // Where `window` shows with the frame a window manager gives it (title
    // bar and borders), in global coordinates; its own rectangle without one.
    [[nodiscard]] static QRect frameOf(const QWidget* window);
    // Moves `window` so that its frame's top-left corner is at `at`.
    static void moveFrameTo(QWidget* window, QPoint at);

    // Our front-most window other than `except`: the active one when it is
    // ours, else the one most recently brought forward or made key, whether
    // or not the application is active. Only windows of a scene count.
    [[nodiscard]] static QWidget* frontmost(const QWidget* except = nullptr);
    // `windows` from the back to the front as we last stacked them: those
    // never brought forward or made key first, then the others, the one most
    // recently brought forward last. Raised in this order, they keep it.
    [[nodiscard]] static QList<QWidget*> backToFront(QList<QWidget*> windows);
    // Remembers `window` as the front-most one (it was raised or made key).
    static void noteFront(QWidget* window);
    // The window a question is asked for: our window other than `except`
    // that the user last worked in (pressed a button or key in, scrolled, or
    // made key), while it shows; else the front-most one. Without a window
    // manager the key window follows the window last raised, not the user.
    [[nodiscard]] static QWidget* askingWindow(const QWidget* except = nullptr);
    // The window of ours the user pressed or typed in to ask for what the
    // program does now (a press in a menu or question counts for the window
    // it was opened from), while it shows; none when the work in hand came
    // another way: a drop, the tray, files handed over, a timer.
    [[nodiscard]] static QWidget* askedIn();
    // The height of a title bar on this desktop: the cascade's step.
    [[nodiscard]] static int titleBarHeight();

signals:
    // A window was made for the scene, before it is sized and placed: what
    // is added now (a menu bar) counts in its size.
    void windowMade(const QString& id, QWidget* window);
    void windowOpened(const QString& id, QWidget* window);

private:
    [[nodiscard]] QString keyOf(const Scene& scene, const QVariant& value) const;
    void prepare(const Scene& scene, QWidget* window);
    // The frame of the window a new one cascades from, if any.
    [[nodiscard]] static std::optional<QRect> frontFrame(const QWidget* window);
    void place(QWidget* window, const std::optional<QRect>& front) const;

    QHash<QString, Scene> m_scenes;
    QHash<QString, QHash<QString, QPointer<QWidget>>> m_open;
};
