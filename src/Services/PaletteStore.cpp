/*
 * Gathers palettes from two sources into one kind of entry: colour lists known by name, either
 * attached in the registry or kept as ".clr" files, and palette files found in watched folders. An
 * entry of the first kind carries only a name, while one from a watched folder also has its
 * location and url, and isEditable() relies on that difference. The list that available(attached,
 * trashed) returns can be passed as `system` to the overload that appends the watched folders.
 * fileFor() is the one mapping from a list's name to its file, so reading, saving, trashing and
 * putting back agree on the path.
 */
#include "Services/PaletteStore.h"

#include "Model/NaturalOrder.h"
#include "Services/ColorList.h"
#include "Services/ColorListRegistry.h"
#include "Services/FileBytes.h"
#include "Services/SecurityScope.h"

#include <QDir>
#include <QFile>
#include <QHashFunctions>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>

namespace {

// Compared exactly, case included: a list named "apple" is not one of these and stays editable.
const QStringList platformListNames{QStringLiteral("Apple"), QStringLiteral("System"),
                                    QStringLiteral("Crayons"), QStringLiteral("Web Safe Colors"),
                                    QStringLiteral("Web Safe Colours")};

double clampedAlpha(double a)
{
    // NaN fails every comparison, so testing `a <= 0` instead would let it through to be returned
    // unchanged.
    if (!(a > 0))
        return 0; // negative or not a number
    return a > 1 ? 1 : a;
}

} // namespace

bool PaletteStore::Entry::isEditable() const
{
    return !url && !platformListNames.contains(name);
}

size_t qHash(const PaletteStore::Entry& e, size_t seed) noexcept
{
    // Whether each optional is set is hashed before its value. Only fields that operator==
    // compares may go in, or equal entries could hash apart.
    seed = qHashMulti(seed, e.name, e.location.has_value());
    if (e.location)
        seed = qHashMulti(seed, *e.location);
    seed = qHashMulti(seed, e.url.has_value());
    if (e.url)
        seed = qHashMulti(seed, *e.url);
    seed = qHashMulti(seed, e.swatches.has_value());
    return e.swatches ? qHashMulti(seed, *e.swatches) : seed;
}

QSet<QString>& PaletteStore::trashedThisSession()
{
    static QSet<QString> names;
    return names;
}

QString PaletteStore::colorsDirectory()
{
    if (auto granted = SecurityScope::granted())
        return *granted;
    return QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                           QStringLiteral("/Tavelo/Colors"));
}

QString PaletteStore::fileFor(const QString& name)
{
    QString file = name;
    // A "/" left in the name would point into a subfolder. The mapping cannot be reversed:
    // "Sea/Sky" and "Sea-Sky" share Sea-Sky.clr.
    file.replace(u'/', u'-');
    return colorsDirectory() + u'/' + file + QStringLiteral(".clr");
}

QList<PaletteStore::Entry> PaletteStore::available()
{
    return available(ColorListRegistry::shared().names(), trashedThisSession());
}

QList<PaletteStore::Entry> PaletteStore::available(const QStringList& attached, const QSet<QString>& trashed)
{
    QSet<QString> names;
    // The stems of the files the attached lists are kept in: "Sea/Sky" lives in
    // Sea-Sky.clr, and that file is the same list, not a second one.
    QSet<QString> attachedFiles;
    for (const QString& name : attached) {
        if (name.isEmpty())
            continue;
        names.insert(name);
        attachedFiles.insert(QString(name).replace(u'/', u'-'));
    }
    // Every entry of the folder, hidden ones too, as a plain listing gives them.
    const QDir folder(colorsDirectory());
    for (const QString& file : folder.entryList(
             QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted)) {
        if (!file.toLower().endsWith(QLatin1StringView(".clr")))
            continue;
        // Four characters is the length of ".clr"; the test above lowers a copy, so the stem keeps
        // its own case.
        const QString stem = file.chopped(4);
        if (!attachedFiles.contains(stem))
            names.insert(stem);
    }
    // Taken out last, so a trashed name is hidden whether the registry or the folder supplied it.
    for (const QString& name : trashed)
        names.remove(name);

    // A QSet has no dependable order, so the sort alone decides how the lists appear.
    QStringList sorted(names.cbegin(), names.cend());
    std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
        const int order = naturalCompare(a, b);
        return order != 0 ? order < 0 : a < b; // names equal to the eye still in a fixed order
    });
    QList<Entry> out;
    out.reserve(sorted.size());
    for (const QString& name : std::as_const(sorted))
        out.append(Entry{name, std::nullopt, std::nullopt, std::nullopt});
    return out;
}

QList<PaletteStore::Entry> PaletteStore::available(const QList<PaletteLocation>& locations,
                                                   const std::optional<QList<Entry>>& system)
{
    QList<Entry> out = system.value_or(QList<Entry>());
    const QString colors = QDir::cleanPath(colorsDirectory());
    for (const PaletteLocation& location : locations) {
        // Its colour lists are among the system entries already.
        if (system && location.url() == colors)
            continue;
        const QStringList files = location.files();
        out.reserve(out.size() + files.size());
        for (const QString& file : files) {
            const QStringView fileName = QStringView(file).mid(file.lastIndexOf(u'/') + 1);
            // Only the last extension goes: "Sea.v2.gpl" is listed as "Sea.v2".
            const qsizetype dot = fileName.lastIndexOf(u'.');
            out.append(Entry{(dot > 0 ? fileName.left(dot) : fileName).toString(), location.id, file, std::nullopt});
        }
    }
    return out;
}

PaletteFile::Swatches PaletteStore::loadNamed(const QString& name)
{
    // An attached list wins over a file of the same name, and the disk is read only when the
    // registry has none.
    std::optional<ColorList> list = ColorListRegistry::shared().find(name);
    if (!list) {
        if (const auto bytes = readRegularFile(fileFor(name), ColorList::maxFileSize))
            list = ColorList::fromData(*bytes, name);
    }
    PaletteFile::Swatches out;
    if (!list)
        return out;
    for (const ColorList::Entry& entry : list->entries()) {
        const TvColor& c = entry.color;
        // Only alpha is clamped; red, green and blue pass through as stored.
        out.append(PaletteFile::Swatch{TvColor(c.r, c.g, c.b, clampedAlpha(c.a)), entry.key});
    }
    return out;
}
