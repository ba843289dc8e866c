/*
 * Lays out one starter as a row of child widgets that never take the pointer, so the row itself is
 * the button and paints only the hover tint behind them. Whether the starter has an action sets
 * the enabled state, and the enabled state in turn sets the dimming. Entering, leaving and
 * disabling move the target of one fade, and painting reads its current value.
 */
#include "Views/Workspace/Empty/StarterRow.h"

#include "Services/Typeface.h"
#include "Views/Kit/Motion/Fade.h"
#include "Views/Kit/Controls/GlyphButton.h"
#include "Views/Kit/Motion/OpacityEffect.h"
#include "Views/Kit/Text/KeyCaps.h"
#include "Views/Kit/Images/SymbolCache.h"
#include "Views/Kit/Text/TextLine.h"
#include "Views/Kit/Windows/ViewEnvironment.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

using ViewEnvironment::faded;

namespace {

// The starter's symbol on its 30 pt rounded square.
class StarterIcon final : public QWidget {
public:
    StarterIcon(const QString& symbol, QWidget* parent) : QWidget(parent), m_symbol(symbol)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        setFixedSize(30, 30);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const Palette& p = ViewEnvironment::palette(this);
        QPainterPath square;
        square.addRoundedRect(QRectF(rect()), 8, 8);
        painter.fillPath(square, faded(p.ink, 0.07));
        SymbolCache::paint(painter, m_symbol, GlyphButton::symbolBox(QRectF(rect()).center(), 12),
                           faded(p.ink, 0.75));
    }

private:
    QString m_symbol;
};

// Key caps in the window's own theme.
class ThemedCaps final : public KeyCaps {
public:
    ThemedCaps(const QString& text, QWidget* parent) : KeyCaps(text, 11, parent) {}

protected:
    void paintEvent(QPaintEvent* event) override
    {
        // The palette is read at each paint, so a changed theme shows at the next repaint. It has
        // to be set before the base class draws with it.
        setThemePalette(ViewEnvironment::palette(this));
        KeyCaps::paintEvent(event);
    }
};

} // namespace

// The argument is moved into m_starter, so the body must read m_starter and not the emptied
// parameter.
StarterRow::StarterRow(Starter starter, QWidget* parent)
    : QAbstractButton(parent), m_starter(std::move(starter)), m_hover(new Fade(this, 0.12))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(m_starter.title);

    m_icon = new StarterIcon(m_starter.symbol, this);
    m_title = new TextLine(
        m_starter.title, Typeface::sans(13, QFont::Normal), [](const Palette& p) { return p.ink; }, this);
    m_detail = new TextLine(
        m_starter.detail, Typeface::sans(11, QFont::Normal), [](const Palette& p) { return p.inkSecondary; },
        this);
    m_title->setElides(true);
    m_detail->setElides(true);

    auto* text = new QVBoxLayout;
    text->setContentsMargins(0, 0, 0, 0);
    text->setSpacing(3);
    text->addWidget(m_title);
    text->addWidget(m_detail);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(20, 11, 20, 11);
    row->setSpacing(14);
    row->addWidget(m_icon, 0, Qt::AlignVCenter);
    row->addLayout(text, 1);
    if (m_starter.hint) {
        m_caps = new ThemedCaps(*m_starter.hint, this);
        row->addWidget(m_caps, 0, Qt::AlignVCenter);
    }
    // The search is recursive and sees only children that exist by now, so a part added below this
    // loop would take clicks and hover away from the row.
    for (QWidget* child : findChildren<QWidget*>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);

    // Disabling sends an EnabledChange to changeEvent, which puts the dimming on. m_hover must
    // exist by then. A row with an action is already enabled and gets no event.
    setEnabled(bool(m_starter.action));
    connect(this, &QAbstractButton::clicked, this, [this] {
        // Calling an empty std::function throws, and a caller may enable the row from outside.
        if (m_starter.action)
            m_starter.action();
    });
}

double StarterRow::hover() const
{
    return m_hover->value();
}

// The stored starter changes along with the label, so starter() keeps returning what is shown.
void StarterRow::setDetail(const QString& detail)
{
    m_starter.detail = detail;
    m_detail->setText(detail);
}

// The vertical policy is fixed, so this height is the row's: 22 pt of margins plus the tallest of
// icon, text column and caps.
QSize StarterRow::sizeHint() const
{
    return layout()->sizeHint();
}

QSize StarterRow::minimumSizeHint() const
{
    return layout()->minimumSize();
}

void StarterRow::paintEvent(QPaintEvent*)
{
    const double hover = m_hover->value();
    if (hover <= 0)
        return;
    QPainter painter(this);
    // The tint grows with the fade: at 0.5 the ink has an opacity of 0.025.
    painter.fillRect(rect(), faded(ViewEnvironment::palette(this).ink, 0.05 * hover));
}

void StarterRow::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    if (isEnabled())
        m_hover->setTarget(1);
}

void StarterRow::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    m_hover->setTarget(0);
}

void StarterRow::changeEvent(QEvent* event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() != QEvent::EnabledChange)
        return;
    // A way that is not there yet shows dimmed, with no hover tint.
    if (isEnabled()) {
        // Qt deletes the installed effect here, so no pointer to it may be kept.
        setGraphicsEffect(nullptr);
    } else {
        m_hover->setTarget(0);
        auto* dim = new OpacityEffect(this);
        dim->setOpacity(0.45);
        setGraphicsEffect(dim);
    }
}
