#include "Services/Toasts.h"

#include "Platform/Scheduler.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double holdPoll = 0.25;
constexpr double afterRelease = 0.8;

// The window a live ShownIn sends notices to.
std::optional<int>& shownInWindow()
{
    static std::optional<int> window;
    return window;
}
} // namespace

Toasts& Toasts::shared()
{
    static Toasts* instance = new Toasts; // lives as long as the process
    return *instance;
}

Toasts::Toasts(Scheduler* scheduler, QObject* parent) : QObject(parent), m_scheduler(scheduler) {}

Scheduler& Toasts::scheduler() const
{
    return m_scheduler ? *m_scheduler : Scheduler::shared();
}

void Toasts::setHeld(bool held)
{
    if (held == m_held)
        return;
    m_held = held;
    emit heldChanged();
}

void Toasts::setCurrent(std::optional<Toast> toast)
{
    // Observers hear only of a change of identity; the same id is stored quietly.
    const bool changed = toast.has_value() != m_current.has_value() || (toast && *toast != *m_current);
    m_current = std::move(toast);
    if (changed)
        emit currentChanged();
}

Toasts::ShownIn::ShownIn(std::optional<int> window) : m_before(shownInWindow())
{
    if (window)
        shownInWindow() = window;
}

Toasts::ShownIn::~ShownIn()
{
    shownInWindow() = m_before;
}

void Toasts::show(const QString& message, double seconds, std::optional<Action> action,
                  std::optional<int> window)
{
    if (shownInWindow())
        window = shownInWindow();
    const qint64 token = ++m_token;
    setCurrent(Toast{token, message, std::move(action), window});
    scheduler().after(life(message, seconds), this, [this, token] { lifeEnded(token); });
}

void Toasts::moveTo(qint64 id, int window)
{
    if (!m_current || m_current->id != id || m_current->windowNumber == window)
        return;
    m_current->windowNumber = window;
    // The same notice: the strips hear of it as of a new one.
    emit currentChanged();
}

void Toasts::lifeEnded(qint64 token)
{
    if (m_held && m_token == token) {
        scheduler().after(holdPoll, this, [this, token] { lookAgain(token); });
        return;
    }
    expire(token);
}

void Toasts::lookAgain(qint64 token)
{
    if (m_held && m_token == token) {
        scheduler().after(holdPoll, this, [this, token] { lookAgain(token); });
        return;
    }
    // Released (or taken over): linger, even if the pointer comes back meanwhile.
    scheduler().after(afterRelease, this, [this, token] { expire(token); });
}

void Toasts::expire(qint64 token)
{
    if (m_token == token)
        setCurrent(std::nullopt);
}

void Toasts::dismiss()
{
    ++m_token;
    setCurrent(std::nullopt);
    setHeld(false);
}

int Toasts::wordCount(QStringView message)
{
    int words = 0;
    bool inWord = false;
    for (const QChar c : message) {
        if (c.isSpace()) {
            inWord = false;
        } else if (!inWord) {
            inWord = true;
            ++words;
        }
    }
    return words;
}

double Toasts::life(QStringView message, double atLeast)
{
    const double byWords = 0.8 + 0.3 * wordCount(message);
    // A least time that is not a number would make the notice go at once.
    return std::isfinite(atLeast) ? std::max(atLeast, byWords) : byWords;
}
