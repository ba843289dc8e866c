/*
 * Exercises the shell's windows as real widgets: how scene ids and values map to windows, how size
 * policies apply, how a shell window stacks its parts, and how stray windows return to the screen.
 * Many tests leave their windows open for the fixture's TearDown, which closes and deletes them.
 * Closing a window deletes it through a posted event, so tests that check for its disappearance
 * deliver that event themselves.
 */
#include "ShellViewsFixture.h"

#include "Views/Shell/AppWindows.h"
#include "Views/Shell/WindowConfigurator.h"
#include "Views/Shell/WindowRegistry.h"
#include "Views/Kit/Windows/ToastStrip.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>

namespace {

using Windows = ShellViewsFixture;

// A window that asks for 200 × 120 at least and 300 × 150 by preference.
class Sized final : public QWidget {
public:
    // Differs from the minimum and from the default sizes declared below, so a resulting size
    // shows which source was used.
    QSize sizeHint() const override { return {300, 150}; }
    QSize minimumSizeHint() const override { return {200, 120}; }
};

// Renders the window into an image and reads its centre, so a 200 × 100 window is read at (100,
// 50). Nothing but the ground may lie there.
QColor pixel(QWidget* window)
{
    return window->grab().toImage().pixelColor(window->width() / 2, window->height() / 2);
}

} // namespace

// The made counter tells reuse from creation: values 1 and 2 and the solo window make three, and
// reopening value 1 after its dismissal makes the fourth.
TEST_F(Windows, AWindowGroupShowsOneWindowPerValueAndASingleWindowOne)
{
    WindowRegistry registry;
    int made = 0;
    auto maker = [&made](const QVariant&) -> QWidget* {
        ++made;
        auto* w = new QWidget;
        // Lets dismiss() end in deletion, which the guarded pointer below relies on.
        w->setAttribute(Qt::WA_DeleteOnClose);
        return w;
    };
    registry.declare(
        {QStringLiteral("group"), WindowRegistry::Kind::windowGroup, {}, {}, {}, false, maker, {}});
    registry.declare({QStringLiteral("solo"),
                      WindowRegistry::Kind::single,
                      QStringLiteral("Solo"),
                      {},
                      {},
                      false,
                      maker,
                      {}});

    QWidget* a = registry.open(QStringLiteral("group"), 1);
    EXPECT_EQ(registry.open(QStringLiteral("group"), 1), a) << "a value with a window brings it forward";
    QWidget* b = registry.open(QStringLiteral("group"), 2);
    EXPECT_NE(a, b);
    QWidget* solo = registry.open(QStringLiteral("solo"));
    // A single scene ignores the value: 7 finds the window opened without one.
    EXPECT_EQ(registry.open(QStringLiteral("solo"), 7), solo);
    EXPECT_EQ(solo->windowTitle(), QStringLiteral("Solo"));
    EXPECT_EQ(made, 3);
    EXPECT_TRUE(a->isVisible());

    EXPECT_EQ(registry.open(QStringLiteral("bench")), nullptr) << "a scene not declared opens nothing";
    EXPECT_FALSE(registry.isDeclared(QStringLiteral("bench")));

    QPointer<QWidget> gone = a;
    registry.dismiss(QStringLiteral("group"), 1);
    // Deferred deletes wait for the event loop, which does not run here, so they are sent by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(gone);
    EXPECT_EQ(registry.find(QStringLiteral("group"), 1), nullptr);
    QWidget* again = registry.open(QStringLiteral("group"), 1);
    EXPECT_NE(again, nullptr);
    EXPECT_EQ(made, 4) << "a closed window's value opens a new one";
    // Value 2 and the new window for value 1; the dismissed one no longer counts.
    EXPECT_EQ(registry.windows(QStringLiteral("group")).size(), 2);
}

