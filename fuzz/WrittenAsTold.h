#pragma once

// What the targets that write a palette a workspace read check of each file
// written: it reads back in the format its extension names, with every colour
// as that format holds it and every name as the first file held it, except
// the names the write's notice tells, each held as told.
#include "SaveRoundTrip.h"
#include "WorkspaceRun.h"

#include "Model/ColorNames.h"
#include "Model/ColorSpace.h"
#include "Model/ExportFormat.h"
#include "Services/PaletteExport.h"
#include "Services/PaletteFile.h"
#include "Services/PaletteStore.h"
#include "Workspace/AppState.h"

#include <QFile>

#include <algorithm>
#include <limits>

namespace SaveRoundTrip {

struct Read {
    QList<TvColor> colors;
    QList<std::optional<QString>> names;
    QStringList held;
    PaletteFile::Document document;
};

inline std::optional<Read> read(const QByteArray& bytes, const QString& extension)
{
    const auto opened = PaletteFile::readBytes(bytes, extension);
    if (!opened)
        return std::nullopt;
    require(opened->held.size() == opened->swatches.size());
    return Read{colorsOf(opened->swatches), namesOf(opened->swatches), opened->held, opened->document};
}

// The first file as a workspace holds it: its colours and names up to the
// palette's limit, the names as the file held them.
struct Opened {
    QList<TvColor> colors;
    QStringList held;
    QList<std::optional<QString>> names;
};

// Writes `bytes` as the first file of `run` and opens it in `state`.
inline Opened openFirst(WorkspaceRun& run, AppState& state, const QByteArray& bytes, const QString& source,
                        const Read& first)
{
    const QString opened = run.path(QStringLiteral("first.") + source);
    {
        QFile file(opened);
        require(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size());
    }
    state.loadPalette(PaletteStore::Entry{QStringLiteral("first"), std::nullopt, opened, std::nullopt});
    const qsizetype count = std::min<qsizetype>(first.colors.size(), AppState::maxSwatches);
    require(qsizetype(state.customPalette().size()) == count);
    Opened out{first.colors.mid(0, count), first.held.mid(0, count), {}};
    for (const QString& held : out.held)
        out.names.append(held);
    return out;
}

inline QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What a file of `format` gives back for a colour written to it: ASE single
// floats within their range, GPL 8-bit sRGB, both opaque; a colour list the
// values as they are, alpha within 0...1.
inline TvColor asHeld(const TvColor& c, ExportFormat format)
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

// A file written in `format` (ASE, GPL or a colour list) and read back as
// `again`, against the colours and the names the first file held; `told` is
// what the write's notice was worded from.
inline void requireAsTold(ExportFormat format, const QList<TvColor>& colors, const QStringList& firstHeld,
                          const Read& again, const PaletteExport::Losses& told)
{
    const qsizetype count = colors.size();
    // Each name told is in exactly one of the notice's lists.
    require(told.changed.size() ==
            told.cut.size() + told.named.size() + told.numbered.size() + told.unheld.size());
    require(again.colors.size() == count);
    qsizetype named = 0, numbered = 0, unheld = 0, cut = 0;
    for (qsizetype i = 0; i < count; ++i) {
        // As the format holds the colour, or as the first file held it
        // where the write kept that file's entry.
        require(again.colors[i] == asHeld(colors[i], format) || again.colors[i] == colors[i]);
        const QString& firstName = firstHeld[i];
        const QString& held = again.held[i];
        require(again.names[i] == PaletteFile::kept(held));
        if (!told.changed.contains(i)) {
            require(held == firstName);
            continue;
        }
        require(held != firstName);
        if (named < told.named.size() && held == told.named[named]) {
            // A nameless swatch named, as told.
            require(!PaletteFile::kept(firstName) || format != ExportFormat::clr);
            ++named;
        } else if (numbered < told.numbered.size() && held == told.numbered[numbered]) {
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

} // namespace SaveRoundTrip
