// Loading a palette into the workspace, telling same-named windows apart,
// untitled names, and the library's operations: rename, duplicate, trash and
// put back.
#include "Workspace/AppState.h"

#include "Model/ColorNames.h"
#include "Model/NaturalOrder.h"
#include "Settings/Preferences.h"
#include "Workspace/SaveVersions.h"
#include "Services/PaletteCache.h"
#include "Services/TrashFiles.h"
#include "Workspace/WorkspaceDialogs.h"
#include "Workspace/WorkspaceServices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

WorkspaceServices& services()
{
    return WorkspaceServices::shared();
}

// Gives two spellings of one path the same text, so they can be compared: "/a/./b/../c.gpl"
// becomes "/a/c.gpl". It works on the text alone and does not follow symbolic links.
QString cleanPath(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// The file a copy of a palette file gets: beside it, with its extension.
QString copyPath(const QString& original, const QString& name)
{
    const QFileInfo info(original);
    // Only the part after the last dot counts as the extension: a copy of Sea.ase.gpl named "Sea
    // copy" becomes "Sea copy.gpl". A file without an extension gets no dot.
    const QString extension = info.suffix();
    return info.absolutePath() + u'/' + name + (extension.isEmpty() ? QString() : u'.' + extension);
}

// The entry's group in a listing: the system's lists first, then each
// watched folder in the user's order.
qsizetype listingGroup(const PaletteStore::Entry& entry)
{
    if (!entry.location)
        return 0;
    const QList<PaletteLocation>& locations = Preferences::shared().paletteLocations();
    for (qsizetype i = 0; i < locations.size(); ++i) {
        // Counted from 1, as 0 belongs to the system's lists: an entry in the second watched
        // folder is in group 2.
        if (locations[i].id == *entry.location)
            return i + 1;
    }
    // A folder that is not among the locations sorts after all of them.
    return locations.size() + 1;
}

// Whether a listing made afresh puts `a` before `b` in one group: by name in
// natural order, then (files) by file name.
bool listedBefore(const PaletteStore::Entry& a, const PaletteStore::Entry& b)
{
    if (const int order = naturalCompare(a.name, b.name); order != 0)
        return order < 0;
    // Breaks a tie between equal names: Sea.ase and Sea.gpl may both be listed as "Sea", and their
    // file names give them a fixed order. Entries equal in both respects come neither before the
    // other.
    const auto file = [](const PaletteStore::Entry& e) {
        return e.location && e.url ? QFileInfo(*e.url).fileName() : e.name;
    };
    return file(a) < file(b);
}

} // namespace

// --- Loading -----------------------------------------------------------------------

