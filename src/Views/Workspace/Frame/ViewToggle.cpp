/*
 * Draws two exclusive segments on a pill and ties them to the palette display held in AppState. A
 * click writes the wanted display to the state, and the state's signals bring refresh(), which
 * reads the display back and lights one segment. The widget keeps no copy of the choice, so a
 * change made elsewhere shows here too.
 */
#include "Views/Workspace/Frame/ViewToggle.h"

#include "Workspace/AppState.h"
#include "Views/Kit/Controls/GlyphButton.h"
#include "Views/Kit/Windows/ViewEnvironment.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

using ViewEnvironment::faded;

ViewToggle::ViewToggle(AppState& state, QWidget* parent) : QWidget(parent), m_state(state)
{
    setAttribute(Qt::WA_TranslucentBackground);
    m_list =
        option(QStringLiteral("List"), QStringLiteral("list.bullet"), int(AppState::PaletteDisplay::columns));
    m_tiles = option(QStringLiteral("Tiles"), QStringLiteral("square.grid.3x3.fill"),
                     int(AppState::PaletteDisplay::tiles));
    auto* layout = new QHBoxLayout(this);
    // With segments of 24 × 20 the pill comes to 56 × 26: 3 + 24 + 2 + 24 + 3 wide, 3 + 20 + 3
    // high.
    layout->setContentsMargins(3, 3, 3, 3);
    layout->setSpacing(2);
    layout->addWidget(m_list, 0, Qt::AlignVCenter);
    layout->addWidget(m_tiles, 0, Qt::AlignVCenter);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The display follows the palette's name and size as well as its own choice.
    for (auto signal : {&AppState::currentPaletteNameChanged, &AppState::customPaletteChanged,
                        &AppState::modeChanged, &AppState::paletteDisplayChanged})
        connect(&state, signal, this, &ViewToggle::refresh);
    // The signals tell only of changes, so the first state is read here, once both segments exist.
    refresh();
}

GlyphButton* ViewToggle::option(const QString& title, const QString& symbol, int display)
{
    auto* segment = new GlyphButton(QSizeF(24, 20), this);
    segment->setSymbol(symbol, 10);
    segment->setInk(
        [](const Palette& p, const GlyphButton::Look& look) { return look.on ? p.ink : faded(p.ink, 0.5); });
    segment->setFill(
        [](const Palette& p, const GlyphButton::Look& look) {
            return look.on ? faded(p.ink, 0.1) : QColor(Qt::transparent);
        },
        6);
    ViewEnvironment::labelled(segment, title);
    connect(segment, &QAbstractButton::clicked, this, [this, display] {
        // The display travels as an int because the header only forward-declares AppState and
        // cannot name its nested enum.
        const auto wanted = AppState::PaletteDisplay(display);
        if (m_state.paletteDisplay() != wanted)
            m_state.setPaletteDisplay(wanted);
        refresh();
    });
    return segment;
}

void ViewToggle::refresh()
{
    const bool tiles = m_state.paletteDisplay() == AppState::PaletteDisplay::tiles;
    m_list->setOn(!tiles);
    m_tiles->setOn(tiles);
}

void ViewToggle::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath pill;
    pill.addRoundedRect(QRectF(rect()), 9, 9);
    painter.fillPath(pill, faded(ViewEnvironment::palette(this).ink, 0.055));
}
