/*
 * Checks that work given to afterNestedLoops runs later, once a nested event loop has ended, and
 * is dropped when its context object is deleted first.
 */
#include "Platform/AfterNestedLoops.h"

#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

TEST(AfterNestedLoops, WaitsForTheNestedLoopToEnd)
{
    QEventLoop application; // stands for the application's own loop (depth 1)
    QStringList events;
    QTimer::singleShot(0, [&] {
        QEventLoop menu; // a nested loop, as a menu or dialog runs
        afterNestedLoops(nullptr, [&] {
            events << QStringLiteral("work");
            application.quit();
        });
        // The 100 ms leave room for the work to run too early, which would put "work" ahead of
        // "menu closed" in the list.
        QTimer::singleShot(100, &menu, [&] {
            events << QStringLiteral("menu closed");
            menu.quit();
        });
        menu.exec();
    });
    // Bounds the wait: if the work never came, the loop would end after five seconds and the
    // comparison would fail instead of hanging.
    QTimer::singleShot(5000, &application, &QEventLoop::quit);
    application.exec();
    EXPECT_EQ(events, (QStringList{QStringLiteral("menu closed"), QStringLiteral("work")}));
}

TEST(AfterNestedLoops, IsDeferredAndDropsWorkOfAGoneContext)
{
    QEventLoop application;
    int runs = 0;
    auto* context = new QObject;
    afterNestedLoops(context, [&] { ++runs; });
    delete context;
    afterNestedLoops(nullptr, [&] {
        ++runs;
        application.quit();
    });
    EXPECT_EQ(runs, 0);
    QTimer::singleShot(5000, &application, &QEventLoop::quit);
    application.exec();
    EXPECT_EQ(runs, 1);
}
