/*
 * Starts drags of colours and palettes and keeps the one record of the colour drag under way. The
 * colour sources prepare the MIME contents and a Flight, then call run(), which records the
 * flight, waits in exec() until the drag is over and clears the dragging state with end().
 * dragPalette() calls exec() directly and so records no flight. The record, the runner and the
 * running contents live in function-local statics, handed out by reference so that they can be
 * replaced in place.
 */
#include "Views/Kit/Swatches/SwatchDrag.h"

#include "Bench/Bench.h"
#include "Contrast/ContrastBoard.h"
#include "Settings/Preferences.h"
#include "Views/Kit/Swatches/MenuBarIcon.h"
#include "Workspace/AppState.h"
#include "Workspace/PaletteDrag.h"
#include "Workspace/WorkspaceServices.h"

#include <QCoreApplication>
#include <QDrag>
#include <QFileInfo>
#include <QMimeData>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <utility>

namespace {

std::optional<SwatchDrag::Flight>& current()
{
    static std::optional<SwatchDrag::Flight> flight;
    return flight;
}

std::vector<AppState*> workspaces()
{
    // The hook may be unset; the empty list then makes the loops in begin() and end() do nothing.
    const auto& open = WorkspaceServices::shared().openWorkspaces;
    return open ? open() : std::vector<AppState*>();
}

AppState* namingWorkspace()
{
    const auto& s = WorkspaceServices::shared();
    // Both hooks must be set and the identifier must lead to a workspace; otherwise the search
    // falls through to the front-most one. The result can be null.
    if (s.currentWorkspace && s.existing) {
        if (const auto id = s.currentWorkspace())
            if (AppState* state = s.existing(*id))
                return state;
    }
    return s.frontmost ? s.frontmost() : nullptr;
}

// Owns the drags: a source view may go while its drag runs.
QObject* dragOwner()
{
    static QObject* owner = new QObject(QCoreApplication::instance());
    return owner;
}

std::function<Qt::DropAction(QDrag&)>& runner()
{
    static std::function<Qt::DropAction(QDrag&)> run;
    return run;
}

// The contents of the drag running now, while it runs.
const QMimeData*& running()
{
    static const QMimeData* contents = nullptr;
    return contents;
}

void exec(QWidget* source, QMimeData* contents, const std::optional<QPixmap>& image)
{
    auto* drag = new QDrag(dragOwner());
    // The drag takes ownership of the contents, so callers must not delete them.
    drag->setMimeData(contents);
    if (image) {
        drag->setPixmap(*image);
        // The pixmap's size is in device pixels but the hot spot is in logical ones: a 22-point
        // swatch at ratio 2 is 44 pixels wide, and 22 / 2 puts the pointer at 11, its centre.
        drag->setHotSpot(QPoint(image->width() / 2, image->height() / 2) / image->devicePixelRatio());
    }
    // The source only for Qt's bookkeeping; the drag outlives it if it must.
    (void)source;
    // The earlier value is kept and put back afterwards, so a drag run inside another leaves the
    // outer one's contents recognised.
    const QMimeData* outer = std::exchange(running(), contents);
    if (runner())
        runner()(*drag);
    else
        drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
    running() = outer;
    drag->deleteLater();
}

} // namespace

