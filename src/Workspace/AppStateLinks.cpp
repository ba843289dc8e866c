// A workspace's colours on the shared boards: linked or staged on the Bench,
// held on the contrast board in a role, sent there one by one or all at once.
#include "Workspace/AppState.h"

#include "Model/ColorKeys.h"
#include "Settings/Preferences.h"
#include "Workspace/AppUndo.h"
#include "Workspace/WorkspaceLinks.h"

#include <QCoreApplication>
#include <QPointer>

namespace {

using LinkColumn = WorkspaceLinks::BenchColumn;

WorkspaceLinks& links()
{
    return WorkspaceLinks::shared();
}

ContrastBoard& board()
{
    return links().contrastBoard();
}

// The hook in Preferences is a callable that can be unset; then the Bench changes without a window
// opening.
void openBenchWindowIfClosed()
{
    if (links().isBenchWindowOpen())
        return;
    if (const auto& open = Preferences::shared().openBenchWindow)
        open();
}

// The board's step that a change just recorded (the application records
// one per change), for the Undo of the notice that speaks for it.
std::optional<WorkspaceSeam::NoticeAction> undoingStep(std::optional<quint64> topBefore)
{
    const auto& steps = AppUndo::shared().entries();
    // No Undo is offered when the history is empty, when the top step is not a contrast one, or
    // when the top is the same as before the change. If step 7 was on top before and still is, the
    // change recorded nothing, and an Undo would take back someone else's step.
    if (steps.empty() || !std::holds_alternative<AppUndo::Entry::Contrast>(steps.back().step) ||
        steps.back().id == topBefore)
        return std::nullopt;
    const quint64 step = steps.back().id;
    // The step's id is captured by value, so a late press still asks for this step and not for
    // whatever lies on top by then.
    return WorkspaceSeam::NoticeAction{QCoreApplication::translate("AppState", "Undo"),
                                       [step] { AppUndo::shared().undoStep(step); }};
}

// The same, offered only when the change let a colour go to make room.
std::optional<WorkspaceSeam::NoticeAction> undoingRoom(std::optional<quint64> topBefore)
{
    const auto& steps = AppUndo::shared().entries();
    if (steps.empty())
        return std::nullopt;
    // get_if gives null when the top step is of another kind, so letGo is read only from a
    // contrast step.
    const auto* change = std::get_if<AppUndo::Entry::Contrast>(&steps.back().step);
    if (!change || !change->letGo)
        return std::nullopt;
    // letGo alone could belong to an older step; the id comparison in undoingStep rules that out.
    return undoingStep(topBefore);
}

void openContrastWindow()
{
    if (const auto& open = Preferences::shared().openContrastWindow)
        open();
}

// The first live link of this workspace's swatch, in Bench order.
std::optional<LinkColumn> linkedColumn(const QUuid& window, const QUuid& swatch)
{
    // Both the window and the swatch must match, so a link made by another workspace is not taken
    // for this one's.
    for (const LinkColumn& column : links().benchColumns()) {
        if (column.source == LinkColumn::Source::paletteSwatch && column.origin.windowID == window &&
            column.origin.swatchID == swatch)
            return column;
    }
    return std::nullopt;
}

// The first staged column holding the colour. Bench columns are compared as
// opaque, so both sides take the opaque key: a translucent band that was
// staged is found again, and toggling it takes it off.
std::optional<LinkColumn> stagedColumnHolding(const TvColor& color)
{
    const QString key = ColorKeys::opaqueKey(color);
    for (const LinkColumn& column : links().benchColumns()) {
        if (column.source == LinkColumn::Source::staged && ColorKeys::opaqueKey(column.color) == key)
            return column;
    }
    return std::nullopt;
}

// The colour a column shows now: its live swatch's colour, else the stored one.
TvColor presentColor(const LinkColumn& column)
{
    // A staged column has no live source, so its stored colour is the answer at once. For a linked
    // one the stored colour is the fallback when the origin no longer resolves, has no workspace,
    // or gives an index outside that workspace's palette.
    if (column.source == LinkColumn::Source::paletteSwatch) {
        if (const auto attached = links().resolveBenchOrigin(column.origin, column.color)) {
            const auto& [state, index] = *attached;
            if (state && index >= 0 && index < qint64(state->customPalette().size()))
                return state->customPalette()[std::size_t(index)];
        }
    }
    return column.color;
}

std::optional<ContrastBoard::Entry> heldEntry(const TvColor& color)
{
    // Colours are matched by hex key rather than by their raw components, so two that give the
    // same key count as one entry.
    const QString key = ColorKeys::hexKey(color);
    for (const ContrastBoard::Entry& entry : board().entries()) {
        if (ColorKeys::hexKey(entry.color) == key)
            return entry;
    }
    return std::nullopt;
}

} // namespace