void AppState::apply(const std::vector<TvColor>& colors, const QString& name, const std::optional<QUrl>& url,
                     const std::vector<std::optional<QString>>& swatchNames, const PaletteFile::Opened* opened)
{
    // Has to run while the old palette is still in place; a few lines down its colours are
    // replaced.
    checkpointPalette();
    setImageSource(std::nullopt);
    m_keptFromBefore.clear();
    // Held until the names are set as well. In between, the new colours stand beside the old
    // names, and the two do not belong together.
    setReplacingPalette(true);
    // Colours past maxSwatches are cut off here, and everything below that goes by position has to
    // stay under this count.
    const std::size_t count = std::min(colors.size(), std::size_t(maxSwatches));
    setCustomPalette(std::vector<TvColor>(colors.begin(), colors.begin() + qsizetype(count)));
    resetPaletteSwatchIDs();
    // A name that is only the colour-name list's own is not kept as the swatch's.
    std::vector<std::optional<QString>> names;
    // The source may give fewer names than colours; the swatches after the last pair get no entry.
    const std::size_t pairs = std::min(count, swatchNames.size());
    for (std::size_t i = 0; i < pairs; ++i) {
        const auto& given = swatchNames[i];
        names.push_back(given && *given != ColorNames::shared().name(colors[i]) ? given : std::nullopt);
    }
    setPaletteNames(names);
    setReplacingPalette(false);
    setSelectedSwatch(std::nullopt);
    setWalkCursor(std::nullopt);
    // The old row heights belonged to other swatches, so each new row starts at the standard
    // height.
    m_displayedRowHeights.replaceAll(qint64(count), paletteRowHeight);
    setCurrentPaletteName(name);
    setCurrentPaletteURL(url);
    // Colours, name and URL are now the source's own, so the palette counts as saved and
    // askToSaveChanges() lets it go without a question.
    setPaletteIsDirty(false);
    const auto key = sourceKey();
    // A palette without a source key is noted as version 0.
    m_loadedVersion = key ? SaveVersions::shared().version(*key) : 0;
    // What the source held beyond the palette: colours past the limit, and
    // for a file its document and the bytes' digest.
    m_leftOut = qint64(colors.size() - count);
    // The source is remembered only when something was cut off: a palette of maxSwatches + 3
    // colours leaves 3 out and keeps its key, a shorter one keeps none.
    m_leftOutSource = m_leftOut > 0 ? key : std::nullopt;
    // Emptied first, so that a palette from a system list does not keep the document of the file
    // loaded before it.
    m_fileKept.reset();
    if (opened && url && url->isLocalFile()) {
        FileKept kept;
        kept.path = cleanPath(url->toLocalFile());
        // Copied, because `opened` is only lent for this call. A file whose kind is none leaves
        // the pointer null.
        if (opened->document.kind != PaletteFile::Document::Kind::none)
            kept.document = std::make_shared<const PaletteFile::Document>(opened->document);
        // Ties each swatch to its place in the file by ID, so the link does not depend on where
        // the swatch stands in the palette later. The first swatch's ID maps to 0.
        for (std::size_t i = 0; i < count && i < m_paletteSwatchIDs.size(); ++i)
            kept.records.insert(m_paletteSwatchIDs[i], qsizetype(i));
        for (const qsizetype i : opened->otherSpace) {
            // These indexes count the file's swatches, so some may lie past the limit; those have
            // no swatch here and are dropped.
            if (i < qsizetype(count) && std::size_t(i) < m_paletteSwatchIDs.size())
                kept.otherSpace.insert(m_paletteSwatchIDs[std::size_t(i)]);
        }
        for (std::size_t i = 0; i < count && i < m_paletteSwatchIDs.size(); ++i) {
            // The list may be shorter than the palette; swatches past its end simply have nothing
            // held.
            if (qsizetype(i) < opened->held.size())
                kept.held.insert(m_paletteSwatchIDs[i], opened->held[qsizetype(i)]);
        }
        kept.digest = opened->digest;
        kept.keys = opened->keys;
        kept.partial = opened->partial;
        m_fileKept = std::move(kept);
    }
    // Switched only now, so that the builder comes up with the new palette and not with the one
    // before.
    setMode(HarmonyMode::paletteBuilder);
    QString notice = tr("Loaded %1 swatches from %2").arg(qint64(count)).arg(name);
    if (m_leftOut > 0)
        notice += (m_leftOut == 1 ? tr(" · 1 colour past the first %1 left out").arg(maxSwatches)
                                  : tr(" · %1 colours past the first %2 left out").arg(m_leftOut).arg(maxSwatches));
    if (opened && opened->partial)
        notice += tr(" · only part of the file could be read");
    if (const qsizetype skipped = opened ? opened->skipped : 0; skipped > 0)
        notice += skipped == 1 ? tr(" · 1 colour in a colour space this system does not read left out")
                               : tr(" · %1 colours in colour spaces this system does not read left out")
                                     .arg(qint64(skipped));
    if (const qsizetype renamed = opened ? opened->namesChanged : 0; renamed > 0)
        notice += renamed == 1 ? tr(" · 1 name changed") : tr(" · %1 names changed").arg(qint64(renamed));
    notice += keptCopies();
    showNotice(notice, noticeSeconds, ToastPlace::own);
    markPaletteChanged();
    reshape();
    reconcileBench();
}

// --- Windows on same-named palettes -------------------------------------------------

