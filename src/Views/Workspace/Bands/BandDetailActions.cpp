// The inspector's action buttons: Copy As, add to palette, tear off, adjust,
// Bench and Contrast, their faces and labels.
#include "Views/Workspace/Bands/BandDetail.h"
#include "Views/Kit/Motion/HeldPicture.h"

#include "Views/Kit/Images/AppGlyph.h"
#include "Views/Kit/Controls/GlyphButton.h"
#include "Views/Kit/Controls/MenuAnchor.h"
#include "Views/Kit/Images/SymbolCache.h"
#include "Views/Kit/Windows/ViewEnvironment.h"
#include "Views/Workspace/Bands/DetailStop.h"
#include "Workspace/AppState.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

// The face colours: ground on seal when active, else ink at 85 % on ink at 8 %.
QColor glyphColour(const Palette& p, bool active)
{
    return active ? p.ground : ViewEnvironment::faded(p.ink, 0.85);
}

// Pairs with glyphColour: a face passes the same active flag to both, so the symbol in the ground
// colour lands on the seal plate and never on the faint ink one.
QColor plateColour(const Palette& p, bool active)
{
    return active ? p.seal : ViewEnvironment::faded(p.ink, 0.08);
}

void paintPlate(QPainter& painter, const QRectF& face, const QColor& plate)
{
    // Filling a path with an explicit colour leaves the painter's own pen and brush as they were
    // for the symbol drawn next.
    QPainterPath path;
    path.addRoundedRect(face, 8, 8);
    painter.fillPath(path, plate);
}

// Centres the symbol alone, or the symbol and a small chevron as one group. With size 11 the group
// is 11 + 3 + 7 = 21 wide; on a face centred at x = 13.5 it starts at 3, putting the symbol's
// centre at 8.5 and the chevron's at 20.5.
void paintSymbol(QPainter& painter, const QString& symbol, const QRectF& face, const QColor& ink, double size,
                 bool chevron = false)
{
    if (!chevron) {
        SymbolCache::paint(painter, symbol, GlyphButton::symbolBox(face.center(), size), ink);
        return;
    }
    const double chevronSize = 7;
    const double width = size + 3 + chevronSize;
    const double left = face.center().x() - width / 2;
    SymbolCache::paint(painter, symbol, GlyphButton::symbolBox(QPointF(left + size / 2, face.center().y()), size),
                       ink);
    SymbolCache::paint(painter, QStringLiteral("chevron.down"),
                       GlyphButton::symbolBox(QPointF(left + size + 3 + chevronSize / 2, face.center().y()),
                                              chevronSize),
                       ink);
}

} // namespace

// Searches the stops in the order they were registered and returns the first match, or null when
// none of that kind has been made.
DetailStop* BandDetail::stop(EditorStop which) const
{
    for (const auto& [kind, stop] : m_stops)
        if (kind == which)
            return stop;
    return nullptr;
}

// Makes a button and registers it in m_stops, which is how stop() finds it and refreshActions()
// repaints it. The caller still has to give it a face and add it to the row.
DetailStop* BandDetail::actionStop(EditorStop which, const QString& symbol, const std::function<void()>& action)
{
    auto* stop = new DetailStop(QSizeF(27, 27), 10, m_actions);
    stop->setAction(action);
    stop->setProperty("symbol", symbol);
    m_stops.append({which, stop});
    return stop;
}

