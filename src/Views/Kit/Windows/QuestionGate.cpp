#include "Views/Kit/Windows/QuestionGate.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <utility>
#include <vector>

namespace {

// Holds what waits and watches questions go while anything does.
class Waiting final : public QObject {
public:
    static Waiting& shared()
    {
        static auto* waiting = new Waiting(qApp);
        return *waiting;
    }

    void add(QObject* context, std::function<void()> action)
    {
        m_pending.push_back({QPointer<QObject>(context), std::move(action)});
        if (m_pending.size() == 1)
            qApp->installEventFilter(this);
        // Answered already, the earlier ones not yet run: after them.
        if (!QuestionGate::isUp())
            QTimer::singleShot(0, this, [this] { flush(); });
    }
    [[nodiscard]] bool empty() const { return m_pending.empty(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A question leaves the modal stack as it hides; the stack is read
        // once that is done.
        if (event->type() == QEvent::Hide && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->isWindow() && static_cast<QWidget*>(watched)->isModal())
            QTimer::singleShot(0, this, [this] { flush(); });
        return false;
    }

private:
    using QObject::QObject;

    void flush()
    {
        // Each action may ask a question of its own: the rest wait for that one.
        while (!m_pending.empty() && !QuestionGate::isUp()) {
            Pending next = std::move(m_pending.front());
            m_pending.erase(m_pending.begin());
            if (m_pending.empty())
                qApp->removeEventFilter(this);
            if (next.context && next.action)
                next.action();
        }
    }

    struct Pending {
        QPointer<QObject> context;
        std::function<void()> action;
    };
    std::vector<Pending> m_pending;
};

} // namespace

bool QuestionGate::isUp()
{
    return QApplication::activeModalWidget() != nullptr;
}

bool QuestionGate::holds(const QWidget* window)
{
    const QWidget* question = QApplication::activeModalWidget();
    return question && (!window || window->window() != question);
}

void QuestionGate::whenAnswered(QObject* context, std::function<void()> action)
{
    if (!action)
        return;
    if (!isUp() && Waiting::shared().empty()) {
        action();
        return;
    }
    Waiting::shared().add(context, std::move(action));
}