// With contentSize the declared 500 × 500 gives way to the content's preferred 300 × 150. With
// contentMinimum the declared 464 × 290 stands, and the content only sets the lower bound of 200 ×
// 120.
TEST_F(Windows, SizePoliciesFollowTheContent)
{
    WindowRegistry registry;
    auto maker = [](const QVariant&) -> QWidget* { return new Sized; };
    registry.declare({QStringLiteral("fixed"),
                      WindowRegistry::Kind::single,
                      {},
                      QSize(500, 500),
                      WindowRegistry::Resizing::contentSize,
                      false,
                      maker,
                      {}});
    registry.declare({QStringLiteral("growing"),
                      WindowRegistry::Kind::single,
                      {},
                      QSize(464, 290),
                      WindowRegistry::Resizing::contentMinimum,
                      true,
                      maker,
                      {}});

    // Opened first: a centred window gives way to one of ours already there.
    QWidget* growing = registry.open(QStringLiteral("growing"));
    EXPECT_EQ(growing->size(), QSize(464, 290));
    EXPECT_EQ(growing->minimumSize(), QSize(200, 120));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The Manhattan length adds the horizontal and vertical offsets. A few pixels are allowed
    // because QRect::center() rounds to whole pixels.
    const QPoint offCentre = growing->frameGeometry().center() - screen.center();
    EXPECT_LE(offCentre.manhattanLength(), 4) << "opens in the centre of the screen";

    QWidget* fixed = registry.open(QStringLiteral("fixed"));
    EXPECT_EQ(fixed->size(), QSize(300, 150));
    // Equal limits are what stop the user from resizing it.
    EXPECT_EQ(fixed->minimumSize(), fixed->maximumSize());
    // These widgets do not delete themselves on close, so they are removed while the registry
    // still exists.
    delete fixed;
    delete growing;
}

TEST_F(Windows, TheFrameIsFramelessWithContentAboveWhichTheStripAndGripsLie)
{
    auto* window = new ShellWindow;
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(window->testAttribute(Qt::WA_DeleteOnClose));
    auto* first = new QLabel(QStringLiteral("first"));
    // No events run between the replacement and the check, so the guard proves that setContent()
    // deletes the old content immediately.
    QPointer<QLabel> firstGuard(first);
    window->setContent(first);
    window->resize(400, 300);
    window->show();
    EXPECT_EQ(first->geometry(), window->rect()) << "the content fills the window";

    auto* second = new QLabel(QStringLiteral("second"));
    window->setContent(second);
    EXPECT_FALSE(firstGuard) << "replaced content goes";
    EXPECT_EQ(window->content(), second);
    const QObjectList& children = window->children();
    // Qt keeps sibling widgets in stacking order in the child list, so a higher index lies nearer
    // the viewer.
    EXPECT_GT(children.indexOf(window->noticeStrip()), children.indexOf(second)) << "the strip lies above";

    // Two pixels in from the bottom right, (398, 298) here, falls on the corner grip rather than
    // on the content beneath it.
    const QPoint corner(window->width() - 2, window->height() - 2);
    QWidget* grip = window->childAt(corner);
    ASSERT_NE(grip, nullptr);
    EXPECT_EQ(grip->cursor().shape(), Qt::SizeFDiagCursor);
    window->setResizable(false);
    QCoreApplication::processEvents(); // lays the new content out
    EXPECT_EQ(window->childAt(corner), second) << "a window that takes its content's size has no grips: "
                                               << window->childAt(corner)->metaObject()->className();
}

