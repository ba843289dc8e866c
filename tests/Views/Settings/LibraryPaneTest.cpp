/*
 * Checks that the Library pane keeps one row for each stored palette location and that a row
 * reports the state of its folder. Locations are written to Preferences, the pane follows them,
 * and a row sends out a probe whose answer, online or not and a file count, arrives later. Tests
 * with real folders therefore poll for the answer. Tests about timing put HeldProbes in place
 * before the pane is built, because a new row asks at once, and then end the probes in the order
 * they choose.
 */
#include "Settings/Preferences.h"
#include "Views/Kit/Controls/PrefControls.h"
#include "Views/Kit/Controls/PrefKit.h"
#include "Views/Settings/LocationRow.h"
#include "Views/Settings/SettingsPanes.h"
#include "App/TaveloApp.h"
#include "Workspace/AppState.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPromise>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

SettingsPanes::StateSource front()
{
    return []() -> AppState& { return TaveloApp::frontWorkspace(); };
}

// The default bytes are a small GIMP palette with one colour. The file is closed when the function
// returns, so its content is on disk before a probe can look for it.
void touch(const QString& path, const QByteArray& bytes = "GIMP Palette\nName: x\n0 0 0 black\n")
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

PaletteLocation watched(const QString& folder, const QString& nickname = QStringLiteral("Swatches"))
{
    PaletteLocation location;
    location.nickname = nickname;
    location.path = folder;
    return location;
}

// The title has to match exactly, the "…" character included. The result is null when no entry has
// it.
QAction* item(QMenu& menu, const QString& title)
{
    for (QAction* action : menu.actions())
        if (action->text() == title)
            return action;
    return nullptr;
}

// Probes that end when the test says so.
struct HeldProbes {
    // In the order the rows asked, so index 0 is the oldest question. The promises are shared
    // because QPromise cannot be copied, and they are kept here because one destroyed unfinished
    // would cancel its future.
    QList<std::shared_ptr<QPromise<LocationRow::ProbeResult>>> waiting;
    // Initialised before the constructor body runs, so this is the prober that was in force before
    // the replacement.
    LocationRow::Prober saved = LocationRow::prober();

    HeldProbes()
    {
        LocationRow::prober() = [this](const PaletteLocation&) {
            auto promise = std::make_shared<QPromise<LocationRow::ProbeResult>>();
            // Started at once, so the row receives a future that is running and has no result yet,
            // like a slow folder.
            promise->start();
            waiting << promise;
            return promise->future();
        };
    }
    ~HeldProbes() { LocationRow::prober() = saved; }
    void finish(int index, bool online, std::optional<qsizetype> count)
    {
        waiting[index]->addResult(LocationRow::ProbeResult{online, count});
        waiting[index]->finish();
        // The answer may travel to the row through the event loop, so the loop is run before the
        // caller looks at the row.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
};

} // namespace

TEST(LibraryPane, EmptyListThenRowsFollowTheLocations)
{
    auto& p = Preferences::shared();
    p.setPaletteLocations({});
    LibraryPane pane(front());
    pane.show();
    EXPECT_EQ(pane.section()->trailing(), u"0");
    EXPECT_TRUE(pane.emptyNote()->isVisible());

    QTemporaryDir dir;
    touch(dir.filePath(QStringLiteral("a.gpl")));
    p.setPaletteLocations({watched(dir.path())});
    EXPECT_EQ(pane.section()->trailing(), u"1");
    EXPECT_FALSE(pane.emptyNote()->isVisible());
    ASSERT_EQ(pane.rows().size(), 1);
    LocationRow* row = pane.rows().front();
    QTRY_COMPARE(row->count(), std::optional<qsizetype>(1));
    EXPECT_EQ(row->statusTexts(), QStringList{QStringLiteral("1")});

    // A changed record keeps its row.
    PaletteLocation changed = p.paletteLocations().front();
    changed.nickname = QStringLiteral("Renamed");
    p.setPaletteLocations({changed});
    // The pointer is compared, not the content: the same widget must serve the changed record.
    EXPECT_EQ(pane.rows().front(), row);
}

