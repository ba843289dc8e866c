#pragma once

#include <QObject>

// Places every question (a modal dialog: an alert, a prompt, a file panel)
// by the rule windows opened from another follow, over the window it asks
// for: clear of that window's menu bar, buttons and other controls where it
// can be, at the size the question shows at. Main thread only.
class QuestionPlacement final : public QObject {
    Q_OBJECT
public:
    // Watches every window shown from now on; owned by `owner`.
    static void install(QObject* owner);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};
