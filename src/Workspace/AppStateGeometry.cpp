// The window's geometry: the sizes its content asks for, the picture pane,
// the folded strip and the fold and unfold transitions.
#include "Workspace/AppState.h"

#include "Settings/Preferences.h"
#include "Workspace/WorkspaceLinks.h"
#include "Workspace/WorkspaceServices.h"

#include <cmath>

namespace {

// The frame is asked for at each call and not kept, so a size worked out later goes by the screen
// as it is then.
WorkspaceGeometry::Screen mainScreen()
{
    return WorkspaceLinks::shared().mainScreenVisibleFrame();
}

// The entry of m_modeSizes where unfolding looks for the window's remembered full size.
const QString windowSizeKey = QStringLiteral("window");

WorkspaceServices& services()
{
    return WorkspaceServices::shared();
}

} // namespace

// Gathers the state into one plain value, so the WorkspaceGeometry functions work from it without
// reaching into the workspace. The methods that fill its fields, such as pictureAllowance() and
// harmonyExpansionCost(), must not call layout() themselves, or the calls would never end.
WorkspaceGeometry::Layout AppState::layout() const
{
    WorkspaceGeometry::Layout l;
    l.paletteBuilder = m_mode == HarmonyMode::paletteBuilder;
    l.isReady = isReady();
    l.tiles = l.paletteBuilder && paletteDisplay() == PaletteDisplay::tiles;
    l.rows = qint64(currentBands()->swatches.size());
    l.paletteCount = qint64(m_customPalette.size());
    l.windowSize = m_windowSize;
    l.windowSizeStale = m_windowSizeStale;
    // m_isCollapsed stays true until an unfold has finished. Counting the window as open from the
    // moment m_unfolding is set gives the unfold its full size to grow to.
    l.folded = m_isCollapsed && !m_unfolding;
    l.orientation = compactOrientation();
    l.pictureAllowance = pictureAllowance();
    l.expansionCost = expansionCost();
    l.harmonyExpansionCost = harmonyExpansionCost();
    l.measuredHeight = m_measuredHeight;
    l.quoteHeight = m_quoteHeight;
    l.topChromeHeight = m_topChromeHeight;
    l.bottomChromeHeight = m_bottomChromeHeight;
    l.measuredEditorHeight = m_measuredEditorHeight;
    return l;
}

// The window's height depends on the picture pane's, and the pane's on the window's, so the two
// are settled by repetition: a height gives an allowance, which gives the next height. The layout
// is taken by value because the loop overwrites its allowance.
QSizeF AppState::fittedSize(WorkspaceGeometry::Layout l, const std::optional<QSize>& pane)
{
    const auto screen = mainScreen();
    QSizeF size = WorkspaceGeometry::openingSize(l, screen);
    // With no pane to fit, a folded strip, or a harmony that is not ready, there is nothing to
    // settle and the first size stands.
    if (!pane || l.folded || (!l.isReady && !l.paletteBuilder))
        return size;
    // Each step halves the difference: a few give the height to well under a point.
    double height = 0; // not measured: the pane starts from the screen's room
    // Sixteen is a ceiling, not the usual count. If the first guess is 400 points off and each
    // step halves that, the difference is below 0.25 after 11 halvings.
    for (int step = 0; step < 16; ++step) {
        const WorkspaceGeometry::PicturePane p{*pane, QSizeF(WorkspaceGeometry::openingWidth, height),
                                               Preferences::shared().pictureShare()};
        // The two flags say that there is a picture and that it has no window of its own. Callers
        // pass a pane only in that state.
        l.pictureAllowance =
            WorkspaceGeometry::pictureAllowance(true, false, WorkspaceGeometry::picturePaneHeight(p, screen));
        size = WorkspaceGeometry::openingSize(l, screen);
        if (std::abs(size.height() - height) < 0.25)
            break;
        height = size.height();
    }
    return size;
}

// The pane counts only while the picture is shown in this window; with a picture window open the
// size is worked out without it.
QSizeF AppState::openingSize() const
{
    std::optional<QSize> pane;
    if (m_imageSource && !m_isPictureWindowOpen)
        pane = m_imageSource->image.size();
    return fittedSize(layout(), pane);
}

