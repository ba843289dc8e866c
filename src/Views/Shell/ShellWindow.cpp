/*
 * Builds a frameless window as a column, an optional menu bar above the content area, with resize
 * grips laid over it outside the layout. A press on a grip marks the window as live resizing and
 * hands the drag to the window manager, and a timer watches the left button to clear the mark. No
 * layout moves the grips, so placeGrips() has to run again after a change of size or menu bar.
 * Events go through the frame pacer first, which may hold them back from the handlers here.
 */
#include "Views/Shell/ShellWindow.h"

#include "Views/Kit/Windows/FramePacer.h"
#include "Views/Kit/Windows/ToastStrip.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenuBar>
#include <QMouseEvent>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

namespace {

// An invisible strip along one edge or corner that starts the window
// manager's own resize, so a frameless window resizes like any other.
class ResizeGrip final : public QWidget {
public:
    ResizeGrip(Qt::Edges edges, QWidget* parent) : QWidget(parent), m_edges(edges)
    {
        setAttribute(Qt::WA_NoSystemBackground);
        setCursor(cursorFor(edges));
    }

    [[nodiscard]] Qt::Edges edges() const { return m_edges; }

protected:
    // The live state is set before the system resize begins, because the window manager may take
    // the mouse from then on. Accepting the press keeps it from travelling on to the window
    // beneath.
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton)
            return QWidget::mousePressEvent(event);
        if (auto* shell = qobject_cast<ShellWindow*>(window()))
            shell->setLiveResizing(true);
        if (QWindow* handle = window()->windowHandle())
            handle->startSystemResize(m_edges);
        event->accept();
    }
    // When the release does arrive here the resize ends at once instead of at the next poll;
    // setLiveResizing() ignores whichever of the two comes second.
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (auto* shell = qobject_cast<ShellWindow*>(window()))
            shell->setLiveResizing(false);
        QWidget::mouseReleaseEvent(event);
    }

private:
    static Qt::CursorShape cursorFor(Qt::Edges edges)
    {
        const bool horizontal = edges & (Qt::LeftEdge | Qt::RightEdge);
        const bool vertical = edges & (Qt::TopEdge | Qt::BottomEdge);
        if (horizontal && vertical) {
            // Top-left and bottom-right share the diagonal that falls from left to right; the
            // other two corners take the rising one.
            const bool falling = (edges & Qt::TopEdge && edges & Qt::LeftEdge) ||
                                 (edges & Qt::BottomEdge && edges & Qt::RightEdge);
            return falling ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor;
        }
        return horizontal ? Qt::SizeHorCursor : Qt::SizeVerCursor;
    }

    Qt::Edges m_edges;
};

} // namespace

ShellWindow::ShellWindow(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(true);
    m_pacer = new FramePacer(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_contentArea = new QWidget(this);
    auto* contentLayout = new QVBoxLayout(m_contentArea);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->setSpacing(0);
    layout->addWidget(m_contentArea);

    // The strip is a child of the window, not of the content area, so replacing the content leaves
    // it in place.
    m_strip = new ToastStrip(this);
    m_strip->placeAtBottom();

    const Qt::Edges all[] = {Qt::LeftEdge,
                             Qt::RightEdge,
                             Qt::TopEdge,
                             Qt::BottomEdge,
                             Qt::TopEdge | Qt::LeftEdge,
                             Qt::TopEdge | Qt::RightEdge,
                             Qt::BottomEdge | Qt::LeftEdge,
                             Qt::BottomEdge | Qt::RightEdge};
    for (Qt::Edges edges : all)
        m_grips.append(new ResizeGrip(edges, this));
    placeGrips();
}

ShellWindow::~ShellWindow() = default;

void ShellWindow::setContent(QWidget* content)
{
    // Installing the same widget again must stop here, or the delete below would destroy the
    // widget about to be added.
    if (content == m_content)
        return;
    // The old content may already have been destroyed elsewhere; the QPointer is then null and the
    // delete does nothing.
    delete m_content.data();
    m_content = content;
    if (content)
        m_contentArea->layout()->addWidget(content);
    // The strip and the grips stay above whatever fills the window.
    m_strip->raise();
    for (QWidget* grip : std::as_const(m_grips))
        grip->raise();
}

void ShellWindow::setMenuBar(QMenuBar* bar)
{
    if (bar == m_menuBar)
        return;
    delete m_menuBar;
    m_menuBar = bar;
    if (!bar)
        return;
    bar->setParent(this);
    // The bar keeps its own height; the window's extra height goes to the content.
    bar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The cast holds because the constructor gives the window a QVBoxLayout. Index 0 puts the bar
    // above the content area.
    auto* column = static_cast<QVBoxLayout*>(layout());
    column->insertWidget(0, bar);
    column->setStretchFactor(m_contentArea, 1);
    // Applies a setMenuBarShown(false) that came before there was a bar.
    if (!m_menuBarShown)
        bar->hide();
    m_strip->raise();
    placeGrips();
}

int ShellWindow::menuBarHeight() const
{
    // Asks isHidden() rather than isVisible(), so a bar in a window not yet shown already counts
    // and a first frame can allow for it.
    if (!m_menuBar || m_menuBar->isNativeMenuBar() || m_menuBar->isHidden())
        return 0;
    return m_menuBar->sizeHint().height();
}

void ShellWindow::setMenuBarShown(bool shown)
{
    m_menuBarShown = shown;
    if (m_menuBar)
        m_menuBar->setVisible(shown);
    placeGrips();
}

// Only the grips are switched; the program can still resize the window itself.
void ShellWindow::setResizable(bool resizable)
{
    m_resizable = resizable;
    for (QWidget* grip : std::as_const(m_grips))
        grip->setVisible(resizable);
}

void ShellWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for example on restoring a minimized
    // window, and are not reported.
    if (!event->spontaneous())
        emit shown();
}

