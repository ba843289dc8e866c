#pragma once

#include "Model/LabIlluminant.h"
#include "Model/TvColor.h"
#include "Services/PaletteFile.h"
#include "Services/PaletteStore.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSharedData>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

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
    [[nodiscard]] qsizetype swatchCount(const PaletteStore::Entry& entry);
    // The names of the swatches that have one, in order.
    [[nodiscard]] QStringList names(const PaletteStore::Entry& entry);
    // The same names lower-cased.
    [[nodiscard]] QStringList lowerNames(const PaletteStore::Entry& entry);
    // The same again in UTF-8, a line break after each. A query without a
    // line break found in it is found in one name.
    [[nodiscard]] QByteArray searchText(const PaletteStore::Entry& entry);
    // A kept palette's bytes, held by the cache and by whoever reads them:
    // one allocation, its size and count of holders in front of the bytes.
    // Thousands are kept, so it is one pointer where a QByteArray is three.
    class Bytes {
    public:
        Bytes() noexcept = default;
        Bytes(const Bytes& other) noexcept;
        Bytes(Bytes&& other) noexcept : m_block(std::exchange(other.m_block, nullptr)) {}
        Bytes& operator=(Bytes other) noexcept
        {
            std::swap(m_block, other.m_block);
            return *this;
        }
        ~Bytes();

        [[nodiscard]] const char* constData() const noexcept;
        [[nodiscard]] qsizetype size() const noexcept { return m_block ? qsizetype(m_block->size) : 0; }

    private:
        friend class PaletteCache;
        struct Block {
            std::atomic<quint32> holders;
            quint32 size;
        };
        // Room for `size` bytes, not yet written; none for none.
        static Bytes allocate(quint32 size);
        [[nodiscard]] char* data() noexcept { return reinterpret_cast<char*>(m_block + 1); }

        Block* m_block = nullptr;
    };
    // What a text search reads, kept from the read so that a keystroke only
    // compares: searchText(), or where every character of the names lowers
    // in the same bytes (ASCII among them) the names as they are (lines of
    // nameless swatches left empty), lower-cased as they are compared.
    struct Searchable {
        QByteArrayView text;
        bool inPlace = false;
        Bytes kept; // holds the bytes `text` views, as long as it lives
    };
    [[nodiscard]] Searchable searchable(const PaletteStore::Entry& entry);
    // The same for a palette the cache holds; nothing, without reading, for
    // one it does not: one look-up where contains() and searchable() take two.
    [[nodiscard]] std::optional<Searchable> searchableIfHeld(const PaletteStore::Entry& entry) const;
    // Whether a name in `text` holds `query`: lower-cased UTF-8 without a
    // line break.
    [[nodiscard]] static bool holds(const Searchable& text, const QByteArray& query);
    // Where the first name holding `query` from byte `from` on holds it
    // (offsets in `text` are those of its lower-cased form); -1 for none.
    [[nodiscard]] static qsizetype find(const Searchable& text, const QByteArray& query, qsizetype from = 0);
    // The colours in Lab, worked out when first asked for and kept for the
    // last white point asked for.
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
    // one file at a time, the results stored on the main thread as they come,
    // a few dozen at a time.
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
    // What few palettes need, or only once shown or searched by colour.
    struct Extra : QSharedData {
        // The colours whole, where words cannot hold them.
        QList<TvColor> colors;
        // Kept whole from the read when a name would not come back the same
        // from the kept names (it is empty, holds a line break, or UTF-16 that
        // UTF-8 cannot carry: colour lists' keys can); else made when first
        // asked for.
        std::optional<PaletteFile::Swatches> swatches;
        std::optional<QList<TvColor::Lab>> labs;
        LabIlluminant labsWhite{};
    };
    // A palette kept small: thousands are read ahead at every start, so each
    // is one block of bytes and a few counts. The block holds, in turn:
    // - the colours as 0xRRGGBBAA words (`wordCount` of them) when every
    //   component of every colour is exactly a multiple of 1/255 (as palette
    //   files mostly hold them), else none and the colours whole in `extra`;
    //   three bytes each, without the alpha, when every colour is opaque;
    // - each swatch's name in UTF-8 ("" for none), a line break after each
    //   (`namesSize` bytes);
    // - unless `namesInPlace` (the names are searched as they are, lower-cased
    //   as they are compared), the lower-cased names of the swatches that have
    //   one, a line break after each.
    struct Cached {
        Bytes data;
        QExplicitlySharedDataPointer<Extra> extra; // made when first needed
        quint32 wordCount = 0;
        quint32 namesSize : 30 = 0;
        quint32 namesInPlace : 1 = 0;
        quint32 opaque : 1 = 0;

        [[nodiscard]] quint32 word(qsizetype i) const;
        [[nodiscard]] QByteArrayView names() const;
        [[nodiscard]] QByteArrayView searchText() const;
        // The most bytes of names `namesSize` holds.
        static constexpr qsizetype maxNames = (qsizetype(1) << 30) - 1;
        // Put together from its parts: at most maxNames bytes of names, and
        // at most 4 GiB in all (palettes are read from files of at most 64 MiB).
        static Cached of(const quint32* words, qsizetype wordCount, QByteArrayView names,
                         QByteArrayView searchText, bool namesInPlace);

    private:
        [[nodiscard]] qsizetype wordBytes() const { return qsizetype(wordCount) * (opaque ? 3 : 4); }
    };
    static_assert(sizeof(Cached) <= 24, "thousands are kept by key");
    static Extra& extraOf(Cached& cached);
    // What a reader of many files writes into before the kept form is cut
    // to size: the next file reuses its room, so that what stays is
    // allocated in one run and the heap is not left full of holes.
    // A reader of many files also keeps the last file's folder open.
    struct Scratch {
        explicit Scratch(bool keepsFolder = false) : keepsFolder(keepsFolder) {}
        Scratch(const Scratch&) = delete;
        Scratch& operator=(const Scratch&) = delete;
        ~Scratch();
        // The file's bytes into `bytes`; false where readRegularFile gives nothing.
        bool readFile(const QString& path);

        QByteArray bytes;
        QByteArray names;
        QList<quint32> words;
        const bool keepsFolder;

    private:
        QByteArray m_folderPath;
        int m_folder = -1;
    };
    // Safe on any thread.
    static Cached prepare(const PaletteFile::Swatches& swatches);
    static QList<TvColor> colorsOf(const Cached& cached);
    // The entry read into the kept form. Safe on any thread for entries with a file.
    static Cached read(const PaletteStore::Entry& entry, Scratch& scratch);
    static std::optional<Cached> readTextGpl(const QByteArray& bytes, Scratch& scratch);
    Cached& cached(const PaletteStore::Entry& entry);
    static Searchable searchableOf(const Cached& c);
    QHash<QString, Cached> m_store;
    quint64 m_generation = 0; // bumped by clear()
    // The last list a pass went through whole, and the generation it did so
    // in: until clear() that list is all in the store, and warming it again
    // (each window that lists the library does) need not look at its entries.
    QList<PaletteStore::Entry> m_warmed;
    quint64 m_warmedIn = 0;
};
