/*
 * Carries signals from a handler into the event loop through a connected socket pair held in
 * file-level state. The constructor opens the pair and its notifier before it installs any
 * handler, so the first signal already finds somewhere to write. The destructor undoes this in
 * reverse.
 */
#include "Platform/TerminationSignals.h"

#include <QSocketNotifier>

#include <array>
#include <csignal>
#include <map>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// [0] is written by the handler, [1] read by the event loop.
std::array<int, 2> s_pipe{-1, -1};
std::map<int, struct sigaction> s_previous;

extern "C" void onSignal(int number)
{
    const unsigned char byte = static_cast<unsigned char>(number);
    // Nothing to do when the pipe is full: a termination is already on its way.
    [[maybe_unused]] const ssize_t written = ::write(s_pipe[0], &byte, 1);
}

} // namespace

TerminationSignals::TerminationSignals(std::initializer_list<int> numbers, QObject* parent) : QObject(parent)
{
    // This instance then has no notifier, so `isWatching()` is false and its destructor leaves the
    // first one's handlers and sockets alone.
    if (s_pipe[0] != -1)
        return; // one instance per process
    // Non-blocking at both ends: the handler can't hang on a full buffer, and the loop in
    // `readPipe` ends once it is drained.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, s_pipe.data()) != 0) {
        s_pipe = {-1, -1};
        return;
    }
    m_notifier = new QSocketNotifier(s_pipe[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readPipe);

    const std::initializer_list<int> defaults{SIGTERM, SIGINT};
    for (int number : numbers.size() ? numbers : defaults) {
        struct sigaction action {};
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        // System calls the signal interrupts are resumed where the kernel can, instead of failing
        // with EINTR.
        action.sa_flags = SA_RESTART;
        struct sigaction previous {};
        if (::sigaction(number, &action, &previous) == 0) {
            s_previous[number] = previous;
            m_watched.append(number);
        }
    }
}

TerminationSignals::~TerminationSignals()
{
    if (!m_notifier)
        return;
    // Handlers go back before the sockets close; otherwise a late signal would write to a closed
    // or reused descriptor.
    for (int number : std::as_const(m_watched)) {
        ::sigaction(number, &s_previous[number], nullptr);
        s_previous.erase(number);
    }
    delete m_notifier;
    m_notifier = nullptr;
    ::close(s_pipe[0]);
    ::close(s_pipe[1]);
    s_pipe = {-1, -1};
}

void TerminationSignals::readPipe()
{
    unsigned char byte = 0;
    // Several signals may wait behind one activation: bytes 15 and 2 give `received(15)`, then
    // `received(2)`.
    while (::read(s_pipe[1], &byte, 1) == 1)
        emit received(int(byte));
}
