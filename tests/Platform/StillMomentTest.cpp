#include "Platform/StillMoment.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

// Work that can wait runs once the windows stop drawing, and no later than
// its limit while one keeps drawing.
TEST(StillMoment, WorkWaitsForTheFramesToStop)
{
    StillMoment::watch();
    QWidget window;
    window.resize(120, 80);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTimer frames;
    QObject::connect(&frames, &QTimer::timeout, &window, [&] { window.update(); });
    frames.start(16);
    QTest::qWait(50);

    QElapsedTimer clock;
    clock.start();
    double ranAt = -1;
    QObject context;
    StillMoment::run(&context, [&] { ranAt = double(clock.elapsed()) / 1000; });
    QTest::qWait(300);
    EXPECT_LT(ranAt, 0) << "nothing runs between the frames of a motion";
    frames.stop();
    QTRY_VERIFY_WITH_TIMEOUT(ranAt >= 0, 2000);
    EXPECT_GE(ranAt, 0.3 + StillMoment::quietSeconds - 0.02);
    EXPECT_LT(StillMoment::sinceLastFrame(), 1.0);

    // A window that never stops holds it off no longer than the limit.
    frames.start(16);
    QTest::qWait(50);
    clock.restart();
    ranAt = -1;
    StillMoment::run(&context, [&] { ranAt = double(clock.elapsed()) / 1000; });
    QTRY_VERIFY_WITH_TIMEOUT(ranAt >= 0, 4000);
    EXPECT_GE(ranAt, StillMoment::longestSeconds - 0.05);
    frames.stop();

    // Nothing runs for a context that is gone by then.
    frames.start(16);
    QTest::qWait(50);
    bool ran = false;
    {
        QObject gone;
        StillMoment::run(&gone, [&] { ran = true; });
    }
    frames.stop();
    QTest::qWait(400);
    EXPECT_FALSE(ran);
}
