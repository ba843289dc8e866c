#pragma once

#include <QString>
#include <QUuid>

#include <optional>

// The palette swatch a Bench column is tied to: the palette's name when the tie
// was last confirmed, the workspace window, the swatch's stable identity in
// that window and its position when last confirmed. The position may be stale
// or out of range; readers bound-check it. Equal when all four fields are.
struct PaletteOrigin {
    std::optional<QString> paletteName;
    QUuid windowID;
    QUuid swatchID;
    qint64 index = 0;

    friend bool operator==(const PaletteOrigin&, const PaletteOrigin&) = default;
};

size_t qHash(const PaletteOrigin& origin, size_t seed = 0) noexcept;
