#include "Model/JsonFields.h"

namespace JsonFields {
namespace {

bool absent(const QJsonValue& v)
{
    return v.isUndefined() || v.isNull();
}

template <typename T> Field<T> wrong()
{
    Field<T> f;
    f.bad = true;
    return f;
}

} // namespace

Field<QString> string(const QJsonObject& o, QLatin1StringView key)
{
    const QJsonValue v = o.value(key);
    if (absent(v))
        return {};
    if (!v.isString())
        return wrong<QString>();
    return {v.toString()};
}

Field<bool> boolean(const QJsonObject& o, QLatin1StringView key)
{
    const QJsonValue v = o.value(key);
    if (absent(v))
        return {};
    if (!v.isBool())
        return wrong<bool>();
    return {v.toBool()};
}

Field<qint64> integer(const QJsonObject& o, QLatin1StringView key)
{
    const QJsonValue v = o.value(key);
    if (absent(v))
        return {};
    if (!v.isDouble())
        return wrong<qint64>();
    // toInteger gives its default for anything that is not a whole number
    // within 64 bits, and keeps integers exact beyond 2^53 (the largest one too,
    // which as a double would round up past the range).
    const qint64 a = v.toInteger(0);
    if (a != v.toInteger(1))
        return wrong<qint64>();
    return {a};
}

Field<QByteArray> base64(const QJsonObject& o, QLatin1StringView key)
{
    const Field<QString> text = string(o, key);
    if (text.bad || !text.value)
        return {std::nullopt, text.bad};
    auto decoded =
        QByteArray::fromBase64Encoding(text.value->toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    bool ascii = true;
    for (QChar c : *text.value)
        ascii = ascii && c.unicode() < 128;
    if (!decoded || !ascii)
        return wrong<QByteArray>();
    return {*decoded};
}

Field<QUuid> uuid(const QJsonObject& o, QLatin1StringView key)
{
    const Field<QString> text = string(o, key);
    if (text.bad || !text.value)
        return {std::nullopt, text.bad};
    // Only the bare 36-character form; QUuid alone would also take braces.
    const QString& t = *text.value;
    if (t.size() != 36)
        return wrong<QUuid>();
    for (int i = 0; i < 36; ++i) {
        const QChar c = t[i];
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        const bool hex = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        if (dash ? c != u'-' : !hex)
            return wrong<QUuid>();
    }
    return {QUuid::fromString(t)};
}

QString uuidText(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

} // namespace JsonFields
