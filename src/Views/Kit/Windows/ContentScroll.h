#pragma once

#include "Views/Kit/Windows/BareScrollArea.h"

#include <QPointer>

// The scrolling part of a window held within its screen: it asks for the
// whole of its page (the page's height for the area's width) and scrolls only
// where the window gives it less. Frameless and unfilled, so the window's own
// ground shows through, with the thin themed scroll bar, which stands beside
// the page (it takes its width), never over it.
//
// What every such window does with it: the wheel scrolls the page; Page Up,
// Page Down, Home and End that nothing else in the window takes scroll it too;
// and a part of the page that shows a selection calls reveal() with it, so
// the selection is never left out of view.
class ContentScroll : public BareScrollArea {
    Q_OBJECT
public:
    // Shows `page`, which it takes over.
    explicit ContentScroll(QWidget* page, QWidget* parent = nullptr);

    // Scrolls the nearest ContentScroll around `part` (if any) so that
    // `rect`, in `part`'s coordinates, shows whole (its top where it is
    // taller than the view). False when nothing holds `part`.
    static bool reveal(const QWidget* part, const QRect& rect);
    // The ContentScroll around `part`, if any.
    [[nodiscard]] static ContentScroll* around(const QWidget* part);

    // The page's whole height at the area's width, the page's width.
    [[nodiscard]] QSize sizeHint() const override;
    // Nothing: the window decides how much of the page shows.
    [[nodiscard]] QSize minimumSizeHint() const override;
    // The page is taller than the area shows.
    [[nodiscard]] bool scrolls() const;

    // Whether the bar shows, for a page `heightAtWhole` tall at the area's
    // whole width and `heightBesideBar` beside the bar, in `roomHeight`,
    // with the bar `barOn` now: exactly where the page is cut without it.
    [[nodiscard]] static bool decideBar(int heightAtWhole, int heightBesideBar, int roomHeight, bool barOn);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void holdPage();
    // The viewport's room with no vertical bar.
    [[nodiscard]] QSize roomWithoutBar() const;
    void watchKeys();
    bool scrollByKey(int key);

    QPointer<QWidget> m_keyWindow;
    bool m_holding = false;
};
