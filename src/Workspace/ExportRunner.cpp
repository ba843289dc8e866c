#include "Workspace/ExportRunner.h"

#include "Model/ColorProfiles.h"
#include "Services/ColorList.h"
#include "Services/PaletteExport.h"
#include "Services/WholeFile.h"
#include "Settings/Preferences.h"
#include "Workspace/AppState.h"
#include "Workspace/NameLosses.h"
#include "Workspace/PaletteDrag.h"
#include "Workspace/WorkspaceDialogs.h"

#include <QCoreApplication>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("ExportRunner", text);
}

std::optional<QString> writeList(const PaletteDrag::Contents& palette, const QString& path)
{
    // The list is named after the palette, whatever the file is called, and
    // keeps every colour: a repeated name is numbered on.
    ColorList list(palette.name);
    for (const auto& entry : PaletteExport::distinctEntries(palette.colors, palette.names))
        list.setColor(entry.color, entry.name);
    return list.write(path);
}

// The notice's tail for what the format could not hold, and for what the
// palette's ASE file held that no export keeps.
QString lost(ExportFormat format, const PaletteDrag::Contents& palette, const AppState& state)
{
    const PaletteExport::Losses losses = PaletteExport::losses(format, palette.colors, palette.names);
    const QString extension = ExportFormats::fileExtension(format).toUpper();
    QString out = state.cutAtOpening();
    if (!losses.alpha.isEmpty())
        out += tr(" · %1 holds no alpha, so %2 went in opaque").arg(extension, losses.alpha.join(QStringLiteral(", ")));
    if (!losses.range.isEmpty()) {
        const QString space =
            format == ExportFormat::gpl ? QStringLiteral("sRGB") : ColorProfiles::shared().selectedRGB();
        out += tr(" · %1 holds only %2, so %3 went in clipped")
                   .arg(extension, space, losses.range.join(QStringLiteral(", ")));
    }
    if (!losses.cut.isEmpty())
        out += tr(" · ASE holds names of up to %1 characters, so %2 went in cut")
                   .arg(PaletteExport::maxAseName)
                   .arg(losses.cut.join(QStringLiteral(", ")));
    if (!losses.named.isEmpty() && format != ExportFormat::clr) {
        const QString count = losses.named.size() == 1 ? tr("1 nameless swatch")
                                                       : tr("%1 nameless swatches").arg(losses.named.size());
        out += tr(" · %1 needs a name for every colour, so %2 went in as %3")
                   .arg(extension, count, losses.named.join(QStringLiteral(", ")));
    }
    // What a colour list keyed anew, and what ASE, GPL or a colour list holds otherwise.
    out += NameLosses::notice(format, extension, losses);
    // A colour list's colours of other spaces go into a palette file in sRGB.
    if (format == ExportFormat::ase || format == ExportFormat::gpl || format == ExportFormat::clr) {
        if (const qint64 converted = state.otherSpaceSwatches(); converted == 1)
            out += tr(" · 1 colour of another colour space went in as sRGB");
        else if (converted > 1)
            out += tr(" · %1 colours of other colour spaces went in as sRGB").arg(converted);
    }
    if (const QStringList held = state.aseHeldLost(); !held.isEmpty())
        out += tr(" · an export keeps less than the ASE file: %1").arg(held.join(QStringLiteral(", ")));
    return out;
}

std::optional<QString> writeBytes(const QByteArray& bytes, const QString& path)
{
    WholeFile::removeStaleCopies(path);
    return WholeFile::write(path, bytes);
}

} // namespace

namespace ExportRunner {

void run(ExportFormat format, AppState& state)
{
    const PaletteDrag::Contents palette = PaletteDrag::contents(state);
    if (palette.colors.isEmpty())
        return;
    const QString title = ExportFormats::title(format);
    const QString extension = ExportFormats::fileExtension(format);
    WorkspaceDialogs::ExportPanel panel;
    panel.name = palette.name + u'.' + extension;
    panel.extension = extension;
    panel.message = ExportFormats::group(format) == ExportFormats::Group::palette
                        ? tr("%1 \u2014 other applications can open this as a palette.").arg(title)
                        : title;
    const auto& choose = WorkspaceDialogs::shared().chooseExportFile;
    const auto path = choose ? choose(panel) : std::nullopt;
    if (!path || path->isEmpty())
        return;

    const auto say = [&state](const QString& message) {
        state.showNotice(message, AppState::noticeSeconds, AppState::ToastPlace::own);
    };
    std::optional<QString> failure;
    if (format == ExportFormat::clr) {
        failure = writeList(palette, *path);
    } else {
        const auto bytes = PaletteExport::data(format, palette.colors, palette.names, palette.name,
                                               Preferences::shared().formatOptions());
        if (!bytes) {
            say(tr("Nothing to write for %1").arg(title));
            return;
        }
        failure = writeBytes(*bytes, *path);
    }
    if (failure) {
        say(*failure);
        return;
    }
    Preferences::shared().setLastExport(caseName(format));
    say(tr("Exported %1 swatches as %2").arg(palette.colors.size()).arg(title) +
        lost(format, palette, state));
}

} // namespace ExportRunner
