/*
 * Turns the saved record of a workspace into JSON and reads it back. Writing goes through
 * objectOf(), either whole for toJson() or, for encode(), with zeros in place of the palette,
 * which is then written as text and spliced in. Reading goes from decode() to fromJson(), where a
 * Reader checks each value's type and keeps the first fault as a message. Writing gives no result
 * if a number is not finite, and reading gives either a full record or a reason, not a half-filled
 * one. A key added to the record has to be handled in both objectOf() and fromJson().
 */
#include "Workspace/AppStateStored.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <algorithm>
#include <cmath>

namespace {

// Reading stops at the first fault; the message says which key.
class Reader {
public:
    explicit Reader(QJsonObject object) : m_object(std::move(object)) {}

    // Holds the first fault only; fail() does not overwrite it.
    QString error;

    // A present, non-null value; none when absent or null.
    std::optional<QJsonValue> optional(const char* key) const
    {
        const QJsonValue v = m_object.value(QLatin1StringView(key));
        if (v.isUndefined() || v.isNull())
            return std::nullopt;
        return v;
    }

    // Goes through optional(), so a key that is present but null also counts as missing.
    std::optional<QJsonValue> required(const char* key)
    {
        auto v = optional(key);
        if (!v)
            fail(key, "is missing");
        return v;
    }

    bool integer(const QJsonValue& v, const char* key, qint64* out)
    {
        // Whole numbers only, within 64 bits; 5.0 is 5, 5.5 is a fault.
        const double d = v.toDouble();
        // The bounds sit just inside the 64-bit limit of about 9.223e18, so the cast to qint64
        // cannot overflow. The double serves only for checking: toInteger() then reads the stored
        // integer, which keeps values above 2^53 exact.
        if (!v.isDouble() || !std::isfinite(d) || d != std::trunc(d) || d < -9.2e18 || d > 9.2e18)
            return fail(key, "is not a whole number that fits");
        *out = v.toInteger(qint64(d));
        return true;
    }

    bool string(const QJsonValue& v, const char* key, QString* out)
    {
        if (!v.isString())
            return fail(key, "is not a string");
        *out = v.toString();
        return true;
    }

    bool boolean(const QJsonValue& v, const char* key, bool* out)
    {
        if (!v.isBool())
            return fail(key, "is not a Boolean");
        *out = v.toBool();
        return true;
    }

    bool color(const QJsonValue& v, const char* key, std::optional<TvColor>* out)
    {
        *out = TvColor::fromJson(v);
        if (!*out)
            return fail(key, "is not a colour with the numbers r, g, b and a");
        return true;
    }

    // Returns false in every case, so a check can report and leave in one statement.
    bool fail(const char* key, const char* what)
    {
        if (error.isEmpty())
            error =
                QStringLiteral("the value of \"%1\" %2").arg(QLatin1StringView(key), QLatin1StringView(what));
        return false;
    }

private:
    QJsonObject m_object;
};

// JSON has no way to write NaN or infinity, and Qt would put null there, which could not be read
// back as a colour.
bool finite(const TvColor& c)
{
    return std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b) && std::isfinite(c.a);
}

