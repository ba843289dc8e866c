#include "Services/PaletteCache.h"

#include "Services/FileBytes.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>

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
// order, and hands each result back as soon as it has it, so the next file is
// being read while the main thread stores the last one.
class PaletteCache::WarmPass : public QObject {
public:
    WarmPass(PaletteCache* cache, QList<PaletteStore::Entry> entries, std::function<void()> done)
        : QObject(cache), m_cache(cache), m_entries(std::move(entries)), m_done(std::move(done))
    {
    }

    void next()
    {
        while (m_index < m_entries.size()) {
            const PaletteStore::Entry& entry = m_entries[m_index];
            if (m_cache->m_store.contains(entry.id())) {
                ++m_index;
                continue;
            }
            if (!entry.url) {
                ++m_index;
                m_cache->m_store.insert(entry.id(), PaletteStore::loadNamed(entry.name));
                QTimer::singleShot(0, this, [this] { next(); }); // yield once
                return;
            }
            readRun();
            return;
        }
        if (m_done)
            m_done();
        deleteLater();
    }

private:
    // Hands the files from here up to the next colour list to the reader.
    void readRun()
    {
        QList<PaletteStore::Entry> run;
        while (m_index < m_entries.size() && m_entries[m_index].url) {
            const PaletteStore::Entry& entry = m_entries[m_index++];
            if (!m_cache->m_store.contains(entry.id()))
                run.append(entry);
        }
        QPointer<WarmPass> self(this);
        QThreadPool::globalInstance()->start([self, run = std::move(run)] {
            QObject* app = QCoreApplication::instance();
            for (const PaletteStore::Entry& entry : run) {
                // The pass is looked at only on the main thread, where it lives.
                QMetaObject::invokeMethod(
                    app,
                    [self, key = entry.id(), read = PaletteCache::load(entry)]() mutable {
                        // A list swatches() stored meanwhile stays.
                        if (self && !self->m_cache->m_store.contains(key))
                            self->m_cache->m_store.insert(key, std::move(read));
                    },
                    Qt::QueuedConnection);
            }
            QMetaObject::invokeMethod(
                app,
                [self] {
                    if (self)
                        self->next();
                },
                Qt::QueuedConnection);
        });
    }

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
    return readPaletteFile(*entry.url).value_or(PaletteFile::Swatches());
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
