/*
 * Implements a workspace's construction, its calls to neighbouring services and the plain setters
 * of its fields. The constructor picks a quote and a free untitled name, and the first primary
 * workspace of the process then restores the saved record. Notices, window changes and Bench
 * updates go out through WorkspaceServices, with this workspace or its window number passed where
 * the service needs it. Setters that go through assign() store first and signal afterwards, so a
 * slot reads the new value; the others store silently, and views get no signal from them.
 */
#include "Workspace/AppState.h"

#include "Workspace/AppUndo.h"
#include "Workspace/WorkspaceServices.h"
#include "Settings/Preferences.h"

#include <QRandomGenerator>

namespace {

// Shared by all workspaces of the process, so a second primary workspace starts without restoring.
bool s_restoredThisProcess = false;

// Looked up on each call and not kept, so a service replaced later is used from the next call on.
WorkspaceServices& services()
{
    return WorkspaceServices::shared();
}

} // namespace

// bounded(n) gives an index from 0 to n - 1, so the quote list must not be empty. The quote is
// drawn once here.
AppState::AppState(const QUuid& id, bool primary, QObject* parent)
    : AppStateFields(parent), m_id(id), m_isPrimary(primary),
      m_quote(Quote::all()[QRandomGenerator::global()->bounded(qsizetype(Quote::all().size()))])
{
    // Taken before the restore, so that restore() already finds a name in place.
    m_untitledName = freeUntitledName();
    if (primary && !s_restoredThisProcess) {
        // Set before restore() runs, so a primary workspace made while it is running does not
        // restore the record a second time.
        s_restoredThisProcess = true;
        restore();
    }
}

// A pending save holds the workspace weakly; it goes with it.
AppState::~AppState() = default;

bool AppState::restoredThisProcess()
{
    return s_restoredThisProcess;
}

void AppState::resetRestoredThisProcessForTests()
{
    // The next primary workspace constructed after this restores again; existing ones are not
    // touched.
    s_restoredThisProcess = false;
}

void AppState::afterNestedLoops(std::function<void()> body)
{
    services().afterNestedLoops(std::move(body));
}

// --- Neighbours ---------------------------------------------------------------

std::optional<qint64> AppState::ownWindow() const
{
    return services().windowNumber(*this);
}

void AppState::showOwnWindow()
{
    // A workspace that already has a window number is left as it is; its window is not brought
    // forward from here.
    if (ownWindow())
        return;
    // The opener may be unset, in which case the workspace stays without a window.
    if (const auto& open = Preferences::shared().openMainWindow)
        open(m_id);
}

void AppState::showNotice(const QString& message, double seconds, ToastPlace where,
                          std::optional<WorkspaceSeam::NoticeAction> action)
{
    // A notice shows where the user is looking: an action pressed or typed
    // for in another window (Replace in from Contrast) reports there, any
    // other in the window it acted on. One that then brings a window forward
    // reports in that window (the window registry moves it).
    std::optional<qint64> window;
    if (where == ToastPlace::own && services().askingWindowNumber)
        window = services().askingWindowNumber();
    // For a notice of its own the order is the asking window, then this workspace's window; any
    // other goes straight to the key window. The number can still be empty here and is passed on
    // that way.
    if (!window)
        window = where == ToastPlace::own ? ownWindow() : services().keyWindowNumber();
    services().showNotice(message, seconds, std::move(action), window);
}

void AppState::reshape()
{
    services().contentChanged(*this);
}

void AppState::transitionWindow()
{
    services().transition(*this);
}

void AppState::reconcileBench()
{
    // Takes no workspace, unlike the calls above: the Bench is reconciled as a whole.
    services().reconcileBench();
}

bool AppState::confirmDiscardingChanges(const QString& action)
{
    // Either condition is enough to go on without a question: a palette that was changed and then
    // emptied has no colours left to lose.
    if (!m_paletteIsDirty || m_customPalette.empty())
        return true;
    return services().confirmDiscardingChanges(*this, action);
}

void AppState::endOpenEdits()
{
    // Slots connected directly have finished when this returns, so the caller can fold or close
    // right after it.
    emit openEditsEnding();
}

QString AppState::noticeCode(const TvColor& color)
{
    // The limit equals SwatchPaint::opaqueAlpha, so a colour painted over the checkerboard is also
    // written with its alpha. At 0.5 the eight digits are used, at 0.9995 the plain hex.
    return color.a >= 0.999 ? color.hex() : QStringLiteral("#") + color.hexWithAlpha();
}

// --- Generated writers of the observed and plain fields -----------------------

void AppState::setRestoring(bool value)
{
    assign(m_restoring, std::move(value), &AppState::restoringChanged);
}