// The record's object; `swatches` false leaves the colours and names out
// (encode() writes those itself) and puts a 0 in their places.
std::optional<QJsonObject> objectOf(const AppState::Stored& s, bool swatches)
{
    QJsonObject o;
    // True also for a colour that is not set, whose key is then left out; false means a number
    // that is not finite, which stops the whole record.
    auto putColor = [&](const char* key, const std::optional<TvColor>& c) {
        if (!c)
            return true;
        if (!finite(*c))
            return false;
        o.insert(QLatin1StringView(key), c->toJson());
        return true;
    };
    if (!putColor("first", s.first) || !putColor("last", s.last))
        return std::nullopt;
    o.insert(QStringLiteral("stepCount"), s.stepCount);
    o.insert(QStringLiteral("blendSpace"), caseName(s.blendSpace));
    o.insert(QStringLiteral("mode"), caseName(s.mode));
    o.insert(QStringLiteral("shadesPerAnchor"), s.shadesPerAnchor);

    if (swatches) {
        QJsonArray colors;
        for (const TvColor& c : s.customPalette) {
            if (!finite(c))
                return std::nullopt;
            colors.append(c.toJson());
        }
        o.insert(QStringLiteral("customPalette"), colors);
        QJsonArray names;
        // A colour without a name is written as null, so the names after it keep their positions.
        for (const auto& n : s.customPaletteNames)
            names.append(n ? QJsonValue(*n) : QJsonValue(QJsonValue::Null));
        o.insert(QStringLiteral("customPaletteNames"), names);
    } else {
        // encode() searches the finished text for exactly these two keys with the value 0, so a
        // change here needs the same change in its placeholder.
        o.insert(QStringLiteral("customPalette"), 0);
        o.insert(QStringLiteral("customPaletteNames"), 0);
    }
    if (s.paletteIsDirty)
        o.insert(QStringLiteral("paletteIsDirty"), *s.paletteIsDirty);
    if (s.currentPaletteName)
        o.insert(QStringLiteral("currentPaletteName"), *s.currentPaletteName);
    if (s.currentPalettePath)
        o.insert(QStringLiteral("currentPalettePath"), *s.currentPalettePath);
    o.insert(QStringLiteral("isCollapsed"), s.isCollapsed);
    if (s.frame) {
        if (!s.frame->isFinite())
            return std::nullopt;
        o.insert(QStringLiteral("frame"), s.frame->toJson());
    }
    QJsonObject sizes;
    // A single size that is not finite rejects the whole record.
    for (const auto& [key, size] : s.modeSizes) {
        if (!size.isFinite())
            return std::nullopt;
        sizes.insert(key, size.toJson());
    }
    o.insert(QStringLiteral("modeSizes"), sizes);
    if (s.compactOrientation)
        o.insert(QStringLiteral("compactOrientation"), caseName(*s.compactOrientation));
    if (s.selectedSwatch)
        o.insert(QStringLiteral("selectedSwatch"), *s.selectedSwatch);
    return o;
}

// A name as QJsonDocument writes it: UTF-8, with quotes, backslashes and
// control characters escaped. False for text that is not valid UTF-16,
// which QJsonDocument escapes its own way.
bool putName(QByteArray& out, const QString& name)
{
    // Tested before anything is appended, so a false return leaves the output as it was.
    if (!QStringView(name).isValidUtf16())
        return false;
    static constexpr char hex[] = "0123456789abcdef";
    const QByteArray utf8 = name.toUtf8();
    out += '"';
    // The cast matters where char is signed: bytes of multi-byte UTF-8 characters would be
    // negative and look like control characters.
    const auto plain = [](char c) { return uchar(c) >= 0x20 && c != '"' && c != '\\'; };
    if (std::all_of(utf8.begin(), utf8.end(), plain)) {
        out += utf8;
        out += '"';
        return true;
    }
    for (const char c : utf8) {
        const auto u = uchar(c);
        if (u >= 0x20 && c != '"' && c != '\\') {
            out += c;
            continue;
        }
        out += '\\';
        switch (u) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '\b': out += 'b'; break;
        case '\f': out += 'f'; break;
        case '\n': out += 'n'; break;
        case '\r': out += 'r'; break;
        case '\t': out += 't'; break;
        default:
            out += "u00";
            out += hex[u >> 4];
            out += hex[u & 0xf];
        }
    }
    out += '"';
    return true;
}

} // namespace

std::optional<QJsonObject> AppState::Stored::toJson() const
{
    return objectOf(*this, true);
}

