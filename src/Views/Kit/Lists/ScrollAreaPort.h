#pragma once

#include "Views/Kit/Lists/ScrollPort.h"

#include <QPointer>

class QScrollArea;

// The scroll port of a QScrollArea: the viewport is the clip, the area's
// widget the document. Offsets are whole pixels on the vertical scroll bar
// (fractions round). The port belongs to the area and dies with it.
class ScrollAreaPort final : public ScrollPort {
    Q_OBJECT
public:
    explicit ScrollAreaPort(QScrollArea* area);

    [[nodiscard]] double viewportHeight() const override;
    [[nodiscard]] double offset() const override;
    void setOffset(double y) override;
    [[nodiscard]] bool hasDocument() const override;
    [[nodiscard]] double documentHeight() const override;
    [[nodiscard]] double untilNextRefresh() const override;
    [[nodiscard]] double keepingOpenField(double y) const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watchDocument();
    void watch(QWidget* document);

    QScrollArea* m_area;
    // Kept from construction: the filter still sees the viewport's events while
    // ~QScrollArea deletes its children, when m_area is no longer a QScrollArea.
    QObject* m_viewport;
    QPointer<QWidget> m_watched;
};
