#pragma once

#include "Views/Kit/Lists/ScrollTracker.h"
#include "Workspace/WorkspaceSeams.h"

#include <QMetaObject>
#include <QString>

#include <memory>
#include <optional>
#include <set>
#include <vector>

class AppState;
class RowHeightCell;
class Scheduler;

// The row animator of a list whose rows open and close: the palette builder's
// swatch rows (kind builder) and the band rows of the generated modes (kind
// harmony). A retarget plans a motion from the heights the rows are drawn at
// and the list's scroll offset to the layout the workspace now calls for, and
// runs it with an ease-out over 0.16 s in steps of 1/120 s: the scroll moves
// first when an opening row must come into view, then the heights grow. It
// writes the rows' heights into AppState::displayedRowHeights, keeps the
// workspace's set of rows still closing, moves the scroll port directly and
// tells the tracker the offset. A motion that has not ended after four times
// its duration is landed and logged (the watchdog); for 0.6 s after a motion
// ends the list is held at its offset against layout changes and the tracker
// stays owned by motion. With reduce motion on (DesktopHints) a motion lands
// in one step and finishes.
//
// Time and steps come from a Scheduler (the shared one by default; tests pass
// a ManualScheduler). The workspace must outlive the timeline; the timeline
// keeps the tracker. Main thread only.
class ListTimeline final : public WorkspaceSeam::RowAnimator {
    Q_OBJECT
public:
    // Each row's height, by index, and the vertical scroll offset.
    struct Layout {
        std::vector<double> heights;
        double offset = 0;
        friend bool operator==(const Layout&, const Layout&) = default;
    };

    static constexpr double motionSeconds = 0.16;
    static constexpr double stepSeconds = 1.0 / 120.0;
    static constexpr double holdSeconds = 0.6;
    static constexpr double watchdogFactor = 4;
    static constexpr double openHeight = 220;

    ListTimeline(Kind kind, AppState& state, std::shared_ptr<ScrollTracker> tracker,
                 Scheduler* scheduler = nullptr, QObject* parent = nullptr);
    ~ListTimeline() override;

    [[nodiscard]] Kind kind() const override { return m_kind; }
    // Plans a motion to the layout the workspace calls for and starts it, or
    // redirects the running one. `show`: the row to keep in view (none: the
    // selected swatch, or the last expanded band). `reason` is for diagnostics.
    void retarget(const QString& reason, std::optional<qint64> show) override;
    // As retarget, but the row is brought into view as in a list shown anew
    // (from the top), not from where the list stands now.
    void retargetFromTop(const QString& reason, std::optional<qint64> show);

    // --- What the kind decides, read from the workspace
    [[nodiscard]] qint64 rowCount() const;
    [[nodiscard]] bool isOpen(qint64 row) const;
    [[nodiscard]] std::optional<qint64> defaultShown() const;
    [[nodiscard]] std::set<qint64> lingering() const;
    void setLingering(const std::set<qint64>& rows);
    [[nodiscard]] double closedHeight() const;

    // --- The plan
    [[nodiscard]] std::vector<double> targetHeights() const;
    [[nodiscard]] double targetOffset(std::optional<qint64> show, const std::vector<double>& heights,
                                      double viewport, double current) const;
    [[nodiscard]] double rowTop(qint64 row, const std::vector<double>& heights) const;

    // One step at a time of the scheduler's clock (the step timer's work).
    // A retarget asked for during the step (by a layout the step started)
    // runs once the step is over.
    void tick(double now);

    // --- Observation (tests, diagnostics)
    [[nodiscard]] bool isRunning() const { return m_linkRunning; }
    [[nodiscard]] int ticks() const { return m_ticks; }
    [[nodiscard]] const Layout& from() const { return m_from; }
    [[nodiscard]] const Layout& to() const { return m_to; }
    [[nodiscard]] const std::vector<qint64>& moving() const { return m_moving; }
    [[nodiscard]] std::optional<double> planned() const { return m_planned; }
    [[nodiscard]] bool heightsWaiting() const { return !m_heightsBegan && m_heightsWaitFor.has_value(); }
    [[nodiscard]] double duration() const { return m_duration; }
    [[nodiscard]] const std::shared_ptr<ScrollTracker>& tracker() const { return m_tracker; }

private:
    [[nodiscard]] double heightIn(const std::vector<double>& heights, qint64 row) const;
    [[nodiscard]] double displayedHeight(qint64 row) const;
    void place(double y, bool telling);
    void finish();
    void startLink();
    void stopLink();
    void scheduleStep();
    void observeDocument(ScrollPort* port);
    void land(double y);
    void step(double now);

    struct Deferred {
        QString reason;
        std::optional<qint64> show;
        bool fromTop = false;
    };

    Kind m_kind;
    AppState& m_state;
    std::shared_ptr<ScrollTracker> m_tracker;
    Scheduler& m_scheduler;

    int m_ticks = 0;
    Layout m_from;
    Layout m_to;
    std::vector<qint64> m_moving;
    // Each row's height cell by index, as the last plan found them: a step
    // reads every row's height. A store never lets go of a cell.
    std::vector<RowHeightCell*> m_cells;
    double m_offsetBegan = 0;
    std::optional<double> m_heightsBegan;
    std::optional<double> m_heightsWaitFor;
    double m_duration = 0;
    bool m_linkRunning = false;
    // The last tick was let pass, its step to be painted over before it could be seen.
    bool m_passed = false;
    quint64 m_linkGeneration = 0;
    QMetaObject::Connection m_frameToken;
    bool m_placing = false;
    std::optional<double> m_planned;
    quint64 m_holdToken = 0;
    bool m_stepping = false;
    std::optional<Deferred> m_deferred;
    bool m_fromTop = false;
};
