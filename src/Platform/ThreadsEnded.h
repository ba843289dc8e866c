#pragma once

#include <vector>

// Qt starts its threads detached: waiting for a QThread, or for the thread
// pool as the application object ends, returns while the thread is still
// running its own exit in the C library. A process that exits at that moment
// can abort inside that exit (glibc's arena bookkeeping). Made first in
// `main`, this waits as it ends until every thread started since has either
// gone or sits asleep (Qt's bus thread lives until the program's statics
// end), for at most two seconds, so that no thread is mid-exit as the
// process exits.
class ThreadsEnded {
public:
    ThreadsEnded();
    ~ThreadsEnded();
    ThreadsEnded(const ThreadsEnded&) = delete;
    ThreadsEnded& operator=(const ThreadsEnded&) = delete;

    // The threads of this process now, by their identifiers, in order.
    [[nodiscard]] static std::vector<long> threads();

    // Waits until every thread not in `before` has gone or stays asleep, up
    // to `limitMs`; returns whether that was reached.
    static bool waitForOthers(const std::vector<long>& before, int limitMs);

private:
    std::vector<long> m_before;
};
