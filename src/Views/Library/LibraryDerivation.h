#pragma once

#include "Model/LabIlluminant.h"
#include "Model/TvColor.h"
#include "Services/PaletteLocation.h"
#include "Services/PaletteStore.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <limits>
#include <optional>

// What the Palette Library window shows, derived afresh from its inputs: the
// groups by watched folder (system lists last), the search by name, swatch
// name or colour, the order, folding and capping, the highlight of a colour
// search, and where a key walk goes. Pure functions of an inputs record and
// a reader of palettes; nothing is kept between derivations. Main thread
// (the reader fills the shared palette cache).
namespace LibraryDerivation {

// How a searched colour must match a swatch; stored by case name.
enum class ColourMatch { exact, close, hue };

// "exact", "close" or "hue" exactly (any other spelling is none).
[[nodiscard]] std::optional<ColourMatch> colourMatch(const QString& rawValue);
[[nodiscard]] QString rawValue(ColourMatch match);
// The kind a stored value puts in force: its own, else close.
[[nodiscard]] ColourMatch matchInForce(const QString& stored);
// "EXACT", "CLOSE", "SAME HUE" and their explanations.
[[nodiscard]] QString title(ColourMatch match);
[[nodiscard]] QString explanation(ColourMatch match);
inline constexpr ColourMatch allMatches[] = {ColourMatch::exact, ColourMatch::close, ColourMatch::hue};

// The best-matching swatch of a palette: its index and its distance (a
// colour difference, or a hue gap in degrees for hue).
struct Highlight {
    qsizetype index = 0;
    double distance = 0;
    friend bool operator==(const Highlight&, const Highlight&) = default;
};

// One section of the list: a watched folder ("OFFLINE" when it is not
// there) or the system's colour lists ("system", last).
struct Group {
    QString id; // the folder's UUID in upper case, or "system"
    QString title;
    std::optional<QString> trailing;
    bool offline = false;
    QList<PaletteStore::Entry> entries;
    friend bool operator==(const Group&, const Group&) = default;
};

// Everything a derivation reads besides the palettes themselves.
struct Inputs {
    QString search;
    QList<PaletteLocation> locations;
    QSet<QUuid> offline; // watched folders that are not there
    QList<PaletteStore::Entry> available;
    bool sortByDate = false;
    bool sortByName = true;
    bool ascending = true;
    QString match = QStringLiteral("close");
    QStringList collapsed;
    QStringList expanded;
    bool tiles = false;
    std::optional<QString> opened;
    LabIlluminant illuminant = LabIlluminant::d50;

    // From the settings, with each watched folder asked whether it is there.
    static Inputs current(const QString& search, const std::optional<QString>& opened);
};

// How palettes are read: colours and swatch names through the palette cache,
// dates from the file system.
struct Reader {
    std::function<QList<TvColor>(const PaletteStore::Entry&)> colors;
    std::function<QStringList(const PaletteStore::Entry&)> names;
    std::function<QDateTime(const PaletteStore::Entry&)> modified;
    // As the cache keeps them: the swatch names lower-cased and the colours
    // in Lab. Either may be left empty; it is then worked out per call.
    std::function<QStringList(const PaletteStore::Entry&)> lowerNames;
    std::function<QList<TvColor::Lab>(const PaletteStore::Entry&, LabIlluminant)> labs;

