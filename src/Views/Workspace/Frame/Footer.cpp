/*
 * Lays out the bottom row and keeps its caption short enough for the parts beside it. State
 * signals lead to refresh, which sets which parts show and then calls fitCaption; resizes and
 * layout requests call fitCaption directly. fitCaption takes the full text from seedLabel and
 * tries shorter cuts of it against the width left over. The size hints add a height floor in the
 * palette builder, so a change of mode must also announce new geometry.
 */
#include "Views/Workspace/Frame/Footer.h"

#include "Workspace/AppState.h"
#include "Model/EnumNames.h"
#include "Model/ExportFormat.h"
#include "Settings/Preferences.h"
#include "Services/Typeface.h"
#include "Services/Typeset.h"
#include "Views/Kit/Controls/GlyphButton.h"
#include "Views/Kit/Text/TextLine.h"
#include "Views/Kit/Windows/ViewEnvironment.h"
#include "Views/Workspace/Frame/ViewToggle.h"
#include "Views/Kit/Controls/VisionChip.h"
#include "Views/Kit/Seams/WindowParts.h"

#include <QApplication>
#include <QLayout>
#include <QHBoxLayout>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>

namespace {

// The caption, which is also the handle for dragging the swatches out.
class DragCaption final : public TextLine {
public:
    DragCaption(AppState& state, QWidget* parent)
        : TextLine(
              QString(), Typeface::mono(10, QFont::Normal), [](const Palette& p) { return p.inkTertiary; },
              parent),
          m_state(state)
    {
        setTracking(1.4);
        // Never cut: the count is what it says. Short of room it reads
        // shorter (Footer::fitCaption), and only then the vision chip gives way.
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

protected:
    // Keeps where the left press began, in the caption's own coordinates, as mouseMoveEvent
    // measures the drag from there.
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            m_pressedAt = event->position();
        TextLine::mousePressEvent(event);
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        // A drag needs the left button held and enough travel, counted as horizontal plus vertical
        // distance: with a threshold of 10, a move of 6 across and 5 down makes 11 and starts it.
        if (!(event->buttons() & Qt::LeftButton) ||
            (event->position() - m_pressedAt).manhattanLength() < QApplication::startDragDistance())
            return;
        // The palette drag writes a file in the last export format; until it
        // is there the caption is only a caption.
        if (const auto& drag = WindowParts::shared().dragPaletteOut)
            drag(m_state, this);
    }

private:
    AppState& m_state;
    QPointF m_pressedAt;
};

} // namespace

Footer::Footer(AppState& state, ClosureMenu& visionMenu, QWidget* parent) : QWidget(parent), m_state(state)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(20, 13, 20, 15);
    row->setSpacing(14);

    m_caption = new DragCaption(state, this);
    ViewEnvironment::labelled(m_caption, dragHelp());
    row->addWidget(m_caption, 0, Qt::AlignVCenter);

    m_vision = new VisionChip(state, visionMenu, this);
    row->addWidget(m_vision, 0, Qt::AlignVCenter);

    m_add = new GlyphButton(QSizeF(18, 16), this);
    m_add->setSymbol(QStringLiteral("plus"), 10);
    m_add->setInk([](const Palette& p, const GlyphButton::Look& look) {
        return look.enabled ? p.inkTertiary : ViewEnvironment::faded(p.inkTertiary, 0.4);
    });
    ViewEnvironment::labelled(m_add, tr("Add an empty swatch"));
    connect(m_add, &QAbstractButton::clicked, this, [this] { m_state.addBlankSwatch(false); });
    row->addWidget(m_add, 0, Qt::AlignVCenter);

    row->addStretch(1);
    m_toggle = new ViewToggle(state, this);
    row->addWidget(m_toggle, 0, Qt::AlignVCenter);
    // The export menu is optional twice over: the factory may be unset or may return nullptr.
    // m_export then stays nullptr, which fitCaption allows for.
    if (const auto& make = WindowParts::shared().exportMenu) {
        m_export = make(state, this);
        if (m_export)
            row->addWidget(m_export, 0, Qt::AlignVCenter);
    }

    for (auto signal : {&AppState::modeChanged, &AppState::customPaletteChanged, &AppState::visionChanged,
                        &AppState::firstChanged, &AppState::lastChanged, &AppState::stepCountChanged,
                        &AppState::shadesPerAnchorChanged, &AppState::windowSizeChanged,
                        &AppState::selectedSwatchChanged, &AppState::measuredExpansionHeightsChanged,
                        &AppState::quoteHeightChanged, &AppState::imageSourceChanged,
                        &AppState::isPictureWindowOpenChanged, &AppState::currentPaletteNameChanged,
                        &AppState::paletteDisplayChanged})
        connect(&state, signal, this, &Footer::refresh);
    // The last export format affects only the caption's help, so the label is renewed without a
    // whole refresh.
    connect(&Preferences::shared(), &Preferences::lastExportChanged, this,
            [this] { ViewEnvironment::labelled(m_caption, dragHelp()); });
    refresh();
}