// The second close() reaches a window that is closed but not yet deleted, and it must not emit the
// signal again.
TEST_F(Windows, ClosingIsToldOnceAndTheWindowGoes)
{
    QPointer<ShellWindow> window = new ShellWindow;
    window->show();
    QSignalSpy closing(window.data(), &ShellWindow::closing);
    EXPECT_TRUE(window->close());
    window->close();
    EXPECT_EQ(closing.count(), 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(window);
}

TEST_F(Windows, TheGroundFollowsTheAppearanceSetting)
{
    auto* window = new ShellWindow;
    new WindowConfigurator(window);
    window->resize(200, 100);
    // Set explicitly before showing, so the first reading does not depend on the system's scheme.
    Preferences::shared().setAppearance(Appearance::light);
    window->show();
    EXPECT_EQ(pixel(window), Palette::washi().ground);
    Preferences::shared().setAppearance(Appearance::dark);
    // No events are processed between the change and the reading, so a recolouring left to a later
    // event loop pass would fail here.
    EXPECT_EQ(pixel(window), Palette::sumi().ground) << "an open window recolours at once";
}

TEST_F(Windows, AWindowThatDriftedOffItsScreenIsBroughtBack)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    auto* window = new ShellWindow;
    window->setWindowTitle(QStringLiteral("Drifter"));
    // QRect::right() is the last column inside, so right() + 1 is the true edge. The window shows
    // only 100 of its 300 pixels, and keepOnScreen() shifts it left by 200 until the edges meet,
    // leaving its top alone.
    window->setGeometry(screen.right() + 1 - 100, screen.top() + 50, 300, 200);
    window->show();
    EXPECT_TRUE(WindowConfigurator::keepOnScreen(window));
    EXPECT_EQ(window->frameGeometry().topLeft(), QPoint(screen.right() + 1 - 300, screen.top() + 50));

    window->move(screen.right() + 1 - 120, screen.bottom() + 1 - 60);
    EXPECT_FALSE(WindowConfigurator::keepOnScreen(window)) << "120 × 60 in view is enough";

    window->hide();
    window->move(screen.right() + 500, screen.top());
    EXPECT_FALSE(WindowConfigurator::keepOnScreen(window)) << "a hidden window is left alone";
}

// Only 50 of the 300 pixels start in view. The configurator reacts to activation, so the test
// waits for the move instead of calling keepOnScreen() itself.
TEST_F(Windows, BecomingActiveBringsAWindowBack)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    auto* window = new ShellWindow;
    new WindowConfigurator(window);
    window->setGeometry(screen.left() - 250, screen.top() + 40, 300, 200);
    window->show();
    window->activateWindow();
    // Stops the test here if activation never comes, as the move below depends on it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    EXPECT_TRUE(waitFor([&] { return window->frameGeometry().left() == screen.left(); }));
}

TEST_F(Windows, TheSingleWindowRegistryHoldsWindowsWeakly)
{
    EXPECT_EQ(AppWindows::window(AppWindows::Kind::contrast), nullptr);
    auto* contrast = new QWidget;
    AppWindows::registerWindow(contrast, AppWindows::Kind::contrast);
    EXPECT_EQ(AppWindows::window(AppWindows::Kind::contrast), contrast);
    EXPECT_EQ(AppWindows::kind(contrast), AppWindows::Kind::contrast);
    const auto [state, workspace] = workspaceWindow();
    // A workspace window is registered with Workspaces, not here, so it has no kind.
    EXPECT_EQ(AppWindows::kind(workspace), std::nullopt);
    // Deleted without unregistering: the lookup must then give null rather than a dangling
    // pointer.
    delete contrast;
    EXPECT_EQ(AppWindows::window(AppWindows::Kind::contrast), nullptr);
    EXPECT_EQ(AppWindows::kind(nullptr), std::nullopt);
}

// The menu bar keeps its own height however tall the window is; the rest
// goes to the content.
TEST_F(Windows, TheMenuBarKeepsItsHeightAndTheContentTakesTheRest)
{
    // On the stack, so it must not be closed in this test: a shell window deletes itself on close.
    ShellWindow window;
    auto* content = new QWidget;
    window.setContent(content);
    auto* bar = new QMenuBar;
    bar->addMenu(QStringLiteral("File"));
    // Keeps the bar a widget inside the window. A native bar may be drawn by the platform and take
    // no height here.
    bar->setNativeMenuBar(false);
    window.setMenuBar(bar);
    window.resize(464, 700);
    window.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->height(), bar->sizeHint().height());
    // Allows two pixels of slack beyond the bar's own height.
    EXPECT_GE(content->height(), 700 - bar->height() - 2);
}
