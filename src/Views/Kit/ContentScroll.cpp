#include "Views/Kit/ContentScroll.h"

#include "Views/Kit/ThinScrollBar.h"

#include <QEvent>
#include <QResizeEvent>

#include <algorithm>

ContentScroll::ContentScroll(QWidget* page, QWidget* parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBar(new ThinScrollBar(this));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setWidget(page);
    // setWidget fills the page; the window's ground is drawn behind both.
    page->setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    page->installEventFilter(this);
    holdPage();
}

QSize ContentScroll::sizeHint() const
{
    const QWidget* page = widget();
    if (!page)
        return {};
    const int pageWidth = page->sizeHint().width();
    // Until the area is laid out its width says nothing; the page's does.
    const int width =
        testAttribute(Qt::WA_Resized) || isVisible() ? std::max(viewport()->width(), 1) : pageWidth;
    // A page whose height follows its width is laid out at exactly that
    // height; its minimum is reckoned at some other width and says nothing.
    const int height = page->hasHeightForWidth()
                           ? page->heightForWidth(width)
                           : std::max(page->sizeHint().height(), page->minimumSizeHint().height());
    return {pageWidth, height};
}

QSize ContentScroll::minimumSizeHint() const
{
    return {0, 0};
}

bool ContentScroll::eventFilter(QObject* watched, QEvent* event)
{
    // The page's layout has settled (it sees the request before any filter):
    // the window above may now want another size.
    if (watched == widget() && event->type() == QEvent::LayoutRequest) {
        holdPage();
        updateGeometry();
    }
    return QScrollArea::eventFilter(watched, event);
}

void ContentScroll::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    // The page's height follows the width: the hint changed with it.
    if (event->oldSize().width() != event->size().width() && widget() && widget()->hasHeightForWidth())
        updateGeometry();
    holdPage();
}

void ContentScroll::holdPage()
{
    // The area lays its page out no shorter than the page's minimum; with the
    // whole height as that minimum, a short window scrolls the page rather
    // than squeezing its parts.
    QWidget* page = widget();
    if (!page)
        return;
    const int width = std::max(viewport()->width(), 1);
    const int height = page->hasHeightForWidth() ? page->heightForWidth(width) : page->sizeHint().height();
    if (page->minimumHeight() != height)
        page->setMinimumHeight(height);
}
