#pragma once

#include <QObject>

// Keeps every question (a modal window: an alert, a prompt, a file panel) in
// front of the windows it blocks, placed over the window it asks for. A window
// kept above other applications would otherwise cover a question shown at the
// normal level, and the program would wait on an answer nobody can see: while
// any window of ours is kept above, a question is shown at that level too.
// A question dialog is placed by the rule windows opened from another follow:
// clear of that window's menu bar, buttons and other controls where it can be,
// at the size it shows at. Main thread only.
class QuestionsInFront final : public QObject {
    Q_OBJECT
public:
    // Watches every window shown from now on; owned by `owner`.
    static void install(QObject* owner);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};
