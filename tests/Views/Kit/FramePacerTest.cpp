#include "Views/Kit/Windows/FramePacer.h"

#include "Views/Kit/Lists/ScrollAreaPort.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QScrollArea>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

namespace {

// A window that hands its update requests to a pacer, with a part that
// records when it paints and what it was last asked to show.
class Paced final : public QWidget {
public:
    Paced() { m_pacer = new FramePacer(this); }
    [[nodiscard]] const FramePacer& pacer() const { return *m_pacer; }

protected:
    // The pacer, made as a child, is itself news to the window before it is kept.
    bool event(QEvent* event) override { return (m_pacer && m_pacer->defers(event)) || QWidget::event(event); }

private:
    FramePacer* m_pacer = nullptr;
};

class Part final : public QWidget {
public:
    using QWidget::QWidget;
    int asked = 0;
    int painted = -1;
    std::vector<double> at;
    QElapsedTimer clock;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter(this).fillRect(rect(), asked % 2 ? Qt::red : Qt::blue);
        painted = asked;
        at.push_back(double(clock.nsecsElapsed()) / 1e9);
    }
};

} // namespace

// Parts asked to paint again and again are painted no more often than the
// screen refreshes, and the last thing asked for is painted; the first paint
// after a pause, and the one that follows it, are not put off.
TEST(FramePacerTest, PaintsAtMostOncePerRefreshAndTheLastAskIsPainted)
{
    Paced window;
    window.resize(200, 100);
    auto* part = new Part(&window);
    part->setGeometry(10, 10, 50, 50);
    part->clock.start();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const double interval = window.pacer().interval();
    ASSERT_GT(interval, 0.0);
    ASSERT_LE(interval, 1.0 / 30);

    // After a pause the paint comes in the same pass of the loop, and so
    // does the next; a third as soon after waits for the refresh.
    QTest::qWait(100);
    QElapsedTimer quick;
    quick.start();
    for (int ask = 0; ask < 3; ++ask) {
        ++part->asked;
        part->update();
        QCoreApplication::sendPostedEvents();
        if (ask < 2) {
            EXPECT_EQ(part->painted, part->asked) << ask;
        } else if (double(quick.nsecsElapsed()) / 1e9 < interval / 2) {
            EXPECT_EQ(part->painted, part->asked - 1) << "put off";
        }
    }
    QTest::qWait(int(interval * 1000) * 3);
    EXPECT_EQ(part->painted, part->asked);

    // A burst of asks for 250 ms: after its first two paints, one a refresh.
    part->at.clear();
    QElapsedTimer burst;
    burst.start();
    while (burst.elapsed() < 250) {
        ++part->asked;
        part->update();
        QCoreApplication::processEvents();
    }
    QTest::qWait(int(interval * 1000) * 3);
    EXPECT_EQ(part->painted, part->asked) << "the last ask is painted";
    ASSERT_GE(part->at.size(), 3u) << "painting went on through the burst";
    // A frame slower than a refresh counts as a pause: the one after it may
    // come at once, never two in a row (as on a loaded machine).
    EXPECT_LE(double(part->at.size()), 2 * 0.25 / interval + 4);
    const double paced = interval - 0.0015;
    for (std::size_t i = 2; i < part->at.size(); ++i) {
        if (part->at[i] - part->at[i - 1] < paced) {
            EXPECT_GE(part->at[i - 1] - part->at[i - 2], paced) << i;
        }
    }
}

// A window's pacer is found from the window, and tells how long until one
// refresh has passed since the window's last frame.
TEST(FramePacerTest, TellsTheTimeToTheNextRefreshAfterTheLastFrame)
{
    Paced window;
    window.resize(200, 100);
    EXPECT_EQ(FramePacer::of(&window), &window.pacer());
    QWidget other;
    EXPECT_EQ(FramePacer::of(&other), nullptr);
    EXPECT_EQ(FramePacer::of(nullptr), nullptr);
    EXPECT_DOUBLE_EQ(window.pacer().untilNextRefresh(), 0.0) << "no frame yet";

    auto* part = new Part(&window);
    part->setGeometry(10, 10, 50, 50);
    // A list's scroll port in the window tells the same.
    auto* area = new QScrollArea(&window);
    area->setGeometry(100, 10, 50, 50);
    const auto* port = new ScrollAreaPort(area);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const double interval = window.pacer().interval();
    QTest::qWait(100);
    part->update();
    QElapsedTimer since;
    since.start();
    QCoreApplication::sendPostedEvents();
    const double left = window.pacer().untilNextRefresh();
    const double throughPort = port->untilNextRefresh();
    const double elapsed = double(since.nsecsElapsed()) / 1e9;
    EXPECT_LE(left, interval);
    EXPECT_GE(left, interval - elapsed - 0.001);
    EXPECT_LE(throughPort, left);
    // Unless the machine stalled for a refresh and more.
    if (elapsed < interval / 2) {
        EXPECT_GT(throughPort, 0.0);
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.pacer().untilNextRefresh() == 0.0; }, 1000));
    EXPECT_DOUBLE_EQ(port->untilNextRefresh(), 0.0);
}
