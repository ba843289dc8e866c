#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QLatin1StringView>
#include <QString>
#include <QUuid>

#include <optional>

// Strict readers of one key of a JSON record, for decoders that fail on a value
// of the wrong type but give a default for a missing key. A key holding null
// counts as missing.
namespace JsonFields {

template <typename T> struct Field {
    std::optional<T> value; // none when the key is missing or null
    bool bad = false;       // present, but of the wrong type
};

[[nodiscard]] Field<QString> string(const QJsonObject& o, QLatin1StringView key);
[[nodiscard]] Field<bool> boolean(const QJsonObject& o, QLatin1StringView key);
// A whole number that fits 64 bits (2.0 counts, 2.5 does not).
[[nodiscard]] Field<qint64> integer(const QJsonObject& o, QLatin1StringView key);
// Base64 text (the standard alphabet, padded); other text is the wrong type.
[[nodiscard]] Field<QByteArray> base64(const QJsonObject& o, QLatin1StringView key);
// A UUID in its 36-character text form, either case.
[[nodiscard]] Field<QUuid> uuid(const QJsonObject& o, QLatin1StringView key);

// The canonical text of a UUID: 36 characters, upper case, no braces.
[[nodiscard]] QString uuidText(const QUuid& id);

} // namespace JsonFields
