#pragma once

#include "Services/ImagePalette.h"

#include <array>

// The steps of an extraction, each usable on its own (tests and benchmarks
// drive them one by one). Sizes stay small: at most 160 x 160 samples and, as
// extract() asks, k up to max(3 x count, 12).
namespace ImagePalette {

using Lab = TvColor::Lab;

// The sample of one picture: the OKLab value of every kept pixel and its
// normalised point, rows from the top, each row from the left.
struct Pixels {
    std::vector<Lab> values;
    std::vector<QPointF> points;
};

// One cluster.
struct Group {
    TvColor colour;    // the centre as an opaque colour, clamped to 0...1
    Lab centre;        // mean OKLab value of its samples
    int size = 0;      // its sample count, grown by absorption
    int ownSize = 0;   // its own sample count, never changed after clustering
    QPointF point;     // point of its representative sample
    double chroma = 0; // sqrt(a^2 + b^2) of the centre
};

// The picture reduced to at most `side` pixels on its longest side (never
// enlarged; each side at least 1) by box filtering with premultiplied alpha,
// read as sRGB. Pixels with alpha above one half are kept. Nothing for a null
// picture, a side below 1 or when memory runs out.
[[nodiscard]] std::optional<Pixels> sample(const QImage& picture, int side);

// At most k starting centres: means of the occupied cells of a 12 x 12 x 12
// grid over L 0...1 and a, b -0.4...0.4, the fullest first, at least 0.06
// apart while there are enough. Deterministic.
[[nodiscard]] std::vector<Lab> seeds(const std::vector<Lab>& values, int k);

// Lloyd's k-means from seeds(values, k), at most 60 passes; one group per
// centre that has samples, in centre order. `passes`, when given, receives
// the number of passes run.
[[nodiscard]] std::vector<Group> cluster(const Pixels& pixels, int k, int* passes = nullptr);

// The groups an emphasis favours; with `count` at least the number of groups,
// all of them in cluster order. `total` is the number of samples.
[[nodiscard]] std::vector<Group> select(const std::vector<Group>& groups, int count, Emphasis emphasis,
                                        int total);

// Up to `count` of the ranked groups, skipping those under the chroma floor or
// close to one already chosen while others remain; every group of `from` not
// chosen adds its size to the nearest chosen one.
[[nodiscard]] std::vector<Group> distinct(const std::vector<Group>& ranked, int count,
                                          const std::vector<Group>& from, double chromaFloor);

// Display-order keys, compared in order, smaller first: larger own share (2 %
// steps), lighter (0.1 steps), then hue sector (30 degree steps from +a).
[[nodiscard]] std::array<int, 3> rank(const Group& group, double total);

} // namespace ImagePalette
