/*
 * Asks where, or under which name, to save a palette and hands the answer to the workspace, which
 * does the saving. Save As fills in folder, format and file name before showing one panel; the
 * colour list route repeats a text prompt until the name can be used or the user gives up.
 */
#include "Workspace/WorkspaceSavePanels.h"

#include "Workspace/AppState.h"
#include "Settings/Preferences.h"
#include "Workspace/WorkspaceDialogs.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("WorkspaceSavePanels", text);
}

const std::vector<ExportFormat> writable{ExportFormat::ase, ExportFormat::gpl, ExportFormat::clr};

bool isWritable(ExportFormat format)
{
    return std::find(writable.begin(), writable.end(), format) != writable.end();
}

// A colour list of this name is there (attached or as a file).
bool listExists(const QString& name)
{
    // A list that loads empty still counts as present when its file exists.
    return !PaletteStore::loadNamed(name).isEmpty() || QFileInfo::exists(PaletteStore::fileFor(name));
}

} // namespace

void WorkspaceSavePanels::saveAs(AppState& state)
{
    if (state.customPalette().empty())
        return;
    WorkspaceDialogs::SavePanel panel;
    panel.formats = writable;
    if (const auto& url = state.currentPaletteURL())
        panel.folder = QFileInfo(url->toLocalFile()).absolutePath();
    // The bound file's format wins. The last export format counts only if it is in the writable
    // list; otherwise the panel keeps its own preset.
    if (const auto bound =
            state.currentPaletteURL() ? AppState::fileFormat(*state.currentPaletteURL()) : std::nullopt)
        panel.format = *bound;
    else if (const auto last = fromCaseName<ExportFormat>(Preferences::shared().lastExport());
             last && isWritable(*last))
        panel.format = *last;
    const QString name = state.currentPaletteName().value_or(state.untitledName());
    panel.name = name + u'.' + ExportFormats::fileExtension(panel.format);
    if (const auto choice = WorkspaceDialogs::shared().chooseSaveFile(panel))
        state.saveAs(choice->path, choice->format);
}

void WorkspaceSavePanels::installAsColourList(AppState& state)
{
    WorkspaceDialogs::TextPrompt prompt;
    prompt.message = tr("Install in the colour picker as");
    prompt.text = state.currentPaletteName().value_or(QString());
    prompt.buttons = {tr("Install"), tr("Cancel")};
    // Stays empty for a palette bound to a file, so even its own name goes through the clash check
    // below.
    const auto bound = state.currentPaletteURL() ? std::nullopt : state.currentPaletteName();
    for (;;) {
        const auto answer = WorkspaceDialogs::shared().askText(prompt);
        if (!answer)
            return;
        const QString name = answer->trimmed();
        // A name of blanks alone ends the prompt just like Cancel.
        if (name.isEmpty())
            return;
        // The list this palette already belongs to may be saved over; another existing name is
        // asked again.
        if (name == bound || !listExists(name)) {
            state.savePaletteAs(name);
            return;
        }
        prompt.text = name;
        prompt.informative = tr("“%1” is already there. Choose another name.").arg(name);
    }
}
