#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>

#include <optional>

class QWidget;

// Gives the library window its saved place. Each time the window shows it is
// registered as the library window (AppWindows); the first time only, it is
// put back at the frame saved as "library" (held while the desktop settles
// it), else centred on its screen. Qt saves no frames by itself: the frame is
// written under "NSWindow Frame library" after each move and resize of the
// shown window and when it closes, unless it is the frame already written or
// given (the desktop reports the frame a window is mapped at as a move, and a
// write saves every setting again). Belongs to the window. Main thread only.
class LibraryWindowFrame : public QObject {
    Q_OBJECT
public:
    static inline const QString frameName = QStringLiteral("library");

    explicit LibraryWindowFrame(QWidget* window);

    [[nodiscard]] bool applied() const { return m_applied; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void shown();
    void save();

    QPointer<QWidget> m_window;
    bool m_applied = false;
    std::optional<QRect> m_written; // written, or given when it was first shown
};
