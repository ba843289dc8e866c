// Any bytes read as a palette file (ASE, GPL, ACO or a colour list, the first
// byte choosing the format and the chain), saved as Save As saves it to a
// file of a writable format, read, and saved on twice more, as ASE, GPL or a
// colour list. Every swatch keeps the name its first file held (nameless
// too) as the name it is saved under, whatever earlier files made of it;
// each step's file holds the colours as that format holds them and every
// name as the first file held it, except the names that step's notice tells
// (a colour list's keys for nameless swatches and names met again, what the
// format cannot hold), each held as told.
#include "SaveRoundTrip.h"

#include "Model/ColorNames.h"
#include "Model/ColorSpace.h"

#include <algorithm>
#include <cstdint>
#include <limits>

using namespace SaveRoundTrip;

namespace {

struct Read {
    QList<TvColor> colors;
    QList<std::optional<QString>> names;
    QStringList held;
};

QString extensionOf(ExportFormat format)
{
    return format == ExportFormat::ase ? QStringLiteral("ase")
           : format == ExportFormat::gpl ? QStringLiteral("gpl")
                                         : QStringLiteral("clr");
}

std::optional<Read> read(const QByteArray& bytes, const QString& extension)
{
    const auto opened = PaletteFile::readBytes(bytes, extension);
    if (!opened)
        return std::nullopt;
    require(opened->held.size() == opened->swatches.size());
    return Read{colorsOf(opened->swatches), namesOf(opened->swatches), opened->held};
}

// What a file of `format` gives back for a colour written to it: ASE single
// floats within their range, GPL 8-bit sRGB, both opaque; a colour list the
// values as they are, alpha within 0...1.
TvColor asHeld(const TvColor& c, ExportFormat format)
{
    if (format == ExportFormat::ase) {
        const auto single = [](double v) {
            constexpr double largest = std::numeric_limits<float>::max();
            return double(float(std::clamp(v, -largest, largest)));
        };
        return TvColor(single(c.r), single(c.g), single(c.b), 1);
    }
    if (format == ExportFormat::gpl) {
        const TvColor::RGB255 rgb = c.rgb255In(ColorSpace::sRGB());
        return TvColor(rgb.r / 255.0, rgb.g / 255.0, rgb.b / 255.0, 1);
    }
    return TvColor(c.r, c.g, c.b, std::clamp(c.a, 0.0, 1.0));
}

QByteArray saved(ExportFormat format, const QList<TvColor>& colors, const QList<std::optional<QString>>& names)
{
    if (format == ExportFormat::clr)
        return listData(PaletteExport::distinctEntries(colors, names));
    const auto bytes = PaletteExport::data(format, colors, names, QStringLiteral("Fuzz"), {}, PaletteExport::Kept{});
    require(bytes.has_value());
    return *bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static const QString sources[] = {QStringLiteral("ase"), QStringLiteral("gpl"), QStringLiteral("aco"),
                                      QStringLiteral("clr")};
    static const ExportFormat writable[] = {ExportFormat::ase, ExportFormat::gpl, ExportFormat::clr};
    const uint8_t choice = data[0];
    const ExportFormat chain[] = {writable[(choice >> 2) % 3], writable[(choice >> 4) % 3],
                                  writable[(choice >> 6) % 3]};
    const auto first = read(bytesOf(data + 1, size - 1), sources[choice & 3]);
    if (!first)
        return 0;
    // The palette as read: its colours and names stay; each swatch's first
    // name is what every save writes it under.
    QList<std::optional<QString>> firstHeld;
    for (const QString& name : first->held)
        firstHeld.append(name);
    const QList<TvColor>& colors = first->colors;
    for (const ExportFormat format : chain) {
        const auto names = PaletteExport::namesAsHeld(first->names, firstHeld);
        for (qsizetype i = 0; i < names.size(); ++i)
            require(names[i] == first->held[i]);
        const PaletteExport::Losses told =
            PaletteExport::losses(format, colors, names, PaletteExport::Repeats::kept);
        // Each name told is in exactly one of the notice's lists.
        require(told.changed.size() == told.cut.size() + told.named.size() + told.numbered.size() +
                                           told.unheld.size());
        const auto again = read(saved(format, colors, names), extensionOf(format));
        require(again.has_value());
        require(again->colors.size() == colors.size());
        qsizetype named = 0, numbered = 0, unheld = 0, cut = 0;
        for (qsizetype i = 0; i < colors.size(); ++i) {
            require(again->colors[i] == asHeld(colors[i], format));
            const QString& firstName = first->held[i];
            const QString& held = again->held[i];
            require(again->names[i] == PaletteFile::kept(held));
            if (!told.changed.contains(i)) {
                require(held == firstName);
                continue;
            }
            require(held != firstName);
            if (format == ExportFormat::clr && named < told.named.size() && held == told.named[named]) {
                // A nameless swatch after the first, keyed by its colour's name.
                require(!PaletteFile::kept(firstName));
                ++named;
            } else if (format == ExportFormat::clr && numbered < told.numbered.size() &&
                       held == told.numbered[numbered]) {
                ++numbered;
            } else if (format == ExportFormat::ase && firstName.size() > PaletteExport::maxAseName) {
                require(firstName.startsWith(held) && held == PaletteExport::heldAs(format, firstName));
                ++cut;
            } else {
                // Held as the format holds such a name, and told by the name the palette shows.
                require(held == PaletteExport::heldAs(format, firstName));
                require(unheld < told.unheld.size());
                require(told.unheld[unheld] ==
                        PaletteFile::kept(firstName).value_or(ColorNames::shared().name(colors[i])));
                ++unheld;
            }
        }
        require(named == told.named.size() && numbered == told.numbered.size() && unheld == told.unheld.size() &&
                cut == told.cut.size());
    }
    return 0;
}
