/*
 * Sends this process SIGTERM to check that a watcher reports it through the event loop, that a
 * second watcher stays idle beside the first, and that destroying the first brings the earlier
 * handler back.
 */
#include "Platform/TerminationSignals.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <csignal>

namespace {
volatile std::sig_atomic_t s_previousRan = 0;
extern "C" void previousHandler(int)
{
    s_previousRan = 1;
}
} // namespace

TEST(TerminationSignals, ASignalArrivesInTheEventLoopAndThePreviousHandlerComesBack)
{
    std::signal(SIGTERM, previousHandler);
    {
        TerminationSignals watcher;
        ASSERT_TRUE(watcher.isWatching());
        QSignalSpy received(&watcher, &TerminationSignals::received);
        // raise returns only after the handler has run, so the flag can be checked at once.
        std::raise(SIGTERM);
        EXPECT_EQ(s_previousRan, 0) << "the program's handler took it";
        ASSERT_TRUE(received.wait(1000));
        ASSERT_EQ(received.count(), 1);
        EXPECT_EQ(received.at(0).at(0).toInt(), SIGTERM);

        TerminationSignals second;
        EXPECT_FALSE(second.isWatching()) << "one watcher per process";
    }
    std::raise(SIGTERM);
    EXPECT_EQ(s_previousRan, 1);
    std::signal(SIGTERM, SIG_DFL);
}
