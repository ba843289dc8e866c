#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

// Keeps the workspace registry's record of whether the library window is
// open (written into the launch record at quit) in step with the window's
// visibility: true when it shows, false when it hides or closes. Belongs to
// the window. Main thread only.
class LibraryWindowLifetime : public QObject {
    Q_OBJECT
public:
    explicit LibraryWindowLifetime(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_window;
};
