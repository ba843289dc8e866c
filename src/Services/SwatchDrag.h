#pragma once

#include "Model/TvColor.h"

#include <QString>
#include <QUuid>

#include <optional>

namespace SwatchDrag {

// A colour dragged inside the application, and where it was taken.
struct Flight {
    struct Origin {
        // palette: a swatch (window and swatch ids); bench: a Bench column
        // (column id); harmony: a band of a workspace's harmony (window id);
        // loose: anywhere else.
        enum class Kind { palette, bench, harmony, loose };

        Kind kind = Kind::loose;
        QUuid window; // palette, harmony
        QUuid swatch; // palette
        QUuid column; // bench

        [[nodiscard]] static Origin palette(const QUuid& window, const QUuid& swatch)
        {
            return {Kind::palette, window, swatch, {}};
        }
        [[nodiscard]] static Origin bench(const QUuid& column) { return {Kind::bench, {}, {}, column}; }
        [[nodiscard]] static Origin harmony(const QUuid& window) { return {Kind::harmony, window, {}, {}}; }
        [[nodiscard]] static Origin loose() { return {}; }

        friend bool operator==(const Origin&, const Origin&) = default;
    };

    TvColor color;
    std::optional<QString> name;
    Origin origin;
    bool cardOpen = false;

    friend bool operator==(const Flight&, const Flight&) = default;
};

} // namespace SwatchDrag
