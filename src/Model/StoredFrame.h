#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QRectF>
#include <QString>

#include <optional>

// A saved window frame in Qt's global coordinates (top-left origin, logical
// pixels): {"x","y","width","height"}, all four required numbers.
struct StoredFrame {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    friend bool operator==(const StoredFrame&, const StoredFrame&) = default;

    [[nodiscard]] QRectF rect() const { return {x, y, width, height}; }
    static StoredFrame fromRect(const QRectF& r) { return {r.x(), r.y(), r.width(), r.height()}; }

    // False when a member is NaN or infinite (such a frame is never written).
    [[nodiscard]] bool isFinite() const;
    [[nodiscard]] QJsonObject toJson() const;
    // None, with the reason in *error, when a member is missing or not a number.
    static std::optional<StoredFrame> fromJson(const QJsonValue& value, QString* error = nullptr);
};