// Twelve swatches shown as tiles read "TILES · 12 COLOURS", and a single seed reads "SEED · 1
// COLOUR". fitCaption cuts this text at " · " and at the first space after it, so a change of
// wording must keep those separators.
QString Footer::seedLabel(const AppState& state)
{
    qint64 n = 0;
    QString head;
    if (state.mode() == HarmonyMode::paletteBuilder) {
        n = qint64(state.customPalette().size());
        head = state.paletteDisplay() == AppState::PaletteDisplay::tiles ? tr("TILES · ") : tr("PALETTE · ");
    } else {
        n = qint64(state.seedIndices().size());
        head = tr("SEED · ");
    }
    return head + QString::number(n) + tr(" COLOUR") + (n == 1 ? QString() : QStringLiteral("S"));
}

// A stored name that matches no export format falls back to ase, so the help names a format in
// either case.
QString Footer::dragHelp()
{
    const auto format =
        fromCaseName<ExportFormat>(Preferences::shared().lastExport()).value_or(ExportFormat::ase);
    return tr("Drag out as ") + ExportFormats::title(format) + tr("  —  the last format you exported");
}

// Raises the height but never lowers it. With margins of 13 and 15, a switch 20 high gives a floor
// of 48, even while the switch is hidden.
QSize Footer::keepingToggleRoom(QSize hint) const
{
    if (m_state.mode() != HarmonyMode::paletteBuilder || !layout())
        return hint;
    const QMargins margins = layout()->contentsMargins();
    hint.setHeight(std::max(hint.height(), margins.top() + m_toggle->sizeHint().height() + margins.bottom()));
    return hint;
}

QSize Footer::sizeHint() const
{
    return keepingToggleRoom(QWidget::sizeHint());
}

QSize Footer::minimumSizeHint() const
{
    return keepingToggleRoom(QWidget::minimumSizeHint());
}

void Footer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitCaption();
}

bool Footer::event(QEvent* event)
{
    // A part asking for another width (a new type size, another vision) may
    // leave the caption another room.
    if (event->type() == QEvent::LayoutRequest)
        fitCaption();
    return QWidget::event(event);
}

// Adds up the width of everything but the caption and takes the longest text that fits the rest.
// In a row 464 wide, margins of 40, four parts totalling 258 and four gaps of 14 leave 110: a
// label of 130 is passed over and a count with noun of 80 is taken.
void Footer::fitCaption()
{
    const QString whole = seedLabel(m_state);
    // Without the chip there is nothing to make room for, so the label stays whole. isHidden,
    // unlike isVisible, also gives the right answer before the window is shown.
    if (m_vision->isHidden() || !layout()) {
        m_caption->setText(whole);
        return;
    }
    // The count and its noun, without the head ("TILES · ").
    const QString counted = whole.section(QStringLiteral(" · "), -1);
    // From "TILES · 12 COLOURS", counted is "12 COLOURS" and count is "12".
    const QString count = counted.section(u' ', 0, 0);
    const QLayout* row = layout();
    const QMargins margins = row->contentsMargins();
    int others = margins.left() + margins.right();
    int shown = 0;
    for (QWidget* part : {static_cast<QWidget*>(m_vision), static_cast<QWidget*>(m_add),
                          static_cast<QWidget*>(m_toggle), m_export}) {
        if (part && !part->isHidden()) {
            others += part->sizeHint().width();
            ++shown;
        }
    }
    // The caption comes first in the row, so each other part shown brings one gap with it.
    others += row->spacing() * shown;
    // Measured without setting: a new text asks for a new layout.
    for (const QString& text : {whole, counted, count}) {
        // The width is rounded up so that a fraction of a pixel counts as a whole one. The bare
        // count is accepted even when it does not fit, so the loop always ends with a text set.
        if (others + int(std::ceil(Typeset(m_caption->textFont(), text).width())) <= width() || text == count) {
            m_caption->setText(text);
            return;
        }
    }
}

void Footer::refresh()
{
    const bool builder = m_state.mode() == HarmonyMode::paletteBuilder;
    // Visibility has to be settled before fitCaption runs, because it counts only the parts that
    // are not hidden.
    m_vision->setVisible(m_state.vision() != Vision::typical);
    m_add->setVisible(builder);
    m_add->setEnabled(qint64(m_state.customPalette().size()) < AppState::maxSwatches);
    m_toggle->setVisible(m_state.viewToggleVisible());
    fitCaption();
    // The kept room follows the mode.
    if (builder != m_builder) {
        // m_builder starts false, so a workspace that opens in the builder announces its height
        // floor on the first refresh.
        m_builder = builder;
        updateGeometry();
    }
}
