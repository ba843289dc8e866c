#pragma once

#include "Workspace/RowHeights.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class QWidget;
class Scheduler;

// A height shown on screen that eases (out) to its target over a fixed time on
// a Scheduler, in steps of 1/120 s; with reduce motion on (DesktopHints) it
// lands at once. The base of the two row modifiers below. Main thread only.
class HeightEase : public QObject {
    Q_OBJECT
public:
    explicit HeightEase(Scheduler* scheduler = nullptr, QObject* parent = nullptr);

    [[nodiscard]] double shown() const { return m_shown; }
    [[nodiscard]] bool isEasing() const { return m_easing; }
    // Whether the height shown is changing by a step of the ease (not a jump).
    [[nodiscard]] bool isStepping() const { return m_stepping; }
    // Eases from the height shown now to `height` over `seconds`.
    void easeTo(double height, double seconds);
    // Shows `height` now, ending an ease.
    void jump(double height);
    // Eases even under reduce motion (a motion the view starts by itself).
    void setKeepsMotion(bool keeps) { m_keepsMotion = keeps; }

signals:
    void shownChanged();

private:
    void step(quint64 generation);
    void setShown(double height);

    Scheduler& m_scheduler;
    double m_shown = 0;
    double m_from = 0;
    double m_to = 0;
    double m_began = 0;
    double m_seconds = 0;
    bool m_easing = false;
    bool m_keepsMotion = false;
    bool m_stepping = false;
    quint64 m_generation = 0;
};

// Shows a view at a height that starts at 0 and follows a target height with
// an ease-out of `duration` (the band inspector's inline editor), also under
// reduce motion: the view starts it by itself. The view is given that height
// exactly, content at the top and clipped.
class GrowsInFromNothing : public QObject {
    Q_OBJECT
public:
    GrowsInFromNothing(QWidget* view, double height, double duration, Scheduler* scheduler = nullptr);

    [[nodiscard]] double shown() const { return m_ease.shown(); }
    [[nodiscard]] double height() const { return m_height; }
    // The view came on screen: it grows from 0 to the height.
    void appear();
    // A new height eases from the height shown now.
    void setHeight(double height);

signals:
    void shownChanged();

private:
    QPointer<QWidget> m_view;
    double m_height;
    double m_duration;
    HeightEase m_ease;
};

// Gives one row of a list the height recorded for it in the workspace's
// displayed row heights: the row follows its own cell (none draws it at 0).
// When the row comes on screen with an empty cell, the cell takes `target` and
// the row grows in from nothing over 0.2 s; a cell that already has a height
// is shown at once. Nothing else here writes the cell: the list animator
// moves the cells and the row follows.
class RowHeight : public QObject {
    Q_OBJECT
public:
    static constexpr double growSeconds = 0.2;

    RowHeight(const RowHeights& heights, qint64 index, double target, Scheduler* scheduler = nullptr,
              QObject* parent = nullptr);

    [[nodiscard]] qint64 index() const { return m_index; }
    [[nodiscard]] double target() const { return m_target; }
    // Changes nothing by itself.
    void setTarget(double target) { m_target = target; }
    // The height the row is drawn at now.
    [[nodiscard]] double shown() const { return m_ease.shown(); }
    // The row came on screen.
    void appear();
    // Whether the height shown is changing by a step of the grow-in.
    [[nodiscard]] bool isStepping() const { return m_ease.isStepping(); }

signals:
    void shownChanged();

private:
    void follow();

    RowHeights m_heights;
    qint64 m_index;
    double m_target;
    HeightEase m_ease;
};

// Row heights written together (one step of a row animator): a list that
// follows them lays itself out once, as the writing ends, rather than once for
// each height. Batches nest; the work runs as the outermost one ends.
class RowHeightBatch {
public:
    RowHeightBatch();
    ~RowHeightBatch();
    RowHeightBatch(const RowHeightBatch&) = delete;
    RowHeightBatch& operator=(const RowHeightBatch&) = delete;

    [[nodiscard]] static bool isOpen();
    // Runs `work` as the batch ends (at once when none is open), once for each
    // `context` however often asked; nothing runs when `context` is gone by then.
    static void whenClosed(QObject* context, std::function<void()> work);
};
