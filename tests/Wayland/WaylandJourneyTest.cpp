// The real program on a Wayland compositor alone (weston, headless), whose
// session bus offers no desktop portal: its windows open and are shown by the
// compositor, a window's drag area hands the move to the compositor, which
// places windows (none hangs on a screen edge), and picking and the hot key
// say that they are not available here.
#include "Wayland/WaylandSupport.h"

#include "Journeys/JourneyFixture.h"

#include "Views/Settings/SettingsPanes.h"
#include "Views/Settings/SettingsView.h"
#include "Views/Shell/WindowDragHandle.h"
#include "Views/Kit/Controls/PrefKit.h"
#include "Views/Kit/Windows/ToastStrip.h"
#include "Views/Workspace/Frame/HangToggle.h"
#include "Views/Workspace/Frame/TitleRow.h"

#include <QFile>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

QWidget* windowOfScene(const QString& scene)
{
    return WindowRegistry::shared().windows(scene).value(0);
}

// Shown by the compositor: Qt draws into a window only once it is exposed.
bool exposed(QWidget* window)
{
    return window && window->windowHandle() && QTest::qWaitForWindowExposed(window->windowHandle(), 5000);
}

} // namespace

class WaylandJourney : public Journey {
protected:
    void SetUp() override
    {
        REQUIRE_WAYLAND();
        Journey::SetUp();
    }

    void TearDown() override
    {
        if (Wayland::available())
            Journey::TearDown();
    }

    // Keys to the window, as the compositor hands them to the window with the
    // keyboard. A compositor without a seat makes no window active, so the
    // program is told which window is key, as a click on it would.
    static void keys(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        QApplication::setActiveWindow(window);
        settle();
        RealInput::keys(window, key, 1, modifiers);
        settle();
    }

    template <typename Done> static bool waitFor(Done done) { return QTest::qWaitFor(done, 5000); }
};

TEST_F(WaylandJourney, TheWorkspaceLibrarySettingsAndAPaletteFileOpenOnTheCompositor)
{
    EXPECT_EQ(QGuiApplication::platformName(), u"wayland");
    ShellWindow* workspace = frontWindow();
    ASSERT_NE(workspace, nullptr);
    EXPECT_TRUE(exposed(workspace));

    keys(workspace, Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(waitFor([] { return windowOfScene(Scenes::library) != nullptr; }));
    EXPECT_TRUE(exposed(windowOfScene(Scenes::library)));

    keys(workspace, Qt::Key_Comma, Qt::ControlModifier);
    ASSERT_TRUE(waitFor([] { return windowOfScene(Scenes::settings) != nullptr; }));
    EXPECT_TRUE(exposed(windowOfScene(Scenes::settings)));

    // A palette file handed over as a file manager hands it to the program.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Harbour.gpl"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("GIMP Palette\nName: Harbour\n#\n 20  60 110 Deep\n230 200 120 Sand\n200  60  40 Buoy\n");
    file.close();
    app->openFiles({QUrl::fromLocalFile(path)});
    AppState* opened = nullptr;
    ASSERT_TRUE(waitFor([&] {
        for (AppState* state : Workspaces::shared().registeredInOrder()) {
            if (state->currentPaletteURL() == QUrl::fromLocalFile(path))
                opened = state;
        }
        return opened != nullptr;
    }));
    EXPECT_EQ(opened->customPalette().size(), 3u);
    QWidget* shown = Scenes::windowOf(*opened);
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(exposed(shown));
    EXPECT_EQ(shown->windowTitle(), u"Harbour");
}

TEST_F(WaylandJourney, TheDragAreaHandsTheMoveToTheCompositorAndNoWindowHangsOnAnEdge)
{
    ShellWindow* window = frontWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(exposed(window));
    auto* row = find<TitleRow>(window);
    ASSERT_NE(row, nullptr);
    WindowDragHandle* handle = row->dragHandle();
    QSignalSpy started(handle, &WindowDragHandle::dragStarted);
    QSignalSpy ended(handle, &WindowDragHandle::dragEnded);
    const QSize size = window->size();

    // The compositor moves the window; the program only asks, and once the
    // button is up the move is over and the window is as it was.
    const QPointF from(handle->width() / 2.0, handle->height() / 2.0);
    RealInput::drag(handle, from, from + QPointF(-140, 60));
    EXPECT_EQ(started.count(), 1);
    EXPECT_TRUE(waitFor([&] { return ended.count() == 1; }));
    settle();
    EXPECT_FALSE(handle->isWatching());
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->windowHandle()->isExposed());
    EXPECT_EQ(window->size(), size);

    // The compositor places windows: the edge hang is off and says why.
    HangToggle* hang = row->hangToggle();
    ASSERT_NE(hang, nullptr);
    EXPECT_FALSE(hang->isEnabled());
    EXPECT_EQ(hang->accessibleName(), u"Hanging on a screen edge needs an X11 session");
    RealInput::click(hang, hang->rect().center());
    EXPECT_FALSE(front().isHung());
    EXPECT_EQ(window->size(), size);
}

TEST_F(WaylandJourney, WithoutAPortalAPickSaysItIsNotAvailableAndTheHotKeyShowsAsTaken)
{
    ShellWindow* window = frontWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(exposed(window));

    keys(window, Qt::Key_P, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_TRUE(waitFor([&] {
        return window->noticeStrip()->shownMessage() == u"Picking from the screen is not available here";
    })) << window->noticeStrip()->shownMessage().toStdString();

    keys(window, Qt::Key_Comma, Qt::ControlModifier);
    ASSERT_TRUE(waitFor([] { return windowOfScene(Scenes::settings) != nullptr; }));
    QWidget* settings = windowOfScene(Scenes::settings);
    ASSERT_TRUE(exposed(settings));
    auto* view = find<SettingsView>(settings);
    ASSERT_NE(view, nullptr);
    RealInput::click(view->tabButton(SettingsTab::shortcuts), view->tabButton(SettingsTab::shortcuts)->rect().center());
    settle();
    auto* pane = find<ShortcutsPane>(settings);
    ASSERT_NE(pane, nullptr);
    ASSERT_TRUE(waitFor([&] { return pane->globalRow()->tag() != nullptr; }));
    EXPECT_EQ(pane->globalRow()->tag()->text(), u"TAKEN");
    EXPECT_TRUE(pane->takenNote()->isVisible());
    EXPECT_EQ(pane->takenNote()->text(), u"Ctrl+Alt+P is already taken by another application. Choose a different one.");
}
