/*
 * Writes a window frame as a JSON object and reads it back through one helper that fills doubles
 * by key and stops at the first bad member.
 */
#include "Model/StoredFrame.h"

#include <cmath>
#include <initializer_list>

namespace {

// Each pair ties a key to the double it fills. Members before a failing one are already written by
// then, so a caller must drop its target on false, as fromJson does with its local frame.
bool readNumbers(const QJsonValue& value, std::initializer_list<std::pair<const char*, double*>> members,
                 const char* what, QString* error)
{
    if (!value.isObject()) {
        if (error)
            *error = QStringLiteral("%1 is not an object").arg(QLatin1StringView(what));
        return false;
    }
    const QJsonObject object = value.toObject();
    for (const auto& [key, out] : members) {
        const QJsonValue member = object.value(QLatin1StringView(key));
        // A missing key yields an undefined value, which fails this test just as a wrong type
        // does.
        if (!member.isDouble()) {
            if (error)
                *error = QStringLiteral("%1 member \"%2\" is missing or not a number")
                             .arg(QLatin1StringView(what), QLatin1StringView(key));
            return false;
        }
        *out = member.toDouble();
    }
    return true;
}

} // namespace

bool StoredFrame::isFinite() const
{
    return std::isfinite(x) && std::isfinite(y) && std::isfinite(width) && std::isfinite(height);
}

QJsonObject StoredFrame::toJson() const
{
    return {{QStringLiteral("x"), x},
            {QStringLiteral("y"), y},
            {QStringLiteral("width"), width},
            {QStringLiteral("height"), height}};
}

std::optional<StoredFrame> StoredFrame::fromJson(const QJsonValue& value, QString* error)
{
    StoredFrame f;
    if (!readNumbers(value, {{"x", &f.x}, {"y", &f.y}, {"width", &f.width}, {"height", &f.height}}, "frame",
                     error))
        return std::nullopt;
    return f;
}
