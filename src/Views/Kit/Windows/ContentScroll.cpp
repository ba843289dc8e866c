#include "Views/Kit/Windows/ContentScroll.h"

#include "Views/Kit/Controls/SelectAllField.h"
#include "Views/Kit/Lists/ThinScrollBar.h"

#include <QEvent>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

ContentScroll::ContentScroll(QWidget* page, QWidget* parent) : BareScrollArea(parent)
{
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBar(new ThinScrollBar(this));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setWidget(page);
    // setWidget fills the page; the window's ground is drawn behind both.
    page->setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    page->installEventFilter(this);
    // A page set later (setWidget) is watched too: it becomes the viewport's child.
    viewport()->installEventFilter(this);
    holdPage();
}

ContentScroll* ContentScroll::around(const QWidget* part)
{
    // The page stands on the area's viewport, not on the area itself.
    for (QWidget* w = part ? part->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (auto* scroll = qobject_cast<ContentScroll*>(w); scroll && scroll->widget())
            return scroll;
        if (w->isWindow())
            break;
    }
    return nullptr;
}

bool ContentScroll::reveal(const QWidget* part, const QRect& rect)
{
    ContentScroll* scroll = around(part);
    if (!scroll)
        return false;
    QWidget* page = scroll->widget();
    // Laid out first: a page that just grew has its new height.
    scroll->holdPage();
    const QRect onPage(part->mapTo(page, rect.topLeft()), rect.size());
    QScrollBar* bar = scroll->verticalScrollBar();
    const int view = scroll->viewport()->height();
    const int top = bar->value();
    int next = top;
    if (onPage.height() >= view || onPage.top() < top)
        next = onPage.top();
    else if (onPage.bottom() + 1 > top + view)
        next = onPage.bottom() + 1 - view;
    // A field open for editing on the page stays in view, whatever is shown.
    next = int(std::lround(SelectAllField::keepingOpenField(page, next, view)));
    bar->setValue(std::clamp(next, bar->minimum(), bar->maximum()));
    return true;
}

QSize ContentScroll::sizeHint() const
{
    const QWidget* page = widget();
    if (!page)
        return {};
    // A page of fixed width may hint at less than that width.
    const int pageWidth = std::clamp(page->sizeHint().width(), page->minimumWidth(), page->maximumWidth());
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

bool ContentScroll::scrolls() const
{
    const QScrollBar* bar = verticalScrollBar();
    return bar->maximum() > bar->minimum();
}

bool ContentScroll::eventFilter(QObject* watched, QEvent* event)
{
    // The page's layout has settled (it sees the request before any filter):
    // the window above may now want another size.
    if (watched == viewport() && event->type() == QEvent::ChildAdded) {
        if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
            child->installEventFilter(this);
    }
    if (watched == widget() && event->type() == QEvent::LayoutRequest) {
        holdPage();
        updateGeometry();
    }
    // A page key that went through the whole window untaken reaches the
    // window itself last.
    if (watched == m_keyWindow && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && scrollByKey(key->key())) {
            event->accept();
            return true;
        }
    }
    return BareScrollArea::eventFilter(watched, event);
}

bool ContentScroll::scrollByKey(int key)
{
    if (!isVisible() || !scrolls())
        return false;
    QScrollBar* bar = verticalScrollBar();
    switch (key) {
    case Qt::Key_PageDown:
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        return true;
    case Qt::Key_PageUp:
        bar->triggerAction(QAbstractSlider::SliderPageStepSub);
        return true;
    case Qt::Key_Home:
        bar->triggerAction(QAbstractSlider::SliderToMinimum);
        return true;
    case Qt::Key_End:
        bar->triggerAction(QAbstractSlider::SliderToMaximum);
        return true;
    default:
        return false;
    }
}

void ContentScroll::resizeEvent(QResizeEvent* event)
{
    BareScrollArea::resizeEvent(event);
    // The page's height follows the width: the hint changed with it.
    if (event->oldSize().width() != event->size().width() && widget() && widget()->hasHeightForWidth())
        updateGeometry();
    holdPage();
}

void ContentScroll::showEvent(QShowEvent* event)
{
    BareScrollArea::showEvent(event);
    watchKeys();
}

void ContentScroll::watchKeys()
{
    QWidget* top = window();
    if (top == m_keyWindow || top == this)
        return;
    if (m_keyWindow)
        m_keyWindow->removeEventFilter(this);
    m_keyWindow = top;
    top->installEventFilter(this);
}

void ContentScroll::holdPage()
{
    // Setting the bar resizes the viewport, whose resize comes back here:
    // the decision it caused must not be taken again from inside it.
    if (m_holding)
        return;
    const QScopedValueRollback holding(m_holding, true);
    // The area lays its page out no shorter than the page's minimum; with the
    // whole height as that minimum, a short window scrolls the page rather
    // than squeezing its parts.
    QWidget* page = widget();
    if (!page)
        return;
    int width = std::max(viewport()->width(), 1);
    if (page->hasHeightForWidth() && verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff) {
        const QSize room = roomWithoutBar();
        const int bar = verticalScrollBar()->sizeHint().width();
        const bool barOn = decideBar(page->heightForWidth(room.width()),
                                     page->heightForWidth(std::max(room.width() - bar, 1)), room.height(),
                                     verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn);
        const Qt::ScrollBarPolicy policy = barOn ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded;
        if (!barOn && (verticalScrollBarPolicy() != policy || verticalScrollBar()->isVisibleTo(this))) {
            // Qt's "as needed" measures the page beside the bar it would take
            // away, where wrapped text stands taller, and keeps it: the bar
            // goes first and the page is measured at the whole width.
            page->setMinimumHeight(std::min(page->heightForWidth(room.width()), page->maximumHeight()));
            setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        }
        if (verticalScrollBarPolicy() != policy)
            setVerticalScrollBarPolicy(policy);
        width = std::max(room.width() - (barOn ? bar : 0), 1);
    }
    int height = page->hasHeightForWidth() ? page->heightForWidth(width) : page->sizeHint().height();
    // A page with no hint of its own keeps the size it was given.
    if (height < 0)
        return;
    height = std::min(height, page->maximumHeight());
    if (page->minimumHeight() != height)
        page->setMinimumHeight(height);
}

QSize ContentScroll::roomWithoutBar() const
{
    // Qt's maximum viewport already leaves out a bar that is always on.
    QSize room = maximumViewportSize();
    if (verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn)
        room.rwidth() += verticalScrollBar()->sizeHint().width();
    return room;
}

bool ContentScroll::decideBar(int heightAtWhole, int heightBesideBar, int roomHeight, bool barOn)
{
    // A page that fits the whole width needs no bar, whatever it would need
    // beside one: text narrowed by the bar wraps onto more lines and would
    // keep a bar it has no use for (a window fitted to its page scrolling a
    // line). One that does not fit gets it, even where it then fits beside
    // it (tiles shrink with their width): without the bar it would be cut.
    // Decided from the room alone, the bar never flips back and forth.
    Q_UNUSED(heightBesideBar);
    Q_UNUSED(barOn);
    return heightAtWhole > roomHeight;
}
