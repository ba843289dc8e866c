#pragma once

#include "Services/PaletteCache.h"
#include "Views/Library/LibraryDerivation.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class QFileSystemWatcher;

// What the library's search reads, kept between derivations so that a
// keystroke compares and orders without reading or sorting everything again:
// per palette its lower-cased name, its place in the name order, its swatch
// names, size and date as first read. The groups come out as
// LibraryDerivation::matches gives them with the shared reader.
//
// Kept until the listing or the watched folders change; swatch names and
// sizes until the palette cache is emptied; dates until a watched folder
// reports a change (a file written, added, renamed or removed). A text query
// that extends the previous one only searches what that one kept. Main thread.
class LibraryIndex : public QObject {
    Q_OBJECT
public:
    explicit LibraryIndex(QObject* parent = nullptr);
    ~LibraryIndex() override;

    [[nodiscard]] QList<LibraryDerivation::Group> matches(const LibraryDerivation::Inputs& inputs);
    // Takes the search text of every palette the cache holds now, so that
    // the next text query only compares. Reads no file.
    void prepareSearch();

    // How many palettes the last text query looked at (narrowing searches
    // only the previous result).
    [[nodiscard]] qsizetype lastSearched() const { return m_lastSearched; }
    // Dates read from the file system since the index was made.
    [[nodiscard]] qsizetype datesRead() const { return m_datesRead; }

private:
    struct Item {
        const PaletteStore::Entry* entry; // in m_available, which is only read
        // The name lower-cased, only where lowering is not one code unit for
        // one (a surrogate pair, "İ"); other names are lowered as compared.
        QString lowerName;
        // No name of the swatch text holds the last text query before this
        // byte of it: a query holding that one starts its search there.
        qsizetype swatchFrom = 0;
        // The name held the last text query this item was searched for.
        bool nameHeld = false;
    };

    void rebuild(const LibraryDerivation::Inputs& inputs);
    void watch(const QList<PaletteLocation>& locations);
    // Whether the item stays for this text query.
    // `utf8` is the query in UTF-8, empty when it is searched name by name;
    // no swatch name holds it before byte `from` of the swatch text.
    // `narrowing`: the query holds the last one, which the item was kept for.
    // `text` is the item's search text, read here when first needed.
    bool keeps(Item& item, std::optional<PaletteCache::Searchable>& text, const QString& query,
               const QByteArray& utf8, qsizetype from, bool narrowing);
    qint64 dateOf(size_t i);
    qsizetype sizeOf(size_t i);
    QList<PaletteStore::Entry> ordered(size_t group, const LibraryDerivation::Inputs& inputs);

    QList<PaletteStore::Entry> m_available;
    QList<PaletteLocation> m_locations;
    QList<QUuid> m_locationIds;
    std::vector<Item> m_items;
    // Each item's search text, swatch count and date, read only when a
    // search or an order needs them: apart from the items, which a listing
    // reads without them. Empty until first needed.
    std::vector<std::optional<PaletteCache::Searchable>> m_swatchTexts;
    std::vector<std::optional<qsizetype>> m_sizes;
    std::vector<std::optional<qint64>> m_dates;
    // Members of each watched folder (by its id) and of the system lists, in
    // listing order and in name order.
    QHash<QUuid, int> m_groupOf;
    std::vector<std::vector<int>> m_members;
    std::vector<std::vector<int>> m_byName;
    int m_systemGroup = -1;
    // Each group's last list in name order, with which of its members (in
    // that order) it holds and which way it runs: the same again is that
    // list, shared, where thousands of entries would be copied.
    struct Shown {
        QList<PaletteStore::Entry> entries;
        std::vector<char> kept;
        bool ascending = true;
        bool made = false;
    };
    std::vector<Shown> m_shown;

    // Each watched folder's group id and title, made from its nickname.
    struct GroupName {
        QString nickname;
        QString id;
        QString title;
    };
    QHash<QUuid, GroupName> m_groupNames;

    quint64 m_cacheGeneration = 0;
    QString m_lastQuery;
    std::vector<char> m_lastKept;
    qsizetype m_lastSearched = 0;
    qsizetype m_datesRead = 0;
    QFileSystemWatcher* m_watcher = nullptr;
    QStringList m_watched;
};
