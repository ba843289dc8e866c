#pragma once

#include <QObject>
#include <QPointer>

#include <optional>

class QWidget;

// Keeps the Contrast window's frame: registers the window as the Contrast
// window, puts it back at the frame saved under "contrast" (held while the
// desktop settles it) and saves "x y width height" there on every move and
// resize. holdBottom keeps the window's bottom edge in place through the next
// resize (a change of type size grows or shrinks it at the top).
class ContrastWindowFrame : public QObject {
    Q_OBJECT
public:
    explicit ContrastWindowFrame(QWidget* window);

    static inline const QString frameName = QStringLiteral("contrast");

    // Records the window's bottom edge (y + height); the first resize within
    // 0.5 s that is not the user dragging an edge moves the window back to it,
    // keeping its left edge, its top no higher than the screen's usable area.
    static void holdBottom(QWidget* window);
    // Where a window of height `height` stands so its bottom is at `bottom`,
    // its top not above `top` (none: no screen).
    [[nodiscard]] static int heldTop(int bottom, int height, std::optional<int> top);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void save();
    QPointer<QWidget> m_window;
};
