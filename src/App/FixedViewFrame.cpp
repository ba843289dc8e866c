#include "App/FixedViewFrame.h"

#include "Views/Kit/ContentScroll.h"
#include "Views/Kit/ContentSizedWindow.h"
#include "Views/Shell/ShellWindow.h"

#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>

void FixedViewFrame::fill(ShellWindow* window, QWidget* view)
{
    // A scroll area reads its page's own hint, which knows nothing of the
    // view's fixed size; a layout around the view hands that size on.
    auto* page = new QWidget;
    auto* box = new QVBoxLayout(page);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(view);
    auto* scroll = new ContentScroll(page);
    // A view as wide as the screen allows scrolls only up and down: room is
    // kept beside it for that scroll bar, so the bar takes none of the view.
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (screen && view->width() <= screen->availableGeometry().width()) {
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        if (view->height() > screen->availableGeometry().height())
            box->setContentsMargins(0, 0, scroll->verticalScrollBar()->sizeHint().width(), 0);
    }
    window->setContent(scroll);
    window->setResizable(false);
    ContentSizedWindow::attach(window, ContentSizedWindow::Follow::size);
}
