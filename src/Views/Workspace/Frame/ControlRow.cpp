/*
 * Builds two arrangements of controls and shows the one that fits the mode. The palette builder's
 * form is made in the constructor, the harmony form on first need, and after that both are kept
 * and merely shown or hidden. Signals of the state lead to refresh, which chooses the form and
 * renews the dropper help and the swatch count from the state. The accessors go by the current
 * mode, so a pointer taken from one can name a hidden part after the mode changes.
 */
#include "Views/Workspace/Frame/ControlRow.h"

#include "Platform/KeyText.h"
#include "Services/Typeface.h"
#include "Views/Workspace/Frame/PaletteField.h"
#include "Views/Kit/Controls/Rule.h"
#include "Views/Workspace/Frame/SourceButtons.h"
#include "Views/Workspace/Frame/Stepper.h"
#include "Views/Kit/Text/TextLine.h"
#include "Views/Kit/Seams/WindowParts.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// An unset factory and a factory that returns nullptr end the same way: nothing is added to the
// row, and the parts after it move up.
void addPart(QHBoxLayout* row, const WindowParts::View& make, AppState& state, QWidget* parent)
{
    if (!make)
        return; // supplied by its own component; its place stays empty until then
    if (QWidget* view = make(state, parent))
        row->addWidget(view, 0, Qt::AlignBottom);
}

QHBoxLayout* formLayout(QWidget* form, int spacing)
{
    auto* row = new QHBoxLayout(form);
    row->setContentsMargins(20, 14, 20, 16);
    row->setSpacing(spacing);
    return row;
}

} // namespace

ControlRow::ControlRow(AppState& state, QWidget* parent) : QWidget(parent), m_state(state)
{
    setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_builder = buildBuilderForm();
    layout->addWidget(m_builder);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    // One slot serves them all because refresh works everything out afresh from the state, so
    // neither the order nor the number of signals matters.
    for (auto signal :
         {&AppState::modeChanged, &AppState::customPaletteChanged, &AppState::imageSourceChanged,
          &AppState::firstChanged, &AppState::lastChanged, &AppState::lastIsExplicitChanged})
        connect(&state, signal, this, &ControlRow::refresh);
    // Gives the count its first text, and makes the harmony form at once if the workspace starts
    // in a harmony mode.
    refresh();
}

QWidget* ControlRow::buildBuilderForm()
{
    auto* form = new QWidget(this);
    auto* row = formLayout(form, 12);
    m_paletteField = new PaletteField(m_state, form);
    row->addWidget(m_paletteField, 0, Qt::AlignBottom);
    row->addWidget(new Rule(26, form), 0, Qt::AlignBottom);
    addPart(row, WindowParts::shared().formatMenu, m_state, form);
    row->addStretch(1);
    m_builderSources = new SourceButtons(m_state, true, form);
    row->addWidget(m_builderSources, 0, Qt::AlignBottom);
    m_count = new TextLine(
        QString(), Typeface::mono(9.5, QFont::Normal), [](const Palette& p) { return p.inkTertiary; }, form);
    m_count->setTracking(1.3);
    row->addWidget(m_count, 0, Qt::AlignBottom);
    return form;
}

QWidget* ControlRow::buildHarmonyForm()
{
    auto* form = new QWidget(this);
    auto* row = formLayout(form, 16);
    const auto& parts = WindowParts::shared();
    addPart(row, parts.formatMenu, m_state, form);
    row->addWidget(new Rule(26, form), 0, Qt::AlignBottom);
    addPart(row, parts.spaceMenu, m_state, form);
    row->addStretch(1);
    m_harmonySources = new SourceButtons(m_state, false, form);
    row->addWidget(m_harmonySources, 0, Qt::AlignBottom);
    m_stepper = new Stepper(m_state, form);
    row->addWidget(m_stepper, 0, Qt::AlignBottom);
    return form;
}

// Safe to call repeatedly, since a form once made is kept. It sets visibility and help itself
// because an accessor may get here before refresh has run for the new mode.
void ControlRow::ensureHarmonyForm()
{
    if (m_harmony)
        return;
    m_harmony = buildHarmonyForm();
    m_harmony->setVisible(!isBuilderForm());
    m_harmonySources->setDropperHelp(dropperHelp(m_state));
    layout()->addWidget(m_harmony);
}

bool ControlRow::isBuilderForm() const
{
    return m_state.mode() == HarmonyMode::paletteBuilder;
}

PaletteField* ControlRow::paletteField() const
{
    return isBuilderForm() ? m_paletteField : nullptr;
}

SourceButtons* ControlRow::sourceButtons() const
{
    if (isBuilderForm())
        return m_builderSources;
    // A const accessor may have to build the form: asked in a harmony mode before refresh,
    // m_harmonySources would still be nullptr.
    const_cast<ControlRow*>(this)->ensureHarmonyForm();
    return m_harmonySources;
}

// The condition matches what is on screen: refresh hides the count while there is an image source,
// and the builder form hides it in the other modes.
TextLine* ControlRow::countLine() const
{
    return isBuilderForm() && !m_state.imageSource() ? m_count : nullptr;
}

Stepper* ControlRow::stepper() const
{
    if (isBuilderForm())
        return nullptr;
    const_cast<ControlRow*>(this)->ensureHarmonyForm();
    return m_stepper;
}

QString ControlRow::footerHelp(AppState::FooterPick pick)
{
    QString first;
    switch (pick) {
    case AppState::FooterPick::firstSeed:
        first = tr("Pick the first seed");
        break;
    case AppState::FooterPick::lastSeed:
        first = tr("Pick the last seed");
        break;
    case AppState::FooterPick::palette:
        first = tr("Pick a colour to add to the palette");
        break;
    }
    return first +
           KeyText::fromGlyphs(tr("  —  hold ⌘ for the first seed, ⌥ for the last, ⇧ to add to the palette"));
}

// With no pick offered by the state, the help speaks of picking the first seed again, followed by
// the same modifier hint as in footerHelp.
QString ControlRow::dropperHelp(const AppState& state)
{
    if (const auto pick = state.footerPick())
        return footerHelp(*pick);
    return tr("Re-pick the first seed") +
           KeyText::fromGlyphs(tr("  —  hold ⌘ for the first seed, ⌥ for the last, ⇧ to add to the palette"));
}

void ControlRow::refresh()
{
    const bool builder = isBuilderForm();
    if (!builder)
        ensureHarmonyForm();
    m_builder->setVisible(builder);
    if (m_harmony)
        m_harmony->setVisible(!builder);
    const QString help = dropperHelp(m_state);
    m_builderSources->setDropperHelp(help);
    // Still nullptr as long as no harmony mode has been wanted; ensureHarmonyForm supplies the
    // help when it makes the buttons.
    if (m_harmonySources)
        m_harmonySources->setDropperHelp(help);
    // The mode needs no check here, since the count is a child of the builder form and disappears
    // with it.
    m_count->setVisible(!m_state.imageSource());
    m_count->setText(QString::number(m_state.customPalette().size()));
}
