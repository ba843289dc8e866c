#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <optional>

class Scheduler;

// The notice centre: one current notice, shown in the strip of one window,
// that goes by itself after a time that grows with its text, stays while the
// pointer rests on it, and is replaced at once by a newer one. Main thread only.
//
// Timing of one notice: it lives life(message, seconds); if the pointer is then
// over it, it is looked at again every 0.25 s while the pointer stays, and goes
// 0.8 s after the pointer leaves. A newer show or a dismiss disarms every older
// timer.
class Toasts : public QObject {
    Q_OBJECT
public:
    struct Action {
        QString title;
        std::function<void()> run;
    };
    struct Toast {
        qint64 id = 0; // unique per notice
        QString message;
        std::optional<Action> action;
        std::optional<int> windowNumber; // nothing: the key window
        friend bool operator==(const Toast& a, const Toast& b) { return a.id == b.id; }
    };

    // Notices that came together (files opened at once) shown as one, and
    // whether a message is such a list: it opens whole, not cut at two
    // lines, so every file's count is read.
    [[nodiscard]] static QString joined(const QStringList& messages) { return messages.join(QStringLiteral("; ")); }
    [[nodiscard]] static bool listsSeveral(const QString& message) { return message.contains(QStringLiteral("; ")); }

    static Toasts& shared();
    // An instance of its own (tests). Timers run on `scheduler`, or on the
    // shared scheduler as it is at each show when none is given.
    explicit Toasts(Scheduler* scheduler = nullptr, QObject* parent = nullptr);

    [[nodiscard]] const std::optional<Toast>& current() const { return m_current; }
    [[nodiscard]] bool held() const { return m_held; }
    // The strip's hover: the pointer is over a strip that shows the notice.
    void setHeld(bool held);

    // Shows `message` for at least `seconds` (1.4 for nearly every caller) in
    // the window numbered `window`, or the key window. Replaces any notice.
    void show(const QString& message, double seconds = 1.4, std::optional<Action> action = std::nullopt,
              std::optional<int> window = std::nullopt);
    // Removes the current notice at once and releases the hold.
    void dismiss();
    // The notice `id`, if it is the current one, shows in the window
    // numbered `window` from now on, for the rest of its time.
    void moveTo(qint64 id, int window);

    // While one lives, every notice shown goes to the strip of `window`
    // whatever window its caller names; none given leaves each where its
    // caller puts it. A window that acts through a workspace it does not
    // show (a colour card) keeps its notices in sight this way. Nests.
    class ShownIn {
    public:
        explicit ShownIn(std::optional<int> window);
        ~ShownIn();
        ShownIn(const ShownIn&) = delete;
        ShownIn& operator=(const ShownIn&) = delete;

    private:
        std::optional<int> m_before;
    };

    // max(atLeast, 0.8 + 0.3 × words): the time a notice stays before the hold.
    static double life(QStringView message, double atLeast);
    // Pieces between runs of Unicode white space (line breaks included).
    static int wordCount(QStringView message);

signals:
    void currentChanged();
    void heldChanged();

private:
    Scheduler& scheduler() const;
    void setCurrent(std::optional<Toast> toast);
    void lifeEnded(qint64 token);
    void lookAgain(qint64 token);
    void expire(qint64 token);

    Scheduler* m_scheduler = nullptr;
    std::optional<Toast> m_current;
    bool m_held = false;
    qint64 m_token = 0;
};
