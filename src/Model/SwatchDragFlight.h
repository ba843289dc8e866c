#pragma once

#include "Model/TvColor.h"

#include <QString>
#include <QUuid>

#include <optional>

namespace SwatchDrag {

// The in-process record of a colour dragged inside the application: what the
// drop targets read, synchronously, to decide what a drop does. A copy that
// holds only identities, so a source window that closes mid-drag leaves a
// flight whose window no longer resolves. The platform drag itself carries the
// colour's code as text and the colour as "application/x-color".
struct Flight {
    // Where the colour comes from. Equal when the case and every identity it
    // carries are equal; identities a case does not carry are ignored.
    struct Origin {
        enum class Kind { palette, bench, harmony, loose };
        Kind kind = Kind::loose;
        QUuid window; // palette, harmony: the workspace
        QUuid swatch; // palette: the swatch's identity in that palette
        QUuid column; // bench: the column

        [[nodiscard]] static Origin palette(const QUuid& window, const QUuid& swatch)
        {
            return {Kind::palette, window, swatch, {}};
        }
        [[nodiscard]] static Origin bench(const QUuid& column) { return {Kind::bench, {}, {}, column}; }
        [[nodiscard]] static Origin harmony(const QUuid& window) { return {Kind::harmony, window, {}, {}}; }
        [[nodiscard]] static Origin loose() { return {}; }

        friend bool operator==(const Origin& a, const Origin& b)
        {
            if (a.kind != b.kind)
                return false;
            switch (a.kind) {
            case Kind::palette:
                return a.window == b.window && a.swatch == b.swatch;
            case Kind::bench:
                return a.column == b.column;
            case Kind::harmony:
                return a.window == b.window;
            case Kind::loose:
                break;
            }
            return true;
        }
    };

    TvColor color;
    // The colour's own name where its source has one.
    std::optional<QString> name;
    Origin origin;
    // The source's detail for this colour was open (the selected swatch, an expanded band).
    bool cardOpen = false;

    friend bool operator==(const Flight&, const Flight&) = default;
};

} // namespace SwatchDrag
