#pragma once

#include "Views/Workspace/Palette/RowList.h"

#include <memory>
#include <optional>
#include <set>

class AppState;
class ListTimeline;
class Scheduler;
class ScrollTracker;

// The bands of a generated palette, one BandRow per colour, in the main
// view's vertical scroll area. It decides each row's target height (closed,
// or the measured height of its open detail), keeps the workspace's per-band
// records in line when the number of bands changes or a detail closes, and
// while it is on screen installs its row animator (a ListTimeline of kind
// harmony) as the workspace's, taking back only its own when it leaves.
// Main thread only.
class BandStrip final : public RowList {
    Q_OBJECT
public:
    BandStrip(AppState& state, std::shared_ptr<ScrollTracker> tracker, Scheduler* scheduler = nullptr,
              QWidget* parent = nullptr);
    ~BandStrip() override;

    // The height a row aims at: its detail's measured height (220 before
    // one is measured) while open, else the closed height.
    [[nodiscard]] double rowTargetHeight(qint64 index) const;
    [[nodiscard]] ListTimeline* timeline() const { return m_timeline.get(); }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void bandsChanged();
    void countChanged(qint64 count);
    void expandedChanged();
    void hungChanged();
    void leave();

    AppState& m_state;
    std::shared_ptr<ScrollTracker> m_tracker;
    Scheduler* m_scheduler;
    std::unique_ptr<ListTimeline> m_timeline;
    std::set<qint64> m_lastExpanded;
    bool m_lastHung = false;
    // The open band is shown from the top of the list, as at a new type size:
    // until the user scrolls or opens another, a view that changes height (the
    // window taking its size at the new type) shows it so again.
    bool m_revealFromTop = false;
    QObject* m_watchedViewport = nullptr;
};