// Builds the row once, left to right in tab-like order of creation. A second call would append
// another set to m_stops, while stop() would go on returning the first.
QWidget* BandDetail::makeActions()
{
    // Must be set before the first actionStop() call, which uses it as the parent of the new
    // button.
    m_actions = new QWidget(this);
    auto* row = new QHBoxLayout(m_actions);
    row->setContentsMargins(16, 14, 14, 16);
    row->setSpacing(7);
    // The leading stretch takes up the spare width, so the buttons sit at the right edge and stay
    // there when some are hidden.
    row->addStretch(1);

    // Copy As: a pull-down of the copy formats; the keyboard opens it 2 pt below.
    auto* copy = actionStop(EditorStop::copy, QStringLiteral("doc.on.doc"), [this] { openCopyMenu(true); });
    // A click would otherwise run the stop's action as well, opening the keyboard's menu on top of
    // the one the next connection opens.
    disconnect(copy, &QAbstractButton::clicked, copy, &DetailStop::run);
    connect(copy, &QAbstractButton::clicked, this, [this] { openCopyMenu(false); });
    copy->setFace([](QPainter& painter, const QRectF& face, const DetailStop& stop) {
        const Palette& p = ViewEnvironment::palette(&stop);
        paintPlate(painter, face, plateColour(p, false));
        paintSymbol(painter, QStringLiteral("doc.on.doc"), face, glyphColour(p, false), 11, true);
    });
    ViewEnvironment::labelled(copy, tr("Copy this colour as\u2026"));
    row->addWidget(copy);

    // With no factory or no state the pointer stays null, and both the row and refreshActions()
    // then pass over the button.
    if (m_state && BandDetailSeams::shared().addToPaletteIcon)
        m_addToPalette = BandDetailSeams::shared().addToPaletteIcon(m_color, *m_state, m_actions);
    if (m_addToPalette)
        row->addWidget(m_addToPalette);

    auto* tear = actionStop(EditorStop::tearOff, QStringLiteral("rectangle.on.rectangle"), [this] {
        // Looked up at the click rather than when the button is built, so a handler supplied later
        // still takes effect. The colour and index are also read then; an empty index is passed on
        // as no band.
        const auto& open = BandDetailSeams::shared().tearOff;
        if (open && m_state)
            open(m_color, m_state->id(), m_index);
    });
    tear->setFace([](QPainter& painter, const QRectF& face, const DetailStop& stop) {
        const Palette& p = ViewEnvironment::palette(&stop);
        paintPlate(painter, face, plateColour(p, false));
        if (const auto& glyph = AppGlyph::tearOut())
            glyph->paint(painter, QRectF(face.center() - QPointF(7, 7), QSizeF(14, 14)), glyphColour(p, false));
        else
            paintSymbol(painter, QStringLiteral("rectangle.on.rectangle"), face, glyphColour(p, false), 11);
    });
    ViewEnvironment::labelled(tear, tr("Tear this colour off into its own window"));
    row->addWidget(tear);

    // The symbol is left empty because the face picks one of two at each paint, depending on
    // whether this band is being edited.
    auto* adjust = actionStop(EditorStop::adjust, QString(), [this] {
        if (m_state && m_index)
            m_state->toggleEditor(*m_index);
    });
    adjust->setFace([this](QPainter& painter, const QRectF& face, const DetailStop& stop) {
        const Palette& p = ViewEnvironment::palette(&stop);
        const bool editing = m_state && m_index && m_state->editingBands().count(*m_index);
        paintPlate(painter, face, plateColour(p, editing));
        paintSymbol(painter,
                    editing ? QStringLiteral("slider.horizontal.3") : QStringLiteral("slider.horizontal.below.rectangle"),
                    face, glyphColour(p, editing), 11);
    });
    row->addWidget(adjust);

    auto* bench = actionStop(EditorStop::bench, QString(), [this] {
        if (!m_state || !m_index)
            return;
        // Swatches of the hand-built palette and bands of the other modes are benched through
        // separate calls, so the mode is checked at the click.
        if (m_state->mode() == HarmonyMode::paletteBuilder)
            m_state->toggleBenchedSwatch(*m_index);
        else
            m_state->toggleBenchedBand(*m_index);
        refreshActions();
    });
    bench->setFace([this](QPainter& painter, const QRectF& face, const DetailStop& stop) {
        const Palette& p = ViewEnvironment::palette(&stop);
        const bool active = isBenched();
        paintPlate(painter, face, plateColour(p, active));
        if (const auto& glyph = AppGlyph::load(QStringLiteral("icon-durivid"))) {
            // An empty size would make the scale below divide by zero, so a 13 by 13 square stands
            // in for it.
            const QSizeF natural = glyph->size().isEmpty() ? QSizeF(13, 13) : glyph->size();
            // Taking the smaller ratio fits the glyph into 13 by 13 without distortion: a 26 by 13
            // glyph gets min(0.5, 1) = 0.5 and is drawn at 13 by 6.5, centred on the face.
            const double scale = std::min(13 / natural.width(), 13 / natural.height());
            const QSizeF size = natural * scale;
            glyph->asTemplate().paint(painter, QRectF(face.center() - QPointF(size.width() / 2, size.height() / 2), size),
                                      glyphColour(p, active));
        }
    });
    row->addWidget(bench);

    // Works on the colour alone, so unlike adjust and Bench it needs no index and is not hidden
    // without one.
    auto* contrast = actionStop(EditorStop::contrast, QStringLiteral("circle.lefthalf.filled"), [this] {
        if (m_state)
            m_state->toggleContrast(m_color, AppState::ToastPlace::own);
    });
    contrast->setFace([this](QPainter& painter, const QRectF& face, const DetailStop& stop) {
        const Palette& p = ViewEnvironment::palette(&stop);
        const bool held = isHeldInContrast();
        paintPlate(painter, face, plateColour(p, held));
        paintSymbol(painter, QStringLiteral("circle.lefthalf.filled"), face, glyphColour(p, held), 11);
    });
    row->addWidget(contrast);
    return m_actions;
}

