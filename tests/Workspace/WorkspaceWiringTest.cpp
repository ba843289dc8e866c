// The workspace reaches the real neighbours by default: notices, settings and
// the nested-loop deferral.
#include "Workspace/AppState.h"
#include "Platform/UserDefaults.h"
#include "Settings/Preferences.h"
#include "Services/Toasts.h"
#include "Workspace/WorkspaceServices.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

// The tests build their own AppState, but the notices, the settings and the service table behind
// it are process-wide singletons. The fixture therefore puts the default services back before and
// after a test, dismisses the notice it raised and empties the palette views, so that neither a
// view nor a notice leaks into the next test.
class WorkspaceWiring : public ::testing::Test {
protected:
    void SetUp() override { WorkspaceServices::resetToDefaults(); }
    void TearDown() override
    {
        Toasts::shared().dismiss();
        Preferences::shared().setPaletteViews({});
        WorkspaceServices::resetToDefaults();
    }
};

TEST_F(WorkspaceWiring, NoticesGoToTheNoticeCentre)
{
    AppState state(QUuid::createUuid(), false);
    state.clearSeeds();
    ASSERT_TRUE(Toasts::shared().current());
    EXPECT_EQ(Toasts::shared().current()->message, QStringLiteral("Cleared"));
    // No window was made for this state, so its notice carries no window number.
    EXPECT_FALSE(Toasts::shared().current()->windowNumber);
}

TEST_F(WorkspaceWiring, PaletteViewsAndRecentsLiveInTheSettings)
{
    AppState state(QUuid::createUuid(), false);
    state.setCurrentPaletteName(QStringLiteral("Sea"));
    state.setPaletteDisplay(AppState::PaletteDisplay::tiles);
    EXPECT_EQ(Preferences::shared().paletteViews().value(QStringLiteral("Sea")), QStringLiteral("tiles"));
    // The last view used shares the map with the palettes' own views. Its key starts with the
    // character U+0001, so a palette named plain "last-view" has a different key.
    EXPECT_EQ(Preferences::shared().paletteViews().value(QChar(1) + QStringLiteral("last-view")),
              QStringLiteral("tiles"));

    const TvColor teal{0, 0.5, 0.5, 1};
    AppState::remember(teal);
    ASSERT_FALSE(Preferences::shared().recents().isEmpty());
    EXPECT_EQ(Preferences::shared().recents().front(), teal);
}

TEST_F(WorkspaceWiring, ASwitchOfDisplaySavesTheSettingsOnceWithBothViews)
{
    AppState state(QUuid::createUuid(), false);
    state.setCurrentPaletteName(QStringLiteral("Sea"));
    // Each set of the views saves the whole settings record.
    int sets = 0;
    // The connection has no context object and the lambda holds a reference to a local, while
    // Preferences outlives the test. Without the disconnect below, the write in TearDown could
    // call it after the counter is gone.
    const auto counting =
        QObject::connect(&Preferences::shared(), &Preferences::paletteViewsChanged, [&] { ++sets; });
    // One switch changes two entries of the map. Writing them one after the other would count 2
    // here.
    state.setPaletteDisplay(AppState::PaletteDisplay::tiles);
    QObject::disconnect(counting);
    EXPECT_EQ(sets, 1);
    // The record saved holds the palette's own view and the last one.
    const auto record = UserDefaults::shared().string(Preferences::recordKey);
    ASSERT_TRUE(record);
    const QJsonObject views =
        QJsonDocument::fromJson(record->toUtf8()).object().value(QStringLiteral("paletteViews")).toObject();
    EXPECT_EQ(views.value(QStringLiteral("Sea")).toString(), QStringLiteral("tiles"));
    EXPECT_EQ(views.value(QChar(1) + QStringLiteral("last-view")).toString(), QStringLiteral("tiles"));
}

