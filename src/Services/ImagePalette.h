#pragma once

#include "Model/EnumNames.h"
#include "Model/TvColor.h"

#include <QHashFunctions>
#include <QImage>
#include <QPointF>
#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

// Palette extraction from a picture: the picture is reduced to at most 160
// pixels on its longest side, its opaque samples are grouped by k-means in
// OKLab, and the groups are chosen by an emphasis and put in display order.
// Also reads one pixel of a picture, for colours pinned by hand.
//
// A picture is a QImage. Pictures tagged with another colour space are read as
// sRGB. The operations are synchronous and meant for the main thread: the last
// sample is kept in one unguarded slot, keyed by the picture's identity
// (QImage::cacheKey, shared by copies, new for every other picture and for
// every change of the picture's pixels through QImage's own writers).
namespace ImagePalette {

// How an extraction chooses among the groups it found.
enum class Emphasis { dominant, vibrant, spread };

// One colour taken from a picture.
struct Extracted {
    TvColor color;      // the group's mean colour, opaque, components within 0...1
    double share = 0;   // fraction of the kept samples, 0...1 (0 for a pinned colour)
    QPointF point;      // a representative pixel, 0 <= x, y < 1, y from the top
    QUuid swatchID;     // the palette swatch this colour fills
    bool isOwn = false; // true for a colour the user pinned or edited

    // Hex code of the colour, "@", then x and y in thousandths, truncated:
    // "#3A6EA5@250,500".
    [[nodiscard]] QString id() const;

    friend bool operator==(const Extracted&, const Extracted&) = default;
};

size_t qHash(const Extracted& value, size_t seed = 0) noexcept;

// Up to `count` colours of the picture in display order, each with a fresh
// swatchID and isOwn false. Empty when the picture gives no opaque sample, and
// when count is below 1. Reuses the kept sample when `picture` is the picture
// it was taken from.
[[nodiscard]] std::vector<Extracted> extract(const QImage& picture, int count, Emphasis emphasis);

// The opaque colour of the pixel under `point` (0...1 on each axis, y from the
// top; values outside, and NaN, are clamped, so 1 reaches the last column and
// row). Nothing for a null picture or a pixel with alpha at most 0.01.
[[nodiscard]] std::optional<TvColor> colour(const QImage& picture, QPointF point);

// Drops the kept sample when it was taken from `picture`.
void forget(const QImage& picture);

} // namespace ImagePalette

template<>
struct EnumCases<ImagePalette::Emphasis> {
    static constexpr std::array<std::pair<ImagePalette::Emphasis, std::string_view>, 3> cases{{
        {ImagePalette::Emphasis::dominant, "dominant"},
        {ImagePalette::Emphasis::vibrant, "vibrant"},
        {ImagePalette::Emphasis::spread, "spread"},
    }};
};
