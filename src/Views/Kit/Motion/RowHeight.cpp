/*
 * Turns target heights into heights that change over time. HeightEase works out each height from
 * the scheduler's clock and signals it; one user of it applies the height to a widget, the other
 * ties it to a row's cell. Apart from these, a global depth and queue hold back work asked for
 * while a batch is open until the outermost batch ends.
 */
#include "Views/Kit/Motion/RowHeight.h"

#include "Views/Kit/Motion/HeldPicture.h"

#include "Platform/DesktopHints.h"
#include "Platform/Scheduler.h"

#include <QScopedValueRollback>
#include <QWidget>

#include <algorithm>
#include <utility>
#include <vector>
#include <cmath>

namespace {

constexpr double stepSeconds = 1.0 / 120.0;

// The toolkit's ease-out: a cubic Bézier through (0.58, 1).
double easeOut(double t)
{
    t = std::clamp(t, 0.0, 1.0);
    // Solve x(s) = t for the curve's parameter, then take y(s).
    double s = t;
    // Newton's method. For t = 0.5 the guess s moves from 0.5 to about 0.633 and settles near
    // 0.626, which gives y of about 0.68.
    for (int i = 0; i < 8; ++i) {
        const double x = 3 * (1 - s) * s * s * 0.58 + s * s * s;
        const double dx = 3 * 0.58 * (2 * s - 3 * s * s) + 3 * s * s;
        // The slope is 0 at s = 0, so t = 0 leaves here instead of dividing by zero.
        if (std::abs(dx) < 1e-9)
            break;
        s = std::clamp(s - (x - t) / dx, 0.0, 1.0);
    }
    return 3 * (1 - s) * s * s + s * s * s;
}

int pixels(double height)
{
    return std::isfinite(height) ? std::max(0, int(std::lround(height))) : 0;
}

struct Pending {
    QPointer<QObject> context;
    std::function<void()> work;
};

int g_batchDepth = 0;
std::vector<Pending>& pendingWork()
{
    static std::vector<Pending> pending;
    return pending;
}

} // namespace

// --- RowHeightBatch ---------------------------------------------------------------------

RowHeightBatch::RowHeightBatch()
{
    ++g_batchDepth;
}

RowHeightBatch::~RowHeightBatch()
{
    if (--g_batchDepth > 0)
        return;
    // Work may open a batch of its own or ask for more: taken in rounds.
    while (!pendingWork().empty()) {
        // The queue is emptied before its work runs: work that opens a batch can push to the same
        // vector, which would break a loop over it.
        std::vector<Pending> round = std::exchange(pendingWork(), {});
        for (Pending& pending : round)
            if (pending.context)
                pending.work();
    }
}

bool RowHeightBatch::isOpen()
{
    return g_batchDepth > 0;
}

void RowHeightBatch::whenClosed(QObject* context, std::function<void()> work)
{
    if (!isOpen()) {
        work();
        return;
    }
    // The first work queued for a context stands; later work for the same context is dropped, even
    // if it differs.
    for (const Pending& pending : pendingWork())
        if (pending.context == context)
            return;
    pendingWork().push_back({context, std::move(work)});
}

// --- HeightEase -------------------------------------------------------------------------

HeightEase::HeightEase(Scheduler* scheduler, QObject* parent)
    : QObject(parent), m_scheduler(scheduler ? *scheduler : Scheduler::shared())
{
}

void HeightEase::easeTo(double height, double seconds)
{
    if ((DesktopHints::shared().reduceMotion() && !m_keepsMotion) || seconds <= 0) {
        jump(height);
        return;
    }
    // Starting from the height shown keeps a redirect smooth: at 30 on the way to 100, a new
    // target of 0 eases down from 30.
    m_from = m_shown;
    m_to = height;
    m_began = m_scheduler.now();
    m_seconds = seconds;
    m_easing = true;
    // A step already scheduled carries the old number and returns without effect, so two chains of
    // steps never run side by side.
    const quint64 generation = ++m_generation;
    m_scheduler.after(stepSeconds, this, [this, generation] { step(generation); });
}

void HeightEase::jump(double height)
{
    ++m_generation;
    m_easing = false;
    setShown(height);
}

void HeightEase::step(quint64 generation)
{
    if (generation != m_generation || !m_easing)
        return;
    const double p = (m_scheduler.now() - m_began) / m_seconds;
    const QScopedValueRollback stepping(m_stepping, true);
    if (p >= 1) {
        // Cleared before the signal goes out, so that a listener may start a new ease from it
        // without having it switched off here.
        m_easing = false;
        setShown(m_to);
        return;
    }
    setShown(m_from + (m_to - m_from) * easeOut(p));
    // If a listener jumped or began another ease during setShown(), this generation is stale and
    // the scheduled step does nothing.
    m_scheduler.after(stepSeconds, this, [this, generation] { step(generation); });
}

void HeightEase::setShown(double height)
{
    if (height == m_shown)
        return;
    m_shown = height;
    emit shownChanged();
}

// --- GrowsInFromNothing -----------------------------------------------------------------

GrowsInFromNothing::GrowsInFromNothing(QWidget* view, double height, double duration, Scheduler* scheduler)
    : QObject(view), m_view(view), m_height(height), m_duration(duration), m_ease(scheduler)
{
    const auto apply = [this] {
        // A view that grows paints itself: a picture of it would be taken again at every step.
        HeldPicture::release(m_view);
        if (m_view)
            m_view->setFixedHeight(pixels(m_ease.shown()));
        emit shownChanged();
    };
    connect(&m_ease, &HeightEase::shownChanged, this, apply);
    m_ease.setKeepsMotion(true);
    // The ease already stands at 0 and signals only changes, so the starting height has to be set
    // directly.
    if (m_view)
        m_view->setFixedHeight(0);
}

void GrowsInFromNothing::appear()
{
    m_ease.easeTo(m_height, m_duration);
}

void GrowsInFromNothing::setHeight(double height)
{
    if (height == m_height)
        return;
    m_height = height;
    m_ease.easeTo(height, m_duration);
}

// --- RowHeight --------------------------------------------------------------------------

RowHeight::RowHeight(const RowHeights& heights, qint64 index, double target, Scheduler* scheduler,
                     QObject* parent)
    : QObject(parent), m_heights(heights), m_index(index), m_target(target), m_ease(scheduler)
{
    connect(&m_ease, &HeightEase::shownChanged, this, &RowHeight::shownChanged);
    connect(&m_heights.cell(index), &RowHeightCell::heightChanged, this, &RowHeight::follow);
    m_ease.jump(m_heights.cell(index).height().value_or(0));
}

void RowHeight::appear()
{
    auto& cell = m_heights.cell(m_index);
    // A recorded height means the row has been shown or placed before, so it doesn't grow in
    // again.
    if (cell.height())
        return;
    cell.setHeight(m_target); // follow() lands at once ...
    m_ease.jump(0);           // ... so grow in from nothing instead.
    m_ease.easeTo(m_target, growSeconds);
}

void RowHeight::follow()
{
    m_ease.jump(m_heights.cell(m_index).height().value_or(0));
}
