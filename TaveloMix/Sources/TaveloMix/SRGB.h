#pragma once

#include <cstddef>
#include <functional>

namespace TaveloMix {

// The package's colour: gamma-encoded sRGB components, nominally 0...1.
// Equality is exact IEEE equality of the three fields (+0 equals -0, NaN
// equals nothing); the hash agrees with it.
struct SRGB {
    double r = 0;
    double g = 0;
    double b = 0;

    friend constexpr bool operator==(const SRGB&, const SRGB&) = default;
};

// Feeds r, g, b in that order; +0 and -0 hash alike.
[[nodiscard]] std::size_t hashValue(const SRGB& color) noexcept;

} // namespace TaveloMix

template <> struct std::hash<TaveloMix::SRGB> {
    std::size_t operator()(const TaveloMix::SRGB& color) const noexcept
    {
        return TaveloMix::hashValue(color);
    }
};
