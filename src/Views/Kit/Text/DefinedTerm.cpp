/*
 * Gives a widget a dotted underline, a tooltip and a popover that a left click opens or closes.
 * The event filter drives it: moves, resizes, visibility and parent changes lead to place(), which
 * looks for an ancestor with room for the dots, and a left release inside the term leads to
 * toggle(). The popover is built on the first opening and reused until the definition changes.
 * However it is hidden, its hide event calls back to popoverClosed(), which keeps m_shown in step
 * with the screen.
 */
#include "Views/Kit/Text/DefinedTerm.h"

#include "Platform/WindowTranslucency.h"
#include "Services/Typeface.h"
#include "Views/Kit/Windows/ViewEnvironment.h"
#include "Views/Kit/Text/WrappedText.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// Square dots 1 pt wide every 3 pt, from the term's left edge.
class Dots : public QWidget {
public:
    Dots(QWidget* parent, QWidget* term) : QWidget(parent), m_term(term)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The colour comes from the term, not from this widget, which may sit in a distant
        // ancestor.
        const QColor ink = ViewEnvironment::faded(ViewEnvironment::palette(m_term).inkTertiary, 0.9);
        // Crisp squares: the dashed 1-pt stroke of the design, on whole pixels.
        for (int x = 0; x < width(); x += 3)
            painter.fillRect(QRect(x, 1, 1, 1), ink);
    }

private:
    QWidget* m_term;
};

// The popover's frame: a raised card that closes on a click elsewhere or Escape.
class Popover : public QWidget {
public:
    Popover(QWidget* term, const QString& text, std::function<void()> closed)
        : QWidget(term, Qt::Popup | Qt::FramelessWindowHint), m_closed(std::move(closed))
    {
        // Rounded corners need the window system to show what lies behind
        // them; without a compositor they would show black.
        m_rounded = WindowTranslucency::available();
        setAttribute(Qt::WA_TranslucentBackground, m_rounded);
        setProperty("taveloScheme", int(ViewEnvironment::scheme(term)));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(int(DefinedTerm::padding), int(DefinedTerm::padding),
                                   int(DefinedTerm::padding), int(DefinedTerm::padding));
        auto* body = new WrappedText(text, Typeface::sans(12, QFont::Normal),
                                     [](const Palette& p) { return p.ink; }, this);
        body->setLineSpacing(DefinedTerm::lineSpacing);
        body->setFixedWidth(int(DefinedTerm::textWidth));
        layout->addWidget(body);
        layout->setSizeConstraint(QLayout::SetFixedSize);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const Palette& p = ViewEnvironment::palette(this);
        const QRectF edge = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        if (!m_rounded) {
            painter.fillRect(rect(), p.raised);
            painter.setPen(QPen(p.hairline, 1));
            painter.drawRect(edge);
            return;
        }
        painter.setPen(QPen(p.hairline, 1));
        painter.setBrush(p.raised);
        painter.drawRoundedRect(edge, 6, 6);
    }
    // Runs for a click elsewhere, Escape and close() alike, so it is the one place that reports
    // the closing.
    void hideEvent(QHideEvent* event) override
    {
        QWidget::hideEvent(event);
        if (m_closed)
            m_closed();
    }

private:
    std::function<void()> m_closed;
    bool m_rounded = true;
};

} // namespace

// The new object is owned by the term, so the caller need not delete it. Call this once per term:
// no earlier one is looked for, and a second would add its own filter and underline.
DefinedTerm* DefinedTerm::defined(QWidget* term, const QString& definition)
{
    return new DefinedTerm(term, definition);
}

DefinedTerm::DefinedTerm(QWidget* term, const QString& definition)
    : QObject(term), m_term(term), m_definition(definition)
{
    term->setToolTip(definition);
    term->setAccessibleDescription(definition);
    term->setCursor(Qt::PointingHandCursor);
    term->installEventFilter(this);
    // Without a parent yet this does nothing; the filter just installed calls it again on
    // ParentChange.
    place();
}

