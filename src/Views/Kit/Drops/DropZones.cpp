/*
 * Builds the four functions of a DropZone for each kind of target, closing over a guarded pointer
 * to the AppState or Bench it serves. The kind chosen by classify on entry comes back to targeted,
 * which switches the matching highlight, and to perform, which reads roles and reorder markers
 * again because they can change while the drag is in the air. The workspace zones share helpers
 * for files, for flights from their own window and for the choice between copy and move. Bench
 * column drags also start here, leaving a marker on the Bench that the column zones read back.
 */
#include "Views/Kit/Drops/DropZones.h"

#include "Bench/Bench.h"
#include "Model/ColorNames.h"
#include "Views/Kit/Swatches/SwatchDrag.h"
#include "Workspace/AppState.h"
#include "Workspace/DroppedFile.h"
#include "Workspace/PaletteDrag.h"
#include "Workspace/WorkspaceServices.h"

#include <QPointer>

namespace {

using Kind = DropZone::Kind;
using Origin = SwatchDrag::Flight::Origin;

// True for a colour taken from this same window's palette or harmony, matched by window id. Any
// other origin, such as a Bench column, gives false, so the workspace zones can still take it.
bool fromThisWindow(const SwatchDrag::Flight& flight, const AppState& state)
{
    return (flight.origin.kind == Origin::Kind::palette || flight.origin.kind == Origin::Kind::harmony) &&
           flight.origin.window == state.id();
}

Kind fileRule(const DragInfo& info)
{
    // Only a file the window can open counts; anything else shows no drop.
    if (!info.mime || !DroppedFile::accepted(*info.mime))
        return Kind::nothing;
    // One own palette among the local files refuses the whole drag: with three files where only
    // the third is ours, the loop still answers nothing.
    for (const QUrl& url : info.fileUrls()) {
        if (PaletteDrag::isOurOwn(url.toLocalFile()))
            return Kind::nothing;
    }
    return Kind::file;
}

bool openFile(AppState& state, const DragInfo& info)
{
    // Cleared ahead of both returns, so the flag does not stay set when the file turns out not to
    // be accepted.
    state.setFileIsOver(false);
    const auto url = info.mime ? DroppedFile::accepted(*info.mime) : std::nullopt;
    if (!url)
        return false;
    // The drop counts as taken once a file is handed over; how the opening goes does not change
    // the answer.
    state.open(*url);
    return true;
}

// A zone without a flight: files, unless this window's palette is on its way out.
Kind withoutFlight(const DragInfo& info, const AppState& state)
{
    return state.draggingPaletteOut() ? Kind::nothing : fileRule(info);
}

// Seeds are copied or refused, never moved: a drag that offers only Qt::MoveAction gets
// Qt::IgnoreAction, and holding Ctrl makes no difference here.
Qt::DropAction copyIfOffered(const DragInfo& info)
{
    return info.flight && info.possible.testFlag(Qt::CopyAction) ? Qt::CopyAction : Qt::IgnoreAction;
}

// A guard for closures that outlive their workspace.
template <typename T> auto guarded(T& object)
{
    // QPointer turns null when the object is destroyed, so a closure has to test it before each
    // use; T must be a QObject.
    return QPointer<T>(&object);
}

} // namespace

