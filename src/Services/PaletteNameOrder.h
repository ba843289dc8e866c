#pragma once

#include "Services/PaletteStore.h"

#include <QList>

#include <memory>
#include <vector>

// Where each palette of a listing stands in natural name order against the one
// before it, worked out where the listing is made, off the main thread. A
// listing mostly comes in name order already, and checking that collates every
// name: the window that sorts by name looks the answer up instead. Only a
// listing equal to the one noted is answered. Thread-safe.
namespace PaletteNameOrder {

// Keeps the answer for the latest listing noted only.
void note(const QList<PaletteStore::Entry>& listing);

// For each index i > 0, 1 when naturalCompare(name at i - 1, name at i) <= 0;
// nothing for a listing that differs from the one noted.
[[nodiscard]] std::shared_ptr<const std::vector<char>> of(const QList<PaletteStore::Entry>& listing);

} // namespace PaletteNameOrder
