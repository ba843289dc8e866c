#pragma once

#include "Contrast/ContrastBoard.h"

#include <QColor>

// What the matrix and the ladder share: colours as the board's vision draws
// them, the grade in words for the specimen's type, and the lightness sort.
namespace ContrastGrids {

// The colour through the board's vision, its alpha kept (components clamped for drawing).
[[nodiscard]] QColor drawn(const ContrastBoard& board, const TvColor& colour);
// The same made opaque first (grounds, bars, chips).
[[nodiscard]] QColor drawnOpaque(const ContrastBoard& board, const TvColor& colour);
// The grade in words. Large text is graded at 3 and 4.5, so its words say so;
// normal text keeps the grade's own words.
[[nodiscard]] QString spoken(const ContrastBoard& board, Contrast::Grade grade);
// Sorts the board through the workspace the menus act on (with its notice and Undo).
void sortByLightness();

} // namespace ContrastGrids
