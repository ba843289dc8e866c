#pragma once

#include <QCoreApplication>
#include <QFuture>
#include <QMetaObject>
#include <QObject>
#include <QPromise>
#include <QThreadPool>

#include <memory>
#include <type_traits>
#include <utility>

// Qt's queued calls, its thread pool and its futures order what one thread
// hands to another inside QtCore. ThreadSanitizer cannot see that ordering
// unless QtCore itself was built with it, and calls each such hand-over a race.
// These state the ordering Qt gives, on the very object handed over; outside a
// ThreadSanitizer build they are nothing.

#if defined(__SANITIZE_THREAD__)
#define TAVELO_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define TAVELO_THREAD_SANITIZER 1
#endif
#endif

#ifdef TAVELO_THREAD_SANITIZER
#include <sanitizer/tsan_interface.h>
#endif

namespace ThreadHandoff {

// What this thread wrote so far is seen by a thread that later acquires `at`.
// Only where something really orders the two.
inline void release(const void* at) noexcept
{
#ifdef TAVELO_THREAD_SANITIZER
    __tsan_release(const_cast<void*>(at));
#else
    (void)at;
#endif
}

inline void acquire(const void* at) noexcept
{
#ifdef TAVELO_THREAD_SANITIZER
    __tsan_acquire(const_cast<void*>(at));
#else
    (void)at;
#endif
}

// A value made on one thread and used on another once Qt has handed it over.
// Each copy or move releases what its thread wrote up to then (the storage Qt
// allocated around it included, as it is the last thing built there); each use,
// copy and the end acquire it.
template <typename T>
class Parcel {
public:
    explicit Parcel(T value) : m_value(std::move(value)) { release(this); }
    Parcel(const Parcel& other) : m_value(other.get()) { release(this); }
    Parcel(Parcel&& other) noexcept(std::is_nothrow_move_constructible_v<T>) : m_value(std::move(other.get())) { release(this); }
    Parcel& operator=(const Parcel&) = delete;
    Parcel& operator=(Parcel&&) = delete;
    ~Parcel() { acquire(this); }

    [[nodiscard]] T& get() noexcept
    {
        acquire(this);
        return m_value;
    }
    [[nodiscard]] const T& get() const noexcept
    {
        acquire(this);
        return m_value;
    }

private:
    T m_value;
};

// `work` as a task for another thread (QThreadPool::start).
template <typename F>
[[nodiscard]] auto task(F work)
{
    return [parcel = Parcel<F>(std::move(work))]() mutable { return parcel.get()(); };
}

// Runs `work` later from the event queue of `context`'s thread; nothing runs
// when `context` is gone by then.
template <typename F>
void post(QObject* context, F work)
{
    QMetaObject::invokeMethod(context, task(std::move(work)), Qt::QueuedConnection);
}

// Runs `work` on Qt's global thread pool and hands its result over through the
// returned future. (QtConcurrent::run builds its task on this thread and starts
// it on a pooled one before anything here could state the hand-over.) The
// promise's last reference ends on the main thread, where the future is read,
// so the results are freed there too.
template <typename F>
[[nodiscard]] QFuture<std::invoke_result_t<F&>> run(F work)
{
    using Result = std::invoke_result_t<F&>;
    auto promise = std::make_shared<QPromise<Result>>();
    QFuture<Result> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start(task([promise, work = std::move(work)]() mutable {
        promise->addResult(work());
        promise->finish();
        post(QCoreApplication::instance(), [promise = std::move(promise)] {});
    }));
    return future;
}

} // namespace ThreadHandoff
