/*
 * Lets the user change a workspace's step count with two buttons around a number. A click goes
 * through decrement() or increment() to AppState; the number is not changed there, but by
 * refresh(), which runs on the workspace's modeChanged and stepCountChanged signals.
 */
#include "Views/Workspace/Frame/Stepper.h"

#include "Workspace/AppState.h"
#include "Services/Typeface.h"
#include "Views/Kit/Controls/GlyphButton.h"
#include "Views/Kit/Text/TextLine.h"
#include "Views/Kit/Windows/ViewEnvironment.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace {

GlyphButton* stepButton(const QString& title, QWidget* parent)
{
    auto* button = new GlyphButton(QSizeF(24, 21), parent);
    button->setGlyphText(title, Typeface::sans(13, QFont::Normal));
    // The ink depends on the enabled state, so setEnabled() in refresh() is enough to dim a button
    // at the end of the range.
    button->setInk([](const Palette& p, const GlyphButton::Look& look) {
        return ViewEnvironment::faded(p.ink, look.enabled ? 0.45 : 0.16);
    });
    button->setAccessibleName(title);
    return button;
}

} // namespace

Stepper::Stepper(AppState& state, QWidget* parent) : QWidget(parent), m_state(state)
{
    setAttribute(Qt::WA_TranslucentBackground);
    m_minus = stepButton(QStringLiteral("\u2212"), this);
    m_plus = stepButton(QStringLiteral("+"), this);
    m_number = new TextLine(
        QString(), Typeface::mono(12, QFont::Medium), [](const Palette& p) { return p.ink; }, this);
    m_number->setAlignment(Qt::AlignCenter);
    // Numbers narrower than this take the same room, so the buttons keep their places from 9 to 10
    // as long as both fit in it.
    m_number->setMinimumWidth(22);
    m_number->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(3, 3, 3, 3);
    layout->setSpacing(2);
    layout->addWidget(m_minus, 0, Qt::AlignVCenter);
    layout->addWidget(m_number, 0, Qt::AlignVCenter);
    layout->addWidget(m_plus, 0, Qt::AlignVCenter);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    connect(m_minus, &QAbstractButton::clicked, this, &Stepper::decrement);
    connect(m_plus, &QAbstractButton::clicked, this, &Stepper::increment);
    connect(&state, &AppState::modeChanged, this, &Stepper::refresh);
    connect(&state, &AppState::stepCountChanged, this, &Stepper::refresh);
    refresh();
}

bool Stepper::counted() const
{
    const HarmonyMode mode = m_state.mode();
    return mode == HarmonyMode::ramp || mode == HarmonyMode::analogous || mode == HarmonyMode::monochromatic;
}

bool Stepper::canDecrement() const
{
    // With a minimum of 3, a count of 4 may go down to 3, but 3 may not, as it is below 4.
    return counted() && m_state.stepCount() >= AppState::minSteps + 1;
}

bool Stepper::canIncrement() const
{
    // With a maximum of 15, a count of 14 may go up to 15, and 15 stays.
    return counted() && m_state.stepCount() < AppState::maxSteps;
}

void Stepper::decrement()
{
    // Tested again here because the method is public and can be called without the button.
    if (canDecrement())
        m_state.setStepCount(m_state.stepCount() - 1);
}

void Stepper::increment()
{
    if (canIncrement())
        m_state.setStepCount(m_state.stepCount() + 1);
}

QString Stepper::numberText() const
{
    return m_number->text();
}

void Stepper::refresh()
{
    m_minus->setEnabled(canDecrement());
    m_plus->setEnabled(canIncrement());
    // Takes the displayed count and not stepCount(), since outside the counted modes the number
    // shown is not the step count.
    m_number->setText(QString::number(m_state.displayedCount()));
}

void Stepper::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath pill;
    pill.addRoundedRect(QRectF(rect()), 9, 9);
    painter.fillPath(pill, ViewEnvironment::faded(ViewEnvironment::palette(this).ink, 0.055));
}