// The views follow the workspace's display: a write of the settings' palette
// views tells a workspace only when its own display changes.
TEST_F(WorkspaceWiring, AWorkspaceHearsOfAPaletteViewWriteOnlyWhenItsOwnDisplayChanges)
{
    AppState sea(QUuid::createUuid(), false);
    sea.setCurrentPaletteName(QStringLiteral("Sea"));
    sea.setPaletteDisplay(AppState::PaletteDisplay::columns);
    int told = 0;
    QObject::connect(&sea, &AppState::paletteDisplayChanged, [&] { ++told; });
    const QString last = QChar(1) + QStringLiteral("last-view");
    struct Case {
        const char* write;
        QMap<QString, QString> views;
        int told;
    };
    // The rows run in order on one workspace, so each starts from the display the row before left:
    // columns through the first two, tiles after the third. In the last row the own entry is gone
    // and the display falls back to the last view, columns, which is a change again.
    const Case cases[] = {
        {"another palette's view", {{QStringLiteral("Sea"), QStringLiteral("columns")}, {QStringLiteral("Sky"), QStringLiteral("tiles")}}, 0},
        {"the last view, which the palette's own overrides", {{QStringLiteral("Sea"), QStringLiteral("columns")}, {last, QStringLiteral("tiles")}}, 0},
        {"the palette's own view", {{QStringLiteral("Sea"), QStringLiteral("tiles")}, {last, QStringLiteral("tiles")}}, 1},
        {"the same again", {{QStringLiteral("Sea"), QStringLiteral("tiles")}, {last, QStringLiteral("columns")}}, 0},
        {"the palette's own view gone, the last one differing", {{last, QStringLiteral("columns")}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.write);
        // The count covers both the write and the explicit call after it. Whichever of them brings
        // the new view to the workspace, the sum must still match the row.
        told = 0;
        Preferences::shared().setPaletteViews(c.views);
        sea.notePaletteViews();
        EXPECT_EQ(told, c.told);
    }
}

TEST_F(WorkspaceWiring, ASwitchOfDisplayTellsTheWorkspaceOnce)
{
    AppState state(QUuid::createUuid(), false);
    state.setCurrentPaletteName(QStringLiteral("Sea"));
    state.setPaletteDisplay(AppState::PaletteDisplay::columns);
    int told = 0;
    QObject::connect(&state, &AppState::paletteDisplayChanged, [&] { ++told; });
    state.setPaletteDisplay(AppState::PaletteDisplay::tiles);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(state.paletteDisplay(), AppState::PaletteDisplay::tiles);
    // Told once, however many listeners the record's change reaches.
    state.notePaletteViews();
    EXPECT_EQ(told, 1);
}

TEST_F(WorkspaceWiring, ModeJustChangedFallsWhenTheEventLoopTurns)
{
    AppState state(QUuid::createUuid(), false);
    state.setMode(HarmonyMode::ramp);
    EXPECT_TRUE(state.modeJustChanged());
    // Waiting processes events, which is what lets the flag fall. Nothing turned the loop between
    // setting the mode and the check above, so the flag was still up there.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !state.modeJustChanged(); }, 2000));
}

TEST_F(WorkspaceWiring, TheDelayedSaveRunsOnTheSharedScheduler)
{
    // The saved workspace is restored once per process. Clearing that mark makes this test
    // independent of the ones run before it, and clearing it again at the end does the same for
    // later ones.
    AppState::resetRestoredThisProcessForTests();
    AppState state(QUuid::createUuid(), true);
    UserDefaults& defaults = WorkspaceServices::shared().defaults();
    // With the record removed after the state is made, its return can only come from the save that
    // the step count schedules.
    defaults.remove(AppState::recordKey);
    state.setStepCount(11);
    EXPECT_TRUE(state.hasPendingSave());
    EXPECT_TRUE(QTest::qWaitFor([&] { return defaults.contains(AppState::recordKey); }, 3000));
    EXPECT_TRUE(defaults.string(AppState::recordKey)->contains(QStringLiteral("\"stepCount\":11")));
    AppState::resetRestoredThisProcessForTests();
    defaults.remove(AppState::recordKey);
}
