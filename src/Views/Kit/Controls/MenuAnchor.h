#pragma once

#include <QPoint>
#include <QPointer>
#include <QWidget>

class QMenu;

// Where a menu opened from the keyboard appears: under a view (the Copy As
// button), held weakly, so a view that is gone pops up nothing.
class MenuAnchor {
public:
    static constexpr int gap = 2;

    void setView(QWidget* view) { m_view = view; }
    [[nodiscard]] QWidget* view() const { return m_view; }
    // The menu's top-left corner: `gap` below the view's lower-left corner.
    [[nodiscard]] static QPoint below(const QWidget* view) { return view->mapToGlobal(QPoint(0, view->height() + gap)); }
    // Pops `menu` up there; false when there is no view.
    bool popUp(QMenu* menu) const;

private:
    QPointer<QWidget> m_view;
};
