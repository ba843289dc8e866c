#include "App/FixedViewFrame.h"

#include "Views/Kit/ContentScroll.h"
#include "Views/Kit/ContentSizedWindow.h"
#include "Views/Shell/ShellWindow.h"

#include <QVBoxLayout>

void FixedViewFrame::fill(ShellWindow* window, QWidget* view)
{
    // A scroll area reads its page's own hint, which knows nothing of the
    // view's fixed size; a layout around the view hands that size on.
    auto* page = new QWidget;
    auto* box = new QVBoxLayout(page);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(view);
    window->setContent(new ContentScroll(page));
    window->setResizable(false);
    ContentSizedWindow::attach(window, ContentSizedWindow::Follow::size);
}
