/*
 * Writes a window size as a JSON object and reads it back, accepting it only when both members are
 * numbers.
 */
#include "Model/StoredSize.h"

#include <cmath>

bool StoredSize::isFinite() const
{
    return std::isfinite(width) && std::isfinite(height);
}

QJsonObject StoredSize::toJson() const
{
    return {{QStringLiteral("width"), width}, {QStringLiteral("height"), height}};
}

std::optional<StoredSize> StoredSize::fromJson(const QJsonValue& value, QString* error)
{
    // For a value that is not an object, toObject() gives an empty one, so the lookups just find
    // undefined values.
    const QJsonObject object = value.toObject();
    const QJsonValue width = object.value(QStringLiteral("width"));
    const QJsonValue height = object.value(QStringLiteral("height"));
    if (!value.isObject() || !width.isDouble() || !height.isDouble()) {
        if (error)
            *error = QStringLiteral("a size needs the numbers \"width\" and \"height\"");
        return std::nullopt;
    }
    return StoredSize{width.toDouble(), height.toDouble()};
}