// --- Bench ------------------------------------------------------------------------

bool AppState::isPaletteSwatchBenched(qint64 index) const
{
    // The bound is the identity list, since that is what gets read; it can differ in length from
    // the colour list.
    if (index < 0 || index >= qint64(m_paletteSwatchIDs.size()))
        return false;
    return linkedColumn(m_id, m_paletteSwatchIDs[std::size_t(index)]).has_value();
}

bool AppState::isBandBenched(qint64 index) const
{
    // In the palette builder no band counts as staged, and toggleBenchedBand does nothing there
    // either.
    if (m_mode == HarmonyMode::paletteBuilder)
        return false;
    const auto bands = currentBands();
    if (index < 0 || index >= qint64(bands->swatches.size()))
        return false;
    return stagedColumnHolding(bands->swatches[std::size_t(index)]).has_value();
}

void AppState::toggleBenchedSwatch(qint64 index)
{
    if (index < 0 || index >= qint64(m_paletteSwatchIDs.size()))
        return;
    const QUuid swatch = m_paletteSwatchIDs[std::size_t(index)];
    // An index can have an identity without a colour. Its link can then still be taken off, though
    // without a notice, but nothing can be added.
    const bool inPalette = index < qint64(m_customPalette.size());
    if (const auto linked = linkedColumn(m_id, swatch)) {
        links().removeBenchColumn(linked->id);
        // Replaces the Bench's own notice: the step stays in the history.
        if (inPalette)
            showNotice(tr("Took %1 off the Bench").arg(noticeCode(m_customPalette[std::size_t(index)])),
                       noticeSeconds, ToastPlace::own);
        return;
    }
    if (!inPalette)
        return;

    const TvColor color = m_customPalette[std::size_t(index)];
    const QString key = ColorKeys::hexKey(color);
    std::optional<LinkColumn> holder;
    // This search only settles the wording of the notice. It compares stored colours, stops at the
    // first match, and the linked column is appended whatever it finds.
    for (const LinkColumn& column : links().benchColumns()) {
        if (ColorKeys::hexKey(column.color) == key) {
            holder = column;
            break;
        }
    }
    // A colour already on the Bench takes precedence over the alpha remark. With no holder, an
    // alpha of 0.5 gives the opaque notice and 1.0 the plain one; the margin below 1 keeps
    // rounding in the alpha from counting as translucency.
    if (holder)
        showNotice(tr("%1 is already on the Bench, %2")
                       .arg(noticeCode(color), links().describeBenchOrigin(*holder, *this)),
                   noticeSeconds, ToastPlace::own);
    else if (color.a < 0.999)
        showNotice(tr("Sent to Bench as opaque \u00B7 alpha stays on the palette"), noticeSeconds,
                   ToastPlace::own);
    else
        showNotice(tr("Added %1 to the Bench").arg(color.hex()), noticeSeconds, ToastPlace::own);

    LinkColumn column;
    column.id = QUuid::createUuid();
    column.color = color;
    column.source = LinkColumn::Source::paletteSwatch;
    // The window and swatch ids stored here are what linkedColumn looks for, so the next toggle
    // finds this column and removes it. The index is only where the swatch stood at this moment.
    column.origin = WorkspaceLinks::PaletteOrigin{m_currentPaletteName, m_id, swatch, index};
    column.keptName = ownName(index);
    links().appendBenchColumn(column);
    // Activation goes by id, so the column has to be appended first.
    links().activateBenchColumn(column.id);
    openBenchWindowIfClosed();
}

void AppState::toggleBenchedBand(qint64 index)
{
    if (m_mode == HarmonyMode::paletteBuilder)
        return;
    const auto bands = currentBands();
    if (index < 0 || index >= qint64(bands->swatches.size()))
        return;
    const TvColor color = bands->swatches[std::size_t(index)];
    // Staged columns carry no link back to a band, so the colour itself decides whether this
    // toggle takes off or adds.
    if (const auto staged = stagedColumnHolding(color)) {
        links().removeBenchColumn(staged->id);
        return;
    }
    // The Bench is searched before the colour is staged; afterwards the new column could match
    // itself. Linked columns are compared by the colour they show now, so one whose swatch was
    // edited since counts by its new colour. A match leaves out the notice but not the staging.
    const QString key = ColorKeys::opaqueKey(color);
    bool matched = false;
    for (const LinkColumn& column : links().benchColumns()) {
        if (ColorKeys::opaqueKey(presentColor(column)) == key) {
            matched = true;
            break;
        }
    }
    links().addStagedToBench(color);
    if (!matched)
        showNotice(tr("Staged %1 on the Bench \u00B7 a copy, so edits there leave the harmony as it is")
                       .arg(noticeCode(color)),
                   noticeSeconds, ToastPlace::own);
    openBenchWindowIfClosed();
}

