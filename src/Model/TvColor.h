#pragma once

#include <QHashFunctions>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringView>

#include <cstddef>
#include <functional>
#include <optional>

class ColorSpace;
enum class LabIlluminant;

// The one colour value: gamma-encoded extended sRGB plus alpha, each a double.
// Components outside 0...1 are kept as they are (wide-gamut colours); nothing
// in the value clamps them. Equality is exact IEEE equality of all four fields
// (+0 equals -0; NaN equals nothing).
struct TvColor {
    double r = 0;
    double g = 0;
    double b = 0;
    double a = 1;

    constexpr TvColor() = default;
    constexpr TvColor(double red, double green, double blue, double alpha = 1.0)
        : r(red), g(green), b(blue), a(alpha) {}

    friend constexpr bool operator==(const TvColor&, const TvColor&) = default;

    // Keyed record {"r","g","b","a"}. Every key is required and must be a number;
    // other keys are ignored. Values are kept exactly.
    [[nodiscard]] QJsonObject toJson() const;
    static std::optional<TvColor> fromJson(const QJsonValue& value);

    // "#", "0x" or "#0x" prefix, 3, 6 or 8 hex digits (RRGGBBAA), in either case,
    // surrounding white space ignored. Digits are taken as sRGB.
    static std::optional<TvColor> fromHex(QStringView text);

    struct RGB255 {
        int r = 0;
        int g = 0;
        int b = 0;
        friend constexpr bool operator==(const RGB255&, const RGB255&) = default;
    };
    // 8-bit components in the given RGB space: clamped, x255, halves away from zero.
    [[nodiscard]] RGB255 rgb255In(const ColorSpace& space) const;
    // The same in the chosen RGB working space.
    [[nodiscard]] RGB255 rgb255() const;

    // "#RRGGBB" in the chosen RGB working space; hexNoHash without "#";
    // hexWithAlpha is RRGGBBAA (alpha clamped to 0...1, not converted).
    [[nodiscard]] QString hex() const;
    [[nodiscard]] QString hexNoHash() const;
    [[nodiscard]] QString hexWithAlpha() const;

    // --- Conversions ---------------------------------------------------------
    struct HSB {
        double h = 0; // fraction of a turn, 0...1
        double s = 0;
        double b = 0;
    };
    struct HSL {
        double h = 0; // degrees, 0...360
        double s = 0; // percent
        double l = 0; // percent
    };
    struct CMYK {
        double c = 0;
        double m = 0;
        double y = 0;
        double k = 0;
    };
    struct Lab {
        double L = 0;
        double a = 0;
        double b = 0;
    };

    [[nodiscard]] HSB hsb() const;
    [[nodiscard]] HSL hsl() const;
    // Through the chosen CMYK profile; (0,0,0,0) when the conversion fails.
    [[nodiscard]] CMYK cmyk() const;
    [[nodiscard]] Lab lab(LabIlluminant illuminant) const;
    [[nodiscard]] Lab oklab() const;
    // OKLab of linear-light sRGB components (what oklab() takes after linearize()).
    [[nodiscard]] static Lab oklabOfLinear(double red, double green, double blue);
    // From OKLab; the result is clipped channel by channel into 0...1, alpha too.
    static TvColor fromOklab(double L, double a, double b, double alpha);
    // WCAG 2 relative luminance, unclamped.
    [[nodiscard]] double luminance() const;
    // The colour as seen over the swatch backdrop (itself when alpha >= 0.999).
    [[nodiscard]] TvColor overCheckerboard() const;
    // Opaque black or white, whichever reads better on the colour.
    [[nodiscard]] TvColor readableForeground() const;

    // Sign-preserving sRGB transfer curve, extended to negative values.
    static double linearize(double c);
    static double encode(double linear);
};

size_t qHash(const TvColor& color, size_t seed = 0) noexcept;

template<>
struct std::hash<TvColor> {
    size_t operator()(const TvColor& color) const noexcept { return qHash(color); }
};

// The opaque colour translucent swatches are drawn over. On the main thread the
// settings provide it; elsewhere, and until a provider is installed, light grey.
namespace Backdrop {
inline constexpr TvColor fallbackGrey{0.87, 0.87, 0.87, 1.0};
void setProvider(std::function<TvColor()> provider);
TvColor current();
} // namespace Backdrop