namespace SwatchDrag {

void setRunner(std::function<Qt::DropAction(QDrag&)> run)
{
    runner() = std::move(run);
}

bool carries(const QMimeData* contents)
{
    // Compares addresses, so other contents with equal data do not count. The null test matters
    // because running() is null between drags and would equal a null argument.
    return contents && contents == running();
}

const std::optional<Flight>& inFlight()
{
    return current();
}

void begin(const Flight& flight)
{
    current() = flight;
    for (AppState* state : workspaces()) {
        state->setRefusedFlight(std::nullopt);
        state->setMoveRefusalExplained(false);
    }
}

void end()
{
    current().reset();
    // Clears the mark in every open workspace, so the caller need not know which one the drag came
    // from.
    for (AppState* state : workspaces())
        state->setDraggingSwatch(std::nullopt);
    Bench::shared().setDraggingBenchColumn(std::nullopt);
    ContrastBoard::shared().setDraggingEntry(std::nullopt);
}

Flight flight(qint64 index, const AppState& state)
{
    Flight out;
    const auto bands = state.currentBands();
    const qint64 count = bands ? qint64(bands->swatches.size()) : 0;
    // Without bands the count is 0, which fails the range test before the bands are read. An index
    // outside the list gives opaque black.
    out.color = index >= 0 && index < count ? bands->swatches[std::size_t(index)] : TvColor(0, 0, 0, 1);
    const auto& ids = state.paletteSwatchIDs();
    // An index without a swatch identifier takes the harmony branch, even in the palette builder.
    if (state.mode() == HarmonyMode::paletteBuilder && index >= 0 && index < qint64(ids.size())) {
        const QUuid id = ids[std::size_t(index)];
        const auto name = state.paletteNames().find(id);
        if (name != state.paletteNames().end())
            out.name = *name;
        out.origin = Flight::Origin::palette(state.id(), id);
        out.cardOpen = state.selectedSwatch() == index;
    } else {
        out.origin = Flight::Origin::harmony(state.id());
        out.cardOpen = state.expandedBands().count(index) > 0;
    }
    return out;
}

QMimeData* mimeData(const TvColor& color, const AppState* state)
{
    auto* mime = new QMimeData;
    const auto& preferences = Preferences::shared();
    const AppState* naming = state ? state : namingWorkspace();
    // With no workspace to ask, the code is written with an empty name.
    const QString name = naming ? naming->exportName(color) : QString();
    mime->setText(ColorFormats::string(preferences.format(), color, name, preferences.formatOptions()));
    mime->setColorData(QColor::fromRgbF(float(color.r), float(color.g), float(color.b), float(color.a)));
    return mime;
}

QMimeData* mimeData(qint64 index, const AppState& state)
{
    const auto bands = state.currentBands();
    if (!bands || index < 0 || index >= qint64(bands->swatches.size()))
        return new QMimeData;
    return mimeData(bands->swatches[std::size_t(index)], &state);
}

void run(QWidget* source, QMimeData* contents, const std::optional<Flight>& flight)
{
    std::optional<QPixmap> image;
    if (flight) {
        begin(*flight);
        image = MenuBarIcon::swatch(flight->color, 22);
    }
    exec(source, contents, image);
    end();
}

void dragListItem(QWidget* source, qint64 index, AppState& state)
{
    run(source, mimeData(index, state), flight(index, state));
}

void dragPaletteRow(QWidget* source, qint64 index, AppState& state)
{
    // Set before run() because the drag blocks there; begin() leaves this mark alone and end()
    // clears it.
    state.setDraggingSwatch(index);
    run(source, mimeData(index, state), flight(index, state));
}

void dragColour(QWidget* source, const TvColor& color, AppState& state)
{
    run(source, mimeData(color, &state), Flight{color, std::nullopt, Flight::Origin::loose(), false});
}

void dragColour(QWidget* source, const TvColor& color, const std::optional<QString>& name)
{
    // The given name goes into the flight only; the code in the contents is named by the workspace
    // that namingWorkspace() finds.
    run(source, mimeData(color, nullptr), Flight{color, name, Flight::Origin::loose(), false});
}

void dragPalette(QWidget* source, AppState& state)
{
    const auto path = PaletteDrag::write(state);
    if (!path)
        return;
    auto* mime = new QMimeData;
    mime->setUrls({QUrl::fromLocalFile(*path)});
    // Events are handled while the drag runs, so the workspace may be gone afterwards; the guarded
    // pointer is tested before the flag is reset.
    const QPointer<AppState> target(&state);
    state.setDraggingPaletteOut(true);
    exec(source, mime, std::nullopt);
    if (target)
        target->setDraggingPaletteOut(false);
}

QString paletteDragHelp()
{
    return QCoreApplication::translate("SwatchDrag", "Drag out as %1  \u2014  the last format you exported")
        .arg(ExportFormats::title(PaletteDrag::lastExportFormat()));
}

} // namespace SwatchDrag
