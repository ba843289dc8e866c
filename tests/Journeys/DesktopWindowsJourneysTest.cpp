// Windows on a desktop: where new and restored windows go, the window that
// receives a colour coming forward, the small windows sized to their content,
// and one appearance reaching every open window at once.
#include "DesktopJourneyFixture.h"

#include "App/MenuBarPanel.h"
#include "App/MenuCommands.h"
#include "Model/Appearance.h"
#include "Services/Palette.h"
#include "Views/Cards/ColourCard.h"
#include "Views/Kit/Lists/ThinScrollBar.h"
#include "Views/Kit/Windows/ContentScroll.h"
#include "Views/Kit/Windows/ContentSizedWindow.h"
#include "Views/Kit/Windows/ToastStrip.h"
#include "Views/Settings/SettingsView.h"

#include <QAbstractScrollArea>
#include <QContextMenuEvent>
#include <QCursor>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

// Files handed over by starts that come one right after another, before the
// desktop has reported the window opened for the one before key: each
// window cascades from the one opened just before it, also where the window
// manager has shifted that one a little from the place it was given.
TEST_F(DesktopJourney, FilesHandedOverInQuickSuccessionEachCascadeFromTheWindowBefore)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const int step = WindowRegistry::titleBarHeight();
    ShellWindow* home = homeToCascadeFrom();

    QList<QWidget*> opened{home};
    for (int i = 0; i < 3; ++i) {
        const QString path = dir.filePath(QStringLiteral("Quick%1.gpl").arg(i));
        writePalette(path, {QColor(20 * i, 40, 60), QColor(90, 20 * i, 10)});
        // Each start's files arrive with no turn of the loop in between: the
        // last window opened is not reported key yet.
        app->openFiles({QUrl::fromLocalFile(path)});
        QWidget* window = windowOpenedBeside(opened);
        ASSERT_NE(window, nullptr) << "no window for file " << i;
        EXPECT_EQ(window->frameGeometry().topLeft(),
                  opened.back()->frameGeometry().topLeft() + QPoint(step, step))
            << "file " << i << " did not cascade from the window before it";
        // The window manager shifts it as it frames it.
        window->move(window->pos() + QPoint(0, -3));
        opened.append(window);
    }
    settle();
    for (AppState* state : Workspaces::shared().registeredInOrder())
        state->setPaletteIsDirty(false);
}

// Starts that come together on a desktop whose window manager frames each
// new window: until the window shows, the platform reports it at its
// frame's corner, 0,0. Each window still cascades from where the one
// opened before it goes, not from that corner, and none lands on another.
TEST_F(DesktopJourney, FilesHandedOverTogetherCascadeFromWhereTheWindowsBeforeGoWhileTheyAreFramed)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const int step = WindowRegistry::titleBarHeight();
    ShellWindow* home = homeToCascadeFrom();

    QList<QWidget*> opened{home};
    QPoint before = home->frameGeometry().topLeft();
    for (int i = 0; i < 4; ++i) {
        const QString path = dir.filePath(QStringLiteral("Framed%1.gpl").arg(i));
        writePalette(path, {QColor(20 * i, 40, 60), QColor(90, 20 * i, 10)});
        app->openFiles({QUrl::fromLocalFile(path)});
        QWidget* window = windowOpenedBeside(opened);
        ASSERT_NE(window, nullptr) << "no window for file " << i;
        const QPoint at = window->frameGeometry().topLeft();
        EXPECT_EQ(at, before + QPoint(step, step))
            << "file " << i << " at " << text(at) << " did not cascade from the window before it at "
            << text(before);
        // The window manager takes the window, not shown yet, to frame it.
        QWindow* native = window->windowHandle();
        ASSERT_NE(native, nullptr);
        ASSERT_FALSE(native->isExposed());
        QWindowSystemInterface::handleGeometryChange<QWindowSystemInterface::SynchronousDelivery>(
            native, QRect(QPoint(0, 0), native->geometry().size()));
        ASSERT_EQ(window->frameGeometry().topLeft(), QPoint(0, 0));
        before = at;
        opened.append(window);
    }
    settle();
    for (AppState* state : Workspaces::shared().registeredInOrder())
        state->setPaletteIsDirty(false);
}

