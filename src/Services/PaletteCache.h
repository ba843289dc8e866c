#pragma once

#include "Model/LabIlluminant.h"
#include "Model/TvColor.h"
#include "Services/PaletteFile.h"
#include "Services/PaletteStore.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The swatches of library palettes, kept in memory by entry key (the file's
// path, else the list's name) until clear(). Unreadable palettes are kept as
// empty lists. Main thread only; warm() reads files on a background thread.
class PaletteCache : public QObject {
    Q_OBJECT
public:
    explicit PaletteCache(QObject* parent = nullptr);
    static PaletteCache& shared();

    // The stored list, or the palette read now and stored.
    const PaletteFile::Swatches& swatches(const PaletteStore::Entry& entry);
    [[nodiscard]] QList<TvColor> colors(const PaletteStore::Entry& entry);
    // The names of the swatches that have one, in order.
    [[nodiscard]] QStringList names(const PaletteStore::Entry& entry);
    // The same names lower-cased, and the colours in Lab: kept beside the
    // swatches so a search keystroke only compares.
    [[nodiscard]] QStringList lowerNames(const PaletteStore::Entry& entry);
    [[nodiscard]] QList<TvColor::Lab> labs(const PaletteStore::Entry& entry, LabIlluminant illuminant);
    [[nodiscard]] bool contains(const PaletteStore::Entry& entry) const;
    [[nodiscard]] qsizetype count() const { return m_store.size(); }
    // Grows with every clear(): what was read from the cache before is stale.
    [[nodiscard]] quint64 generation() const { return m_generation; }
    // Empties the store; passes already running store nothing more.
    void clear();

    // A running warm() pass; cancelling it stores nothing more and skips
    // its `done`. Copies refer to the same pass; a finished pass ignores it.
    class Warming {
    public:
        void cancel();
        [[nodiscard]] bool running() const;

    private:
        friend class PaletteCache;
        QPointer<QObject> m_pass;
    };

    // Fills the cache for the entries not yet in it, in order: colour lists on
    // the main thread (yielding after each), files by one background reader,
    // one file at a time, each result stored on the main thread as it comes.
    // A result is stored only if its key is still absent. `done`
    // runs on the main thread when every entry has been handled. Passes may
    // overlap; each skips what the other stored.
    Warming warm(const QList<PaletteStore::Entry>& entries, std::function<void()> done = {});

    // How a palette is read: a plain file through the palette-file readers
    // (anything else, such as a folder or a pipe, reads as empty), a list
    // through the store. Safe on any thread for entries with a file.
    static PaletteFile::Swatches load(const PaletteStore::Entry& entry);

signals:
    // A warm pass stored palettes.
    void stored();
    // The store was emptied: what was shown from it may be stale.
    void cleared();

private:
    class WarmPass;
    struct Cached {
        PaletteFile::Swatches swatches;
        QList<TvColor> colors;
        QStringList names;
        // What searches read, worked out by warm passes off the main thread,
        // else when first asked for.
        std::optional<QStringList> lowerNames;
        std::optional<QList<TvColor::Lab>> labD50;
        std::optional<QList<TvColor::Lab>> labD65;
    };
    // Safe on any thread; `searched` works out what searches read as well.
    static Cached prepare(PaletteFile::Swatches swatches, bool searched);
    Cached& cached(const PaletteStore::Entry& entry);
    QHash<QString, Cached> m_store;
    quint64 m_generation = 0; // bumped by clear()
};
