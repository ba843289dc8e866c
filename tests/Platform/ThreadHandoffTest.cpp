/*
 * Checks two ways of passing work between threads: run, which computes on another thread and gives
 * the result back through a future, and post, which queues a call onto the thread of a context
 * object. Both tests serve the main thread's event queue themselves, since that is where the
 * results and calls arrive.
 */
#include "Platform/ThreadHandoff.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QList>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

// Under ThreadSanitizer these also show that hand-overs through reused pool
// threads stay quiet: each round hands a fresh list over and back.

TEST(ThreadHandoff, RunHandsTheResultBackThroughTheFuture)
{
    QThread* const main = QThread::currentThread();
    for (int round = 0; round < 40; ++round) {
        QList<int> given{round, round + 1, round + 2};
        // The capture shares the list's storage through its reference count, so both threads touch
        // it. Round 3 sends 3, 4, 5 and expects 6, 8, 10.
        QFuture<std::pair<QList<int>, QThread*>> future = ThreadHandoff::run([given] {
            QList<int> doubled;
            for (const int value : given)
                doubled << value * 2;
            return std::pair(doubled, QThread::currentThread());
        });
        QFutureWatcher<std::pair<QList<int>, QThread*>> watcher;
        QEventLoop loop;
        QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
        watcher.setFuture(future);
        // Ends the loop after five seconds, so a lost result fails the assertion below instead of
        // hanging the test.
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        if (!future.isFinished())
            loop.exec();
        ASSERT_TRUE(future.isFinished());
        ASSERT_EQ(future.resultCount(), 1);
        const auto [doubled, thread] = future.result();
        EXPECT_EQ(doubled, (QList<int>{round * 2, round * 2 + 2, round * 2 + 4}));
        EXPECT_NE(thread, main);
    }
    // The promises end on this thread, from its queue.
    QCoreApplication::processEvents();
}

TEST(ThreadHandoff, PostRunsLaterOnTheContextsThreadAndNotOnceItIsGone)
{
    QThread* const main = QThread::currentThread();
    QObject context;
    auto gone = std::make_unique<QObject>();
    QList<int> received;
    std::atomic<bool> posted = false;
    QThread* ranOn = nullptr;
    std::unique_ptr<QThread> sender(QThread::create([&] {
        QList<int> made{1, 2, 3};
        ThreadHandoff::post(&context, [&, made] {
            received = made;
            ranOn = QThread::currentThread();
        });
        // Posted second, so if it ran in spite of its destroyed context it would empty the list
        // the first call filled.
        ThreadHandoff::post(gone.get(), [&] { received.clear(); });
        posted = true;
    }));
    sender->start();
    // Waiting blocks this thread without serving its queue, so both calls are still pending
    // afterwards.
    ASSERT_TRUE(sender->wait(5000));
    ASSERT_TRUE(posted);
    EXPECT_TRUE(received.isEmpty()); // nothing runs before the queue is served
    gone.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(received, (QList<int>{1, 2, 3}));
    EXPECT_EQ(ranOn, main);
}
