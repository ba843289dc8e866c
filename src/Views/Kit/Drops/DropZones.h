#pragma once

#include "Views/Kit/Drops/DropRouter.h"

#include <QUuid>

#include <functional>

class AppState;
class Bench;
class QWidget;

// The drop zones of the workspace and Bench windows, ready to register on a
// window's router (DropRouter::on(root).add(widget, zone)). What a zone takes
// comes from the flight, never from the dragged text: a colour from another
// program is taken by no zone. From the dragged data only local files are
// read, and only workspace zones take them (the first file opens), unless
// one is a palette this program dragged out or this window's palette is
// being dragged out. A drop into a palette is a move when Ctrl is held (or
// the drag offers only a move), else a copy. Row indices are read at the
// moment they are needed. Main thread only.
namespace DropZones {

using Index = std::function<qint64()>;
using Targeted = std::function<void(bool)>;

// The whole workspace window.
[[nodiscard]] DropZone workspaceWindow(AppState& state);
// A band row of a workspace: takes a colour as a seed.
[[nodiscard]] DropZone seedRow(Index index, AppState& state, Targeted targeted);
// A row of the hand-built palette: reorders its own list, takes colours at its place.
[[nodiscard]] DropZone paletteRow(Index index, AppState& state, Targeted targeted);
// The whole Bench window: takes colours at the end.
[[nodiscard]] DropZone benchWindow(Bench& bench);
// A Bench column: takes colours before it; reorders while the Bench has no wells.
[[nodiscard]] DropZone benchColumn(QUuid column, Bench& bench, Targeted targeted);

// The drag source of a Bench column: its colour and given name, reordering
// the columns while the Bench has no wells.
void dragBenchColumn(QWidget* source, const QUuid& column, Bench& bench, AppState* state);

// Registers the workspace window zone on the window's root view.
void attachWorkspaceWindow(QWidget* root, AppState& state);

// The rules the zones share, for tests.
[[nodiscard]] bool isMoveGesture(const DragInfo& info);
[[nodiscard]] Qt::DropAction paletteOperation(const DragInfo& info, AppState& state);

} // namespace DropZones