void DefinedTerm::place()
{
    QWidget* host = m_term->parentWidget();
    if (!host)
        return;
    // A 1-pt strip whose middle lies 2 pt below the term; it takes no layout
    // space. It lies outside a parent that is no taller than the term (a row
    // of its own), where it would be cut away: it then goes to the nearest
    // ancestor that holds it, and follows the widgets in between.
    const QRect frame = m_term->geometry();
    // bottom() is the term's last row: for a term at y 10 and 20 tall it is 29, the strip starts
    // at 31, and the dots, in its second row, fall on 32.
    QRect strip(frame.x(), frame.bottom() + 1 + int(dotsDrop) - 1, frame.width(), 2);
    QList<QWidget*> between;
    // Each step up turns the strip into the parent's coordinates. The search ends at a window even
    // if the strip does not fit there.
    while (!host->rect().contains(strip) && !host->isWindow() && host->parentWidget()) {
        between.append(host);
        strip.translate(host->pos());
        host = host->parentWidget();
    }
    for (const QPointer<QWidget>& w : std::as_const(m_watched)) {
        if (w && !between.contains(w.data()))
            w->removeEventFilter(this);
    }
    m_watched.clear();
    for (QWidget* w : std::as_const(between)) {
        // Installing a filter again on the same object does not make it run twice.
        w->installEventFilter(this);
        m_watched.append(w);
    }
    if (!m_underline)
        m_underline = new Dots(host, m_term);
    else if (m_underline->parentWidget() != host)
        m_underline->setParent(host);
    m_underline->setGeometry(strip);
    // setParent() hides a widget, so visibility is set anew after it, and follows the term as seen
    // from the host.
    m_underline->setVisible(m_term->isVisibleTo(host));
    m_underline->raise();
}

DefinedTerm::~DefinedTerm()
{
    // The underline may live in an ancestor, which outlives the term.
    delete m_underline.data();
}

void DefinedTerm::setDefinition(const QString& definition)
{
    if (definition == m_definition)
        return;
    m_definition = definition;
    m_term->setToolTip(definition);
    m_term->setAccessibleDescription(definition);
    // The popover got its text when it was built, so it is dropped and show() makes a new one.
    // deleteLater() leaves it alive until control is back in the event loop.
    if (m_popover) {
        m_popover->close();
        m_popover->deleteLater();
        m_popover = nullptr;
    }
    m_shown = false;
}

bool DefinedTerm::eventFilter(QObject* watched, QEvent* event)
{
    const auto type = event->type();
    if (watched != m_term &&
        (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show || type == QEvent::Hide)) {
        place();
        return QObject::eventFilter(watched, event);
    }
    if (watched == m_term) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::ParentChange:
            place();
            break;
        case QEvent::MouseButtonRelease:
            // Dragging off the term before letting go cancels the click.
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
                m_term->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
                toggle();
                return true;
            }
            break;
        // Left presses stop here, so the term's own handlers do not act on them; the release
        // decides.
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
                return true;
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void DefinedTerm::toggle()
{
    if (m_shown) {
        m_shown = false;
        if (m_popover)
            m_popover->close();
        return;
    }
    show();
}

void DefinedTerm::show()
{
    m_shown = true;
    if (!m_popover)
        m_popover = new Popover(m_term, m_definition, [this] { popoverClosed(); });
    // The size must be settled before the width is used for centring: 278 wide under a term
    // centred at x 500, the popover starts at 361.
    m_popover->adjustSize();
    const QPoint below = m_term->mapToGlobal(QPoint(m_term->width() / 2, m_term->height()));
    QPoint at(below.x() - m_popover->width() / 2, below.y() + 4);
    if (const QScreen* screen = m_term->screen()) {
        const QRect area = screen->availableGeometry();
        // On a screen from 0 to 1919 the left edge goes no further than 1919 - 278 = 1641. The
        // inner max keeps the bounds in order, which std::clamp requires, when the popover is
        // wider than the screen.
        at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - m_popover->width())));
    }
    m_popover->move(at);
    m_popover->show();
}

void DefinedTerm::popoverClosed()
{
    m_shown = false;
}
