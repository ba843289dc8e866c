/*
 * Installs the hand-built palette as a named list in the colour picker's folder. run() asks for
 * the name and passes it to install(), which compares it with the palette's present name, its file
 * and the lists on disk, then takes the first case that fits: rename or keep both, update its own
 * list, replace another list, or simply save. The cases return early, so their order matters.
 * Questions in install() go through one Ask, and the palette itself is written by AppState.
 */
#include "Workspace/PaletteSavePrompt.h"

#include "Services/PaletteStore.h"
#include "Workspace/AppState.h"
#include "Workspace/WorkspaceLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("PaletteSavePrompt", text);
}

void log(const QString& line)
{
    qCInfo(lcInstall).noquote() << line;
}

QString quoted(const QString& name)
{
    return u'“' + name + u'”';
}

void notice(AppState& state, const QString& message)
{
    state.showNotice(message, AppState::noticeSeconds, AppState::ToastPlace::own);
}

QString cleanPath(const QString& path)
{
    // Makes two spellings of a path comparable as text; links are not resolved.
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// The replace question for a list of `name` that is not the palette's own; on
// "Replace" the old list goes to the Trash first. False when nothing may be
// written: cancelled, or the old list could not be moved.
bool clearedForReplace(AppState& state, const QString& name, const PaletteSavePrompt::Ask& ask)
{
    WorkspaceDialogs::Alert alert;
    alert.message = tr("Replace %1?").arg(quoted(name));
    alert.informative =
        tr("A list with that name is already in the colour picker. Replacing it moves the old one to the Trash.");
    alert.buttons = {tr("Replace"), tr("Cancel")};
    // The answer is the button's index, so 0 is Replace and any other value counts as cancelled.
    if (ask(alert) != 0) {
        log(QStringLiteral("replace cancelled"));
        return false;
    }
    log(QStringLiteral("replace"));
    const PaletteStore::TrashResult trashed = PaletteStore::trash(name);
    if (!trashed.succeeded()) {
        // Writing now would overwrite a list the user was told goes to the Trash.
        log(QStringLiteral("trash failed: ") + trashed.message);
        notice(state, trashed.message);
        return false;
    }
    return true;
}

void save(AppState& state, const QString& name)
{
    log(QStringLiteral("save as %1").arg(name));
    state.savePaletteAs(name);
    // Read back after the save, so the log shows which name the palette really ended up with.
    log(QStringLiteral("saved: belongs to %1 swatches=%2")
            .arg(state.currentPaletteName().value_or(QStringLiteral("nothing")))
            .arg(qint64(state.customPalette().size())));
}

} // namespace

QString PaletteSavePrompt::defaultName()
{
    return tr("Tavelo Palette");
}

QString PaletteSavePrompt::listFile(const QString& name)
{
    return PaletteStore::fileFor(name);
}

QString PaletteSavePrompt::shownColorsFolder()
{
    const QString folder = QDir::cleanPath(PaletteStore::colorsDirectory());
    const QString home = QDir::cleanPath(QDir::homePath());
    if (folder == home)
        return QStringLiteral("~");
    // The slash keeps a sibling folder from matching: with home "/home/u", "/home/u/lists" is
    // shown as "~/lists", but "/home/user2/lists" stays whole.
    if (folder.startsWith(home + u'/'))
        return u'~' + folder.mid(home.size());
    return folder;
}

void PaletteSavePrompt::run(AppState& state)
{
    WorkspaceDialogs::TextPrompt prompt;
    prompt.message = tr("Install in the colour picker as");
    // Only Tavelo reads this folder on Linux: no promise about other pickers.
    prompt.informative = tr("It will appear in the Library, and in %1.").arg(shownColorsFolder());
    prompt.text = state.currentPaletteName().value_or(defaultName());
    prompt.buttons = {tr("Install"), tr("Cancel")};
    const auto answer = WorkspaceDialogs::shared().askText(prompt);
    if (!answer)
        return;
    // A cancelled prompt has already ended above; an answer of blanks only is still a yes and
    // takes the default name.
    const QString name = answer->trimmed();
    install(state, name.isEmpty() ? defaultName() : name);
}

