#pragma once

#include <QScrollArea>

// The scrolling part of a window that takes its content's size
// (ContentSizedWindow): it asks for the whole of its page (the page's height
// for the area's width) and scrolls only where the window, held within its
// screen, gives it less. Frameless and unfilled, so the window's own ground
// shows through, with the thin themed scroll bar.
class ContentScroll : public QScrollArea {
    Q_OBJECT
public:
    // Shows `page`, which it takes over.
    explicit ContentScroll(QWidget* page, QWidget* parent = nullptr);

    // The page's whole height at the area's width, the page's width.
    [[nodiscard]] QSize sizeHint() const override;
    // Nothing: the window decides how much of the page shows.
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void holdPage();
};
