// The library window's saved frame and its open-state record.
#include "Platform/UserDefaults.h"
#include "Services/WindowPlacement.h"
#include "Views/Library/LibraryWindowFrame.h"
#include "Views/Library/LibraryWindowLifetime.h"
#include "Views/Shell/AppWindows.h"
#include "Workspace/Workspaces.h"

#include <QGuiApplication>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

const QString key = QStringLiteral("NSWindow Frame library");

class LibraryFrame : public ::testing::Test {
protected:
    void SetUp() override { UserDefaults::shared().remove(key); }
    void TearDown() override { UserDefaults::shared().remove(key); }

    static QPoint screenCentre() { return QGuiApplication::primaryScreen()->availableGeometry().center(); }
};

} // namespace

TEST_F(LibraryFrame, WithoutAReadableFrameTheWindowIsCentred)
{
    for (const QString& stored : {QString(), QStringLiteral("left top wide")}) {
        if (!stored.isEmpty())
            UserDefaults::shared().setString(key, stored);
        QWidget window;
        window.resize(452, 500);
        auto* frame = new LibraryWindowFrame(&window);
        window.show();
        EXPECT_TRUE(frame->applied());
        EXPECT_LE((window.geometry().center() - screenCentre()).manhattanLength(), 2) << stored.toStdString();
        EXPECT_EQ(AppWindows::window(AppWindows::Kind::library), &window);
    }
}

TEST_F(LibraryFrame, TheSavedFrameIsAppliedOnceAndTheRegistrationRenewed)
{
    UserDefaults::shared().setString(key, QStringLiteral("40 60 452 500"));
    QWidget window;
    new LibraryWindowFrame(&window);
    window.show();
    EXPECT_EQ(window.geometry(), QRect(40, 60, 452, 500));

    // Another window shown later takes the registration; showing the first
    // again takes it back, without applying a frame again.
    QWidget second;
    auto* secondFrame = new LibraryWindowFrame(&second);
    second.show();
    EXPECT_TRUE(secondFrame->applied());
    EXPECT_EQ(AppWindows::window(AppWindows::Kind::library), &second);
    UserDefaults::shared().setString(key, QStringLiteral("300 200 452 500"));
    window.hide();
    window.show();
    EXPECT_EQ(AppWindows::window(AppWindows::Kind::library), &window) << "renewed on each show";
    EXPECT_NE(window.pos(), QPoint(300, 200)) << "applied once for the life of the window";
}

TEST_F(LibraryFrame, MovesAndClosingWriteTheFrame)
{
    QWidget window;
    window.resize(452, 480);
    new LibraryWindowFrame(&window);
    window.move(10, 10);
    EXPECT_FALSE(UserDefaults::shared().string(key)) << "nothing before it shows";
    window.show();
    window.move(120, 90);
    // The frame as the hold applies it again: the window's geometry.
    EXPECT_EQ(WindowPlacement::parseFrame(UserDefaults::shared().string(key).value_or(QString())),
              QRectF(window.geometry()));
    window.resize(452, 520);
    const QRect last = window.geometry();
    window.close();
    EXPECT_EQ(WindowPlacement::parseFrame(UserDefaults::shared().string(key).value_or(QString())), QRectF(last));
    EXPECT_EQ(last.height(), 520);
}

// The desktop reports the frame a window is mapped at as a move and a
// resize: the frame written or given then is not written again (a write
// saves every setting), while a real move still is.
TEST_F(LibraryFrame, TheFrameItHasIsNotWrittenAgain)
{
    const auto report = [](QWidget& window) {
        QMoveEvent moved(window.pos(), window.pos());
        QCoreApplication::sendEvent(&window, &moved);
        QResizeEvent resized(window.size(), window.size());
        QCoreApplication::sendEvent(&window, &resized);
    };
    // The saved frame, written as another program might write it.
    UserDefaults::shared().setString(key, QStringLiteral("40 60 452.0 500"));
    {
        QWidget window;
        new LibraryWindowFrame(&window);
        window.show();
        ASSERT_EQ(window.geometry(), QRect(40, 60, 452, 500));
        report(window);
        window.close();
        EXPECT_EQ(UserDefaults::shared().string(key), u"40 60 452.0 500") << "the saved frame, applied";
    }
    // Centred where none is saved: centred again at the next launch unless it moves.
    UserDefaults::shared().remove(key);
    QWidget window;
    window.resize(452, 500);
    new LibraryWindowFrame(&window);
    window.show();
    report(window);
    EXPECT_FALSE(UserDefaults::shared().string(key));
    window.move(window.pos() + QPoint(30, 0));
    const QRect moved = window.geometry();
    EXPECT_EQ(WindowPlacement::parseFrame(UserDefaults::shared().string(key).value_or(QString())), QRectF(moved));
    UserDefaults::shared().setString(key, QStringLiteral("written elsewhere"));
    report(window);
    window.close();
    EXPECT_EQ(UserDefaults::shared().string(key), u"written elsewhere") << "the frame written last";
}

TEST(LibraryLifetime, TheOpenRecordFollowsTheWindowIntoTheLaunchRecord)
{
    auto& registry = Workspaces::shared();
    registry.setLibraryWindowOpen(true);
    QWidget window;
    new LibraryWindowLifetime(&window);
    EXPECT_FALSE(registry.isLibraryWindowOpen()) << "a hidden window is not open";
    window.show();
    EXPECT_TRUE(registry.isLibraryWindowOpen());
    registry.captureLaunchState();
    EXPECT_TRUE(registry.loadLaunchState().libraryOpen) << "quitting with it open";
    window.close();
    EXPECT_FALSE(registry.isLibraryWindowOpen());
    registry.captureLaunchState();
    EXPECT_FALSE(registry.loadLaunchState().libraryOpen) << "closed, then quitting";
}
