/*
 * Runs the Save As panel for the hand-built palette and hands the confirmed choice to AppState.
 * formats() is the one list behind the panel's choices, the reading of a path's extension and the
 * starting format, so a format added there reaches all three. run() settles the format first,
 * because the proposed file name takes its extension from it.
 */
#include "Workspace/PaletteSaveAsPanel.h"

#include "Settings/Preferences.h"
#include "Workspace/AppState.h"
#include "Workspace/PaletteDrag.h"
#include "Workspace/WorkspaceDialogs.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>

const std::vector<ExportFormat>& PaletteSaveAsPanel::formats()
{
    // Built once and returned by reference, which is why begin() and end() taken from separate
    // calls in initialFormat() belong to the same vector.
    static const std::vector<ExportFormat> list{ExportFormat::ase, ExportFormat::gpl, ExportFormat::clr};
    return list;
}

std::optional<ExportFormat> PaletteSaveAsPanel::format(const std::optional<QString>& path)
{
    if (!path)
        return std::nullopt;
    const QString name = QFileInfo(*path).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    // A leading dot names a hidden file, not an extension.
    const QString extension = dot > 0 ? name.mid(dot + 1).toLower() : QString();
    for (ExportFormat candidate : formats()) {
        if (ExportFormats::fileExtension(candidate) == extension)
            return candidate;
    }
    return std::nullopt;
}

ExportFormat PaletteSaveAsPanel::initialFormat(const AppState& state)
{
    const auto& url = state.currentPaletteURL();
    // A palette with no file passes nullopt through format() and so falls on to the last export.
    if (const auto bound = format(url ? std::optional<QString>(url->toLocalFile()) : std::nullopt))
        return *bound;
    // The last export may be a format this panel does not offer, such as markdown, and must not be
    // preselected.
    if (const auto last = fromCaseName<ExportFormat>(Preferences::shared().lastExport());
        last && std::find(formats().begin(), formats().end(), *last) != formats().end())
        return *last;
    return ExportFormat::ase;
}

QString PaletteSaveAsPanel::renamed(const QString& name, ExportFormat format)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    // Without a slash this is -1, and the test below becomes dot > 0. In "Sea.v2/Reef" the dot is
    // at 3 and the slash at 6, so the dot belongs to the folder and the extension is added at the
    // end.
    const qsizetype slash = name.lastIndexOf(u'/');
    // A dot that starts the last component names a hidden file, not an extension.
    const bool hasExtension = dot > 0 && dot > slash + 1;
    return (hasExtension ? name.left(dot) : name) + u'.' + ExportFormats::fileExtension(format);
}

QString PaletteSaveAsPanel::message()
{
    return QCoreApplication::translate(
        "PaletteSaveAsPanel",
        "Other applications open these as palettes. Save into a watched folder and it appears in the Library.");
}

void PaletteSaveAsPanel::run(AppState& state)
{
    if (state.customPalette().empty())
        return;
    WorkspaceDialogs::SavePanel panel;
    panel.formats = formats();
    panel.format = initialFormat(state);
    // A palette with no local file leaves the panel's folder at its default.
    if (const auto& url = state.currentPaletteURL(); url && url->isLocalFile())
        panel.folder = QFileInfo(url->toLocalFile()).absolutePath();
    const QString name = state.currentPaletteName().value_or(state.untitledName());
    // A palette name may hold "/" ("Sea/Sky" from another program): the field
    // proposes a file name, never a path.
    panel.name = PaletteDrag::safe(name) + u'.' + ExportFormats::fileExtension(panel.format);
    panel.message = message();
    if (const auto choice = WorkspaceDialogs::shared().chooseSaveFile(panel))
        state.saveAs(choice->path, choice->format);
}
