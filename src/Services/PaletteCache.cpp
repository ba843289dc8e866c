#include "Services/PaletteCache.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>

#include <sys/stat.h>

namespace {

bool isRegularFile(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

// One warm() pass: walks its entries on the main thread, handing each file to
// the thread pool and going on only when its result is back.
class PaletteCache::WarmPass : public QObject {
public:
    WarmPass(PaletteCache* cache, QList<PaletteStore::Entry> entries, std::function<void()> done)
        : QObject(cache), m_cache(cache), m_entries(std::move(entries)), m_done(std::move(done))
    {
    }

    void next()
    {
        while (m_index < m_entries.size()) {
            const PaletteStore::Entry& entry = m_entries[m_index++];
            const QString key = entry.id();
            if (m_cache->m_store.contains(key))
                continue;
            if (!entry.url) {
                m_cache->m_store.insert(key, PaletteStore::loadNamed(entry.name));
                QTimer::singleShot(0, this, [this] { next(); }); // yield once
                return;
            }
            QPointer<WarmPass> self(this);
            QThreadPool::globalInstance()->start([self, entry, key] {
                PaletteFile::Swatches read = PaletteCache::load(entry);
                // The pass is looked at only on the main thread, where it lives.
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(),
                    [self, key, read = std::move(read)]() mutable {
                        if (!self)
                            return;
                        // A list swatches() stored meanwhile stays.
                        if (!self->m_cache->m_store.contains(key))
                            self->m_cache->m_store.insert(key, std::move(read));
                        self->next();
                    },
                    Qt::QueuedConnection);
            });
            return;
        }
        if (m_done)
            m_done();
        deleteLater();
    }

private:
    PaletteCache* m_cache;
    QList<PaletteStore::Entry> m_entries;
    qsizetype m_index = 0;
    std::function<void()> m_done;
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
    // A pipe or device named like a palette would never end; a folder has nothing.
    if (!isRegularFile(*entry.url))
        return {};
    return PaletteFile::readNamed(*entry.url).value_or(PaletteFile::Swatches());
}

const PaletteFile::Swatches& PaletteCache::swatches(const PaletteStore::Entry& entry)
{
    const QString key = entry.id();
    auto found = m_store.find(key);
    if (found == m_store.end())
        found = m_store.insert(key, load(entry));
    return *found;
}

QList<TvColor> PaletteCache::colors(const PaletteStore::Entry& entry)
{
    QList<TvColor> out;
    for (const PaletteFile::Swatch& s : swatches(entry))
        out.append(s.color);
    return out;
}

QStringList PaletteCache::names(const PaletteStore::Entry& entry)
{
    QStringList out;
    for (const PaletteFile::Swatch& s : swatches(entry)) {
        if (s.name)
            out.append(*s.name);
    }
    return out;
}

bool PaletteCache::contains(const PaletteStore::Entry& entry) const
{
    return m_store.contains(entry.id());
}

void PaletteCache::clear()
{
    m_store.clear();
}

void PaletteCache::warm(const QList<PaletteStore::Entry>& entries, std::function<void()> done)
{
    auto* pass = new WarmPass(this, entries, std::move(done));
    pass->next();
}
