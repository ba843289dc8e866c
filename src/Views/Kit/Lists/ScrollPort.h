#pragma once

#include <QObject>

// What the row animator and its companions need of a vertical scroll view:
// the visible height, the offset shown at the top (the document coordinate of
// the viewport's top edge) and the document's height. Setting the offset also
// moves the scroll bars. documentFrameChanged tells that the document's size
// or position changed (rows laid out anew). Main thread only.
class ScrollPort : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    [[nodiscard]] virtual double viewportHeight() const = 0;
    [[nodiscard]] virtual double offset() const = 0;
    virtual void setOffset(double y) = 0;
    // False when the scroll view holds no document (its height reads as 0).
    [[nodiscard]] virtual bool hasDocument() const = 0;
    [[nodiscard]] virtual double documentHeight() const = 0;
    // Seconds from now until one refresh of the screen has passed since the
    // view's window last painted (0 once it has, or where that is not known).
    [[nodiscard]] virtual double untilNextRefresh() const { return 0; }
    // The offset nearest `y` at which a field open for editing in the
    // document shows whole; `y` where none is open.
    [[nodiscard]] virtual double keepingOpenField(double y) const { return y; }

signals:
    void documentFrameChanged();
};
