// Any bytes read as a palette file (ASE, GPL, ACO or a colour list, the first
// byte choosing the format and the chain), saved as Save As saves it to a
// file of another format, read, saved to a third and read again: every read
// gives the same swatches, each colour as the formats hold it, and the same
// names. A nameless swatch stays nameless and "Untitled" stays "Untitled"
// through every format; only a colour list, which keys each colour by a name
// of its own, may number a name met again or name a nameless swatch after
// the first.
#include "SaveRoundTrip.h"

#include "Model/ColorSpace.h"

#include <algorithm>
#include <cstdint>
#include <limits>

using namespace SaveRoundTrip;

namespace {

struct Read {
    QList<TvColor> colors;
    QList<std::optional<QString>> names;
    QList<std::optional<QString>> held;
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
    Read out;
    out.colors = colorsOf(opened->swatches);
    out.names = namesOf(opened->swatches);
    for (const QString& name : opened->held)
        out.held.append(name);
    return out;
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static const QString sources[] = {QStringLiteral("ase"), QStringLiteral("gpl"), QStringLiteral("aco"),
                                      QStringLiteral("clr")};
    static const ExportFormat writable[] = {ExportFormat::ase, ExportFormat::gpl, ExportFormat::clr};
    const uint8_t choice = data[0];
    const QString source = sources[choice & 3];
    const ExportFormat chain[] = {writable[(choice >> 2) % 3], writable[(choice >> 4) % 3]};
    const auto first = read(bytesOf(data + 1, size - 1), source);
    if (!first)
        return 0;
    Read now = *first;
    bool renamed = false;
    for (const ExportFormat format : chain) {
        // As a save writes it: each name as its file held it, then as the format takes names.
        const auto names = PaletteExport::namesAsHeld(now.names, now.held);
        for (const auto& name : names)
            require(name.has_value());
        const QList<PaletteExport::Entry> entries = PaletteExport::entries(
            now.colors, names,
            format == ExportFormat::clr ? PaletteExport::Repeats::keyed : PaletteExport::Repeats::kept);
        QByteArray written;
        if (format == ExportFormat::clr) {
            written = listData(entries);
        } else {
            QList<std::optional<QString>> given;
            for (const PaletteExport::Entry& entry : entries)
                given.append(entry.name);
            const auto bytesOut = PaletteExport::data(format, now.colors, given, QStringLiteral("Fuzz"), {},
                                                      PaletteExport::Kept{});
            require(bytesOut.has_value());
            written = *bytesOut;
        }
        for (qsizetype i = 0; i < entries.size(); ++i) {
            if (entries[i].name != *names[i]) {
                // Only a colour list renames, and only a name met again.
                require(format == ExportFormat::clr);
                renamed = true;
            }
        }
        const auto again = read(written, extensionOf(format));
        require(again.has_value());
        require(again->colors.size() == now.colors.size());
        for (qsizetype i = 0; i < again->colors.size(); ++i) {
            require(again->colors[i] == asHeld(now.colors[i], format));
            require(again->names[i] == PaletteFile::kept(entries[i].name));
        }
        now = *again;
    }
    // Where no colour list had to tell names apart, the last read names every
    // swatch as the first did.
    if (!renamed)
        require(now.names == first->names);
    return 0;
}