QSizeF AppState::refitSize() const
{
    WorkspaceGeometry::Layout l = layout();
    // The one difference from openingSize(): the general expansion cost is left out, while
    // harmonyExpansionCost stays as layout() filled it.
    l.expansionCost = 0;
    std::optional<QSize> pane;
    if (m_imageSource && !m_isPictureWindowOpen)
        pane = m_imageSource->image.size();
    return fittedSize(l, pane);
}

// Goes by the window's present size, where fittedSize() tries out heights the window does not have
// yet.
double AppState::picturePaneHeight() const
{
    if (!m_imageSource || m_isPictureWindowOpen)
        return 0;
    const WorkspaceGeometry::PicturePane pane{m_imageSource->image.size(), m_windowSize,
                                              Preferences::shared().pictureShare()};
    return WorkspaceGeometry::picturePaneHeight(pane, mainScreen());
}

double AppState::pictureAllowance() const
{
    return WorkspaceGeometry::pictureAllowance(m_imageSource.has_value(), m_isPictureWindowOpen,
                                               picturePaneHeight());
}

WorkspaceGeometry::CompactShown AppState::compactShown() const
{
    return WorkspaceGeometry::compactShown(qint64(currentBands()->swatches.size()));
}

double AppState::valuesAreaWidth() const
{
    return WorkspaceGeometry::valuesAreaWidth(layout());
}

// Takes the best height known for each expanded band: the one on display, else the last one
// measured, else a fixed estimate. A band opened a moment ago therefore already counts before it
// has been measured.
double AppState::harmonyExpansionCost() const
{
    if (m_mode == HarmonyMode::paletteBuilder)
        return 0;
    std::vector<double> heights;
    heights.reserve(m_expandedBands.size());
    for (qint64 band : m_expandedBands) {
        // Reading makes the row's cell, so its first height is heard here too.
        if (const auto shown = m_displayedRowHeights.cell(band).height()) {
            heights.push_back(*shown);
        } else if (const auto it = m_measuredExpansionHeights.find(band);
                   it != m_measuredExpansionHeights.end()) {
            heights.push_back(it->second);
        } else {
            heights.push_back(unmeasuredDetailHeight);
        }
    }
    return WorkspaceGeometry::harmonyExpansionCost(heights, closedRowHeight());
}

double AppState::contentHeight() const
{
    return WorkspaceGeometry::contentHeight(layout());
}

qint64 AppState::paletteColumns(qint64 rows) const
{
    return WorkspaceGeometry::paletteColumns(layout(), rows);
}

qint64 AppState::columnsOpenAt() const
{
    return WorkspaceGeometry::columnsOpenAt(layout());
}

qint64 AppState::tilesPerRow() const
{
    return WorkspaceGeometry::tilesPerRow(m_windowSize);
}

qint64 AppState::tileRows() const
{
    return WorkspaceGeometry::tileRows(qint64(currentBands()->swatches.size()), m_windowSize);
}

double AppState::tilesHeight() const
{
    return WorkspaceGeometry::tilesHeight(qint64(currentBands()->swatches.size()), m_windowSize);
}

qint64 AppState::openingRows() const
{
    return WorkspaceGeometry::openingRows(layout(), mainScreen());
}

double AppState::openingCeiling() const
{
    return WorkspaceGeometry::openingCeiling(layout(), mainScreen());
}

bool AppState::paletteNeedsScrolling() const
{
    return WorkspaceGeometry::paletteNeedsScrolling(layout());
}

bool AppState::viewToggleVisible() const
{
    return WorkspaceGeometry::viewToggleVisible(layout());
}

// Any setting other than "left" means right, an empty one included.
HangSide AppState::hangSide() const
{
    return Preferences::shared().hangSide() == u"left" ? HangSide::left : HangSide::right;
}

// --- Folding ----------------------------------------------------------------------

AppState::CompactOrientation AppState::compactOrientation() const
{
    // The window's own choice wins over the preference, and any preference other than "vertical"
    // means horizontal.
    if (m_ownOrientation)
        return *m_ownOrientation;
    return Preferences::shared().compactOrientation() == u"vertical" ? CompactOrientation::vertical
                                                                     : CompactOrientation::horizontal;
}

