#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <memory>
#include <optional>

// An RGB working space or a CMYK space that colour numbers are written in.
// Instances are made once and never destroyed while the process runs, so a
// reader on any thread may keep a reference. Conversions are thread-safe.
class ColorSpace {
public:
    enum class Model { rgb, cmyk };

    // xy chromaticities of the primaries and the white point.
    struct Primaries {
        double rx, ry, gx, gy, bx, by, wx, wy;
    };
    // Decoding curve: Y = (a·X + b)^gamma for X >= d, else c·X (ICC parametric type 4).
    struct Transfer {
        double gamma = 1;
        double a = 1;
        double b = 0;
        double c = 0;
        double d = 0;
        [[nodiscard]] double decode(double x) const; // sign-preserving
        [[nodiscard]] double encode(double y) const; // sign-preserving inverse
    };

    ColorSpace(const ColorSpace&) = delete;
    ColorSpace& operator=(const ColorSpace&) = delete;
    ~ColorSpace();

    // The canonical sRGB space: components are taken as they stand.
    static const ColorSpace& sRGB();
    // An RGB space built in Little CMS from its primaries and curve.
    static std::unique_ptr<ColorSpace> makeRGB(const QString& name, const Primaries& primaries,
                                               const Transfer& transfer);
    // The device CMYK space (naive complement formula).
    static const ColorSpace& deviceCMYK();
    // A CMYK space from ICC profile bytes; nothing when the data is not a
    // usable profile or not a CMYK one.
    static std::unique_ptr<ColorSpace> cmykFromICC(const QByteArray& data);

    [[nodiscard]] Model model() const { return m_model; }
    // The profile's own description (its "localised name"); may be empty.
    [[nodiscard]] const QString& name() const { return m_name; }
    [[nodiscard]] bool isCanonicalSRGB() const { return this == &sRGB(); }

    // Extended-sRGB components into this RGB space, unbounded. Identity for sRGB;
    // nothing for a CMYK space.
    [[nodiscard]] std::optional<std::array<double, 3>> rgbFromSRGB(double r, double g, double b) const;
    // This RGB space's components back into extended sRGB, unbounded: the
    // inverse of rgbFromSRGB. Nothing for a CMYK space.
    [[nodiscard]] std::optional<std::array<double, 3>> sRGBFromRGB(double r, double g, double b) const;
    // Extended-sRGB components into this CMYK space, each nominally 0...1;
    // nothing when this is not a CMYK space or the conversion fails.
    [[nodiscard]] std::optional<std::array<double, 4>> cmykFromSRGB(double r, double g, double b) const;
    // CMYK components of this space back into sRGB; nothing for an RGB space.
    [[nodiscard]] std::optional<std::array<double, 3>> sRGBFromCMYK(double c, double m, double y,
                                                                    double k) const;

private:
    ColorSpace() = default;
    struct Lcms;

    Model m_model = Model::rgb;
    QString m_name;
    bool m_device = false;
    std::array<double, 9> m_fromSRGBLinear{}; // linear sRGB -> linear target (RGB spaces)
    std::array<double, 9> m_toSRGBLinear{};   // its inverse
    Transfer m_transfer;
    std::unique_ptr<Lcms> m_lcms;
};
