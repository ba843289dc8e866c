/*
 * Saves the board as one JSON record in the user defaults and brings it back in the next run.
 * captureForQuit() fills a Stored, in which the roles are positions in the colour list, and
 * toJson() writes it. restoreIfNeeded() acts once: decode() accepts a record whole or not at all,
 * then apply() gives the colours fresh ids and turns the positions back into ids. An empty board
 * takes over the entire record, while a board that already has colours only merges in the saved
 * colours and fills vacant roles.
 */
#include "Contrast/ContrastBoard.h"

#include "Model/ColorKeys.h"
#include "Platform/UserDefaults.h"
#include "Services/FontCatalogue.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>

namespace {

// A JSON number that is a whole number within qint64 (2.0 counts, 2.5 does not).
std::optional<qint64> wholeNumber(const QJsonValue& v)
{
    if (!v.isDouble())
        return std::nullopt;
    // toInteger gives its default for anything it cannot convert exactly.
    const qint64 a = v.toInteger(0);
    // Asking twice with different defaults exposes a failure: 2.5 gives 0 and then 1, while 2.0
    // gives 2 both times. One call could not tell a failed conversion from a real 0.
    const qint64 b = v.toInteger(1);
    if (a != b)
        return std::nullopt;
    return a;
}

// Reads an optional member: absent or null is none; a value of another type fails.
template <typename T, typename Read>
bool readOptional(const QJsonObject& o, QLatin1StringView key, std::optional<T>& out, Read read)
{
    const QJsonValue v = o.value(key);
    // `out` stays as it was, so the caller's unset optional means "not in the record".
    if (v.isUndefined() || v.isNull())
        return true;
    std::optional<T> value = read(v);
    if (!value)
        return false;
    out = std::move(value);
    return true;
}

std::optional<QString> readString(const QJsonValue& v)
{
    return v.isString() ? std::optional(v.toString()) : std::nullopt;
}

std::optional<bool> readBool(const QJsonValue& v)
{
    return v.isBool() ? std::optional(v.toBool()) : std::nullopt;
}

std::optional<QList<TvColor>> readColours(const QJsonValue& v)
{
    if (!v.isArray())
        return std::nullopt;
    QList<TvColor> out;
    for (const QJsonValue& element : v.toArray()) {
        const std::optional<TvColor> c = TvColor::fromJson(element);
        if (!c)
            return std::nullopt;
        out.append(*c);
    }
    return out;
}

// A null element is kept as an entry without a name, because dropping it would shift the later
// names onto the wrong colours.
std::optional<QList<std::optional<QString>>> readNames(const QJsonValue& v)
{
    if (!v.isArray())
        return std::nullopt;
    QList<std::optional<QString>> out;
    for (const QJsonValue& element : v.toArray()) {
        if (element.isNull())
            out.append(std::nullopt);
        else if (element.isString())
            out.append(element.toString());
        else
            return std::nullopt;
    }
    return out;
}

// A non-finite component would be written as null and fail the whole record
// next time; write what the colour's hex shows instead.
double recordable(double v)
{
    // NaN and minus infinity fail the comparison and become 0; plus infinity becomes 1.
    return std::isfinite(v) ? v : (v > 0 ? 1.0 : 0.0);
}

} // namespace

std::optional<ContrastBoard::Stored> ContrastBoard::Stored::decode(const QByteArray& json)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    Stored s;

    const auto colours = readColours(o.value(QLatin1StringView("colours")));
    const QJsonValue size = o.value(QLatin1StringView("size"));
    const auto weight = wholeNumber(o.value(QLatin1StringView("weight")));
    const auto specimen = readString(o.value(QLatin1StringView("specimen")));
    const auto target = readString(o.value(QLatin1StringView("target")));
    const auto wasOpen = readBool(o.value(QLatin1StringView("wasOpen")));
    // These six are required. A missing key reads as undefined, which none of the readers accepts,
    // so it fails just like a value of the wrong type.
    if (!colours || !size.isDouble() || !weight || !specimen || !target || !wasOpen)
        return std::nullopt;
    s.colours = *colours;
    s.size = size.toDouble();
    s.weight = *weight;
    s.specimen = *specimen;
    s.target = *target;
    s.wasOpen = *wasOpen;

    // The chain stops at the first member of a wrong type, and the half-filled `s` is then dropped
    // rather than returned.
    const bool optionalsRead =
        readOptional(o, QLatin1StringView("text"), s.text, wholeNumber) &&
        readOptional(o, QLatin1StringView("ground"), s.ground, wholeNumber) &&
        readOptional(o, QLatin1StringView("mode"), s.mode, readString) &&
        readOptional(o, QLatin1StringView("names"), s.names, readNames) &&
        readOptional(o, QLatin1StringView("family"), s.family, readString) &&
        readOptional(o, QLatin1StringView("ladderFixesGround"), s.ladderFixesGround, readBool) &&
        readOptional(o, QLatin1StringView("matrixRowsAreText"), s.matrixRowsAreText, readBool);
    if (!optionalsRead)
        return std::nullopt;
    return s;
}