void AppState::setCompactOrientation(CompactOrientation value)
{
    // Read before the setter below, after which compactOrientation() would already answer with the
    // new value. It decides whether anything turns, and the transition carries it as the shape to
    // turn from.
    const CompactOrientation old = compactOrientation();
    setOwnOrientation(value);
    Preferences::shared().setCompactOrientation(
        value == CompactOrientation::vertical ? QStringLiteral("vertical") : QStringLiteral("horizontal"));
    // An open window only remembers the choice; it shows when the window is next folded.
    if (value == old || !m_isCollapsed)
        return;
    // A turn already running is not restarted; the shaper still takes the new shape.
    if (!m_foldTransition) {
        setFoldProgress(0);
        setFoldFrameSize(m_windowSize);
        setFoldTransition(FoldTransition{FoldTransition::Kind::turning, old});
    }
    transitionWindow();
}

AppState::FoldState AppState::foldState() const
{
    // m_isCollapsed is true during folding and unfolding as well, not only at rest, so the running
    // transition has to tell these states apart.
    if (!m_isCollapsed)
        return FoldState::open;
    if (!m_foldTransition)
        return FoldState::folded;
    switch (m_foldTransition->kind) {
    case FoldTransition::Kind::turning:
        return FoldState::turning;
    case FoldTransition::Kind::folding:
        return FoldState::folding;
    case FoldTransition::Kind::unfolding:
        break;
    }
    return FoldState::unfolding;
}

void AppState::toggleCollapsed()
{
    // A click during a transition is dropped, so a fold cannot be reversed halfway.
    if (m_foldTransition)
        return;
    setFoldProgress(0);
    if (!m_isCollapsed) {
        // Kept as the size to unfold to when m_modeSizes holds none.
        setFoldFullSize(m_windowSize);
        setFoldFrameSize(m_windowSize);
        setFoldTransition(FoldTransition{FoldTransition::Kind::folding, {}});
        // The strip keeps its orientation even if the default changes later.
        if (!m_ownOrientation)
            setOwnOrientation(compactOrientation());
        // This starts the window's transition itself, as the value changes. The unfolding branch
        // below leaves m_isCollapsed alone until finishUnfold(), so it has to call
        // transitionWindow() on its own.
        setIsCollapsed(true);
        return;
    }
    const auto remembered = m_modeSizes.find(windowSizeKey);
    setFoldFullSize(remembered != m_modeSizes.end() ? remembered->second : m_foldFullSize);
    setFoldFrameSize(WorkspaceGeometry::foldedSize(compactShown().lines, compactOrientation()));
    setFoldTransition(FoldTransition{FoldTransition::Kind::unfolding, {}});
    setUnfolding(true);
    transitionWindow();
}

void AppState::finishUnfold()
{
    // A copy, because the kind is still needed after the transition is cleared. Folding and
    // turning end here too, but leave the window collapsed.
    const auto ended = m_foldTransition;
    if (!ended)
        return;
    setFoldTransition(std::nullopt);
    setFoldProgress(0);
    if (ended->kind == FoldTransition::Kind::unfolding) {
        setUnfolding(false);
        setIsCollapsed(false);
    }
}

void AppState::beginFoldEase(double seconds)
{
    // The duration is announced before the progress jumps to 1, so a listener knows how long to
    // take when the value changes.
    emit foldEaseBegan(seconds);
    setFoldProgress(1);
}

// --- Geometry -----------------------------------------------------------------

void AppState::setQuoteHeight(double value)
{
    const double old = m_quoteHeight;
    assign(m_quoteHeight, value, &AppState::quoteHeightChanged);
    fitEmptyAgain(old, value);
}

// Refits an empty workspace when a measured height changes. A first measurement (old is 0) and
// changes of up to half a point are passed over: 40 to 40.4 does nothing, 40 to 56 reshapes.
void AppState::fitEmptyAgain(double old, double value)
{
    if (m_restoring || isReady() || old <= 0 || std::abs(value - old) <= 0.5)
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The call is queued, so colours may have arrived in the meantime, and a workspace
            // that is ready must not be sized as an empty one.
            if (!isReady())
                reshape();
        },
        Qt::QueuedConnection);
}

void AppState::setIsCollapsed(bool value)
{
    // A name being typed is kept, not lost with its field.
    if (value && !m_isCollapsed)
        endOpenEdits();
    // The window level and the saved state are brought up to date for an equal value too; only a
    // real change moves the window.
    const bool changed = assign(m_isCollapsed, value, &AppState::isCollapsedChanged);
    services().applyWindowLevel(*this);
    persist();
    if (changed)
        transitionWindow();
}
