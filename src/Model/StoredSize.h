/*
 * Holds a window size as two doubles that convert to and from Qt's size type and a JSON object.
 */
#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QSizeF>
#include <QString>

#include <optional>

// A saved window size: {"width","height"}, both required numbers.
struct StoredSize {
    double width = 0;
    double height = 0;

    friend bool operator==(const StoredSize&, const StoredSize&) = default;

    [[nodiscard]] QSizeF size() const { return {width, height}; }
    static StoredSize fromSize(const QSizeF& s) { return {s.width(), s.height()}; }

    // To be asked before toJson(), which writes the members without checking them.
    [[nodiscard]] bool isFinite() const;
    [[nodiscard]] QJsonObject toJson() const;
    static std::optional<StoredSize> fromJson(const QJsonValue& value, QString* error = nullptr);
};