void BandDetail::openCopyMenu(bool fromKeyboard)
{
    if (!m_state)
        return;
    DetailStop* button = stop(EditorStop::copy);
    auto* menu = new QMenu(button);
    // Once shown, the menu deletes itself on closing, so a new one is built and filled from the
    // current colour at each opening.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (const auto& fill = BandDetailSeams::shared().fillCopyAs)
        fill(*menu, m_color, *m_state);
    MenuAnchor anchor;
    anchor.setView(button);
    if (fromKeyboard) {
        // The face lies inside the ring's room: the menu hangs 2 pt below the face.
        menu->popup(button->mapToGlobal(QPoint(int(DetailStop::ringRoom),
                                               int(button->faceRect().bottom()) + MenuAnchor::gap)));
        return;
    }
    // A menu that was never shown never closes, so delete-on-close would not free it and it is
    // deleted here.
    if (!anchor.popUp(menu))
        delete menu;
}

// Brings visibility, labels and faces in line with the workspace. It needs makeActions() to have
// run, since the stops it looks up are used without a null check.
void BandDetail::refreshActions()
{
    if (!m_state)
        return;
    const bool builder = m_state->mode() == HarmonyMode::paletteBuilder;
    if (m_addToPalette)
        m_addToPalette->setVisible(!builder);
    const bool editing = m_index && m_state->editingBands().count(*m_index);
    DetailStop* adjust = stop(EditorStop::adjust);
    // Shown only for a band the state can offer an edit target for; the index is tested first
    // because an empty one must not be dereferenced.
    adjust->setVisible(m_index && m_state->editTarget(*m_index));
    ViewEnvironment::labelled(adjust, editing ? tr("Hide the controls") : tr("Adjust this colour"));
    DetailStop* bench = stop(EditorStop::bench);
    bench->setVisible(m_index.has_value());
    // Being benched decides first, so a benched swatch reads as removable in the palette builder
    // too; the mode only chooses between the two wordings for adding.
    ViewEnvironment::labelled(bench, isBenched()  ? tr("Remove from the Bench")
                                     : builder    ? tr("Add to the Bench")
                                                  : tr("Stage a Copy on the Bench"));
    ViewEnvironment::labelled(stop(EditorStop::contrast),
                              isHeldInContrast() ? tr("Remove from Contrast") : tr("Send to Contrast"));
    // The faces read the editing, Bench and Contrast state while painting, so a change in it shows
    // only after a repaint is requested.
    for (const auto& [kind, s] : m_stops)
        s->update();
    HeldPicture::stale(this);
}
