// The workspace record: the delayed save, the save at quit, restoring once,
// and turning a workspace into its record and back.
#include "Workspace/AppState.h"

#include "Workspace/AppStateStored.h"
#include "Platform/UserDefaults.h"
#include "Workspace/WorkspaceServices.h"

#include <QScopedValueRollback>
#include <QtGlobal>

#include <algorithm>

namespace {

WorkspaceServices& services()
{
    return WorkspaceServices::shared();
}

} // namespace

// Nothing is scheduled while a record is being applied, so a half-restored state does not start a
// save, and a workspace that is not primary leaves the shared record key alone.
void AppState::persist()
{
    if (m_restoring || !m_isPrimary)
        return;
    scheduleSave();
}

void AppState::scheduleSave()
{
    // Cancelling the waiting save restarts the delay, so a burst of changes ends in one write,
    // counted from the last change.
    if (m_persistWorkItem)
        m_persistWorkItem->cancel();
    m_savePending = true;
    // The QPointer turns null if the workspace is destroyed before the delay ends, and the late
    // call then does nothing.
    m_persistWorkItem = services().schedule(saveDelaySeconds, [self = QPointer<AppState>(this)] {
        if (!self)
            return;
        self->m_savePending = false;
        self->persistNow();
    });
    emit persistWorkItemChanged();
}

// Writes at once whether or not a save was waiting. The waiting one is cancelled first, so it
// cannot run again after this write.
void AppState::flushPersist()
{
    m_savePending = false;
    if (m_persistWorkItem) {
        m_persistWorkItem->cancel();
        m_persistWorkItem.reset();
        emit persistWorkItemChanged();
    }
    // Checked only after the cancelling: a workspace that may not write still drops its waiting
    // save.
    if (m_restoring || !m_isPrimary)
        return;
    persistNow();
    services().defaults().synchronize();
}

// Checks neither m_restoring nor m_isPrimary itself; persist() and flushPersist() do that before
// coming here.
void AppState::persistNow()
{
    // A number JSON cannot hold leaves the earlier record in place.
    const auto json = currentStored().encode();
    if (!json)
        return;
    services().defaults().setString(recordKey, QString::fromUtf8(*json));
}

AppState::Stored AppState::currentStored() const
{
    Stored s;
    s.first = m_first;
    s.last = m_last;
    s.stepCount = m_steps;
    s.blendSpace = m_blendSpace;
    s.mode = m_mode;
    s.shadesPerAnchor = m_shadesPerAnchor;
    s.customPalette = m_customPalette;
    s.customPaletteNames = paletteNameList();
    // Names follow the colours one to one, also if the identities lag behind.
    s.customPaletteNames.resize(m_customPalette.size());
    s.paletteIsDirty = m_paletteIsDirty;
    s.currentPaletteName = m_currentPaletteName;
    // Only a local file is stored as a path. With any other URL the record has no path, and
    // applying it with content leaves the palette without a URL.
    if (m_currentPaletteURL && m_currentPaletteURL->isLocalFile())
        s.currentPalettePath = m_currentPaletteURL->toLocalFile();
    s.isCollapsed = m_isCollapsed;
    s.frame = services().windowFrame(*this);
    for (const auto& [key, size] : m_modeSizes)
        s.modeSizes[key] = StoredSize::fromSize(size);
    s.compactOrientation = m_ownOrientation;
    s.selectedSwatch = m_selectedSwatch;
    return s;
}

// With no record, or one that cannot be decoded, the workspace stays as it is. Otherwise the start
// setting and the primary window's last state decide whose content comes back.
void AppState::restore()
{
    const auto text = services().defaults().string(recordKey);
    if (!text)
        return;
    const auto decoded = Stored::decode(text->toUtf8());
    if (!decoded.record) {
        qWarning("Tavelo: could not decode the saved workspace: %s", qUtf8Printable(decoded.error));
        return;
    }
    if (services().opensWith() == u"clean") {
        applyStored(*decoded.record, false);
        return;
    }
    // An unknown state counts as open, so the content is restored.
    if (services().launchPrimaryWindowOpen().value_or(true)) {
        applyStored(*decoded.record, true);
        return;
    }
    // The primary window was closed at the last quit: it takes over the
    // first extra window, or else only the settings and frame of its own.
    if (const auto extra = services().adoptFirstExtra())
        applyStored(*extra, true);
    else
        applyStored(*decoded.record, false);
}

void AppState::apply(const Stored& record)
{
    applyStored(record, true);
    if (m_mode == HarmonyMode::paletteBuilder && !m_customPalette.empty())
        reconcileBench();
}

// Without includeContent only the step count, blend space, mode, shades per anchor and frame are
// taken over; colours, palette and source stay untouched.
void AppState::applyStored(const Stored& record, bool includeContent)
{
    setRestoring(true);
    setStepCount(record.stepCount);
    setBlendSpace(record.blendSpace);
    setMode(record.mode);
    // A damaged record must not make thousands of shades per anchor.
    setShadesPerAnchor(std::clamp<qint64>(record.shadesPerAnchor, 1, maxRestoredShades));

    if (includeContent) {
        setFirst(record.first);
        setLast(record.last);
        setReplacingPalette(true);
        // A record past the limit (written by an older build) is cut with a notice.
        {
            const QScopedValueRollback tellingCut(m_callerTellsCut, true);
            setCustomPalette(record.customPalette);
        }
        // Counted after the palette is set, since that may have cut it. With 5 swatches kept, a
        // stored selection of 4 stands, while 5 or -1 becomes none.
        const std::size_t count = m_customPalette.size();
        resetPaletteSwatchIDs();
        setPaletteNames(record.customPaletteNames);
        const auto selected = record.selectedSwatch;
        setSelectedSwatch(selected && *selected >= 0 && *selected < qint64(count) ? selected : std::nullopt);
        setReplacingPalette(false);
        setCurrentPaletteName(record.currentPaletteName);
        setCurrentPaletteURL(record.currentPalettePath
                                 ? std::optional<QUrl>(QUrl::fromLocalFile(*record.currentPalettePath))
                                 : std::nullopt);
        // Comes after the URL is set, because keptCopies() looks beside that file. The text starts
        // with a three-character separator, which is dropped and the next letter raised: " · a
        // save of…" shows as "A save of…".
        if (const QString told = leftOutNow() + keptCopies(); !told.isEmpty())
            showNotice(told.mid(3, 1).toUpper() + told.mid(4), noticeSeconds, ToastPlace::own);
        // A record without the flag counts as dirty only if it has colours but neither name nor
        // path, so three unsaved swatches are dirty and an empty palette is not.
        setPaletteIsDirty(record.paletteIsDirty.value_or(
            !record.currentPaletteName && !record.currentPalettePath && !m_customPalette.empty()));
        setLastIsExplicit(record.last.has_value());
        resetRowHeights();
        setOwnOrientation(record.compactOrientation);
        setIsCollapsed(record.isCollapsed && isReady());
        std::map<QString, QSizeF> sizes;
        for (const auto& [key, size] : record.modeSizes)
            sizes[key] = size.size();
        setModeSizes(std::move(sizes));
    }
    // Set with or without content; a record that has no frame clears any pending one.
    setPendingFrame(record.frame ? std::optional<QRectF>(record.frame->rect()) : std::nullopt);
    setRestoring(false);
}
