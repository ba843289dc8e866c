// Any bytes read as a palette file (ASE, GPL, ACO or a colour list, the first
// byte choosing the format and the chain), opened in a workspace and saved
// by that workspace's own Save As to a file of a writable format, and on
// twice more, as ASE, GPL or a colour list. What the workspace records
// between saves (the names as each file held them, the file it came from)
// is what each save writes from. Every swatch keeps the name its first file
// held (nameless too) as the name it is saved under, whatever earlier files
// made of it; each step's file holds the colours as that format holds them
// (or as the file it came from held them, where a save keeps that file's
// entries) and every name as the first file held it, except the names that
// step's notice tells (a colour list's keys for nameless swatches and names
// met again, what the format cannot hold), each held as told.
#include "SaveRoundTrip.h"
#include "WorkspaceRun.h"

#include "Model/ColorNames.h"
#include "Model/ColorSpace.h"
#include "Services/PaletteStore.h"
#include "Workspace/AppState.h"
#include "Workspace/NameLosses.h"
#include "Workspace/WorkspaceDialogs.h"
#include "Workspace/WorkspaceServices.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QUuid>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>

using namespace SaveRoundTrip;

namespace {

struct Read {
    QList<TvColor> colors;
    QList<std::optional<QString>> names;
    QStringList held;
    PaletteFile::Document document;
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
    return Read{colorsOf(opened->swatches), namesOf(opened->swatches), opened->held, opened->document};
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

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

using Run = WorkspaceRun;

Run& run()
{
    static Run* shared = new Run("fuzz_save_chain");
    return *shared;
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
    const QByteArray bytes = bytesOf(data + 1, size - 1);
    const auto first = read(bytes, sources[choice & 3]);
    if (!first || first->colors.isEmpty())
        return 0;
    Run& r = run();
    const QString source = r.path(QStringLiteral("first.") + sources[choice & 3]);
    {
        QFile file(source);
        require(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size());
    }
    AppState state(QUuid::createUuid(), false);
    state.loadPalette(PaletteStore::Entry{QStringLiteral("first"), std::nullopt, source, std::nullopt});
    // A workspace holds the first colours of a longer file.
    const qsizetype count = std::min<qsizetype>(first->colors.size(), AppState::maxSwatches);
    require(qsizetype(state.customPalette().size()) == count);
    const QList<TvColor> colors = first->colors.mid(0, count);
    // The palette as read: its colours and names stay; each swatch's first
    // name is what every save writes it under.
    QList<std::optional<QString>> names;
    for (qsizetype i = 0; i < count; ++i)
        names.append(first->held[i]);
    // The first file's entries go on whole while every step writes its format.
    using Kind = PaletteFile::Document::Kind;
    PaletteExport::Kept kept{&first->document, {}};
    for (qsizetype i = 0; i < count; ++i)
        kept.records.append(i);
    bool keeps = first->document.kind != Kind::none;
    int step = 0;
    for (const ExportFormat format : chain) {
        keeps = keeps && (format == ExportFormat::ase) == (first->document.kind == Kind::ase) &&
                (format == ExportFormat::gpl) == (first->document.kind == Kind::gpl);
        const QString extension = extensionOf(format);
        const QString target = r.path(QStringLiteral("step%1.").arg(++step) + extension);
        QFile::remove(target);
        r.lastNotice.clear();
        state.saveAs(target, format);
        const PaletteExport::Losses told =
            PaletteExport::losses(format, colors, names, PaletteExport::Repeats::kept,
                                  keeps ? kept : PaletteExport::Kept{});
        // Each name told is in exactly one of the notice's lists, and the notice tells them.
        require(told.changed.size() == told.cut.size() + told.named.size() + told.numbered.size() +
                                           told.unheld.size());
        require(r.lastNotice.startsWith(QStringLiteral("Saved ")));
        require(r.lastNotice.contains(NameLosses::notice(format, extension.toUpper(), told)));
        const auto again = read(fileBytes(target), extension);
        require(again.has_value());
        require(again->colors.size() == count);
        qsizetype named = 0, numbered = 0, unheld = 0, cut = 0;
        for (qsizetype i = 0; i < count; ++i) {
            // As the format holds the colour, or as the first file held it
            // where the save kept that file's entry.
            require(again->colors[i] == asHeld(colors[i], format) || again->colors[i] == colors[i]);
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