// Builds everything but the palette as a JSON object, writes the palette as text, and puts that
// text where the zeros stand. The number form, key order and escaping therefore have to agree with
// what toJson() would give.
std::optional<QByteArray> AppState::Stored::encode() const
{
    // The colours and names of a long palette are written out here: made
    // into JSON objects and values first, 256 of them cost more than a frame.
    const auto object = objectOf(*this, false);
    if (!object)
        return std::nullopt;
    QByteArray swatches = "\"customPalette\":[";
    // An estimate to avoid regrowing, not a limit: 256 colours reserve 24640 bytes, and the array
    // still grows if names need more.
    swatches.reserve(qsizetype(customPalette.size()) * 96 + 64);
    // The shortest digits that read back as the same double, so 0.1 stays 0.1.
    const auto number = [](double v) { return QByteArray::number(v, 'g', QLocale::FloatingPointShortest); };
    for (std::size_t i = 0; i < customPalette.size(); ++i) {
        const TvColor& c = customPalette[i];
        // objectOf() was told to skip the colours, so they have not been checked yet.
        if (!finite(c))
            return std::nullopt;
        // In QJsonObject's order of keys.
        swatches += i ? ",{\"a\":" : "{\"a\":";
        swatches += number(c.a);
        swatches += ",\"b\":";
        swatches += number(c.b);
        swatches += ",\"g\":";
        swatches += number(c.g);
        swatches += ",\"r\":";
        swatches += number(c.r);
        swatches += '}';
    }
    swatches += "],\"customPaletteNames\":[";
    for (std::size_t i = 0; i < customPaletteNames.size(); ++i) {
        if (i)
            swatches += ',';
        // If putName() refuses a name, the text built so far is dropped and the whole record goes
        // through toJson(). That result can be dereferenced, because every number in the record
        // has passed its finite check by then.
        const auto& name = customPaletteNames[i];
        if (!name)
            swatches += "null";
        else if (!putName(swatches, *name))
            return QJsonDocument(*toJson()).toJson(QJsonDocument::Compact);
    }
    swatches += ']';
    QByteArray text = QJsonDocument(*object).toJson(QJsonDocument::Compact);
    // The two keys sort next to each other, and a quote inside a text is escaped.
    static const QByteArray placeholder = "\"customPalette\":0,\"customPaletteNames\":0";
    const qsizetype at = text.indexOf(placeholder);
    Q_ASSERT(at >= 0);
    // Both the placeholder and its replacement start at the first key and end after the second
    // value, so the commas around them still fit.
    text.replace(at, placeholder.size(), swatches);
    return text;
}