// A card's notices show in the card's own window, which stands in front:
// not in the first workspace window opened, nor in the one the card was torn
// off, both behind another workspace window here. One that brings the
// Contrast window forward shows there, in front of the card.
TEST_F(DesktopJourney, ACardsNoticesShowInTheCardItself)
{
    AppState& first = front();
    ShellWindow* firstWindow = frontWindow();
    ASSERT_NE(firstWindow, nullptr);
    const Opened other = openWorkspace({}, {464, 600});
    TearOff::open()(
        TearOff::Request{TvColor::fromHex(QStringLiteral("#3366CC")).value(), first.id(), {}, {}});
    settle();
    ShellWindow* cardWindow = shellOf(Scenes::card);
    ASSERT_NE(cardWindow, nullptr);
    auto* card = cardWindow->findChild<ColourCard*>();
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(card->showsFullFace());
    ContrastBoard::shared().clear();

    // Chooses the context menu's item titled `title` as a user does.
    const auto fromMenu = [&](const QString& title) {
        QTimer::singleShot(50, [title] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                for (QAction* item : menu->actions())
                    if (item->text() == title) {
                        menu->setActiveAction(item);
                        QTest::keyClick(menu, Qt::Key_Return);
                        return;
                    }
                menu->close();
            }
        });
        const QPoint at = card->blockRect().center().toPoint();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, card->mapToGlobal(at));
        QApplication::sendEvent(card, &event);
    };
    struct Case {
        const char* name;
        std::function<void()> act;
        QString shownIn = Scenes::card; // the window that stands in front once it is done
    };
    const Case cases[] = {
        {"a click on the colour block", [&] { RealInput::click(card, card->blockRect().center()); }},
        {"the menu's Copy HEX Value", [&] { fromMenu(QStringLiteral("Copy HEX Value")); }},
        {"the menu's Send to Contrast", [&] { fromMenu(QStringLiteral("Send to Contrast")); }, Scenes::contrast},
        {"the footer's Contrast button",
         [&] { RealInput::click(card->contrastButton(), QRectF(card->contrastButton()->rect()).center()); }},
        // Staging says nothing; taking it off again says so.
        {"the footer's Bench button, twice",
         [&] {
             for (int i = 0; i < 2; ++i) {
                 RealInput::click(card->benchButton(), QRectF(card->benchButton()->rect()).center());
                 settle();
             }
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Toasts::shared().dismiss();
        activate(cardWindow);
        c.act();
        settle();
        const auto& shown = Toasts::shared().current();
        ASSERT_TRUE(shown.has_value()) << "no notice";
        ShellWindow* front = shellOf(c.shownIn);
        ASSERT_NE(front, nullptr);
        EXPECT_EQ(front->noticeStrip()->shownId(), std::optional<qint64>(shown->id))
            << "\"" << shown->message.toStdString() << "\" is not in " << c.shownIn.toStdString();
        for (ShellWindow* behind : {firstWindow, other.window})
            EXPECT_FALSE(behind->noticeStrip()->shownId().has_value()) << "shown in a workspace window";
        if (QWidget* contrast = shellOf(Scenes::contrast))
            contrast->close();
        settle();
    }
    Toasts::shared().dismiss();
    ContrastBoard::shared().clear();
}

TEST_F(DesktopJourney, NewWindowsCascadeFromTheFrontOneAndRestoredOnesComeBackWhereTheyWere)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    QCursor::setPos(screen->geometry().center());
    const QRect available = screen->availableGeometry();
    const int step = WindowRegistry::titleBarHeight();

    ShellWindow* first = frontWindow();
    first->move(available.topLeft() + QPoint(60, 40));
    settle();
    ASSERT_TRUE(newWindowFrom(first));
    ASSERT_TRUE(QTest::qWaitFor([] { return workspaceWindows().size() == 2; }, 2000));
    ShellWindow* second = frontWindow();
    ASSERT_NE(second, first);
    settle();
    EXPECT_EQ(second->pos(), first->pos() + QPoint(step, step));
    EXPECT_TRUE(available.contains(second->frameGeometry()));

    ASSERT_TRUE(newWindowFrom(second));
    ASSERT_TRUE(QTest::qWaitFor([] { return workspaceWindows().size() == 3; }, 2000));
    ShellWindow* third = frontWindow();
    settle();
    EXPECT_EQ(third->pos(), second->pos() + QPoint(step, step));

    // Moved apart, then quit and launched again.
    second->move(available.topLeft() + QPoint(300, 200));
    third->move(available.topLeft() + QPoint(320, 120));
    settle();
    QList<QPoint> wanted;
    for (QWidget* window :
         {static_cast<QWidget*>(first), static_cast<QWidget*>(second), static_cast<QWidget*>(third)})
        wanted.append(window->pos());
    relaunch();
    ASSERT_TRUE(QTest::qWaitFor([] { return workspaceWindows().size() == 3; }, 3000));
    settle();
    QList<QPoint> restored;
    for (QWidget* window : workspaceWindows()) {
        EXPECT_TRUE(window->isVisible());
        restored.append(window->pos());
    }
    std::sort(wanted.begin(), wanted.end(), [](QPoint a, QPoint b) { return a.x() < b.x(); });
    std::sort(restored.begin(), restored.end(), [](QPoint a, QPoint b) { return a.x() < b.x(); });
    EXPECT_EQ(restored, wanted);
}

