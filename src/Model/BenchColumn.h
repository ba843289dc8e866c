#pragma once

#include "Model/PaletteOrigin.h"
#include "Model/TvColor.h"

#include <QString>
#include <QUuid>

#include <optional>

// One colour on the Bench. `color` is the colour the column holds: for a
// column tied to a palette swatch it is the last known colour of that swatch
// (the live swatch wins when shown). `keptName` is a name carried over from
// where the colour came. Equal when id, colour (exactly), source and kept name
// are all equal.
struct BenchColumn {
    // Where the column's colour came from. paletteSwatch and dormant carry the
    // origin; staged and derived carry none. Equal when the kinds are the same
    // and, for the two kinds with an origin, the origins are equal.
    struct Source {
        enum class Kind { paletteSwatch, dormant, staged, derived };

        Kind kind = Kind::staged;
        PaletteOrigin origin; // meaningful for paletteSwatch and dormant only

        [[nodiscard]] static Source paletteSwatch(PaletteOrigin origin)
        {
            return {Kind::paletteSwatch, std::move(origin)};
        }
        [[nodiscard]] static Source dormant(PaletteOrigin origin)
        {
            return {Kind::dormant, std::move(origin)};
        }
        [[nodiscard]] static Source staged() { return {Kind::staged, {}}; }
        [[nodiscard]] static Source derived() { return {Kind::derived, {}}; }

        [[nodiscard]] bool hasOrigin() const { return kind == Kind::paletteSwatch || kind == Kind::dormant; }
        // The origin for paletteSwatch and dormant; none otherwise.
        [[nodiscard]] const PaletteOrigin* paletteOrigin() const { return hasOrigin() ? &origin : nullptr; }

        friend bool operator==(const Source& a, const Source& b)
        {
            return a.kind == b.kind && (!a.hasOrigin() || a.origin == b.origin);
        }
    };

    QUuid id;
    TvColor color;
    Source source;
    std::optional<QString> keptName;

    friend bool operator==(const BenchColumn&, const BenchColumn&) = default;
};

size_t qHash(const BenchColumn::Source& source, size_t seed = 0) noexcept;
size_t qHash(const BenchColumn& column, size_t seed = 0) noexcept;