std::optional<QString> AppState::twinTag() const
{
    // An unnamed palette takes part under its untitled name, as that is the name its window shows.
    const QString display = m_currentPaletteName.value_or(m_untitledName);
    std::vector<const AppState*> twins;
    // Only windows in the palette builder count as twins; a harmony with the same name on it does
    // not.
    for (const AppState* state : services().openWorkspaces()) {
        if (state && state->mode() == HarmonyMode::paletteBuilder &&
            state->currentPaletteName().value_or(state->untitledName()) == display)
            twins.push_back(state);
    }
    if (twins.size() < 2)
        return std::nullopt;
    // Where the palettes come from tells twins apart best, so the kind of source is tried first,
    // and a number is added only among windows of the same kind.
    const QString kind = sourceKind();
    std::vector<const AppState*> sameKind;
    for (const AppState* state : twins) {
        if (state->sourceKind() == kind)
            sameKind.push_back(state);
    }
    const auto at = std::find(sameKind.begin(), sameKind.end(), this);
    // The number follows the order of the open workspaces, from 1. A window not found among them
    // is given 1 as well.
    const qint64 number = at == sameKind.end() ? 1 : qint64(at - sameKind.begin()) + 1;
    // With three windows called "Sea" of one kind, the tags are "window 1" to "window 3". If two
    // share a kind and the third differs, the two get their kind with 1 and 2, and the third its
    // kind alone.
    if (sameKind.size() == twins.size())
        return tr("window %1").arg(number);
    if (sameKind.size() < 2)
        return kind;
    return kind + u' ' + QString::number(number);
}

// --- The library listing ----------------------------------------------------------

void AppState::upsertAvailablePalette(const PaletteStore::Entry& entry)
{
    // A copy is changed and handed back whole at the end, so the preferences see one finished
    // listing.
    auto list = Preferences::shared().availablePalettes();
    const auto same = std::find_if(list.begin(), list.end(), [&](const PaletteStore::Entry& listed) {
        // Folder and name together make an entry the same, so a palette saved again replaces its
        // row and does not get a second one.
        return listed.location == entry.location && listed.name == entry.name;
    });
    if (same != list.end()) {
        *same = entry;
    } else {
        // Where the next scan will list it, so that every list of palettes
        // shows it in one place from the start.
        const qsizetype group = listingGroup(entry);
        // Finds the first entry that belongs after the new one. With groups 0, 0, 1, 2, an entry
        // of group 1 goes beside the other 1, before or after it by name, and ahead of the 2. If
        // nothing belongs after it, it goes to the end.
        const auto at = std::find_if(list.begin(), list.end(), [&](const PaletteStore::Entry& listed) {
            const qsizetype other = listingGroup(listed);
            return other > group || (other == group && listedBefore(entry, listed));
        });
        list.insert(at, entry);
    }
    Preferences::shared().setAvailablePalettes(list);
}

// --- Rename ------------------------------------------------------------------------

void AppState::renamePalette(const QString& from, const QString& to)
{
    // A rename is a save under the new name followed by trashing the old list. The old list is
    // touched only once this workspace really carries the new name, so a cancelled or failed save
    // loses nothing. With equal names, trashing would remove the list just saved.
    if (!savePaletteAs(to) || m_currentPaletteName != to || from == to)
        return;
    if (!PaletteStore::Entry{from, std::nullopt, std::nullopt, std::nullopt}.isEditable())
        return;
    // If the old list cannot be trashed, both lists stay and the listing is left as it is.
    if (!PaletteStore::trash(from).succeeded())
        return;
    auto list = Preferences::shared().availablePalettes();
    list.removeIf([&](const PaletteStore::Entry& e) { return !e.location && e.name == from; });
    Preferences::shared().setAvailablePalettes(list);
    for (AppState* other : services().openWorkspaces()) {
        // Other windows showing the old list lose its name and become untitled, keeping their
        // colours. A window bound to a file is passed over: its palette only happens to have the
        // same name.
        if (other && other != this && !other->currentPaletteURL() && other->currentPaletteName() == from)
            other->setCurrentPaletteName(std::nullopt);
    }
    reconcileBench();
    showNotice(tr("Renamed %1 to %2 · the old list is in the Trash").arg(from, to), noticeSeconds,
               ToastPlace::own);
}

// --- Duplicate ---------------------------------------------------------------------

