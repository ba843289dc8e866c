#include "Workspace/ExportRunner.h"

#include "Model/ColorProfiles.h"
#include "Platform/FileNames.h"
#include "Services/ColorList.h"
#include "Services/PaletteFile.h"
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

// The export format a file's name says, by its extension in any case ("md"
// for Markdown); none for a name without one or with another.
std::optional<ExportFormat> namedFormat(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    // A leading dot names a hidden file, not an extension.
    const QString extension = dot > 0 ? name.mid(dot + 1).toLower() : QString();
    for (const auto& [format, caseName] : EnumCases<ExportFormat>::cases) {
        if (!extension.isEmpty() && ExportFormats::fileExtension(format) == extension)
            return format;
    }
    return std::nullopt;
}

// An export in another format over the palette's own file: that file then no
// longer holds the palette as it was read. Asked as a save over it asks, with
// what it loses, and the default keeps it. 0: choose another file, 1: replace.
int replacesOwnFile(const QString& source, const QString& title, const QString& lost)
{
    WorkspaceDialogs::Alert alert;
    alert.message = tr("“%1” is the file this palette was opened from.").arg(QFileInfo(source).fileName());
    QStringList losses;
    losses << tr("everything it held besides these colours");
    for (const QString& part : lost.split(QStringLiteral(" \u00B7 "), Qt::SkipEmptyParts))
        losses << part.trimmed();
    alert.informative = tr("Replace writes it over as %1, and it loses: %2. Export As… keeps the original whole.")
                            .arg(title, losses.join(QStringLiteral("; ")));
    alert.buttons = {tr("Export As…"), tr("Replace"), tr("Cancel")};
    return WorkspaceDialogs::shared().alert(alert);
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

void run(ExportFormat chosen, AppState& state)
{
    const PaletteDrag::Contents palette = PaletteDrag::contents(state);
    if (palette.colors.isEmpty())
        return;
    const QString chosenTitle = ExportFormats::title(chosen);
    const QString extension = ExportFormats::fileExtension(chosen);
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
    panel.message = ExportFormats::group(chosen) == ExportFormats::Group::palette
                        ? tr("%1 \u2014 other applications can open this as a palette.").arg(chosenTitle)
                        : chosenTitle;
    const auto& choose = WorkspaceDialogs::shared().chooseExportFile;
    const auto path = choose ? choose(panel) : std::nullopt;
    if (!path || path->isEmpty())
        return;
    const auto say = [&state](const QString& message) {
        state.showNotice(message, AppState::noticeSeconds, AppState::ToastPlace::own);
    };
    // The file's name says what it holds: a typed extension of an export
    // format wins over the format chosen in the menu, as in Save As. A name
    // of a palette format nothing here writes gets nothing it would misread.
    const QString fileName = QFileInfo(*path).fileName();
    const std::optional<ExportFormat> named = namedFormat(*path);
    if (!named && PaletteFile::readableExtensions().contains(QFileInfo(*path).suffix().toLower())) {
        say(tr("%1 names a palette format Tavelo does not write · end it in .%2").arg(fileName, extension));
        return;
    }
    const ExportFormat format = named.value_or(chosen);
    const QString title = ExportFormats::title(format);
    // Onto the palette's own file in its own format, an export is a Save As
    // onto it: the same questions first, and what a save keeps is kept.
    if (source && sameFile(*path) == *source) {
        if (AppState::fileFormat(FileNames::url(*source)) == format) {
            if (state.saveAs(*path, chosen))
                Preferences::shared().setLastExport(caseName(format));
            return;
        }
        switch (replacesOwnFile(*source, title, lost(format, palette, state))) {
        case 0:
            run(chosen, state);
            return;
        case 1:
            break;
        default:
            return;
        }
    }

    const qint64 linked = WholeFile::otherNames(*path);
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
        say(tr("The file “%1” couldn’t be exported: %2").arg(fileName, *failure));
        return;
    }
    Preferences::shared().setLastExport(caseName(format));
    // A name of no format keeps what the user typed; a program that goes by
    // the name cannot tell what it holds, so the notice says how to name it.
    const QString followed =
        format != chosen ? tr(" · written as %1, as its name says, not as %2").arg(title, chosenTitle)
        : named          ? QString()
                         : tr(" · the name “%1” does not say it holds %2 · end it in .%3").arg(fileName, title, extension);
    say(tr("Exported %1 swatches as %2").arg(palette.colors.size()).arg(title) + followed +
        lost(format, palette, state) + AppState::otherNamesKept(linked));
}

} // namespace ExportRunner
