#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

// Keeps the Contrast window's frame: registers the window as the Contrast
// window, puts it back at the frame saved under "contrast" (held while the
// desktop settles it) and saves "x y width height" there on every move and
// resize. holdBottom keeps the window's bottom edge in place through the next
// change of its size (a change of type size grows or shrinks it at the top).
class ContrastWindowFrame : public QObject {
    Q_OBJECT
public:
    explicit ContrastWindowFrame(QWidget* window);

    static inline const QString frameName = QStringLiteral("contrast");

    // Records the window's bottom edge (y + height): the window's next size
    // change within 0.5 s keeps it there, its left edge where it was and its
    // top no higher than the screen's usable area (ContentSizedWindow). Not
    // while the user drags an edge, nor for a window that does not follow
    // its content.
    static void holdBottom(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void save();
    QPointer<QWidget> m_window;
};