void AppState::duplicatePalette(const PaletteStore::Entry& entry)
{
    // The question waits until nested event loops have ended, and the workspace may be gone by
    // then, hence the guarded pointer and the copied entry.
    afterNestedLoops([self = QPointer<AppState>(this), entry] {
        if (!self)
            return;
        // Asks until the name can be used or the user cancels. Each refusal sets a note, which the
        // next question shows in place of the usual text.
        auto name = askForCopyName(entry, uniquePaletteName(entry.name), std::nullopt);
        for (;;) {
            if (!name)
                return;
            std::optional<QString> note;
            // A copy of a file stays in its folder: no path of its own.
            if (entry.url && (name->contains(u'/') || *name == u"." || *name == u".."))
                note = tr("“%1” can’t be a file name. Choose another name.").arg(*name);
            else if (entry.url ? QFileInfo::exists(copyPath(*entry.url, *name))
                               : QFileInfo::exists(PaletteStore::fileFor(*name)) ||
                                     std::any_of(Preferences::shared().availablePalettes().cbegin(),
                                                 Preferences::shared().availablePalettes().cend(),
                                                 [&](const PaletteStore::Entry& e) {
                                                     // A list can be known to the picker without standing
                                                     // at the path fileFor() gives, so the listing is
                                                     // checked besides the disk.
                                                     return !e.url && e.name == *name;
                                                 }))
                note = tr("“%1” is already there. Choose another name.").arg(*name);
            if (!note)
                break;
            // The refused name is offered again, so the user can change it and need not retype it.
            name = askForCopyName(entry, *name, note);
        }
        self->duplicatePalette(entry, *name);
    });
}

// For "Sea" this tries "Sea copy", then "Sea copy 2", "Sea copy 3" and so on. It knows only the
// names in the listing; a file on disk that is not listed is caught by the check after the
// question.
QString AppState::uniquePaletteName(const QString& base)
{
    QSet<QString> names;
    for (const PaletteStore::Entry& entry : Preferences::shared().availablePalettes())
        names.insert(entry.name);
    QString candidate = base + tr(" copy");
    for (int n = 2; names.contains(candidate); ++n)
        candidate = base + tr(" copy") + u' ' + QString::number(n);
    return candidate;
}

std::optional<QString> AppState::askForCopyName(const PaletteStore::Entry& entry, const QString& suggested,
                                                const std::optional<QString>& note)
{
    WorkspaceDialogs::TextPrompt prompt;
    prompt.message = tr("Duplicate “%1” as").arg(entry.name);
    prompt.informative = note        ? *note
                         : entry.url ? tr("The copy goes beside the original, in its folder.")
                                     : tr("The copy goes into the colour picker beside the original.");
    prompt.text = suggested;
    prompt.buttons = {tr("Duplicate"), tr("Cancel")};
    const auto answer = WorkspaceDialogs::shared().askText(prompt);
    // No answer means cancelled, which the caller must be able to tell from an empty text.
    if (!answer)
        return std::nullopt;
    const QString trimmed = answer->trimmed();
    // An empty or blank answer takes the suggestion. After a refusal that is the refused name, so
    // the question comes up again.
    return trimmed.isEmpty() ? suggested : trimmed;
}

// A system list is read and saved afresh under the new name, while a file is copied byte for byte,
// so whatever it holds beyond its swatches goes along.
void AppState::duplicatePalette(const PaletteStore::Entry& entry, const QString& name)
{
    PaletteStore::Entry copy;
    if (!entry.url) {
        const PaletteFile::Swatches swatches = PaletteStore::loadNamed(entry.name);
        if (swatches.isEmpty()) {
            showNotice(tr("%1 is empty").arg(entry.name), noticeSeconds, ToastPlace::keyWindow);
            return;
        }
        QList<TvColor> colors;
        QList<std::optional<QString>> names;
        for (const PaletteFile::Swatch& swatch : swatches) {
            colors.append(swatch.color);
            names.append(swatch.name);
        }
        // A message comes back only when saving failed.
        if (const auto message = PaletteStore::save(colors, names, name)) {
            showNotice(*message, noticeSeconds, ToastPlace::keyWindow);
            return;
        }
        // The copy has a file but no location. trashPalette() recognises such an entry by its path
        // and treats it as a list again.
        copy = {name, std::nullopt, PaletteStore::fileFor(name), qint64(swatches.size())};
    } else {
        // QFile::copy never replaces a file that is there.
        const QString target = copyPath(*entry.url, name);
        // A file that appeared after the name was checked makes the copy fail, and the user is
        // told.
        if (!QFile::copy(*entry.url, target)) {
            showNotice(tr("Could not duplicate %1").arg(entry.name), noticeSeconds, ToastPlace::keyWindow);
            return;
        }
        copy = {name, entry.location, target, entry.swatches};
    }
    PaletteCache::shared().clear();
    upsertAvailablePalette(copy);
    showNotice(tr("Duplicated as %1").arg(name), noticeSeconds, ToastPlace::keyWindow);
}

