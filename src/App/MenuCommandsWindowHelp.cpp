// The Window and Help menus: the application's own windows and the open ones,
// Tavelo Help and the keyboard shortcuts.
#include "App/MenuCommands.h"
#include "App/MenuCommandsParts.h"

#include "App/TaveloApp.h"
#include "Platform/DesktopOpener.h"
#include "Services/PaletteLocation.h"
#include "Services/Toasts.h"
#include "Settings/Preferences.h"
#include "Views/Kit/Images/AppGlyph.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>
#include <limits>

using namespace MenuCommandsParts;

// Holds a fixed part, laid out once, and below it the list of open windows, which the onShow
// callback builds afresh at each opening.
void MenuCommands::buildWindowMenu()
{
    MenuPlan& menu = plan(tr("Window"));
    add(menu, QStringLiteral("window.library"), tr("Palette Library"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L),
        QStringLiteral("books.vertical"), [] { openWith(Preferences::shared().openLibraryWindow); });
    // The symbol is left empty because the glyph icon is set on the action directly; MenuPlan
    // replaces an icon at layout only when a symbol is named.
    add(menu, QStringLiteral("window.bench"), tr("Bench"), QKeySequence(Qt::CTRL | Qt::Key_B), {},
        [] { openWith(Preferences::shared().openBenchWindow); })
        ->setIcon(glyphIcon(&AppGlyph::durivid, QStringLiteral("tray.2")));
    add(menu, QStringLiteral("window.contrast"), tr("Contrast"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C),
        QStringLiteral("circle.lefthalf.filled"), [] { openWith(Preferences::shared().openContrastWindow); });
    menu.addSeparator();
    add(menu, QStringLiteral("window.minimise"), tr("Minimise"), QKeySequence(Qt::CTRL | Qt::Key_M), {}, [] {
        if (QWidget* key = QApplication::activeWindow())
            key->showMinimized();
    });
    menu.addSeparator();
    // The open windows, listed as the menu opens.
    menu.onShow([](QMenu& menu) {
        // The group doubles as the record of which actions are window entries, so the fixed items
        // above them are left alone. It is a child of the menu: the first opening makes it, later
        // ones find it again.
        auto* windows = menu.findChild<QActionGroup*>(QString(), Qt::FindDirectChildrenOnly);
        if (!windows)
            windows = new QActionGroup(&menu);
        // Deleting an action also takes it out of the menu and the group. actions() returns a copy
        // of the list, so the loop is not disturbed.
        for (QAction* a : windows->actions())
            delete a;
        // In the order they were opened, not the application's own (unordered) list.
        QList<QWidget*> open = QApplication::topLevelWidgets();
        // A window without the property sorts last: orders 3, none and 1 come out as 1, 3, none.
        const auto order = [](const QWidget* w) {
            const QVariant at = w->property(openedOrderProperty);
            return at.isValid() ? at.toLongLong() : std::numeric_limits<qint64>::max();
        };
        // Stable, so windows without an order keep their places among themselves.
        std::stable_sort(open.begin(), open.end(),
                         [&order](const QWidget* a, const QWidget* b) { return order(a) < order(b); });
        for (QWidget* w : std::as_const(open)) {
            // Leaves out hidden widgets, popups, tooltips and windows with no title to show. A
            // minimised window still counts as visible in Qt, so it stays listed and can be
            // brought back.
            if (!w->isVisible() || !w->isWindow() || w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip ||
                w->windowTitle().isEmpty())
                continue;
            // A single "&" in a menu text marks the next letter as its access key, so "Red & Blue"
            // is passed as "Red && Blue" to show as written.
            QAction* item = menu.addAction(QString(w->windowTitle()).replace(u'&', QStringLiteral("&&")));
            windows->addAction(item);
            item->setCheckable(true);
            item->setChecked(w == QApplication::activeWindow());
            // The window may be destroyed between the listing and the click; the QPointer is then
            // null and the click does nothing.
            connect(item, &QAction::triggered, item, [window = QPointer<QWidget>(w)] {
                if (!window)
                    return;
                // Brings a minimised window back first; raising and activating then put it in
                // front with the keyboard.
                window->showNormal();
                window->raise();
                window->activateWindow();
            });
        }
    });
}

// Opens the help address with the desktop's program for it. When that fails, a toast says where
// the help is, so the user can open it by hand.
void MenuCommands::openHelp()
{
    const QUrl url = DesktopOpener::helpAddress();
    if (DesktopOpener::open(url))
        return;
    // A desktop with no program for it (a build run from its tree) says
    // nothing at all: the click must not be lost in silence.
    if (url.isLocalFile()) {
        // A local address is shown as a file name and its folder, not as a file URL.
        const QFileInfo file(url.toLocalFile());
        Toasts::shared().show(tr("Nothing opened Tavelo Help · %1 is in %2")
                                  .arg(file.fileName(), abbreviateTilde(file.absolutePath())));
    } else {
        Toasts::shared().show(tr("Nothing opened Tavelo Help · it is at %1").arg(url.toString()));
    }
}

// Help carries no key, while the shortcuts open on Ctrl+/.
void MenuCommands::buildHelpMenu()
{
    MenuPlan& menu = plan(tr("Help"));
    add(menu, QStringLiteral("help.help"), tr("Tavelo Help"), {}, QStringLiteral("questionmark.circle"),
        &MenuCommands::openHelp);
    add(menu, QStringLiteral("help.shortcuts"), tr("Keyboard Shortcuts"), QKeySequence(Qt::CTRL | Qt::Key_Slash),
        QStringLiteral("keyboard"), [] { TaveloApp::openShortcuts(); });
}
