// Installing colour lists: writing, trashing and putting back the files of the
// Colors folder, and asking for a folder in a sandboxed run.
#include "Services/PaletteStore.h"

#include "Services/ColorList.h"
#include "Services/ColorListRegistry.h"
#include "Services/PaletteExport.h"
#include "Services/SecurityScope.h"
#include "Services/TrashFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

PaletteStore::FolderChooser& chooserSlot()
{
    // Built on first use, so it exists whenever a setter or reader first asks. Until one is
    // installed the function is empty, which callers must test before calling it.
    static PaletteStore::FolderChooser chooser;
    return chooser;
}

PaletteStore::BookmarkSink& sinkSlot()
{
    static PaletteStore::BookmarkSink sink;
    return sink;
}

QString tr(const char* text)
{
    // The context is given by hand because a free function has no class to supply one;
    // translations are looked up under "PaletteStore".
    return QCoreApplication::translate("PaletteStore", text);
}

} // namespace

QString PaletteStore::installButtonTitle()
{
    return tr("Install");
}

QString PaletteStore::installMessage()
{
    return tr("Tavelo installs colour lists here, where every colour picker on this computer can use them. "
              "This is asked once.");
}

void PaletteStore::setFolderChooser(FolderChooser chooser)
{
    chooserSlot() = std::move(chooser);
}

void PaletteStore::setColorsFolderBookmarkSink(BookmarkSink sink)
{
    sinkSlot() = std::move(sink);
}

std::optional<QString> PaletteStore::writableColorsFolder()
{
    if (SecurityScope::granted() || !SecurityScope::isSandboxed())
        return colorsDirectory();
    const FolderChooser& chooser = chooserSlot();
    // Having no chooser gives the same nullopt as a user who declines.
    const std::optional<QString> chosen = chooser ? chooser(colorsDirectory()) : std::nullopt;
    if (!chosen || chosen->isEmpty())
        return std::nullopt;
    const std::optional<QByteArray> bookmark = SecurityScope::bookmark(*chosen);
    // The sink takes the bookmark over entirely; it is adopted directly only when no sink is
    // installed.
    if (const BookmarkSink& sink = sinkSlot())
        sink(bookmark);
    else
        SecurityScope::adoptColorsFolderBookmark(bookmark);
    // Asked again instead of returning the chosen path, so the answer matches the folder fileFor()
    // builds on.
    return colorsDirectory();
}

std::optional<QString> PaletteStore::save(const QList<TvColor>& colors,
                                          const QList<std::optional<QString>>& names, const QString& name)
{
    if (colors.isEmpty())
        return tr("There are no swatches to save.");
    ColorList list(name);
    // Each colour under a key of its own: a name met again takes the first free number.
    for (const PaletteExport::Entry& entry : PaletteExport::distinctEntries(colors, names))
        list.setColor(entry.color, entry.name);
    // Must come before fileFor(name) below, since the user's choice can change colorsDirectory()
    // and with it the path written to.
    const std::optional<QString> folder = writableColorsFolder();
    if (!folder)
        return tr("Saving was cancelled.");
    if (!QDir().mkpath(*folder))
        return tr("The folder “%1” could not be created.").arg(*folder);
    // Every failure returns by this point, so the trashed names and the registry change only once
    // the file is written.
    if (auto error = list.write(fileFor(name)))
        return *error;
    // A list written again under a name trashed earlier is listed again.
    trashedThisSession().remove(name);
    ColorListRegistry::shared().attach(list);
    return std::nullopt;
}

PaletteStore::TrashResult PaletteStore::trash(const QString& name)
{
    using Failure = TrashResult::Failure;
    // A throwaway entry without a url, so isEditable() comes down to the check against the
    // platform's names.
    if (!Entry{name, std::nullopt, std::nullopt, std::nullopt}.isEditable())
        return {
            Failure::noPermission, {}, tr("The file couldn’t be saved because you don’t have permission.")};
    // Only whether there is a folder matters; the path is worked out afterwards, from the folder
    // then in force.
    if (!writableColorsFolder())
        return {Failure::userCancelled, {}, tr("The operation was cancelled.")};
    const QString path = fileFor(name);
    const QFileInfo info(path);
    // exists() follows links and is false for a broken one; the second test lets such a link be
    // trashed too.
    if (!info.exists() && !info.isSymLink())
        return {Failure::moveFailed, {}, tr("The file “%1” doesn’t exist.").arg(info.fileName())};
    QString inTrash;
    if (!QFile::moveToTrash(path, &inTrash))
        return {Failure::moveFailed,
                {},
                tr("The file “%1” couldn’t be moved to the Trash.").arg(info.fileName())};
    // Done only after the move succeeded, so a failed move leaves the list attached and listed.
    trashedThisSession().insert(name);
    ColorListRegistry::shared().detach(name);
    // The move can succeed without reporting where the item went; the original path then stands
    // in.
    return {Failure::none, inTrash.isEmpty() ? path : inTrash, {}};
}

bool PaletteStore::putBack(const QString& name, const QString& trashedPath)
{
    if (!TrashFiles::putBack(trashedPath, fileFor(name)))
        return false;
    trashedThisSession().remove(name);
    // Trashing detached the list, so it is read afresh from the restored file. The result reflects
    // the move alone: a file that cannot be opened is not attached, yet true is returned.
    if (auto list = ColorList::open(fileFor(name), name))
        ColorListRegistry::shared().attach(*list);
    return true;
}