void AppState::setPendingFrame(std::optional<QRectF> value)
{
    assign(m_pendingFrame, std::move(value), &AppState::pendingFrameChanged);
}

void AppState::setUntitledName(QString value)
{
    // Stored without a signal, so a view that shows the name has to be told some other way.
    m_untitledName = std::move(value);
}

void AppState::setLoadedVersion(qint64 value)
{
    m_loadedVersion = std::move(value);
}

void AppState::setLastIsExplicit(bool value)
{
    assign(m_lastIsExplicit, std::move(value), &AppState::lastIsExplicitChanged);
}

void AppState::setDefaultingLast(bool value)
{
    assign(m_defaultingLast, std::move(value), &AppState::defaultingLastChanged);
}

void AppState::setModeJustChanged(bool value)
{
    assign(m_modeJustChanged, std::move(value), &AppState::modeJustChangedChanged);
}

void AppState::setCustomPaletteVersion(qint64 value)
{
    assign(m_customPaletteVersion, std::move(value), &AppState::customPaletteVersionChanged);
}

void AppState::setPaletteSwatchIDs(std::vector<QUuid> value)
{
    // Identities pair with the colours, which stop at maxSwatches.
    if (qint64(value.size()) > maxSwatches)
        value.resize(std::size_t(maxSwatches));
    // Compared after the cut: 300 identities whose first 256 equal the stored ones emit nothing.
    assign(m_paletteSwatchIDs, std::move(value), &AppState::paletteSwatchIDsChanged);
}

void AppState::setPaletteNames(QHash<QUuid, QString> value)
{
    assign(m_paletteNames, std::move(value), &AppState::paletteNamesChanged);
}

void AppState::setRenamingSwatch(std::optional<qint64> value)
{
    // Going between no value and a value counts as a change, so ending a rename with nullopt
    // signals too.
    assign(m_renamingSwatch, std::move(value), &AppState::renamingSwatchChanged);
}

void AppState::setPaletteIsDirty(bool value)
{
    assign(m_paletteIsDirty, std::move(value), &AppState::paletteIsDirtyChanged);
}

void AppState::setReplacingPalette(bool value)
{
    assign(m_replacingPalette, std::move(value), &AppState::replacingPaletteChanged);
}

void AppState::setPaletteJustChanged(bool value)
{
    assign(m_paletteJustChanged, std::move(value), &AppState::paletteJustChangedChanged);
}

void AppState::setCopyTick(qint64 value)
{
    // An equal number emits nothing, so a second copy of the same colour is noticed only if the
    // tick is raised.
    assign(m_copyTick, std::move(value), &AppState::copyTickChanged);
}

void AppState::setHexFieldRequest(std::optional<qint64> value)
{
    // Asking for the same index twice in a row signals once; the request has to be cleared in
    // between to be seen again.
    assign(m_hexFieldRequest, std::move(value), &AppState::hexFieldRequestChanged);
}

void AppState::setHoveredSwatch(std::optional<qint64> value)
{
    // No signal goes out when the hovered swatch changes; readers must ask for it.
    m_hoveredSwatch = std::move(value);
}

void AppState::setClosingSwatches(std::set<qint64> value)
{
    assign(m_closingSwatches, std::move(value), &AppState::closingSwatchesChanged);
}

void AppState::setWalkCursor(std::optional<qint64> value)
{
    assign(m_walkCursor, std::move(value), &AppState::walkCursorChanged);
}

void AppState::setEditingBands(std::set<qint64> value)
{
    // Replaces the whole set. To open or close one band, copy the current set, alter it and pass
    // it back.
    assign(m_editingBands, std::move(value), &AppState::editingBandsChanged);
}

void AppState::setPickerHue(std::map<qint64, double> value)
{
    assign(m_pickerHue, std::move(value), &AppState::pickerHueChanged);
}

void AppState::setClosingBands(std::set<qint64> value)
{
    assign(m_closingBands, std::move(value), &AppState::closingBandsChanged);
}

void AppState::setEditorBuffer(std::optional<EditorBuffer> value)
{
    assign(m_editorBuffer, std::move(value), &AppState::editorBufferChanged);
}

void AppState::setVision(Vision value)
{
    assign(m_vision, std::move(value), &AppState::visionChanged);
}

void AppState::setFileIsOver(bool value)
{
    assign(m_fileIsOver, std::move(value), &AppState::fileIsOverChanged);
}

void AppState::setDraggingSwatch(std::optional<qint64> value)
{
    assign(m_draggingSwatch, std::move(value), &AppState::draggingSwatchChanged);
}

void AppState::setSwatchIsOver(bool value)
{
    assign(m_swatchIsOver, std::move(value), &AppState::swatchIsOverChanged);
}

void AppState::setDraggingPaletteOut(bool value)
{
    assign(m_draggingPaletteOut, std::move(value), &AppState::draggingPaletteOutChanged);
}

