#include "Services/PaletteCache.h"

#include "Platform/ThreadHandoff.h"
#include "Services/FileBytes.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>

#include <memory>
#include <mutex>
#include <utility>

#include <sys/stat.h>

namespace {

// The four palette formats read from bytes taken at the file's own size.
// (PaletteFile::readNamed reads through a buffer as large as its limit, 64 MiB,
// which costs more than the read itself for small files.) Stylesheets and
// anything else go through readNamed, after the check for a plain file.
std::optional<PaletteFile::Swatches> readPaletteFile(const QString& path)
{
    const qsizetype dot = path.lastIndexOf(u'.');
    const QString extension = dot > path.lastIndexOf(u'/') ? path.mid(dot + 1).toLower() : QString();
    using Read = std::optional<PaletteFile::Swatches> (*)(const QByteArray&);
    const Read reader = extension == u"ase"   ? PaletteFile::ase
                        : extension == u"aco" ? PaletteFile::aco
                        : extension == u"gpl" ? PaletteFile::gpl
                        : extension == u"clr" ? PaletteFile::clr
                                              : nullptr;
    if (!reader) {
        struct stat st {};
        if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
            return std::nullopt;
        return PaletteFile::readNamed(path);
    }
    const auto bytes = readRegularFile(path, PaletteFile::maxFileSize);
    return bytes ? reader(*bytes) : std::nullopt;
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
            const PaletteStore::Entry& entry = m_entries[m_index];
            if (m_cache->m_store.contains(entry.id())) {
                ++m_index;
                continue;
            }
            if (!entry.url) {
                ++m_index;
                m_cache->m_store.insert(entry.id(), prepare(PaletteStore::loadNamed(entry.name), true));
                emit m_cache->stored();
                QTimer::singleShot(0, this, [this] { next(); }); // yield once
                return;
            }
            readRun();
            return;
        }
        finish();
    }

private:
    static constexpr qint64 sliceMs = 4;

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
        QList<PaletteStore::Entry> run;
        while (m_index < m_entries.size() && m_entries[m_index].url) {
            const PaletteStore::Entry& entry = m_entries[m_index++];
            if (!m_cache->m_store.contains(entry.id()))
                run.append(entry);
        }
        m_channel = std::make_shared<Channel>();
        QThreadPool::globalInstance()->start(ThreadHandoff::task(
            [self = QPointer<WarmPass>(this), channel = m_channel, run = std::move(run)] {
                // One drain request stands for everything queued until the main
                // thread takes it. The pass is looked at only there.
                auto post = [&] {
                    ThreadHandoff::post(QCoreApplication::instance(), [self] {
                        if (self)
                            self->drain();
                    });
                };
                for (const PaletteStore::Entry& entry : run) {
                    Cached read = prepare(PaletteCache::load(entry), true);
                    std::unique_lock guard(channel->lock);
                    channel->ready.append({entry.id(), std::move(read)});
                    if (std::exchange(channel->drainPosted, true))
                        continue;
                    guard.unlock();
                    post();
                }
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
                m_cache->m_store.insert(key, std::move(read));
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
    QList<PaletteStore::Entry> m_entries;
    qsizetype m_index = 0;
    std::function<void()> m_done;
    std::shared_ptr<Channel> m_channel;
    QList<std::pair<QString, Cached>> m_pending;
    quint64 m_generation = 0;
    bool m_cancelled = false;
};

PaletteCache::PaletteCache(QObject* parent) : QObject(parent) {}

PaletteCache& PaletteCache::shared()
{
    static PaletteCache* instance = new PaletteCache;
    return *instance;
}

PaletteFile::Swatches PaletteCache::load(const PaletteStore::Entry& entry)
{
    if (!entry.url)
        return PaletteStore::loadNamed(entry.name);
    return readPaletteFile(*entry.url).value_or(PaletteFile::Swatches());
}

namespace {

QList<TvColor::Lab> labsOf(const QList<TvColor>& colors, LabIlluminant illuminant)
{
    QList<TvColor::Lab> out;
    out.reserve(colors.size());
    for (const TvColor& c : colors)
        out.append(c.lab(illuminant));
    return out;
}

QStringList lowered(const QStringList& names)
{
    QStringList out;
    out.reserve(names.size());
    for (const QString& name : names)
        out.append(name.toLower());
    return out;
}

} // namespace

PaletteCache::Cached PaletteCache::prepare(PaletteFile::Swatches swatches, bool searched)
{
    Cached out;
    out.colors.reserve(swatches.size());
    for (const PaletteFile::Swatch& s : swatches) {
        out.colors.append(s.color);
        if (s.name)
            out.names.append(*s.name);
    }
    out.swatches = std::move(swatches);
    if (searched) {
        out.lowerNames = lowered(out.names);
        out.labD50 = labsOf(out.colors, LabIlluminant::d50);
        out.labD65 = labsOf(out.colors, LabIlluminant::d65);
    }
    return out;
}

PaletteCache::Cached& PaletteCache::cached(const PaletteStore::Entry& entry)
{
    const QString key = entry.id();
    auto found = m_store.find(key);
    if (found == m_store.end())
        found = m_store.insert(key, prepare(load(entry), false));
    return *found;
}

const PaletteFile::Swatches& PaletteCache::swatches(const PaletteStore::Entry& entry)
{
    return cached(entry).swatches;
}

QList<TvColor> PaletteCache::colors(const PaletteStore::Entry& entry)
{
    return cached(entry).colors;
}

QStringList PaletteCache::names(const PaletteStore::Entry& entry)
{
    return cached(entry).names;
}

QStringList PaletteCache::lowerNames(const PaletteStore::Entry& entry)
{
    Cached& c = cached(entry);
    if (!c.lowerNames)
        c.lowerNames = lowered(c.names);
    return *c.lowerNames;
}

QList<TvColor::Lab> PaletteCache::labs(const PaletteStore::Entry& entry, LabIlluminant illuminant)
{
    Cached& c = cached(entry);
    auto& labs = illuminant == LabIlluminant::d65 ? c.labD65 : c.labD50;
    if (!labs)
        labs = labsOf(c.colors, illuminant);
    return *labs;
}

bool PaletteCache::contains(const PaletteStore::Entry& entry) const
{
    return m_store.contains(entry.id());
}

void PaletteCache::clear()
{
    m_store.clear();
    ++m_generation;
    emit cleared();
}

PaletteCache::Warming PaletteCache::warm(const QList<PaletteStore::Entry>& entries, std::function<void()> done)
{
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