void ShellWindow::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    // A close can be accepted more than once before the deferred deletion happens; the flag keeps
    // closing() to a single emission.
    if (event->isAccepted() && !m_closed) {
        m_closed = true;
        emit closing();
    }
}

void ShellWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // ActivationChange arrives on losing activation too, hence the second test.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        emit becameKey();
}

void ShellWindow::setLiveResizing(bool value)
{
    // Both the grip's release and the poll may end the same resize. Returning when nothing changes
    // gives one started and one ended signal for each.
    if (value == m_liveResizing)
        return;
    m_liveResizing = value;
    if (!value) {
        if (m_mouseUpWatch)
            m_mouseUpWatch->stop();
        emit liveResizeEnded();
        return;
    }
    // The window manager runs the resize and keeps the release to itself:
    // the button is polled.
    if (!m_mouseUpWatch) {
        m_mouseUpWatch = new QTimer(this);
        m_mouseUpWatch->setInterval(mouseUpPollMs);
        // On seeing the button up the timer calls back into this method, which stops it; the timer
        // object is kept for the next resize.
        connect(m_mouseUpWatch, &QTimer::timeout, this, [this] {
            if (!QGuiApplication::mouseButtons().testFlag(Qt::LeftButton))
                setLiveResizing(false);
        });
    }
    m_mouseUpWatch->start();
    emit liveResizeStarted();
}

bool ShellWindow::event(QEvent* event)
{
    // The pacer is still null during the first lines of the constructor. Returning true for a
    // deferred event skips QWidget::event(), so no handler such as resizeEvent() runs for it now.
    if (m_pacer && m_pacer->defers(event))
        return true;
    return QWidget::event(event);
}

void ShellWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeGrips();
}

// With a grip width of 6 and no menu bar, a 400 by 300 window gets 12-pixel corners, a left grip
// at y 12 that is 276 high and a top grip 388 minus 12, or 376, wide. With a bar 24 high the left
// grip starts at 24 and is 264 high, while the top corners shrink to 6 and the top grip widens to
// 388.
void ShellWindow::placeGrips()
{
    const int w = width();
    const int h = height();
    const int g = gripWidth;
    const int c = 2 * gripWidth;
    // Along a menu bar the grips keep to the outer edge: the side grips start
    // below it and its top corners are small, so the menus at its ends and its
    // overflow button stay under the pointer.
    const int bar = m_menuBar && !m_menuBar->isHidden() ? std::max(c, menuBarHeight()) : c;
    const int topCorner = m_menuBar && !m_menuBar->isHidden() ? g : c;
    // The edge values are compared whole first, so the last two branches are reached only by
    // corners, where a single-bit test tells them apart.
    for (QWidget* widget : std::as_const(m_grips)) {
        const Qt::Edges edges = static_cast<ResizeGrip*>(widget)->edges();
        QRect r;
        if (edges == Qt::LeftEdge)
            r = QRect(0, bar, g, h - bar - c);
        else if (edges == Qt::RightEdge)
            r = QRect(w - g, bar, g, h - bar - c);
        else if (edges == Qt::TopEdge)
            r = QRect(topCorner, 0, w - 2 * topCorner, g);
        else if (edges == Qt::BottomEdge)
            r = QRect(c, h - g, w - 2 * c, g);
        else if (edges & Qt::TopEdge)
            r = QRect(edges & Qt::LeftEdge ? 0 : w - topCorner, 0, topCorner, topCorner);
        else
            r = QRect(edges & Qt::LeftEdge ? 0 : w - c, h - c, c, c);
        widget->setGeometry(r);
        widget->raise();
    }
}