QJsonObject ContrastBoard::Stored::toJson() const
{
    QJsonObject o;
    QJsonArray list;
    for (const TvColor& c : colours)
        list.append(TvColor(recordable(c.r), recordable(c.g), recordable(c.b), recordable(c.a)).toJson());
    o.insert(QLatin1StringView("colours"), list);
    // An unset optional is left out of the object, which readOptional() reads back as none. A role
    // at position 0 is still written, since the test is for presence, not value.
    if (text)
        o.insert(QLatin1StringView("text"), *text);
    if (ground)
        o.insert(QLatin1StringView("ground"), *ground);
    // JSON has no NaN or infinity; the value would turn into null and decode() would refuse the
    // whole record over it.
    o.insert(QLatin1StringView("size"), std::isfinite(size) ? size : 16.0);
    o.insert(QLatin1StringView("weight"), weight);
    o.insert(QLatin1StringView("specimen"), specimen);
    o.insert(QLatin1StringView("target"), target);
    o.insert(QLatin1StringView("wasOpen"), wasOpen);
    if (mode)
        o.insert(QLatin1StringView("mode"), *mode);
    if (names) {
        QJsonArray array;
        for (const auto& name : *names)
            array.append(name ? QJsonValue(*name) : QJsonValue(QJsonValue::Null));
        o.insert(QLatin1StringView("names"), array);
    }
    if (family)
        o.insert(QLatin1StringView("family"), *family);
    if (ladderFixesGround)
        o.insert(QLatin1StringView("ladderFixesGround"), *ladderFixesGround);
    if (matrixRowsAreText)
        o.insert(QLatin1StringView("matrixRowsAreText"), *matrixRowsAreText);
    return o;
}

void ContrastBoard::captureForQuit()
{
    Stored s;
    // The callback may be unset, which counts as not shown.
    s.wasOpen = m_windowShown && m_windowShown();
    QList<std::optional<QString>> names;
    for (const Entry& e : std::as_const(m_entries)) {
        s.colours.append(e.color);
        names.append(e.givenName);
    }
    s.names = names;
    // Ids are made anew on each restore, so a role is saved by position: a ground on the third
    // colour becomes 2. A role that is unset or whose id is not among the entries is saved as
    // none.
    auto position = [&](const std::optional<QUuid>& id) -> std::optional<qint64> {
        const qsizetype i = id ? indexOf(*id) : -1;
        return i < 0 ? std::nullopt : std::optional<qint64>(i);
    };
    s.text = position(m_textID);
    s.ground = position(m_groundID);
    s.size = m_size;
    s.weight = m_weight;
    s.specimen = m_specimen;
    s.target = caseName(m_target);
    s.mode = caseName(m_mode);
    s.family = m_family;
    s.ladderFixesGround = m_ladderFixesGround;
    s.matrixRowsAreText = m_matrixRowsAreText;
    const QByteArray json = QJsonDocument(s.toJson()).toJson(QJsonDocument::Compact);
    m_defaults->setString(recordKey, QString::fromUtf8(json));
}

void ContrastBoard::restoreIfNeeded()
{
    if (m_hasRestored)
        return;
    // Set before the early returns below, so a clean opening, an absent record or an unreadable
    // one also uses up the single attempt, and a later call cannot bring the record in.
    m_hasRestored = true;
    if (m_opensClean && m_opensClean())
        return;
    const std::optional<QString> text = m_defaults->string(recordKey);
    if (!text)
        return;
    const std::optional<Stored> stored = Stored::decode(text->toUtf8());
    if (!stored)
        return;
    // What the last run left is where undo starts, not a step of it.
    ++m_quiet;
    apply(*stored);
    // apply() has an early return of its own; lowering the count here covers both of its ways out.
    --m_quiet;
}