TEST_F(DesktopJourney, ANewWindowCascadingPastTheScreensCornerStaysWholeOnIt)
{
    // The front window nearly in the bottom-right corner: one step more would
    // cross both edges, so the new window starts again at the left one and is
    // whole on the screen at the size it takes once its content is in.
    QScreen* screen = QGuiApplication::primaryScreen();
    QCursor::setPos(screen->geometry().center());
    const QRect available = screen->availableGeometry();
    ShellWindow* first = frontWindow();
    const QSize size = first->frameGeometry().size();
    first->move(available.right() + 1 - size.width() - 4, available.bottom() + 1 - size.height() - 4);
    settle();
    ASSERT_TRUE(newWindowFrom(first));
    ASSERT_TRUE(QTest::qWaitFor([] { return workspaceWindows().size() == 2; }, 2000));
    ShellWindow* second = frontWindow();
    ASSERT_NE(second, first);
    settle();
    EXPECT_GT(second->height(), WindowRegistry::titleBarHeight() * 4) << "the content is in";
    EXPECT_TRUE(available.contains(second->frameGeometry()));
    EXPECT_EQ(second->x(), available.left());
}

namespace {

// Settings, once it has its size, hides no more of `opener` than the best
// place on the screen would.
void expectHidesTheLeast(const QRect& opener, const QRect& frame, const QRect& available)
{
    EXPECT_TRUE(available.contains(frame));
    const auto area = [](const QRect& r) { return r.isEmpty() ? 0LL : qint64(r.width()) * r.height(); };
    const qint64 hidden = area(frame.intersected(opener));
    // Every place Settings could stand whole on the screen, a few pixels apart.
    qint64 least = area(frame);
    for (int x = available.left(); x + frame.width() <= available.right() + 1; x += 4) {
        for (int y = available.top(); y + frame.height() <= available.bottom() + 1; y += 4)
            least = std::min(least, area(QRect(QPoint(x, y), frame.size()).intersected(opener)));
    }
    EXPECT_LE(hidden, least + 4LL * std::max(frame.width(), frame.height()))
        << "hides " << hidden << " px² of the window it opened from where " << least << " would do";
}

} // namespace

// Settings opens in the screen's centre, unless a window of ours is showing
// there already: it then goes where it hides the least of that one.
TEST_F(DesktopJourney, SettingsOpenedOverTheCentredLibraryHidesTheLeastOfIt)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    QCursor::setPos(screen->geometry().center());
    frontWindow()->showMinimized();
    settle();
    openScene(Scenes::library);
    settle(10);
    ShellWindow* library = shellOf(Scenes::library);
    ASSERT_TRUE(library && library->isVisible());
    const QRect libraryFrame = library->frameGeometry();
    openScene(Scenes::settings);
    settle(10);
    ShellWindow* settings = shellOf(Scenes::settings);
    ASSERT_TRUE(settings && settings->isVisible());
    EXPECT_EQ(library->frameGeometry(), libraryFrame) << "the Library stays where it was";
    expectHidesTheLeast(libraryFrame, settings->frameGeometry(), screen->availableGeometry());
}

// The same from a workspace. Settings takes its content's size only as it
// shows: its place is reckoned again at that size.
TEST_F(DesktopJourney, SettingsOpenedOverAWorkspaceHidesTheLeastOfItAtTheSizeItShowsAt)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    QCursor::setPos(screen->geometry().center());
    ShellWindow* workspace = frontWindow();
    ASSERT_NE(workspace, nullptr);
    const QRect available = screen->availableGeometry();
    QRect frame = workspace->frameGeometry();
    frame.moveCenter(available.center());
    workspace->move(frame.topLeft());
    settle();
    const QRect workspaceFrame = workspace->frameGeometry();
    openScene(Scenes::settings);
    settle(10);
    ShellWindow* settings = shellOf(Scenes::settings);
    ASSERT_TRUE(settings && settings->isVisible());
    EXPECT_EQ(workspace->frameGeometry(), workspaceFrame);
    expectHidesTheLeast(workspaceFrame, settings->frameGeometry(), available);
}

