#pragma once

#include "Model/TvColor.h"
#include "Workspace/AddToPaletteOptions.h"

#include <vector>

class AppState;
class ContrastBoard;
class ContrastViewState;

// After a kept slide: one choice per open workspace whose hand-built palette
// holds the old colour, replacing it there with the new one, then on the
// board, and forgetting the slide's origin of that colour.
namespace ContrastReplacements {

// `workspaces` in registration order (the registry's, by default).
[[nodiscard]] std::vector<AddToPaletteChoice> choices(ContrastBoard& board, ContrastViewState& state,
                                                      const TvColor& old, const TvColor& replacement,
                                                      const std::vector<AppState*>& workspaces);
[[nodiscard]] std::vector<AddToPaletteChoice> choices(ContrastBoard& board, ContrastViewState& state,
                                                      const TvColor& old, const TvColor& replacement);

} // namespace ContrastReplacements