// --- Contrast ---------------------------------------------------------------------

void AppState::toggleContrast(const TvColor& color, ToastPlace where)
{
    if (const auto held = heldEntry(color)) {
        {
            // The inner braces end the edit's life before the notice goes up, the point that
            // finish() marks in the sending methods.
            const ContrastBoard::Edit edit(board(), ContrastBoard::Act::remove, held);
            board().remove(held->id);
        }
        showNotice(tr("Took %1 out of Contrast").arg(noticeCode(color)), noticeSeconds, where);
        return;
    }
    // Without a role given, the other overload decides whether the colour takes one.
    sendToContrast(color, where);
}

void AppState::sendToContrast(const TvColor& color, ContrastBoard::Role role, ToastPlace where)
{
    ContrastBoard& b = board();
    // Noted before the board changes, so that undoingRoom can tell a step of this change from an
    // earlier one.
    const auto topBefore = AppUndo::shared().topStepID();
    ContrastBoard::Edit edit(b, ContrastBoard::Act::send);
    const ContrastBoard::Entry entry = b.hold(color);
    if (role == ContrastBoard::Role::ground) {
        // A colour can't fill both roles, so one that moves from text to ground trades places.
        // With A as text and B as ground, sending A as ground makes B the text.
        if (b.textID() == entry.id)
            b.setTextID(b.groundID());
        b.setGroundID(entry.id);
        // The edit is finished before undoingRoom looks at the history, or the step of this change
        // might not be there to find.
        edit.finish();
        showNotice(tr("%1 is the ground in Contrast").arg(noticeCode(color)), noticeSeconds, where,
                   undoingRoom(topBefore));
    } else {
        // The same trade the other way round: a ground that becomes the text hands its old role to
        // the former text.
        if (b.groundID() == entry.id)
            b.setGroundID(b.textID());
        b.setTextID(entry.id);
        edit.finish();
        showNotice(tr("%1 is the text in Contrast").arg(noticeCode(color)), noticeSeconds, where,
                   undoingRoom(topBefore));
    }
    if (b.mode() != ContrastBoard::Mode::pair)
        b.setMode(ContrastBoard::Mode::pair);
    openContrastWindow();
}

void AppState::sendToContrast(const TvColor& color, ToastPlace where)
{
    ContrastBoard& b = board();
    const QString code = noticeCode(color);
    // A colour already held changes neither the entries nor the roles; the window opens so that it
    // can be seen.
    if (heldEntry(color)) {
        showNotice(tr("%1 is already in Contrast").arg(code), noticeSeconds, where);
        openContrastWindow();
        return;
    }
    ContrastBoard::Edit edit(b, ContrastBoard::Act::send);
    if (b.send(color)) {
        edit.finish();
        showNotice(tr("Sent %1 to Contrast").arg(code), noticeSeconds, where);
    } else {
        // Full: the first entry with no role lets go, and the notice names it.
        std::optional<ContrastBoard::Entry> leaving;
        // Looked up before hold() changes the board, while the entry and its name can still be
        // read. If each entry has a role, nothing is named and the plain notice is used.
        for (const ContrastBoard::Entry& entry : b.entries()) {
            if (entry.id != b.textID() && entry.id != b.groundID()) {
                leaving = entry;
                break;
            }
        }
        const QString label = leaving ? ContrastBoard::displayName(*leaving) : QString();
        const auto topBefore = AppUndo::shared().topStepID();
        const ContrastBoard::Entry entry = b.hold(color);
        // An empty role is filled, text before ground, and at most one per call. With both roles
        // taken the colour is held without one. The id check keeps the text from becoming its own
        // ground.
        if (!b.textID())
            b.setTextID(entry.id);
        else if (!b.groundID() && b.textID() != entry.id)
            b.setGroundID(entry.id);
        edit.finish();
        showNotice(leaving ? tr("Sent %1 to Contrast \u00B7 %2 let go to make room").arg(code, label)
                           : tr("Sent %1 to Contrast").arg(code),
                   noticeSeconds, where, undoingRoom(topBefore));
    }
    openContrastWindow();
}