// --- Trash and Put Back ----------------------------------------------------------

void AppState::trashPalette(const PaletteStore::Entry& given)
{
    // A list saved to the colour picker is listed with its file until the next
    // rescan; it goes as the list it is, or it stays attached and comes back.
    PaletteStore::Entry entry = given;
    if (!entry.location && entry.url && cleanPath(*entry.url) == cleanPath(PaletteStore::fileFor(entry.name)))
        entry.url.reset();
    // Palettes in watched folders are not trashed here, nor are lists that cannot be edited. From
    // here on, an entry with a URL is a file and one without is a system list.
    if (entry.location || !(entry.url || entry.isEditable()))
        return;
    QString trashed;
    if (entry.url) {
        QFile file(*entry.url);
        if (!file.moveToTrash()) {
            showNotice(
                tr("The file “%1” couldn’t be moved to the Trash.").arg(QFileInfo(*entry.url).fileName()),
                noticeSeconds, ToastPlace::keyWindow);
            return;
        }
        // The file's name is now its place in the Trash.
        trashed = file.fileName();
    } else {
        const PaletteStore::TrashResult result = PaletteStore::trash(entry.name);
        if (!result.succeeded()) {
            showNotice(result.message, noticeSeconds, ToastPlace::keyWindow);
            return;
        }
        trashed = result.url;
    }

    auto list = Preferences::shared().availablePalettes();
    // A file is taken out by its own id, so others with the same name stay listed. A list is known
    // by name alone, and only among entries without a location.
    if (entry.url)
        list.removeIf([&](const PaletteStore::Entry& e) { return e.id() == entry.id(); });
    else
        list.removeIf([&](const PaletteStore::Entry& e) { return !e.location && e.name == entry.name; });
    Preferences::shared().setAvailablePalettes(list);
    PaletteCache::shared().clear();

    // Windows hold a URL and the entry a path, so both are brought to the same clean form before
    // they are compared.
    const QString trashedFile = entry.url ? cleanPath(*entry.url) : QString();
    for (AppState* state : services().openWorkspaces()) {
        if (!state)
            continue;
        const auto& url = state->currentPaletteURL();
        if (entry.url) {
            if (url && url->isLocalFile() && cleanPath(url->toLocalFile()) == trashedFile) {
                // The window keeps its colours but is no longer bound to the trashed file, so a
                // later save does not take that file as its target.
                state->setCurrentPaletteURL(std::nullopt);
                if (state->currentPaletteName())
                    state->setCurrentPaletteName(std::nullopt);
            }
        } else if (!url && state->currentPaletteName() == entry.name) {
            // Only windows without a URL can be showing the list; one with a URL shows a file of
            // the same name.
            state->setCurrentPaletteName(std::nullopt);
        }
    }
    reconcileBench();

    const QString shown = entry.url ? QFileInfo(*entry.url).fileName() : entry.name;
    // The action runs later, when the user presses the button, so it carries its own copies of the
    // entry, the place in the Trash and the name to show.
    WorkspaceSeam::NoticeAction putBack{
        tr("Put Back"), [self = QPointer<AppState>(this), entry, trashed, shown] {
            // Checked before anything is moved: once this workspace is gone, the button does
            // nothing.
            if (!self)
                return;
            // Neither puts back over a file that stands there now.
            if (entry.url) {
                if (!TrashFiles::putBack(trashed, *entry.url))
                    return;
                upsertAvailablePalette(entry);
            } else {
                if (!PaletteStore::putBack(entry.name, trashed))
                    return;
                // Listed by name alone, as a system list is; the swatch count is left open. The
                // windows that let go of the palette are not bound to it again here.
                upsertAvailablePalette(
                    PaletteStore::Entry{entry.name, std::nullopt, std::nullopt, std::nullopt});
            }
            PaletteCache::shared().clear();
            self->showNotice(tr("Put %1 back").arg(shown), noticeSeconds, ToastPlace::keyWindow);
        }};
    showNotice(tr("Moved %1 to the Trash").arg(shown), noticeSeconds, ToastPlace::keyWindow,
               std::move(putBack));
}