void ContrastBoard::apply(const Stored& stored)
{
    // Colours past the capacity are cut from the end. roleAt() checks against this count, so a
    // role on a colour that was cut becomes none instead of an index out of range.
    const qsizetype count = std::min<qsizetype>(stored.colours.size(), capacity);
    QList<Entry> restored;
    for (qsizetype i = 0; i < count; ++i) {
        std::optional<QString> name;
        // The names may be absent or fewer than the colours; the rest stay unnamed.
        if (stored.names && i < stored.names->size())
            name = stored.names->at(i);
        restored.append({QUuid::createUuid(), stored.colours[i], name});
    }
    auto roleAt = [&](const std::optional<qint64>& index) -> std::optional<QUuid> {
        if (!index || *index < 0 || *index >= count)
            return std::nullopt;
        return restored[qsizetype(*index)].id;
    };
    const std::optional<QUuid> savedText = roleAt(stored.text);
    const std::optional<QUuid> savedGround = roleAt(stored.ground);

    if (m_entries.isEmpty()) {
        // The list goes in before the roles, since they refer to ids created for it just now.
        setEntries(restored);
        setTextID(savedText);
        setGroundID(savedGround);
    } else {
        // Colours that came in before the restore join the saved ones instead
        // of replacing them; they keep their roles, and come last.
        const QList<Entry> arrivals = m_entries;
        // Should two arrivals share a key, the later one replaces the earlier here and stands for
        // both.
        QHash<QString, QUuid> arrivalByKey;
        for (const Entry& e : arrivals)
            arrivalByKey.insert(ColorKeys::hexKey(e.color), e.id);
        // Maps each restored id to the id that ends up on the board: its twin's among the
        // arrivals, or its own. A colour that finds no room gets no entry.
        QHash<QUuid, QUuid> finalID;
        QList<Entry> kept;
        for (const Entry& e : std::as_const(restored)) {
            const auto twin = arrivalByKey.constFind(ColorKeys::hexKey(e.color));
            if (twin != arrivalByKey.constEnd())
                finalID.insert(e.id, *twin);
            else
                kept.append(e);
        }
        const qsizetype room = std::max<qsizetype>(0, capacity - arrivals.size());
        // With room for 5 and 7 colours kept, left is 2 and the last two saved colours go;
        // arrivals are not dropped.
        const qsizetype left = std::max<qsizetype>(0, kept.size() - room);
        kept.resize(kept.size() - left);
        // Must follow the resize, so that a dropped colour stays unmapped and its role comes out
        // as none.
        for (const Entry& e : std::as_const(kept))
            finalID.insert(e.id, e.id);
        setEntries(kept + arrivals);
        auto mapped = [&](const std::optional<QUuid>& id) -> std::optional<QUuid> {
            if (!id || !finalID.contains(*id))
                return std::nullopt;
            return finalID.value(*id);
        };
        // A role already taken on the board wins; the saved one only fills a gap. If the saved
        // text colour had a twin, the role goes to that arrival.
        if (!text())
            setTextID(mapped(savedText));
        if (!ground())
            setGroundID(mapped(savedGround));
        if (left == 1)
            notice(tr("One saved colour did not fit in Contrast"));
        else if (left > 1)
            notice(tr("%1 saved colours did not fit in Contrast").arg(left));
        // What the user set before the record came in stands: only the colours merge.
        return;
    }

    setSize(stored.size); // held to 9...96; a size that is not finite leaves the default
    const qint64 w = stored.weight;
    // Compared as qint64 before narrowing, so a huge stored number cannot wrap into an accepted
    // weight. Anything outside these four, such as 600, becomes 400.
    setWeight(w == 300 || w == 400 || w == 500 || w == 700 ? int(w) : 400);
    // A saved family that the catalogue does not list now becomes none, which typeDescription()
    // words as the system face.
    setFamily(stored.family && FontCatalogue::shared().families().contains(*stored.family) ? stored.family
                                                                                           : std::nullopt);
    setSpecimen(stored.specimen);
    // A case name that is not recognised falls back to a default here and for the mode, instead of
    // costing the user the rest of the record.
    setTarget(fromCaseName<Target>(stored.target).value_or(Target::aa));
    setMode(stored.mode ? fromCaseName<Mode>(*stored.mode).value_or(Mode::pair) : Mode::pair);
    // These two members are optional in the record; when absent, both count as true.
    setLadderFixesGround(stored.ladderFixesGround.value_or(true));
    setMatrixRowsAreText(stored.matrixRowsAreText.value_or(true));
    setWasOpenAtLastQuit(stored.wasOpen);
}
