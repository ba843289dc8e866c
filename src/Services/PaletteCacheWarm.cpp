// Filling the cache ahead of need: a pass over the entries, whose files one
// background reader reads while the main thread stores what it hands over.
#include "Services/PaletteCache.h"

#include "Platform/ThreadHandoff.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>

#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TAVELO_OWN_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define TAVELO_OWN_ALLOCATOR 1
#endif
#endif

void trimHeap()
{
    // Under a sanitizer the C library's heap holds nothing of ours, and
    // trimming it from a pool thread sets it up lazily there, racing other
    // threads: its arenas were left broken, and a thread's exit aborted.
#if defined(__GLIBC__) && !defined(TAVELO_OWN_ALLOCATOR)
    malloc_trim(0);
#endif
}

} // namespace

// One warm() pass. It walks its entries on the main thread; a run of file
// entries goes to one background reader, which reads them one at a time, in
// order, and hands each result over as soon as it has it, so the next file is
// being read while the main thread stores the last one. The main thread takes
// the results in slices of a few milliseconds, so that however far the reader
// runs ahead, timers and input are served in between.
class PaletteCache::WarmPass : public QObject {
public:
    WarmPass(PaletteCache* cache, QList<PaletteStore::Entry> entries, std::function<void()> done)
        : QObject(cache), m_cache(cache), m_entries(std::move(entries)), m_done(std::move(done)),
          m_generation(cache->m_generation)
    {
    }

    void cancel()
    {
        m_cancelled = true;
        deleteLater();
    }

    void next()
    {
        if (m_cancelled)
            return;
        if (stale()) {
            finish();
            return;
        }
        QElapsedTimer slice;
        slice.start();
        while (m_index < m_entries.size()) {
            if ((m_index & 63) == 0 && slice.elapsed() >= sliceMs) {
                QTimer::singleShot(0, this, [this] { next(); });
                return;
            }
            const PaletteStore::Entry& entry = m_entries.at(m_index);
            if (m_cache->m_store.contains(entry.id())) {
                ++m_index;
                continue;
            }
            if (!entry.url) {
                ++m_index;
                m_cache->m_store.insert(entry.id(), prepare(PaletteStore::loadNamed(entry.name)));
                emit m_cache->stored();
                QTimer::singleShot(0, this, [this] { next(); }); // yield once
                return;
            }
            readRun();
            return;
        }
        m_cache->m_warmed = m_entries;
        m_cache->m_warmedIn = m_generation;
        finish();
    }

private:
    static constexpr qint64 sliceMs = 4;
    static constexpr qsizetype handOver = 64;

    // The cache was cleared since this pass began: what it read may be older
    // than the files now, so it stores nothing more.
    [[nodiscard]] bool stale() const { return m_cache->m_generation != m_generation; }

    void finish()
    {
        m_channel.reset();
        m_pending.clear();
        if (m_done)
            m_done();
        deleteLater();
    }

    // What the reader hands over; shared with it, so it outlives the pass.
    struct Channel {
        std::mutex lock;
        QList<std::pair<QString, Cached>> ready;
        bool finished = false;
        bool drainPosted = false;
    };

    // Hands the files from here up to the next colour list to the reader.
    void readRun()
    {
        // The reader takes the shared listing and the positions to read, so
        // the main thread copies no entries.
        std::vector<qsizetype> run;
        const qsizetype from = m_index;
        while (m_index < m_entries.size() && m_entries.at(m_index).url)
            ++m_index;
        run.reserve(size_t(m_index - from));
        for (qsizetype i = from; i < m_index; ++i) {
            if (!m_cache->m_store.contains(*m_entries.at(i).url))
                run.push_back(i);
        }
        // Room for all of them at once, rather than growing step by step.
        m_cache->m_store.reserve(m_cache->m_store.size() + qsizetype(run.size()));
        m_channel = std::make_shared<Channel>();
        QThreadPool::globalInstance()->start(ThreadHandoff::task(
            [self = QPointer<WarmPass>(this), channel = m_channel, entries = m_entries, run = std::move(run)] {
                // One drain request stands for everything queued until the main
                // thread takes it. The pass is looked at only there.
                auto post = [&] {
                    ThreadHandoff::post(QCoreApplication::instance(), [self] {
                        if (self)
                            self->drain();
                    });
                };
                // Handed over a few dozen at a time (or after a few
                // milliseconds): a wake of the main thread per file costs more
                // than reading the file.
                QElapsedTimer sincePost;
                sincePost.start();
                {
                    Scratch scratch(true);
                    for (const qsizetype i : run) {
                        const PaletteStore::Entry& entry = entries.at(i);
                        Cached read = PaletteCache::read(entry, scratch);
                        std::unique_lock guard(channel->lock);
                        channel->ready.append({*entry.url, std::move(read)});
                        if (channel->ready.size() < handOver && sincePost.elapsed() < sliceMs)
                            continue;
                        if (std::exchange(channel->drainPosted, true))
                            continue;
                        guard.unlock();
                        sincePost.restart();
                        post();
                    }
                }
                // What the reading and the listing before it left free goes
                // back to the system: otherwise the holes between what stays
                // are kept for the life of the program.
                trimHeap();
                std::unique_lock guard(channel->lock);
                channel->finished = true;
                if (!std::exchange(channel->drainPosted, true)) {
                    guard.unlock();
                    post();
                }
            }));
    }

    void drain()
    {
        if (!m_channel || m_cancelled)
            return;
        bool finished = false;
        {
            std::lock_guard guard(m_channel->lock);
            m_pending.append(std::move(m_channel->ready));
            m_channel->ready.clear();
            m_channel->drainPosted = false;
            finished = m_channel->finished;
        }
        if (stale()) {
            if (finished)
                finish();
            else
                m_pending.clear(); // the reader's last drain ends the pass
            return;
        }
        QElapsedTimer slice;
        slice.start();
        qsizetype taken = 0;
        for (; taken < m_pending.size(); ++taken) {
            if (slice.elapsed() >= sliceMs)
                break;
            auto& [key, read] = m_pending[taken];
            // A list swatches() stored meanwhile stays.
            if (!m_cache->m_store.contains(key))
                m_cache->m_store.emplace(std::move(key), std::move(read));
        }
        m_pending.remove(0, taken);
        if (taken > 0)
            emit m_cache->stored();
        if (!m_pending.isEmpty()) {
            QTimer::singleShot(0, this, [this] { drain(); });
            return;
        }
        if (finished) {
            m_channel.reset();
            next();
        }
    }

    PaletteCache* m_cache;
    const QList<PaletteStore::Entry> m_entries; // shared with the caller: only read
    qsizetype m_index = 0;
    std::function<void()> m_done;
    std::shared_ptr<Channel> m_channel;
    QList<std::pair<QString, Cached>> m_pending;
    quint64 m_generation = 0;
    bool m_cancelled = false;
};

PaletteCache::Warming PaletteCache::warm(const QList<PaletteStore::Entry>& entries, std::function<void()> done)
{
    // The same listing is mostly the same shared list: compared at once.
    if (m_warmedIn == m_generation && !m_warmed.isEmpty() && entries == m_warmed) {
        if (done)
            done();
        return {};
    }
    auto* pass = new WarmPass(this, entries, std::move(done));
    Warming handle;
    handle.m_pass = pass;
    pass->next();
    return handle;
}

void PaletteCache::Warming::cancel()
{
    if (auto* pass = static_cast<WarmPass*>(m_pass.data()))
        pass->cancel();
    m_pass.clear();
}

bool PaletteCache::Warming::running() const
{
    return !m_pass.isNull();
}