namespace DropZones {

bool isMoveGesture(const DragInfo& info)
{
    // The offer is compared for equality, not tested for a flag: copy and move offered together
    // stay a copy until Ctrl is held, while move offered alone is a move without Ctrl.
    return info.possible == Qt::DropActions(Qt::MoveAction) || info.modifiers.testFlag(Qt::ControlModifier);
}

// Refusals come first, then copies, and moves last with their extra condition. The state is not
// const because a refused move is also explained through it.
Qt::DropAction paletteOperation(const DragInfo& info, AppState& state)
{
    if (!info.flight)
        return Qt::IgnoreAction;
    if (state.refusal(*info.flight))
        return Qt::IgnoreAction;
    // Copy is preferred whenever it is offered. Qt::MoveAction is left for an offer without copy
    // that still is not move alone, such as link and move together.
    if (!isMoveGesture(info))
        return info.possible.testFlag(Qt::CopyAction) ? Qt::CopyAction : Qt::MoveAction;
    const auto& origin = info.flight->origin;
    const auto& existing = WorkspaceServices::shared().existing;
    // A move is granted only to a colour from a palette whose window `existing` confirms. A
    // harmony or Bench colour, or an unset `existing`, falls through to the explained refusal.
    if (origin.kind == Origin::Kind::palette && existing && existing(origin.window))
        return Qt::MoveAction;
    state.explainMoveRefusal();
    return Qt::IgnoreAction;
}

DropZone workspaceWindow(AppState& state)
{
    const auto s = guarded(state);
    DropZone zone;
    zone.role = DropZone::Role::window;
    zone.classify = [s](const DragInfo& info) {
        if (!s)
            return Kind::nothing;
        if (!info.flight)
            return withoutFlight(info, *s);
        // This window's own colours are refused before the mode is looked at, so neither mode
        // takes them back through the window zone.
        if (fromThisWindow(*info.flight, *s))
            return Kind::nothing;
        if (s->mode() == HarmonyMode::paletteBuilder)
            return Kind::swatch;
        // Outside the palette builder a colour can only land as a seed, so without a role to fill
        // the window shows no drop.
        return s->seedDropRole() ? Kind::swatch : Kind::nothing;
    };
    zone.operation = [s](const DragInfo& info) {
        if (!s)
            return Qt::IgnoreAction;
        // The mode is read on every call, so the answer follows a mode switch made after the zone
        // was built.
        if (s->mode() == HarmonyMode::paletteBuilder)
            return paletteOperation(info, *s);
        return copyIfOffered(info);
    };
    zone.targeted = [s](Kind kind, bool on) {
        if (!s)
            return;
        if (kind == Kind::file)
            s->setFileIsOver(on);
        else if (kind == Kind::swatch)
            s->setSwatchIsOver(on);
    };
    zone.perform = [s](Kind kind, const DragInfo& info) {
        if (!s)
            return false;
        if (kind == Kind::file)
            return openFile(*s, info);
        if (kind != Kind::swatch || !info.flight)
            return false;
        // No index is passed, as the window zone has no row to place the colour at. The result of
        // receive decides whether the drop was taken.
        if (s->mode() == HarmonyMode::paletteBuilder)
            return s->receive(*info.flight, std::nullopt, isMoveGesture(info));
        // Asked again at the drop: the role found on entry is not kept, and it may be gone by now.
        const auto role = s->seedDropRole();
        if (!role)
            return false;
        s->receiveSeed(*info.flight, *role);
        return true;
    };
    return zone;
}

DropZone seedRow(Index index, AppState& state, Targeted targeted)
{
    const auto s = guarded(state);
    // A row without a seed role of its own falls back to the window's, so dropping on it acts like
    // dropping on the window. The lambda uses `s` untested, so its callers must check `s` first.
    const auto role = [s, index] {
        auto r = s->seedRole(index());
        return r ? r : s->seedDropRole();
    };
    DropZone zone;
    zone.role = DropZone::Role::row;
    zone.classify = [s, role](const DragInfo& info) {
        if (!s)
            return Kind::nothing;
        if (!info.flight)
            return withoutFlight(info, *s);
        if (fromThisWindow(*info.flight, *s))
            return Kind::nothing;
        return role() ? Kind::swatch : Kind::nothing;
    };
    zone.operation = [](const DragInfo& info) { return copyIfOffered(info); };
    zone.targeted = [s, index, targeted](Kind kind, bool on) {
        if (!s)
            return;
        if (kind == Kind::file) {
            s->setFileIsOver(on);
        } else if (kind == Kind::swatch) {
            // A seed row lights itself; any other row lights the window.
            if (s->seedRole(index()) && targeted)
                targeted(on);
            else
                s->setSwatchIsOver(on);
        }
    };
    zone.perform = [s, role](Kind kind, const DragInfo& info) {
        if (!s)
            return false;
        if (kind == Kind::file)
            return openFile(*s, info);
        if (kind != Kind::swatch || !info.flight)
            return false;
        const auto r = role();
        if (!r)
            return false;
        s->receiveSeed(*info.flight, *r);
        return true;
    };
    return zone;
}

DropZone paletteRow(Index index, AppState& state, Targeted targeted)
{
    const auto s = guarded(state);
    DropZone zone;
    zone.role = DropZone::Role::row;
    zone.classify = [s](const DragInfo& info) {
        if (!s)
            return Kind::nothing;
        // Tested before the flight: a swatch dragged within its own palette would otherwise be
        // refused as coming from this window and could not be reordered.
        if (s->draggingSwatch())
            return Kind::reorder;
        if (!info.flight)
            return withoutFlight(info, *s);
        return fromThisWindow(*info.flight, *s) ? Kind::nothing : Kind::swatch;
    };
    zone.operation = [s](const DragInfo& info) { return s ? paletteOperation(info, *s) : Qt::IgnoreAction; };
    zone.targeted = [s, targeted](Kind kind, bool on) {
        if (!s)
            return;
        // A file lights the whole window even over a row, while a reorder or a colour lights just
        // the row.
        if (kind == Kind::file)
            s->setFileIsOver(on);
        else if ((kind == Kind::reorder || kind == Kind::swatch) && targeted)
            targeted(on);
    };
    zone.perform = [s, index](Kind kind, const DragInfo& info) {
        if (!s)
            return false;
        switch (kind) {
        case Kind::reorder: {
            const auto from = s->draggingSwatch();
            // The marker can be cleared between entry and drop; with no source row there is
            // nothing to move.
            if (!from)
                return false;
            s->moveSwatch(*from, index());
            // While the marker stays set, classify calls every drag over these rows a reorder, so
            // it is cleared as soon as the move is done.
            s->setDraggingSwatch(std::nullopt);
            return true;
        }
        case Kind::swatch:
            return info.flight && s->receive(*info.flight, index(), isMoveGesture(info));
        case Kind::file:
            return openFile(*s, info);
        case Kind::nothing:
            break;
        }
        return false;
    };
    return zone;
}

DropZone benchWindow(Bench& bench)
{
    const auto b = guarded(bench);
    DropZone zone;
    zone.role = DropZone::Role::window;
    zone.classify = [](const DragInfo& info) {
        // A Bench colour dropped on the Bench window itself is refused; its columns have their own
        // zones, which do accept it.
        if (!info.flight || info.flight->origin.kind == Origin::Kind::bench)
            return Kind::nothing;
        return Kind::swatch;
    };
    zone.operation = [](const DragInfo&) { return Qt::CopyAction; };
    zone.targeted = [b](Kind kind, bool on) {
        if (b && kind == Kind::swatch)
            b->setSwatchIsOver(on);
    };
    zone.perform = [b](Kind kind, const DragInfo& info) {
        if (!b || kind != Kind::swatch || !info.flight)
            return false;
        b->receive(*info.flight, std::nullopt);
        return true;
    };
    return zone;
}

DropZone benchColumn(QUuid column, Bench& bench, Targeted targeted)
{
    const auto b = guarded(bench);
    DropZone zone;
    zone.role = DropZone::Role::row;
    zone.classify = [b](const DragInfo& info) {
        // The marker outranks the flight, since a dragged Bench column carries a flight too. With
        // the marker unset, the same drag counts as a swatch and is received at this column.
        if (b && b->draggingBenchColumn())
            return Kind::reorder;
        return info.flight ? Kind::swatch : Kind::nothing;
    };
    zone.operation = [](const DragInfo&) { return Qt::CopyAction; };
    zone.targeted = [targeted](Kind, bool on) {
        if (targeted)
            targeted(on);
    };
    zone.perform = [b, column](Kind kind, const DragInfo& info) {
        if (!b)
            return false;
        if (kind == Kind::swatch && info.flight) {
            b->receive(*info.flight, column);
            return true;
        }
        // A reorder arrives here. The source column comes from the marker, not from the flight,
        // and is cleared after the move so that later drags are judged by their flight.
        const auto from = b->draggingBenchColumn();
        if (!from)
            return false;
        b->moveBenchColumn(*from, column);
        b->setDraggingBenchColumn(std::nullopt);
        return true;
    };
    return zone;
}

void dragBenchColumn(QWidget* source, const QUuid& column, Bench& bench, AppState* state)
{
    const auto& columns = bench.benchColumns();
    const auto found = std::find_if(columns.begin(), columns.end(),
                                    [&column](const BenchColumn& c) { return c.id == column; });
    // The column may have been removed before the drag starts; an unknown id starts no drag.
    if (found == columns.end())
        return;
    const TvColor color = bench.currentColor(*found);
    std::optional<QString> name = bench.name(column);
    // A name equal to the one ColorNames gives this colour is dropped, so the flight carries a
    // name only when it differs from the generated one.
    if (name && *name == ColorNames::shared().name(color))
        name.reset();
    QMimeData* contents = SwatchDrag::mimeData(color, state);
    SwatchDrag::Flight flight{color, name, SwatchDrag::Flight::Origin::bench(column), false};
    // Begun here so the reorder marker is set after the flight resets the workspaces.
    SwatchDrag::begin(flight);
    // With wells present no marker is set, and the columns then treat this drag as an ordinary
    // colour.
    if (bench.benchWells().empty())
        bench.setDraggingBenchColumn(column);
    SwatchDrag::run(source, contents, std::nullopt);
}

void attachWorkspaceWindow(QWidget* root, AppState& state)
{
    // The zone sits on the root itself, so it answers wherever no row zone does. Calling this
    // again for the same root replaces the earlier zone.
    DropRouter::on(root).add(root, workspaceWindow(state));
}

} // namespace DropZones
