#pragma once

#include <QList>
#include <QObject>

#include <initializer_list>

class QSocketNotifier;

// Turns the termination signals of the process into a Qt signal on the main
// thread: the handler only writes the signal's number into a pipe (all a
// signal handler may safely do), and a socket notifier reads it in the event
// loop. One instance per process; the previous handlers come back when it is
// destroyed.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    // Watches the given signals (SIGTERM and SIGINT by default).
    explicit TerminationSignals(std::initializer_list<int> numbers = {}, QObject* parent = nullptr);
    ~TerminationSignals() override;

    [[nodiscard]] bool isWatching() const { return m_notifier != nullptr; }

signals:
    void received(int signalNumber);

private:
    void readPipe();

    QSocketNotifier* m_notifier = nullptr;
    QList<int> m_watched;
};
