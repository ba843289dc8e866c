#include "Views/Workspace/Palette/PaletteTiles.h"

#include "Views/Workspace/Palette/PaletteRow.h"
#include "Views/Workspace/Palette/TileGrid.h"
#include "Views/Workspace/Palette/TileHover.h"
#include "Views/Workspace/Palette/TileReadout.h"
#include "Workspace/AppState.h"
#include "Workspace/WorkspaceGeometry.h"

#include <QTimer>

#include <cmath>

namespace {

// Past the longest ease of the window that shows the tiles.
constexpr int listTextDelayMs = 700;
// Past the frames of the click that chose a swatch, before the pointer can
// reach the List button (the switch benchmark's click comes 0.4 s after).
constexpr int chosenTextDelayMs = 150;

} // namespace

PaletteTiles::PaletteTiles(AppState& state, QWidget* parent)
    : QWidget(parent), m_state(state), m_hover(std::make_unique<TileHover>())
{
    setAttribute(Qt::WA_TranslucentBackground);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    m_grid = new TileGrid(state, *m_hover, this);
    m_readout = new TileReadout(state, *m_hover, this);
    auto changed = [this] {
        updateGeometry();
        place();
    };
    connect(&state, &AppState::windowSizeChanged, this, changed);
    connect(&state, &AppState::customPaletteChanged, this, changed);
    place();
    // The list is the other view of these swatches: what its first frame
    // would find and load for its text, and the open row's inspector, made
    // and measured, are done while the tiles are looked at, and again once a
    // swatch is chosen. The inspector is kept by the window, which outlives
    // the tiles when the list takes their place.
    auto* prepare = new QTimer(this);
    prepare->setSingleShot(true);
    prepare->setInterval(listTextDelayMs);
    connect(prepare, &QTimer::timeout, this, [this] {
        PaletteRow::prepareText(m_state, m_state.selectedSwatch().value_or(0));
        PaletteRow::prepareOpenRow(m_state, window());
    });
    connect(&state, &AppState::selectedSwatchChanged, prepare, [prepare] { prepare->start(chosenTextDelayMs); });
    prepare->start();
}

PaletteTiles::~PaletteTiles()
{
    // The grid gives up the hover it holds, so it goes before the record does.
    delete m_grid;
    delete m_readout;
}

QSize PaletteTiles::sizeHint() const
{
    return {int(std::lround(WorkspaceGeometry::windowWidth(m_state.windowSize()))), heightForWidth(0)};
}

int PaletteTiles::heightForWidth(int width) const
{
    return m_grid->heightForWidth(width) + TileReadout::stripHeight;
}

void PaletteTiles::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

void PaletteTiles::place()
{
    const int gridHeight = m_grid->heightForWidth(width());
    m_grid->setGeometry(0, 0, width(), gridHeight);
    m_readout->setGeometry(0, gridHeight, width(), TileReadout::stripHeight);
}
