#pragma once

// What the inspector's files share: the alpha it counts as opaque.
namespace BandDetailParts {

inline constexpr double opaqueAlpha = 0.999;

} // namespace BandDetailParts
