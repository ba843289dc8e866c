#pragma once

#include "Model/TypeSize.h"

#include <QSizeF>

// The Bench window's sizes, per interface type size, each rounded to a whole
// point (halves away from zero). Read afresh at each use, so the window
// follows a change of the type-size setting at once.
namespace BenchMetrics {

struct Sizes {
    double minimumColumnWidth = 0;
    double idealColumnWidth = 0;
    double gutterWidth = 0;
    double compressedGutterWidth = 0;
    double minimumRowHeight = 0;
};

[[nodiscard]] Sizes sizes(TypeSize size);
// The sizes of the type size now in force.
[[nodiscard]] Sizes current();

// Two minimum column widths and a gutter: 358, 413 or 465.
[[nodiscard]] double minimumContentWidth(TypeSize size);
[[nodiscard]] double minimumContentWidth();

// The size a new window opens at: 2 to 4 ideal columns (the count clamped)
// with the gutters between them, never narrower than the minimum; 576 high.
[[nodiscard]] QSizeF initialSize(long long columnCount, TypeSize size);
[[nodiscard]] QSizeF initialSize(long long columnCount);

inline constexpr double initialHeight = 576;

// A window `width` wide at type size `from`, as wide at `to`: an opening
// width becomes that opening width at `to`, any other grows or shrinks with
// the type, never below the minimum.
[[nodiscard]] double widthAt(double width, TypeSize from, TypeSize to);

} // namespace BenchMetrics