TEST_F(DesktopJourney, NewWindowKeepsOpeningWindowsAfterOthersOpenedAndClosed)
{
    // Workspace windows and the other kinds opened with their keys and closed
    // with theirs, round after round; the key for a new window then still opens one.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        ShellWindow* home = frontWindow();
        ASSERT_NE(home, nullptr);
        press(home, Qt::Key_N, Qt::ControlModifier);
        ASSERT_TRUE(QTest::qWaitFor([] { return workspaceWindows().size() == 2; }, 2000));
        ShellWindow* added = frontWindow();
        ASSERT_NE(added, home);
        press(added, Qt::Key_B, Qt::ControlModifier);
        openScene(Scenes::card);
        openScene(Scenes::about);
        press(added, Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
        for (const QString& scene : {Scenes::bench, Scenes::card, Scenes::about, Scenes::library}) {
            const QList<QWidget*> open = WindowRegistry::shared().windows(scene);
            ASSERT_EQ(open.size(), 1) << scene.toStdString();
            press(open.front(), Qt::Key_W, Qt::ControlModifier);
            EXPECT_TRUE(
                QTest::qWaitFor([scene] { return WindowRegistry::shared().windows(scene).isEmpty(); }, 2000))
                << scene.toStdString() << " stays open";
        }
        press(added, Qt::Key_W, Qt::ControlModifier);
        ASSERT_TRUE(QTest::qWaitFor([] { return workspaceWindows().size() == 1; }, 2000));
    }
    // The last workspace window closed too: the key still answers from a window of another kind.
    press(frontWindow(), Qt::Key_W, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([] { return workspaceWindows().isEmpty(); }, 2000));
    openScene(Scenes::library);
    QWidget* library = WindowRegistry::shared().find(Scenes::library);
    ASSERT_NE(library, nullptr);
    press(library, Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([] { return workspaceWindows().size() == 1; }, 2000));
    EXPECT_TRUE(workspaceWindows().front()->isVisible());
}

TEST_F(DesktopJourney, TheWindowThatReceivesAColourFromTheTrayPanelComesForward)
{
    ShellWindow* first = frontWindow();
    AppState& home = front();
    home.setMode(HarmonyMode::paletteBuilder);
    home.setCustomPalette({TvColor::fromHex(QStringLiteral("#112233")).value()});
    ASSERT_TRUE(newWindowFrom(first));
    ASSERT_TRUE(QTest::qWaitFor([] { return workspaceWindows().size() == 2; }, 2000));
    ShellWindow* second = frontWindow();
    AppState& other = front();
    other.setMode(HarmonyMode::paletteBuilder);
    other.setCustomPalette({TvColor::fromHex(QStringLiteral("#445566")).value()});
    // The first window is key; the colour goes to the second's palette.
    activate(first);
    ASSERT_EQ(QApplication::activeWindow(), first);

    MenuBarPanel panel;
    panel.target = [&home] { return &home; };
    const TvColor colour = TvColor::fromHex(QStringLiteral("#CC8844")).value();
    const std::unique_ptr<QMenu> more = panel.moreMenu(colour);
    QMenu* add = nullptr;
    for (QAction* item : more->actions())
        if (item->menu() && item->text() == QStringLiteral("Add to Palette"))
            add = item->menu();
    ASSERT_NE(add, nullptr);
    QAction* toOther = nullptr;
    for (QAction* item : add->actions())
        if (item->text().startsWith(other.listName()) &&
            !item->text().contains(QStringLiteral("this window")))
            toOther = item;
    ASSERT_NE(toOther, nullptr);
    toOther->trigger();
    settle();
    EXPECT_EQ(other.customPalette().size(), 2u);
    EXPECT_TRUE(QTest::qWaitFor([second] { return QApplication::activeWindow() == second; }, 2000));
}

