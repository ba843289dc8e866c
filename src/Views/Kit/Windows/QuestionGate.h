#pragma once

#include <QObject>

#include <functional>

class QWidget;

// Whether a question (a modal window: an alert, a prompt, a file panel) is
// up. Every way input reaches the program asks here: menu commands, the tray,
// the global hot key, drops and files a later start hands over. Nothing acts
// under a question; what must not be lost waits for its answer. Main thread only.
namespace QuestionGate {

[[nodiscard]] bool isUp();
// A question is up and `window` is not it: input to `window` is held.
[[nodiscard]] bool holds(const QWidget* window);

// Runs `action` now when no question is up, else once the last question is
// answered; in the order given, and not at all once `context` is gone.
void whenAnswered(QObject* context, std::function<void()> action);

} // namespace QuestionGate
