#pragma once

#include "Bench/Bench.h"
#include "Model/StoredFrame.h"
#include "Model/TvColor.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

// The Bench's saved record under "TaveloBench": columns, wells and the active
// item by position (identities are not saved), whether the Bench window was
// open at quit and its frame then.
//
// Decoding is strict: "wasOpenAtLastQuit", "columns" and "wells" are
// required, "active" and "frame" optional (absent or null: none); inside a
// column "color" and "kind" are required, "paletteName" and "name" optional;
// every member of a well and of "active" is required. A required member that
// is missing or null, a member of the wrong type, a number that is not
// finite, or an index that is not a whole 64-bit number makes the whole
// record unreadable. Unknown members are ignored.
struct Bench::Stored {
    struct ColumnSnapshot {
        TvColor color;
        QString kind; // "linked", "staged" or "derived"; other texts read as staged
        std::optional<QString> paletteName;
        std::optional<QString> name;
        friend bool operator==(const ColumnSnapshot&, const ColumnSnapshot&) = default;
    };
    struct WellSnapshot {
        qint64 parentAIndex = 0;
        qint64 parentBIndex = 0;
        double ratio = 0.5;
        double white = 0;
        double black = 0;
        friend bool operator==(const WellSnapshot&, const WellSnapshot&) = default;
    };
    struct ActiveSnapshot {
        bool isWell = false;
        qint64 index = 0;
        friend bool operator==(const ActiveSnapshot&, const ActiveSnapshot&) = default;
    };

    bool wasOpenAtLastQuit = false;
    std::vector<ColumnSnapshot> columns;
    std::vector<WellSnapshot> wells;
    std::optional<ActiveSnapshot> active;
    std::optional<StoredFrame> frame;

    friend bool operator==(const Stored&, const Stored&) = default;

    [[nodiscard]] static std::optional<Stored> decode(const QByteArray& json);
    // Compact JSON, optional members left out when they have no value. None
    // when any number is not finite: such a record would not read back.
    [[nodiscard]] std::optional<QByteArray> encode() const;
};