void PaletteSavePrompt::install(AppState& state, const QString& typed, const Ask& given)
{
    const QString name = typed.trimmed().isEmpty() ? defaultName() : typed;
    // A caller may pass its own way of answering; an empty one falls back to the program's alert.
    const Ask ask = given ? given : Ask(WorkspaceDialogs::shared().alert);
    const qint64 count = qint64(state.customPalette().size());
    if (count == 0) {
        notice(state, tr("There are no swatches to install"));
        return;
    }
    // Copies: the saves below rename the palette.
    const std::optional<QString> current = state.currentPaletteName();
    const std::optional<QUrl> url = state.currentPaletteURL();
    log(QStringLiteral("install as %1: belongs to %2 url=%3 swatches=%4")
            .arg(name, current.value_or(QStringLiteral("nothing")),
                 url ? QFileInfo(url->toLocalFile()).fileName() : QStringLiteral("none"))
            .arg(count));

    const QString file = listFile(name);
    // Read once, before any question is put; all the branches below decide by this answer.
    const bool listThere = QFileInfo::exists(file);
    // Sea/Sky and Sea-Sky are one list file: that is the palette's own list.
    const bool sameFileAsCurrent = current && !url && cleanPath(listFile(*current)) == cleanPath(file);

    // Rename is offered only for a palette that belongs to an installed list, has no file of its
    // own, and whose editable list still exists under another file name. "Reef" to "Lagoon" asks;
    // "Sea/Sky" to "Sea-Sky" is one file and goes on to the own-list case. If the old list is gone
    // there is nothing to rename, and the name is handled like a new one.
    if (current && *current != name && !url && !sameFileAsCurrent &&
        PaletteStore::Entry{*current, std::nullopt, std::nullopt, std::nullopt}.isEditable() &&
        QFileInfo::exists(listFile(*current))) {
        WorkspaceDialogs::Alert alert;
        alert.message = tr("Rename %1 to %2, or keep both?").arg(quoted(*current), quoted(name));
        alert.informative =
            tr("Rename moves the old list to the Trash. Keep Both leaves %1 in the colour picker as it is.")
                .arg(quoted(*current));
        alert.buttons = {tr("Rename"), tr("Keep Both"), tr("Cancel")};
        const int answer = ask(alert);
        // Cancel is index 2, and any other value is treated the same way, so an unexpected answer
        // writes nothing.
        if (answer != 0 && answer != 1) {
            log(QStringLiteral("cancelled"));
            return;
        }
        log(answer == 0 ? QStringLiteral("rename") : QStringLiteral("keep both"));
        // Either writes under the new name: another list there is asked about first.
        if (listThere && !clearedForReplace(state, name, ask))
            return;
        // The replace question has been settled by now, so both calls find the new name free or
        // cleared.
        if (answer == 0)
            state.renamePalette(*current, name);
        else
            state.savePaletteAs(name);
        return;
    }

    // The name alone is not enough: a palette called "Reef" that was opened from some other file
    // does not own the picker's "Reef" list, and an existing one must go through the replace
    // question. A palette without a name matches nothing here.
    const bool ownList = (current == name || sameFileAsCurrent) &&
                         (!url || (url->isLocalFile() && cleanPath(url->toLocalFile()) == cleanPath(file)));
    if (ownList) {
        // The palette's own list has gone from the folder, so writing it again overwrites nothing
        // and needs no question.
        if (!listThere) {
            save(state, name);
            return;
        }
        // No unsaved changes: the user gets a notice and the list is left untouched.
        if (!state.paletteIsDirty()) {
            log(QStringLiteral("already installed"));
            notice(state, tr("%1 is already in the colour picker").arg(quoted(name)));
            return;
        }
        WorkspaceDialogs::Alert alert;
        alert.message = tr("Update %1?").arg(quoted(name));
        alert.informative =
            tr("The colour picker's %1 is this palette as it was. Update writes your changes over it.")
                .arg(quoted(name));
        alert.buttons = {tr("Update"), tr("Cancel")};
        // Unlike a replace, an update does not call clearedForReplace(), so the old list is not
        // sent to the Trash here; this question is the only stop before it is written over.
        if (ask(alert) != 0) {
            log(QStringLiteral("update cancelled"));
            return;
        }
        log(QStringLiteral("update"));
        save(state, name);
        return;
    }

    // Reached when the list at this name is not the palette's own. A free name is saved at once; a
    // taken one needs both the user's yes and a successful move to the Trash.
    if (listThere && !clearedForReplace(state, name, ask))
        return;
    save(state, name);
}
