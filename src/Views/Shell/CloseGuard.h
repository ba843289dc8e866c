#pragma once

#include <QObject>
#include <QPointer>
#include <QSet>

class QWidget;

// Every close of a top-level window passes through one check: a workspace
// window whose hand-built palette has unsaved swatches asks the workspace's
// save question first, once menus and dialogs have ended, and closes only
// when the answer lets it; every other window closes at once. Installed once
// per process as an application-wide event filter on close events, so the
// window manager's close, the content's close control and close() all pass.
class CloseGuard : public QObject {
    Q_OBJECT
public:
    // Whether the guard is installed in this process.
    [[nodiscard]] static bool installed();
    // Installs it, once; later calls do nothing.
    static void install();

    // Whether closing `window` now would lose unsaved swatches.
    [[nodiscard]] static bool holdsUnsavedWork(const QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit CloseGuard(QObject* parent);
    void askThenClose(QWidget* window);

    // Windows whose next close was already allowed.
    QSet<const QWidget*> m_passing;
};