void AppState::sendAllToContrast()
{
    // A copy, so the loop below doesn't depend on the bands staying as they are while the board
    // changes.
    const std::vector<TvColor> swatches = currentBands()->swatches;
    if (swatches.empty())
        return;
    ContrastBoard& b = board();
    const qint64 total = qint64(swatches.size());
    // Counted before the loop, because the notice says "the first" only when the board started out
    // empty.
    const qint64 before = qint64(b.entries().size());
    qint64 sent = 0;
    qint64 already = 0;
    bool filled = false;
    // One edit spans the whole loop, so the swatches go over as a single change rather than one
    // each.
    ContrastBoard::Edit edit(b, ContrastBoard::Act::send);
    for (const TvColor& color : swatches) {
        // Read afresh each time: a colour twice in the palette counts as there the second time.
        if (heldEntry(color)) {
            ++already;
        } else if (b.send(color)) {
            ++sent;
        } else {
            // The loop stops at the first refusal and later swatches are not looked at, so the
            // count of those already there is partial. The notices for a full board leave it out.
            filled = true;
            break;
        }
    }
    edit.finish();

    const qint64 capacity = ContrastBoard::capacity;
    // Returns before the mode is touched, since nothing was added.
    if (filled && sent == 0) {
        showNotice(tr("Contrast is full at %1").arg(capacity), noticeSeconds, ToastPlace::own);
        openContrastWindow();
        return;
    }
    if (filled) {
        showNotice(before == 0
                       ? tr("Sent the first %1 of %2 \u00B7 Contrast is full at %3")
                             .arg(sent)
                             .arg(total)
                             .arg(capacity)
                       : tr("Sent %1 of %2 \u00B7 Contrast is full at %3").arg(sent).arg(total).arg(capacity),
                   noticeSeconds, ToastPlace::own);
    } else if (sent > 0 && already > 0) {
        // Swatches A, B, A on an empty board with room give 2 sent and 1 already there. When each
        // one was new and fitted, no branch applies and the window opening is the only answer.
        showNotice(tr("Sent %1 to Contrast \u00B7 %2 already there").arg(sent).arg(already), noticeSeconds,
                   ToastPlace::own);
    } else if (sent == 0) {
        // Reached only when the board never refused and nothing was sent, so each of the swatches
        // was already there.
        showNotice(total == 1 ? tr("Already in Contrast") : tr("All %1 already in Contrast").arg(total),
                   noticeSeconds, ToastPlace::own);
    }
    // Three or more entries switch to the matrix, counting those held before this call. With fewer
    // the mode stays as it was.
    if (b.entries().size() >= 3 && b.mode() != ContrastBoard::Mode::matrix)
        b.setMode(ContrastBoard::Mode::matrix);
    openContrastWindow();
}

void AppState::sortContrastByLightness()
{
    ContrastBoard& b = board();
    // Pair mode is left first, so the test below sees the matrix and sorts dark to light.
    if (b.mode() == ContrastBoard::Mode::pair)
        b.setMode(ContrastBoard::Mode::matrix);
    std::optional<QList<QUuid>> before;
    QString sorted;
    QString unchanged;
    const auto topBefore = AppUndo::shared().topStepID();
    if (b.mode() == ContrastBoard::Mode::ladder) {
        // The ladder sorts against its present direction: a board that reads dark to light is
        // sorted light to dark. Outside the ladder the direction is fixed.
        const bool lightestFirst = b.isDarkToLight();
        before = b.sortByLightness(lightestFirst, false);
        sorted = lightestFirst ? tr("Sorted light to dark") : tr("Sorted dark to light");
        unchanged = tr("Already in order");
    } else {
        before = b.sortByLightness(false, true);
        sorted = tr("Sorted dark to light");
        unchanged = tr("Already in order, dark to light");
    }
    // An empty result means nothing moved, so there is no earlier order to go back to and no Undo
    // is offered.
    if (!before) {
        showNotice(unchanged, noticeSeconds, ToastPlace::keyWindow);
        return;
    }
    // The sort is a step of the shared history; without one recorded (no
    // history wired) the notice puts the order back itself.
    std::optional<WorkspaceSeam::NoticeAction> undo = undoingStep(topBefore);
    // The notice can outlive the board, so the fallback holds a QPointer, which turns null when
    // the board is destroyed, and its own copy of the earlier order.
    if (!undo)
        undo =
            WorkspaceSeam::NoticeAction{tr("Undo"), [target = QPointer<ContrastBoard>(&b), order = *before] {
                                            if (target)
                                                target->restoreOrder(order);
                                        }};
    showNotice(sorted, noticeSeconds, ToastPlace::keyWindow, std::move(undo));
}
