#include "Workspace/AppStateStored.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <cmath>

namespace {

// Reading stops at the first fault; the message says which key.
class Reader {
public:
    explicit Reader(QJsonObject object) : m_object(std::move(object)) {}

    QString error;

    // A present, non-null value; none when absent or null.
    std::optional<QJsonValue> optional(const char* key) const
    {
        const QJsonValue v = m_object.value(QLatin1StringView(key));
        if (v.isUndefined() || v.isNull())
            return std::nullopt;
        return v;
    }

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

bool finite(const TvColor& c)
{
    return std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b) && std::isfinite(c.a);
}

} // namespace

std::optional<QJsonObject> AppState::Stored::toJson() const
{
    QJsonObject o;
    auto putColor = [&](const char* key, const std::optional<TvColor>& c) {
        if (!c)
            return true;
        if (!finite(*c))
            return false;
        o.insert(QLatin1StringView(key), c->toJson());
        return true;
    };
    if (!putColor("first", first) || !putColor("last", last))
        return std::nullopt;
    o.insert(QStringLiteral("stepCount"), stepCount);
    o.insert(QStringLiteral("blendSpace"), caseName(blendSpace));
    o.insert(QStringLiteral("mode"), caseName(mode));
    o.insert(QStringLiteral("shadesPerAnchor"), shadesPerAnchor);

    QJsonArray colors;
    for (const TvColor& c : customPalette) {
        if (!finite(c))
            return std::nullopt;
        colors.append(c.toJson());
    }
    o.insert(QStringLiteral("customPalette"), colors);
    QJsonArray names;
    for (const auto& n : customPaletteNames)
        names.append(n ? QJsonValue(*n) : QJsonValue(QJsonValue::Null));
    o.insert(QStringLiteral("customPaletteNames"), names);
    if (paletteIsDirty)
        o.insert(QStringLiteral("paletteIsDirty"), *paletteIsDirty);
    if (currentPaletteName)
        o.insert(QStringLiteral("currentPaletteName"), *currentPaletteName);
    if (currentPalettePath)
        o.insert(QStringLiteral("currentPalettePath"), *currentPalettePath);
    o.insert(QStringLiteral("isCollapsed"), isCollapsed);
    if (frame) {
        if (!frame->isFinite())
            return std::nullopt;
        o.insert(QStringLiteral("frame"), frame->toJson());
    }
    QJsonObject sizes;
    for (const auto& [key, size] : modeSizes) {
        if (!size.isFinite())
            return std::nullopt;
        sizes.insert(key, size.toJson());
    }
    o.insert(QStringLiteral("modeSizes"), sizes);
    if (compactOrientation)
        o.insert(QStringLiteral("compactOrientation"), caseName(*compactOrientation));
    if (selectedSwatch)
        o.insert(QStringLiteral("selectedSwatch"), *selectedSwatch);
    return o;
}

std::optional<QByteArray> AppState::Stored::encode() const
{
    const auto object = toJson();
    if (!object)
        return std::nullopt;
    return QJsonDocument(*object).toJson(QJsonDocument::Compact);
}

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
    s.blendSpace = text == u"okLab" ? BlendSpace::okLab : BlendSpace::sRGB;
    if (auto v = in.optional("mode")) {
        if (!in.string(*v, "mode", &text))
            return {std::nullopt, in.error};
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
            if (!size)
                return {std::nullopt, QStringLiteral("\"modeSizes\" entry \"%1\": %2").arg(it.key(), why)};
            s.modeSizes[it.key()] = *size;
        }
    }
    if (auto v = in.optional("compactOrientation")) {
        if (!in.string(*v, "compactOrientation", &text))
            return {std::nullopt, in.error};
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
    if (parseError.error != QJsonParseError::NoError)
        return {std::nullopt, QStringLiteral("the data is not valid JSON (%1 at offset %2)")
                                  .arg(parseError.errorString(), QString::number(parseError.offset))};
    if (!doc.isObject())
        return {std::nullopt, QStringLiteral("the record is not a JSON object")};
    return fromJson(doc.object());
}