// Returns at the first fault with no record and a message. Optional keys that are absent keep the
// defaults of Stored, and unknown keys are ignored.
AppState::Stored::Decoded AppState::Stored::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return {std::nullopt, QStringLiteral("the record is not a JSON object")};
    Reader in(value.toObject());
    Stored s;
    QString text;

    if (auto v = in.optional("first"); v && !in.color(*v, "first", &s.first))
        return {std::nullopt, in.error};
    if (auto v = in.optional("last"); v && !in.color(*v, "last", &s.last))
        return {std::nullopt, in.error};
    if (auto v = in.required("stepCount"); !v || !in.integer(*v, "stepCount", &s.stepCount))
        return {std::nullopt, in.error};
    if (auto v = in.required("blendSpace"); !v || !in.string(*v, "blendSpace", &text))
        return {std::nullopt, in.error};
    // Any text other than "okLab" is read as sRGB, not reported as a fault.
    s.blendSpace = text == u"okLab" ? BlendSpace::okLab : BlendSpace::sRGB;
    if (auto v = in.optional("mode")) {
        if (!in.string(*v, "mode", &text))
            return {std::nullopt, in.error};
        // An unknown mode name falls back to the palette builder; an absent key keeps the default
        // of Stored instead.
        s.mode = fromCaseName<HarmonyMode>(text).value_or(HarmonyMode::paletteBuilder);
    }
    if (auto v = in.optional("shadesPerAnchor"); v && !in.integer(*v, "shadesPerAnchor", &s.shadesPerAnchor))
        return {std::nullopt, in.error};

    if (auto v = in.optional("customPalette")) {
        if (!v->isArray())
            return {std::nullopt, QStringLiteral("the value of \"customPalette\" is not a list")};
        for (const QJsonValue& item : v->toArray()) {
            std::optional<TvColor> c;
            if (!in.color(item, "customPalette", &c))
                return {std::nullopt, in.error};
            s.customPalette.push_back(*c);
        }
    }
    if (auto v = in.optional("customPaletteNames")) {
        if (!v->isArray())
            return {std::nullopt, QStringLiteral("the value of \"customPaletteNames\" is not a list")};
        for (const QJsonValue& item : v->toArray()) {
            if (item.isNull()) {
                // An empty entry holds the place, so [null, "Sky"] still gives "Sky" to the second
                // colour.
                s.customPaletteNames.emplace_back();
            } else if (item.isString()) {
                s.customPaletteNames.emplace_back(item.toString());
            } else {
                return {std::nullopt,
                        QStringLiteral("\"customPaletteNames\" holds a value that is not text")};
            }
        }
    }
    if (auto v = in.optional("paletteIsDirty")) {
        // Read into a plain bool first, because the field itself is optional and must stay unset
        // when the key is absent.
        bool b = false;
        if (!in.boolean(*v, "paletteIsDirty", &b))
            return {std::nullopt, in.error};
        s.paletteIsDirty = b;
    }
    if (auto v = in.optional("currentPaletteName")) {
        if (!in.string(*v, "currentPaletteName", &text))
            return {std::nullopt, in.error};
        s.currentPaletteName = text;
    }
    if (auto v = in.optional("currentPalettePath")) {
        if (!in.string(*v, "currentPalettePath", &text))
            return {std::nullopt, in.error};
        s.currentPalettePath = text;
    }
    if (auto v = in.optional("isCollapsed"); v && !in.boolean(*v, "isCollapsed", &s.isCollapsed))
        return {std::nullopt, in.error};
    if (auto v = in.optional("frame")) {
        QString why;
        s.frame = StoredFrame::fromJson(*v, &why);
        // StoredFrame gives its own reason, and the key is put in front so the message shows where
        // it belongs.
        if (!s.frame)
            return {std::nullopt, QStringLiteral("the value of \"frame\": ") + why};
    }
    if (auto v = in.optional("modeSizes")) {
        if (!v->isObject())
            return {std::nullopt, QStringLiteral("the value of \"modeSizes\" is not an object")};
        const QJsonObject sizes = v->toObject();
        for (auto it = sizes.begin(); it != sizes.end(); ++it) {
            QString why;
            const auto size = StoredSize::fromJson(it.value(), &why);
            // One bad entry fails the whole record, and the message names that entry's key.
            if (!size)
                return {std::nullopt, QStringLiteral("\"modeSizes\" entry \"%1\": %2").arg(it.key(), why)};
            s.modeSizes[it.key()] = *size;
        }
    }
    if (auto v = in.optional("compactOrientation")) {
        if (!in.string(*v, "compactOrientation", &text))
            return {std::nullopt, in.error};
        // An unknown name leaves the orientation unset and is not a fault; only a value that is
        // not a string is.
        s.compactOrientation = fromCaseName<CompactOrientation>(text);
    }
    if (auto v = in.optional("selectedSwatch")) {
        qint64 index = 0;
        if (!in.integer(*v, "selectedSwatch", &index))
            return {std::nullopt, in.error};
        s.selectedSwatch = index;
    }
    return {std::move(s), {}};
}

AppState::Stored::Decoded AppState::Stored::decode(const QByteArray& json)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    // Broken text stops here with the parser's message and offset, before any key is looked at.
    if (parseError.error != QJsonParseError::NoError)
        return {std::nullopt, QStringLiteral("the data is not valid JSON (%1 at offset %2)")
                                  .arg(parseError.errorString(), QString::number(parseError.offset))};
    // A list such as [1, 2] is valid JSON and passes the parser, so the top level needs its own
    // check.
    if (!doc.isObject())
        return {std::nullopt, QStringLiteral("the record is not a JSON object")};
    return fromJson(doc.object());
}
