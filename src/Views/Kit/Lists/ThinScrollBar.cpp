/*
 * Paints only a thumb, sized and placed from the bar's range, page step and value.
 */
#include "Views/Kit/Lists/ThinScrollBar.h"

#include "Views/Kit/Windows/ViewEnvironment.h"

#include <QPainter>
#include <QStyleOptionSlider>

ThinScrollBar::ThinScrollBar(QWidget* parent) : QScrollBar(Qt::Vertical, parent)
{
    setFixedWidth(8);
    // Without the opaque flag Qt paints the background beneath, which the thumb leaves mostly
    // uncovered.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void ThinScrollBar::paintEvent(QPaintEvent*)
{
    // With nothing to scroll no thumb is drawn, and the division by the range below can't be by
    // zero.
    if (maximum() <= minimum())
        return;
    QStyleOptionSlider option;
    initStyleOption(&option);
    // The thumb's share of the track follows the page, as the style would place it.
    const double span = maximum() - minimum() + pageStep();
    // At height 200, range 0 to 300 and page step 100, the thumb is 50 long; value 150 puts its
    // top at 75.
    const double length = std::max(20.0, height() * pageStep() / span);
    const double top = (height() - length) * (value() - minimum()) / double(maximum() - minimum());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ViewEnvironment::faded(ViewEnvironment::palette(this).ink, isSliderDown() ? 0.4 : 0.25));
    painter.drawRoundedRect(QRectF(2, top + 2, 4, length - 4), 2, 2);
}
