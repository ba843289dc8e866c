/*
 * Sets a widget from the caller between a minus and a plus button and paints one faint rounded
 * ground behind them; clicks are not handled here, so the owner connects to fewer() and more() and
 * says through setEnabledSteps() which steps are possible.
 */
#include "Views/Pictures/StepGroup.h"

#include "Services/Typeface.h"
#include "Settings/Preferences.h"
#include "Views/Kit/Controls/GlyphButton.h"
#include "Views/Kit/Windows/ViewEnvironment.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace {

GlyphButton* stepButton(const QString& symbol, const QString& help, QWidget* parent)
{
    auto* button = new GlyphButton(QSizeF(24, 21), parent);
    button->setGlyphText(symbol, Typeface::sans(13, QFont::Normal));
    // The ink is a function of the button's look, so a disabled step fades from 0.45 to 0.16
    // without setEnabledSteps() touching any colour.
    button->setInk([](const Palette& p, const GlyphButton::Look& look) {
        return ViewEnvironment::faded(p.ink, look.enabled ? 0.45 : 0.16);
    });
    button->setFocusPolicy(Qt::TabFocus);
    ViewEnvironment::labelled(button, help);
    return button;
}

} // namespace

StepGroup::StepGroup(QWidget* middle, const QString& fewerHelp, const QString& moreHelp, QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(3, 3, 3, 3);
    row->setSpacing(2);
    m_fewer = stepButton(QStringLiteral("\u2212"), fewerHelp, this);
    m_more = stepButton(QStringLiteral("+"), moreHelp, this);
    // The group becomes the parent and so owns the middle widget from here on; it must not be
    // null, as it is used unchecked.
    middle->setParent(this);
    row->addWidget(m_fewer, 0, Qt::AlignVCenter);
    row->addWidget(middle, 0, Qt::AlignVCenter);
    row->addWidget(m_more, 0, Qt::AlignVCenter);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void StepGroup::setEnabledSteps(bool fewer, bool more)
{
    m_fewer->setEnabled(fewer);
    m_more->setEnabled(more);
}

void StepGroup::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 9, 9);
    painter.fillPath(shape, ViewEnvironment::faded(ViewEnvironment::palette(this).ink, 0.055));
}