    static Reader shared();
};

// --- Groups, filtering and order -------------------------------------------

[[nodiscard]] QList<Group> matches(const Inputs& inputs, const Reader& reader);
// The text query of a search: blanks (spaces and tabs) trimmed, lower-cased.
[[nodiscard]] QString textQuery(const QString& search);
// One group's candidates kept by the search, in display order. Dates are read
// once per call, never per comparison.
[[nodiscard]] QList<PaletteStore::Entry> keep(const QList<PaletteStore::Entry>& candidates, const Inputs& inputs,
                                              const Reader& reader);
// No group is folded while the raw search text is not empty.
[[nodiscard]] bool isFolded(const Group& group, const Inputs& inputs);
// The file's modification date; the distant past without a file or date.
[[nodiscard]] QDateTime modified(const PaletteStore::Entry& entry);
[[nodiscard]] QDateTime distantPast();

// --- Colour search ---------------------------------------------------------

// The colour the search text reads as, if it is tried as a colour code.
[[nodiscard]] std::optional<TvColor> searchedColour(const QString& search);
// The distance of a passing swatch, none when it fails.
[[nodiscard]] std::optional<double> matchTest(const TvColor& swatch, const TvColor& searched, ColourMatch kind,
                                              LabIlluminant illuminant);
// Whether a distance passes the kind's bound (ΔE 1, ΔE 3, 10°; inclusive).
[[nodiscard]] bool withinBound(double distance, ColourMatch kind);
// The first swatch at the smallest passing distance; none without a colour
// or a passing swatch.
[[nodiscard]] std::optional<Highlight> highlight(const QList<TvColor>& colors, const std::optional<TvColor>& searched,
                                                 ColourMatch kind, LabIlluminant illuminant);
// The same for exact and close, over colours already in Lab.
[[nodiscard]] std::optional<Highlight> highlight(const QList<TvColor::Lab>& labs, const TvColor::Lab& searched,
                                                 ColourMatch kind);

// --- What is shown and where keys go --------------------------------------

// A group of more than this is capped to its first `capShown` entries.
inline constexpr qsizetype capAbove = 8;
inline constexpr qsizetype capShown = 5;
inline constexpr int tileColumns = 4;

// The entries of a group the list or grid shows (none when folded).
[[nodiscard]] QList<PaletteStore::Entry> shownEntries(const Group& group, const Inputs& inputs);
// Whether a capped group offers "Show fewer".
[[nodiscard]] bool offersFewer(const Group& group, const Inputs& inputs);
[[nodiscard]] QList<PaletteStore::Entry> visibleEntries(const QList<Group>& groups, const Inputs& inputs);
[[nodiscard]] std::optional<PaletteStore::Entry> openedEntry(const QList<Group>& groups, const Inputs& inputs);

// A key command of the library.
struct Key {
    enum class Kind { walk, step, load, loadNew, duplicate, trash, reveal };
    Kind kind = Kind::walk;
    int steps = 0; // walk, step: INT_MIN to the first, INT_MAX to the last
    static Key walk(int n) { return {Kind::walk, n}; }
    static Key step(int n) { return {Kind::step, n}; }
    friend bool operator==(const Key&, const Key&) = default;
};
inline constexpr int toFirst = std::numeric_limits<int>::min();
inline constexpr int toLast = std::numeric_limits<int>::max();

// Where a walk or step goes among the visible entries from `from` (the
// current position, none without one); none when it does not apply.
[[nodiscard]] std::optional<qsizetype> walkTarget(const Key& key, qsizetype count, std::optional<qsizetype> from,
                                                  bool tiles);

// Whether the entry may go to the Trash from the library: a list, not a
// file of a watched folder, with a file of its own or editable.
[[nodiscard]] bool mayTrash(const PaletteStore::Entry& entry);

// --- Texts -----------------------------------------------------------------

// "1 MATCH", "N MATCHES", "N WITH IT", "N CLOSE TO IT", "N WITH ITS HUE".
[[nodiscard]] QString countText(qsizetype count, bool colourSearch, ColourMatch kind);
// "Search N palettes, a swatch name, or a colour".
[[nodiscard]] QString placeholder(qsizetype palettes);
// "BY DATE", "A–Z", "Z–A", "BY SIZE".
[[nodiscard]] QString sortTitle(bool byDate, bool byName, bool ascending);

// The sort key cycle: name → size (descending) → date (descending) → name.
struct Sort {
    bool byDate = false;
    bool byName = true;
    bool ascending = true;
    friend bool operator==(const Sort&, const Sort&) = default;
};
[[nodiscard]] Sort nextSort(Sort sort);

} // namespace LibraryDerivation
