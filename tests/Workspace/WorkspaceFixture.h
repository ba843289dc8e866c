/*
 * Replaces the services a workspace calls with lambdas that record into this fixture's members, so
 * a test can look at the effects and decide when delayed work runs. SetUp installs the lambdas,
 * make() creates workspaces that the lookups can find, and advance() and endNestedLoops() run what
 * was queued. Delayed work and undo follow two separate clocks, and moving one leaves the other
 * where it was. The lambdas hold a pointer to the fixture, so TearDown destroys the workspaces
 * first and then resets the services.
 */
#pragma once

// A headless world for workspace models: notices, delayed work, deferred
// bodies, the registry and the undo clock are all captured here.
#include "Workspace/AppState.h"
#include "Workspace/AppStateStored.h"
#include "Workspace/AppUndo.h"
#include "Platform/UserDefaults.h"
#include "Workspace/WorkspaceServices.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QSignalSpy>

#include <memory>
#include <vector>

class WorkspaceFixture : public ::testing::Test {
protected:
    struct Notice {
        QString message;
        double seconds = 0;
        std::optional<QString> actionTitle;
        std::function<void()> action;
        std::optional<qint64> window;
    };

    // One piece of delayed work. Cancelling only sets a flag: the entry stays in scheduled, where
    // advance() and pendingSaves() pass over it.
    struct Pending final : WorkspaceSeam::ScheduledWork {
        double due = 0;
        std::function<void()> body;
        bool cancelled = false;
        bool ran = false;
        void cancel() override { cancelled = true; }
    };

    std::vector<Notice> notices;
    std::vector<std::function<void()>> deferred;
    std::vector<std::shared_ptr<Pending>> scheduled;
    double clock = 0; // seconds of the delayed-work clock
    // Starts at a fixed moment and is read afresh at each call of the undo clock, so a test moves
    // undo time by assigning to it.
    QDateTime undoClock = QDateTime(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC);
    bool buttonDown = false;
    // Held by pointer so that a workspace keeps its address when the vector grows; references from
    // make() and the keys of windows depend on that.
    std::vector<std::unique_ptr<AppState>> registered;
    int contentChanges = 0;
    int transitions = 0;
    int benchReconciles = 0;
    std::vector<QUuid> closedPictureWindows;
    // Filled by the test itself. A workspace without an entry has no window number.
    std::map<const AppState*, qint64> windows;
    std::vector<TvColor> recents;
    std::map<QString, QString> paletteViews;

    void SetUp() override
    {
        // The reset comes before the lambdas are installed, as it would otherwise wipe them out
        // again.
        WorkspaceServices::resetToDefaults();
        AppUndo::shared().reset();
        AppUndo::shared().setClock([this] { return undoClock; });
        AppUndo::shared().setLeftButtonProbe([this] { return buttonDown; });
        AppState::resetRestoredThisProcessForTests();
        UserDefaults::shared().remove(AppState::recordKey);

        auto& s = WorkspaceServices::shared();
        s.showNotice = [this](const QString& message, double seconds,
                              std::optional<WorkspaceSeam::NoticeAction> action,
                              std::optional<qint64> window) {
            Notice n{message, seconds, {}, {}, window};
            // Without an action, both the title and the function of the recorded notice stay
            // empty.
            if (action) {
                n.actionTitle = action->title;
                n.action = action->run;
            }
            notices.push_back(std::move(n));
        };
        s.windowNumber = [this](const AppState& state) -> std::optional<qint64> {
            const auto it = windows.find(&state);
            return it == windows.end() ? std::nullopt : std::optional<qint64>(it->second);
        };
        s.contentChanged = [this](AppState&) { ++contentChanges; };
        s.transition = [this](AppState&) { ++transitions; };
        s.reconcileBench = [this] { ++benchReconciles; };
        s.closePictureWindow = [this](const QUuid& id) { closedPictureWindows.push_back(id); };
        s.afterNestedLoops = [this](std::function<void()> body) { deferred.push_back(std::move(body)); };
        // Pictures decode at once here; the background decode has tests of its own.
        s.decodePicture = [](const QString& path, std::function<void(PictureFile::Decoded)> done) {
            done(PictureFile::read(path));
        };
        s.schedule = [this](double seconds, std::function<void()> body) {
            auto p = std::make_shared<Pending>();
            // The due time counts from the clock at the moment of scheduling, which inside a body
            // run by advance() is that body's own due time.
            p->due = clock + seconds;
            p->body = std::move(body);
            scheduled.push_back(p);
            // The caller gets the same object that scheduled holds, so cancelling through this
            // handle is seen by advance().
            return std::shared_ptr<WorkspaceSeam::ScheduledWork>(p);
        };
        // The pointer is borrowed: registered keeps ownership, and an unknown id gives null.
        s.existing = [this](const QUuid& id) -> AppState* {
            for (auto& state : registered) {
                if (state->id() == id)
                    return state.get();
            }
            return nullptr;
        };
        // Settings kept here, so tests do not see each other's choices.
        s.recents = [this] { return recents; };
        s.setRecents = [this](const std::vector<TvColor>& list) { recents = list; };
        s.paletteView = [this](const QString& key) -> std::optional<QString> {
            const auto it = paletteViews.find(key);
            return it == paletteViews.end() ? std::nullopt : std::optional<QString>(it->second);
        };
        s.setPaletteView = [this](const QStringList& keys, const QString& text) {
            for (const QString& key : keys)
                paletteViews[key] = text;
        };
        s.openWorkspaces = [this] {
            std::vector<AppState*> out;
            for (auto& state : registered)
                out.push_back(state.get());
            return out;
        };
    }

