#pragma once

#include "Model/SwatchDragFlight.h"
#include "Model/TvColor.h"

#include <QString>
#include <Qt>

#include <functional>

#include <optional>

class AppState;
class QDrag;
class QMimeData;
class QWidget;

// Colours dragged inside and out of the application. A drag carries the
// colour for other programs as its code (in the copy format, named as a copy
// would name it) and as "application/x-color"; a drag that starts here also
// records the flight, which the drop zones read while the pointer moves. Qt
// delivers a drop before QDrag::exec returns, so the flight ends when the
// drag does, and only a drag from this program finds it. Main thread only.
namespace SwatchDrag {

// How a started drag runs to its end: QDrag::exec, unless a test puts a
// stand-in here that carries the drag over windows as the window system does.
void setRunner(std::function<Qt::DropAction(QDrag&)> run);
// True for the contents of the drag this program is running now: a drag
// from another program never carries them.
[[nodiscard]] bool carries(const QMimeData* contents);

// The colour dragged inside the application now, if any.
[[nodiscard]] const std::optional<Flight>& inFlight();
// Records the flight and lets every workspace refuse it afresh.
void begin(const Flight& flight);
// Ends the flight: no flight, no dragged swatch, Bench column or contrast entry.
void end();

// The flight of the band or palette swatch at `index` of the workspace's list.
[[nodiscard]] Flight flight(qint64 index, const AppState& state);

// The drag contents of one colour; `state` names it (none: the current
// workspace, else the front-most one).
[[nodiscard]] QMimeData* mimeData(const TvColor& color, const AppState* state);
// The contents of the swatch at `index`; empty outside the list.
[[nodiscard]] QMimeData* mimeData(qint64 index, const AppState& state);

// The drag sources. Each runs the drag from `source` and returns when it
// ended. `index` sources record the list item's flight; a palette row also
// marks its swatch as dragged (which lets its list reorder).
void dragListItem(QWidget* source, qint64 index, AppState& state);
void dragPaletteRow(QWidget* source, qint64 index, AppState& state);
void dragColour(QWidget* source, const TvColor& color, AppState& state);
void dragColour(QWidget* source, const TvColor& color, const std::optional<QString>& name);
// Runs a drag of prepared contents with a flight (Bench columns and the like).
void run(QWidget* source, QMimeData* contents, const std::optional<Flight>& flight);

// The whole palette as a file in the last export format; while it is
// dragged the workspace's draggingPaletteOut is set. Nothing when no file
// could be written.
void dragPalette(QWidget* source, AppState& state);
// "Drag out as " the last export format's title, "  —  the last format you exported".
[[nodiscard]] QString paletteDragHelp();

} // namespace SwatchDrag