TEST_F(DesktopJourney, AboutSettingsAndShortcutsTakeTheirContentsSizeWithinTheScreenAtEveryTypeSize)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    for (TypeSize size : {TypeSize::regular, TypeSize::largest}) {
        SCOPED_TRACE(int(size));
        Preferences::shared().setTypeSize(size);
        settle();
        for (const QString& scene :
             {Scenes::about, Scenes::acknowledgements, Scenes::shortcuts, Scenes::settings}) {
            SCOPED_TRACE(scene.toStdString());
            openScene(scene);
            settle(10);
            ShellWindow* window = shellOf(scene);
            ASSERT_NE(window, nullptr);
            ASSERT_TRUE(window->isVisible());
            EXPECT_EQ(window->menuBarHeight(), 0);
            EXPECT_TRUE(area.contains(window->frameGeometry()));
            if (scene == Scenes::settings) {
                // The pane's measured height, or the screen's where that is shorter, and the pane scrolls.
                auto* view = qobject_cast<SettingsView*>(window->content());
                ASSERT_TRUE(view && view->wantedHeight());
                const int wanted = int(std::lround(*view->wantedHeight()));
                EXPECT_NEAR(window->height(), std::min(wanted, area.height()), 1);
                EXPECT_EQ(view->paneArea()->verticalScrollBar()->maximum() > 0, wanted > area.height() + 1);
            } else {
                // The view keeps the size it fixed for itself: the window is that
                // size, or the screen's where that is smaller, and the view then scrolls.
                ASSERT_NE(ContentSizedWindow::of(window), nullptr);
                auto* scroll = qobject_cast<ContentScroll*>(window->content());
                ASSERT_NE(scroll, nullptr);
                const QList<QWidget*> views =
                    scroll->widget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
                ASSERT_EQ(views.size(), 1);
                const QWidget* view = views.front();
                EXPECT_EQ(view->size(), view->minimumSize()) << "the view is not squeezed";
                EXPECT_EQ(window->height(), std::min(view->height(), area.height()));
                // Nothing is cut: what the window does not show, it scrolls to,
                // and a view as wide as the screen allows shows its whole width.
                const QScrollBar* down = scroll->verticalScrollBar();
                const QScrollBar* across = scroll->horizontalScrollBar();
                EXPECT_GE(scroll->viewport()->height() + down->maximum(), view->height());
                EXPECT_GE(scroll->viewport()->width() + across->maximum(), view->width());
                if (view->width() <= area.width()) {
                    EXPECT_GE(scroll->viewport()->width(), view->width());
                    EXPECT_FALSE(across->isVisible());
                }
                if (area.contains(QRect(area.topLeft(), view->size()))) {
                    EXPECT_EQ(window->size(), view->size());
                    EXPECT_EQ(down->maximum(), 0) << "a view that fits does not scroll";
                }
            }
            // Every list that shows a scroll bar shows the thin one, never the style's own.
            for (const QAbstractScrollArea* area : window->findChildren<QAbstractScrollArea*>()) {
                if (area->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff)
                    continue;
                EXPECT_NE(qobject_cast<ThinScrollBar*>(area->verticalScrollBar()), nullptr)
                    << area->metaObject()->className();
            }
            window->close();
            settle();
        }
    }
    Preferences::shared().setTypeSize(TypeSize::regular);
}

TEST_F(DesktopJourney, OneAppearanceReachesEveryOpenWindowMenuAndScrollBarAtOnce)
{
    for (const QString& scene : {Scenes::contrast, Scenes::library, Scenes::settings})
        openScene(scene);
    settle();
    struct Case {
        const char* name;
        Appearance appearance;
        const Palette& theme;
    };
    const Case cases[] = {
        {"dark", Appearance::dark, Palette::sumi()},
        {"light", Appearance::light, Palette::washi()},
        {"dark again", Appearance::dark, Palette::sumi()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Preferences::shared().setAppearance(c.appearance);
        settle();
        ASSERT_EQ(Palette::current(), c.theme);
        EXPECT_EQ(QApplication::palette().color(QPalette::Window), c.theme.ground) << "Qt's own controls";
        EXPECT_EQ(QApplication::palette().color(QPalette::Text), c.theme.ink);
        for (const QString& scene : {Scenes::main, Scenes::contrast, Scenes::library, Scenes::settings}) {
            SCOPED_TRACE(scene.toStdString());
            ShellWindow* window = shellOf(scene);
            ASSERT_NE(window, nullptr);
            EXPECT_EQ(window->palette().color(QPalette::Window), c.theme.ground);
            // The window's own ground shows along its bottom-left corner.
            const QImage face = window->grab().toImage();
            EXPECT_EQ(face.pixelColor(1, face.height() - 2).rgb(), c.theme.ground.rgb());
            if (QMenuBar* bar = window->menuBar()) {
                EXPECT_EQ(bar->palette().color(QPalette::Button), c.theme.raised) << "the menu bar";
            }
        }
        for (QMenu* menu : MenuCommands::instance()->menus())
            EXPECT_EQ(menu->palette().color(QPalette::Window), c.theme.raised) << "a menu";
        QScrollBar bar(Qt::Vertical);
        EXPECT_EQ(bar.palette().color(QPalette::Button), c.theme.raised) << "a scroll bar";
    }
    Preferences::shared().setAppearance(Appearance::system);
}