    void TearDown() override
    {
        // Workspaces go while the lambdas are still installed, so a service called during their
        // destruction still reaches this fixture.
        registered.clear();
        WorkspaceServices::resetToDefaults();
        AppUndo::shared().reset();
        AppState::resetRestoredThisProcessForTests();
        UserDefaults::shared().remove(AppState::recordKey);
    }

    // A registered workspace, as the registry would make it.
    AppState& make(bool primary = false)
    {
        registered.push_back(std::make_unique<AppState>(QUuid::createUuid(), primary));
        return *registered.back();
    }

    // Runs the delayed work that falls due within `seconds`.
    void advance(double seconds)
    {
        // Runs work in order of due time, not of scheduling. With the clock at 0 and work due at 1
        // and 3, advance(2) sets the clock to 1, runs the first body and ends at 2. Work scheduled
        // by a body also runs if it falls due by then.
        const double until = clock + seconds;
        for (;;) {
            std::shared_ptr<Pending> next;
            for (auto& p : scheduled) {
                // The strict comparison lets the piece scheduled earlier go first when two are due
                // at the same time.
                if (!p->cancelled && !p->ran && p->due <= until && (!next || p->due < next->due))
                    next = p;
            }
            if (!next)
                break;
            clock = next->due;
            // Marked before the body is called, so an advance() inside the body does not run the
            // same piece again.
            next->ran = true;
            next->body();
        }
        clock = until;
    }

    // Ends the nested loops: runs every deferred body.
    void endNestedLoops()
    {
        while (!deferred.empty()) {
            // The bodies are moved out first because running one may defer another, which would
            // grow the vector under the loop. New ones wait for the next round, and the outer loop
            // goes on until a round adds nothing.
            auto bodies = std::move(deferred);
            deferred.clear();
            for (auto& body : bodies)
                body();
        }
    }

    int pendingSaves() const
    {
        // Counts whatever delayed work is neither cancelled nor run, whoever scheduled it.
        int n = 0;
        for (const auto& p : scheduled)
            n += (!p->cancelled && !p->ran) ? 1 : 0;
        return n;
    }

    static std::optional<QString> savedRecord() { return UserDefaults::shared().string(AppState::recordKey); }

    static void writeRecord(const QByteArray& json)
    {
        UserDefaults::shared().setString(AppState::recordKey, QString::fromUtf8(json));
    }

    // Gives an empty string when no notice was shown, so a comparison fails cleanly instead of
    // reading from an empty vector.
    QString lastNotice() const { return notices.empty() ? QString() : notices.back().message; }

    static std::vector<TvColor> distinctColours(int n, int offset = 0)
    {
        std::vector<TvColor> out;
        for (int i = 0; i < n; ++i) {
            // Spreads v over three base-16 digits, one for each channel: 17 gives 1/15, 1/15, 0.
            // Colours repeat after 4096, so n must stay within that to keep them distinct; an
            // offset yields a set that does not overlap an earlier one.
            const int v = i + offset;
            out.emplace_back((v % 16) / 15.0, ((v / 16) % 16) / 15.0, ((v / 256) % 16) / 15.0, 1.0);
        }
        return out;
    }
};

inline constexpr TvColor red{1, 0, 0, 1};
inline constexpr TvColor green{0, 1, 0, 1};
inline constexpr TvColor blue{0, 0, 1, 1};
inline constexpr TvColor white{1, 1, 1, 1};
inline constexpr TvColor black{0, 0, 0, 1};