void AppState::setRefusedFlight(std::optional<TvColor> value)
{
    // Plain store, as the field serves to remember which colour was refused, so that its notice is
    // not repeated.
    m_refusedFlight = std::move(value);
}

void AppState::setMoveRefusalExplained(bool value)
{
    m_moveRefusalExplained = std::move(value);
}

void AppState::setRevealSwatch(std::optional<qint64> value)
{
    // As with the other requests, revealing the same swatch again needs a different value in
    // between.
    assign(m_revealSwatch, std::move(value), &AppState::revealSwatchChanged);
}

void AppState::setIsPictureWindowOpen(bool value)
{
    assign(m_isPictureWindowOpen, std::move(value), &AppState::isPictureWindowOpenChanged);
}

void AppState::setViewBeforePicture(std::optional<PaletteDisplay> value)
{
    assign(m_viewBeforePicture, std::move(value), &AppState::viewBeforePictureChanged);
}

void AppState::setKeptFromBefore(std::vector<TvColor> value)
{
    m_keptFromBefore = std::move(value);
}

void AppState::setPinSwatchIDs(std::set<QUuid> value)
{
    m_pinSwatchIDs = std::move(value);
}

void AppState::setWindowSize(QSizeF value)
{
    assign(m_windowSize, std::move(value), &AppState::windowSizeChanged);
}

void AppState::setModeSizes(std::map<QString, QSizeF> value)
{
    assign(m_modeSizes, std::move(value), &AppState::modeSizesChanged);
}

void AppState::setMeasuredExpansionHeights(std::map<qint64, double> value)
{
    // The map is replaced, not merged, so heights missing from the new one are forgotten.
    assign(m_measuredExpansionHeights, std::move(value), &AppState::measuredExpansionHeightsChanged);
}

void AppState::setMeasuredEditorHeight(double value)
{
    assign(m_measuredEditorHeight, std::move(value), &AppState::measuredEditorHeightChanged);
}

void AppState::setMeasuredHeight(double value)
{
    assign(m_measuredHeight, std::move(value), &AppState::measuredHeightChanged);
}

void AppState::setTopChromeHeight(double value)
{
    // The empty window is as tall as its quote and the chrome around it.
    const double old = m_topChromeHeight;
    // The old height has to be read before this line overwrites it. Going from 38 to 52,
    // fitEmptyAgain gets 38 and 52; for an equal value it is still called, with the same number
    // twice.
    assign(m_topChromeHeight, std::move(value), &AppState::topChromeHeightChanged);
    fitEmptyAgain(old, m_topChromeHeight);
}

void AppState::setBottomChromeHeight(double value)
{
    const double old = m_bottomChromeHeight;
    assign(m_bottomChromeHeight, std::move(value), &AppState::bottomChromeHeightChanged);
    // The field is read again and not the argument, which was moved from; a slot that wrote the
    // height during the signal is thereby taken into account.
    fitEmptyAgain(old, m_bottomChromeHeight);
}

void AppState::setWindowSizeStale(bool value)
{
    assign(m_windowSizeStale, std::move(value), &AppState::windowSizeStaleChanged);
}

void AppState::setWindowEasing(bool value)
{
    assign(m_windowEasing, std::move(value), &AppState::windowEasingChanged);
}

void AppState::setUnfolding(bool value)
{
    assign(m_unfolding, std::move(value), &AppState::unfoldingChanged);
}

void AppState::setFoldTransition(std::optional<FoldTransition> value)
{
    assign(m_foldTransition, std::move(value), &AppState::foldTransitionChanged);
}

void AppState::setFoldProgress(double value)
{
    // Each differing value signals, so views can follow the fold step by step.
    assign(m_foldProgress, std::move(value), &AppState::foldProgressChanged);
}

void AppState::setFoldFullSize(QSizeF value)
{
    assign(m_foldFullSize, std::move(value), &AppState::foldFullSizeChanged);
}

void AppState::setFoldFrameSize(QSizeF value)
{
    assign(m_foldFrameSize, std::move(value), &AppState::foldFrameSizeChanged);
}

void AppState::setOwnOrientation(std::optional<CompactOrientation> value)
{
    // Sets this window's own choice alone; setCompactOrientation() is the call that also changes
    // the application-wide one.
    assign(m_ownOrientation, std::move(value), &AppState::ownOrientationChanged);
}

void AppState::setIsHung(bool value)
{
    assign(m_isHung, std::move(value), &AppState::isHungChanged);
}

void AppState::setCollapsedAutomatically(bool value)
{
    // Bookkeeping for the automatic unfold: it marks a window that folded itself, and no signal
    // announces it.
    m_collapsedAutomatically = std::move(value);
}
