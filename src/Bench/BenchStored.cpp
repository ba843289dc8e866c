/*
 * Converts the Bench's saved record to JSON text and back. Decoding runs each value through small
 * readers that give none at the first defect; list() and decode() pass that failure upward, so the
 * caller gets a whole record or nothing. Encoding refuses numbers that are not finite, which
 * decoding would reject. Positions are read as plain numbers and are not compared with the list
 * sizes here, so whoever applies the record has to do that.
 */
#include "Bench/BenchStored.h"

#include "Model/JsonFields.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace {

using Stored = Bench::Stored;

bool absent(const QJsonValue& v)
{
    // QJsonObject::value() gives undefined for a missing key, so this treats a missing member and
    // an explicit null alike.
    return v.isUndefined() || v.isNull();
}

// A required member: none when it is missing, null or of the wrong type.
std::optional<double> number(const QJsonObject& o, QLatin1StringView key)
{
    const QJsonValue v = o.value(key);
    if (!v.isDouble() || !std::isfinite(v.toDouble()))
        return std::nullopt;
    return v.toDouble();
}

template <typename T> std::optional<T> required(const JsonFields::Field<T>& field)
{
    // A missing or null member is not bad but has an empty value, so it ends up as none just like
    // a member of the wrong type.
    return field.bad ? std::nullopt : field.value;
}

// An optional member: true when it is absent, null or of the right type.
template <typename T> bool optional(const JsonFields::Field<T>& field, std::optional<T>& out)
{
    // Returning false keeps a wrong type apart from a missing member, which succeeds and leaves
    // out empty.
    if (field.bad)
        return false;
    out = field.value;
    return true;
}

bool finite(const TvColor& c)
{
    return std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b) && std::isfinite(c.a);
}

std::optional<Stored::ColumnSnapshot> readColumn(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    Stored::ColumnSnapshot c;
    const std::optional<TvColor> color = TvColor::fromJson(o.value(QLatin1StringView("color")));
    const auto kind = required(JsonFields::string(o, QLatin1StringView("kind")));
    // All three are tested before any is dereferenced. The text of kind is not compared with the
    // known ones, so an unfamiliar kind does not spoil the record.
    if (!color || !finite(*color) || !kind)
        return std::nullopt;
    c.color = *color;
    c.kind = *kind;
    if (!optional(JsonFields::string(o, QLatin1StringView("paletteName")), c.paletteName) ||
        !optional(JsonFields::string(o, QLatin1StringView("name")), c.name))
        return std::nullopt;
    return c;
}

std::optional<Stored::WellSnapshot> readWell(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    const auto a = required(JsonFields::integer(o, QLatin1StringView("parentAIndex")));
    const auto b = required(JsonFields::integer(o, QLatin1StringView("parentBIndex")));
    const auto ratio = number(o, QLatin1StringView("ratio"));
    const auto white = number(o, QLatin1StringView("white"));
    const auto black = number(o, QLatin1StringView("black"));
    // There is no fallback to the defaults of WellSnapshot: a well without a ratio fails instead
    // of reading as 0.5.
    if (!a || !b || !ratio || !white || !black)
        return std::nullopt;
    return Stored::WellSnapshot{*a, *b, *ratio, *white, *black};
}

std::optional<Stored::ActiveSnapshot> readActive(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    const auto isWell = required(JsonFields::boolean(o, QLatin1StringView("isWell")));
    const auto index = required(JsonFields::integer(o, QLatin1StringView("index")));
    if (!isWell || !index)
        return std::nullopt;
    return Stored::ActiveSnapshot{*isWell, *index};
}

template <typename T, typename Read> bool list(const QJsonValue& value, std::vector<T>& out, Read read)
{
    // A missing list arrives as undefined and fails here, while an empty array passes and gives an
    // empty list.
    if (!value.isArray())
        return false;
    const QJsonArray array = value.toArray();
    out.reserve(std::size_t(array.size()));
    for (const QJsonValue& element : array) {
        std::optional<T> item = read(element);
        // One bad element fails the whole list. If the third of ten is bad, out already holds two
        // items, so the caller must discard it, as decode() does by returning none.
        if (!item)
            return false;
        out.push_back(std::move(*item));
    }
    return true;
}

} // namespace

std::optional<Stored> Stored::decode(const QByteArray& json)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    // Valid JSON with an array at the top is turned down too, since the members are looked up by
    // name.
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    Stored s;
    const auto wasOpen = required(JsonFields::boolean(o, QLatin1StringView("wasOpenAtLastQuit")));
    if (!wasOpen || !list(o.value(QLatin1StringView("columns")), s.columns, readColumn) ||
        !list(o.value(QLatin1StringView("wells")), s.wells, readWell))
        return std::nullopt;
    s.wasOpenAtLastQuit = *wasOpen;

    const QJsonValue activeValue = o.value(QLatin1StringView("active"));
    if (!absent(activeValue)) {
        s.active = readActive(activeValue);
        // Absence was ruled out above, so an empty result can only mean a malformed value, and
        // that rejects the record instead of dropping the selection.
        if (!s.active)
            return std::nullopt;
    }
    const QJsonValue frameValue = o.value(QLatin1StringView("frame"));
    if (!absent(frameValue)) {
        s.frame = StoredFrame::fromJson(frameValue);
        // The finiteness test is separate from reading, so a frame that parses can still make the
        // record unreadable.
        if (!s.frame || !s.frame->isFinite())
            return std::nullopt;
    }
    return s;
}

std::optional<QByteArray> Stored::encode() const
{
    QJsonArray columnList;
    for (const ColumnSnapshot& c : columns) {
        // Tested before conversion because JSON has no form for infinity or NaN; Qt would write
        // null, and the column could not be read back. One such colour stops the whole record.
        if (!finite(c.color))
            return std::nullopt;
        QJsonObject o;
        o.insert(QLatin1StringView("color"), c.color.toJson());
        o.insert(QLatin1StringView("kind"), c.kind);
        // The key is left out when there is no value, which decode() reads back as none. An empty
        // text is still a value and is written.
        if (c.paletteName)
            o.insert(QLatin1StringView("paletteName"), *c.paletteName);
        if (c.name)
            o.insert(QLatin1StringView("name"), *c.name);
        columnList.append(o);
    }
    QJsonArray wellList;
    for (const WellSnapshot& w : wells) {
        if (!std::isfinite(w.ratio) || !std::isfinite(w.white) || !std::isfinite(w.black))
            return std::nullopt;
        QJsonObject o;
        o.insert(QLatin1StringView("parentAIndex"), w.parentAIndex);
        o.insert(QLatin1StringView("parentBIndex"), w.parentBIndex);
        o.insert(QLatin1StringView("ratio"), w.ratio);
        o.insert(QLatin1StringView("white"), w.white);
        o.insert(QLatin1StringView("black"), w.black);
        wellList.append(o);
    }
    QJsonObject o;
    o.insert(QLatin1StringView("wasOpenAtLastQuit"), wasOpenAtLastQuit);
    o.insert(QLatin1StringView("columns"), columnList);
    o.insert(QLatin1StringView("wells"), wellList);
    // Kept as a nested object, so that decode() can tell no active item from one at index 0.
    if (active) {
        QJsonObject a;
        a.insert(QLatin1StringView("isWell"), active->isWell);
        a.insert(QLatin1StringView("index"), active->index);
        o.insert(QLatin1StringView("active"), a);
    }
    if (frame) {
        if (!frame->isFinite())
            return std::nullopt;
        o.insert(QLatin1StringView("frame"), frame->toJson());
    }
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}