TEST(LocationRow, CountsStylesheetsAndGoesOfflineWhenTheFolderIsGone)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("palettes"));
    QDir().mkpath(folder);
    for (const char* name : {"a.gpl", "b.gpl", "c.gpl"})
        touch(folder + u'/' + QString::fromLatin1(name));
    // The file defines three colours but adds only one to the count, from 3 to 4 once stylesheets
    // are included: files are counted, not colours.
    touch(folder + QStringLiteral("/site.css"), ":root { --red: #ff0000; --blue: #0000ff; --green: #00ff00; }\n");
    auto& p = Preferences::shared();
    p.setPaletteLocations({watched(folder)});
    LibraryPane pane(front());
    pane.show();
    LocationRow* row = pane.rows().front();
    EXPECT_EQ(row->count(), std::nullopt); // 0 shown until the probe ends
    EXPECT_EQ(row->statusTexts(), QStringList{QStringLiteral("0")});
    QTRY_COMPARE(row->count(), std::optional<qsizetype>(3));

    std::unique_ptr<QMenu> menu(row->buildOptions());
    EXPECT_EQ(menu->actions().size(), 7);
    EXPECT_TRUE(item(*menu, QStringLiteral("Choose Folder Again…")));
    item(*menu, QStringLiteral("Include Stylesheets"))->trigger();
    EXPECT_TRUE(p.paletteLocations().front().includesStylesheets);
    QTRY_COMPARE(row->count(), std::optional<qsizetype>(4));
    EXPECT_EQ(row->statusTexts(), (QStringList{QStringLiteral("STYLESHEETS"), QStringLiteral("4")}));

    QDir(folder).removeRecursively();
    // Storing a changed record is what the test uses to make the row look at its folder again
    // after the removal.
    PaletteLocation again = p.paletteLocations().front();
    again.nickname = QStringLiteral("Gone");
    p.setPaletteLocations({again});
    QTRY_VERIFY(!row->isOnline());
    EXPECT_EQ(row->statusTexts(), QStringList{QStringLiteral("OFFLINE")});
    EXPECT_FALSE(row->toggle()->isEnabled());
    // Offline, the switch shows off and cannot be used, but the stored isEnabled stays true: the
    // display must not overwrite the user's choice.
    EXPECT_FALSE(row->toggle()->isOn());
    EXPECT_TRUE(p.paletteLocations().front().isEnabled);
    std::unique_ptr<QMenu> offline(row->buildOptions());
    EXPECT_TRUE(item(*offline, QStringLiteral("Reconnect Folder…")));
}

TEST(LocationRow, RenameTrimsAndIgnoresBlanksAndStopWatchingRemovesTheRow)
{
    QTemporaryDir dir;
    auto& p = Preferences::shared();
    p.setPaletteLocations({watched(dir.path(), QStringLiteral("Old"))});
    LibraryPane pane(front());
    LocationRow* row = pane.rows().front();
    EXPECT_EQ(row->toggle()->accessibleName(), u"Old");
    struct Case {
        std::optional<QString> answer;
        const char* stored;
    };
    // The question goes back as it was: later tests ask the real one.
    const auto keptAsk = LocationRow::askNickname();
    const auto restore = qScopeGuard([&] { LocationRow::askNickname() = keptAsk; });
    // The order matters: the first answer is trimmed to "New name", and the blank one and the
    // cancelled one (no value) must leave that name standing.
    for (const Case& c : {Case{QStringLiteral("  New name \n"), "New name"}, Case{QStringLiteral("   "), "New name"},
                          Case{std::nullopt, "New name"}}) {
        // Installed anew on each turn because it refers to the case of that turn.
        LocationRow::askNickname() = [&](QWidget*, const QString&) { return c.answer; };
        row->rename();
        EXPECT_EQ(p.paletteLocations().front().nickname, QString::fromUtf8(c.stored));
        // The row and its switch go by the new name.
        ASSERT_EQ(pane.rows().front(), row);
        EXPECT_EQ(row->toggle()->accessibleName(), QString::fromUtf8(c.stored));
    }
    std::unique_ptr<QMenu> menu(row->buildOptions());
    // The row leaves the pane's list at once, but the widget itself may be deleted later from the
    // event loop. The guarded pointer turns null when that happens, so it is polled below.
    QPointer<LocationRow> guard(row);
    item(*menu, QStringLiteral("Stop Watching"))->trigger();
    EXPECT_TRUE(p.paletteLocations().isEmpty());
    // Only the record goes; the folder on disk is left alone.
    EXPECT_TRUE(QDir(dir.path()).exists());
    EXPECT_TRUE(pane.rows().isEmpty());
    QTRY_VERIFY(!guard);
}

TEST(LocationRow, AStaleProbeNeverOverwritesANewerAnswer)
{
    HeldProbes probes;
    QTemporaryDir dir;
    auto& p = Preferences::shared();
    p.setPaletteLocations({watched(dir.path())});
    LibraryPane pane(front());
    LocationRow* row = pane.rows().front();
    ASSERT_EQ(probes.waiting.size(), 1);

    PaletteLocation changed = p.paletteLocations().front();
    changed.includesStylesheets = true;
    p.setPaletteLocations({changed});
    ASSERT_EQ(probes.waiting.size(), 2);
    // The second question is answered first, online with 5 files. The first answer then says
    // offline with no count and must change neither.
    probes.finish(1, true, 5);
    EXPECT_EQ(row->count(), std::optional<qsizetype>(5));
    probes.finish(0, false, std::nullopt); // the old question's answer arrives late
    EXPECT_TRUE(row->isOnline());
    EXPECT_EQ(row->count(), std::optional<qsizetype>(5));
}

TEST(LocationRow, AProbeEndingAfterItsRowIsGoneTouchesNothing)
{
    // Declared before the pane and so destroyed after it: the real prober returns only when no row
    // is left to ask.
    HeldProbes probes;
    QTemporaryDir dir;
    auto& p = Preferences::shared();
    p.setPaletteLocations({watched(dir.path())});
    LibraryPane pane(front());
    ASSERT_EQ(probes.waiting.size(), 1);
    p.setPaletteLocations({});
    EXPECT_TRUE(pane.rows().isEmpty());
    probes.finish(0, true, 2); // no crash, nothing shown
    EXPECT_TRUE(pane.rows().isEmpty());
}
