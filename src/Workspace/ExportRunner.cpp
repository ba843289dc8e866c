#include "Workspace/ExportRunner.h"

#include "Model/ColorProfiles.h"
#include "Platform/FileNames.h"
#include "Services/ColorList.h"
#include "Services/PaletteExport.h"
#include "Services/WholeFile.h"
#include "Settings/Preferences.h"
#include "Workspace/AppState.h"
#include "Workspace/NameLosses.h"
#include "Workspace/PaletteDrag.h"
#include "Workspace/WorkspaceDialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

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
    // Names cut, made or numbered, and what the format holds otherwise.
    out +=
        NameLosses::told(format, extension, palette.colors, palette.names, PaletteExport::Repeats::numbered);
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

QString sameFile(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// An export in another format over the palette's own file: that file then no
// longer holds the palette as it was read.
bool replacesOwnFile(const QString& source, const QString& title)
{
    WorkspaceDialogs::Alert alert;
    alert.message = tr("“%1” is the file this palette was opened from.").arg(QFileInfo(source).fileName());
    alert.informative = tr("Replace writes it over as %1, and what it held as a palette is gone.").arg(title);
    alert.buttons = {tr("Replace"), tr("Cancel")};
    return WorkspaceDialogs::shared().alert(alert) == 0;
}

std::optional<QString> writeBytes(const QByteArray& bytes, const QString& path)
{
    WholeFile::removeStaleCopies(path);
    auto failure = WholeFile::write(path, bytes);
    if (!failure)
        WholeFile::removeStaleCopies(path);
    return failure;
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
    // The panel never proposes the palette's own file: an export over it
    // is a choice, not a Return away.
    const auto& url = state.currentPaletteURL();
    const std::optional<QString> source =
        url && url->isLocalFile() ? std::optional(sameFile(FileNames::localFile(*url))) : std::nullopt;
    if (source && QFileInfo(*source).fileName() == panel.name)
        panel.name = tr("%1 copy").arg(palette.name) + u'.' + extension;
    panel.extension = extension;
    panel.message = ExportFormats::group(format) == ExportFormats::Group::palette
                        ? tr("%1 \u2014 other applications can open this as a palette.").arg(title)
                        : title;
    const auto& choose = WorkspaceDialogs::shared().chooseExportFile;
    const auto path = choose ? choose(panel) : std::nullopt;
    if (!path || path->isEmpty())
        return;
    // Onto the palette's own file in its own format, an export is a Save As
    // onto it: the same questions first, and what a save keeps is kept.
    if (source && sameFile(*path) == *source) {
        if (AppState::fileFormat(FileNames::url(*source)) == format) {
            if (state.saveAs(*path, format))
                Preferences::shared().setLastExport(caseName(format));
            return;
        }
        if (!replacesOwnFile(*source, title))
            return;
    }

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
        say(tr("The file “%1” couldn’t be exported: %2").arg(QFileInfo(*path).fileName(), *failure));
        return;
    }
    Preferences::shared().setLastExport(caseName(format));
    say(tr("Exported %1 swatches as %2").arg(palette.colors.size()).arg(title) +
        lost(format, palette, state));
}

} // namespace ExportRunner
