/*
 * Lays out and paints the rows, section headings, hairlines, tags and notes of a settings page,
 * and watches a view's natural height. Colours come from the palette at paint time or are handed
 * to the text widgets as functions of a palette, not as fixed values. Rows and notes answer
 * height-for-width from their layout or text, so that wrapped words get the lines they need.
 * MeasuredHeight stands apart from these: it filters a view's events, measures a moment later and
 * calls back only when the height is new.
 */
#include "Views/Kit/PrefKit.h"

#include "Services/Typeface.h"
#include "Views/Kit/TextLine.h"
#include "Views/Kit/ViewEnvironment.h"
#include "Views/Kit/WrappedText.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Both sizeHint() and paintEvent() take the font from here; measuring with one and painting with
// another would crop or misplace the text.
QFont tagFont()
{
    QFont font = Typeface::mono(9, QFont::Normal);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.7);
    return font;
}

constexpr double tagPadX = 7;
constexpr double tagPadY = 3;

} // namespace

// --- PrefTag -------------------------------------------------------------------------

PrefTag::PrefTag(const QString& text, bool lit, QWidget* parent) : QWidget(parent), m_text(text), m_lit(lit)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(text);
}

// The size policy is fixed, so this is the size the tag gets in a layout. Rounding up keeps the
// last fraction of the text: 30.2 wide plus 14 of padding makes 45.
QSize PrefTag::sizeHint() const
{
    const QFontMetricsF metrics(tagFont());
    return {int(std::ceil(metrics.horizontalAdvance(m_text) + 2 * tagPadX)),
            int(std::ceil(metrics.height() + 2 * tagPadY))};
}

void PrefTag::paintEvent(QPaintEvent*)
{
    const Palette& palette = ViewEnvironment::palette(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath ground;
    ground.addRoundedRect(QRectF(rect()), 5, 5);
    painter.fillPath(ground, m_lit ? ViewEnvironment::faded(palette.seal, 0.16) : ViewEnvironment::faded(palette.ink, 0.06));
    painter.setFont(tagFont());
    painter.setPen(m_lit ? palette.sealInk : palette.inkTertiary);
    painter.drawText(QRectF(rect()), Qt::AlignCenter | Qt::TextSingleLine, m_text);
}

// --- PrefSection -----------------------------------------------------------------------

PrefSection::PrefSection(const QString& label, std::optional<QString> trailing, bool rule, QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 14);
    row->setSpacing(10);
    const auto tertiary = [](const Palette& p) { return p.inkTertiary; };
    m_label = new TextLine(label, Typeface::mono(9, QFont::Normal), tertiary, this);
    m_label->setTracking(1.8);
    row->addWidget(m_label, 0, Qt::AlignVCenter);
    // Either the rule or an empty stretch takes the spare width, and so a trailing text ends up at
    // the right edge in both cases.
    if (rule) {
        m_rule = new PrefRule(this);
        row->addWidget(m_rule, 1, Qt::AlignVCenter);
    } else {
        row->addStretch(1);
    }
    if (trailing) {
        m_trailing = new TextLine(*trailing, Typeface::mono(9, QFont::Normal), tertiary, this);
        row->addWidget(m_trailing, 0, Qt::AlignVCenter);
    }
}

QString PrefSection::label() const
{
    return m_label->text();
}

QString PrefSection::trailing() const
{
    return m_trailing ? m_trailing->text() : QString();
}

// Does nothing on a section built without a trailing text, since the line is made only in the
// constructor. Pass an empty string there to fill it in later.
void PrefSection::setTrailing(const QString& text)
{
    if (m_trailing)
        m_trailing->setText(text);
}

// --- PrefRule ----------------------------------------------------------------------------

PrefRule::PrefRule(QWidget* parent) : QWidget(parent)
{
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void PrefRule::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), ViewEnvironment::faded(ViewEnvironment::palette(this).ink, 0.06));
}

// --- PrefNote ----------------------------------------------------------------------------

PrefNote::PrefNote(const QString& text, QWidget* parent) : QWidget(parent)
{
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    m_text = new WrappedText(text, Typeface::sans(10.5, QFont::Normal),
                             [](const Palette& p) { return p.inkSecondary; }, this);
    m_text->setLineSpacing(4);
    box->addWidget(m_text);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QString PrefNote::text() const
{
    return m_text->text();
}

void PrefNote::setText(const QString& text)
{
    m_text->setText(text);
    // New text may wrap to a different number of lines, so the parent layout is told to ask for
    // the size again.
    updateGeometry();
}

int PrefNote::heightForWidth(int width) const
{
    return m_text->heightForWidth(width);
}

QSize PrefNote::sizeHint() const
{
    return m_text->sizeHint();
}

// --- PrefRow -----------------------------------------------------------------------------

PrefRow::PrefRow(const QString& title, QWidget* control, const QString& note, QWidget* parent)
    : PrefRow(title, control, Options{note, false, false}, parent)
{
}

// Puts the title and note in one column, with the control to its right or, when stacked, below it.
// The control may be null; otherwise the row becomes its parent and deletes it along with itself.
PrefRow::PrefRow(const QString& title, QWidget* control, Options options, QWidget* parent)
    : QWidget(parent), m_control(control)
{
    auto* words = new QWidget(this);
    auto* column = new QVBoxLayout(words);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    // The title has a line of its own so that setTag() can add a tag beside it without touching
    // the note or the control.
    m_titleLine = new QWidget(words);
    auto* titleRow = new QHBoxLayout(m_titleLine);
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->setSpacing(10);
    const bool dimmed = options.dimmed;
    m_title = new TextLine(title, Typeface::sans(12.5, QFont::Normal),
                           [dimmed](const Palette& p) { return dimmed ? p.inkIcon : p.ink; }, m_titleLine);
    titleRow->addWidget(m_title, 0, Qt::AlignVCenter);
    titleRow->addStretch(1);
    column->addWidget(m_titleLine);
    if (!options.note.isEmpty()) {
        auto* note = new WrappedText(options.note, Typeface::sans(10.5, QFont::Normal),
                                     [](const Palette& p) { return p.inkSecondary; }, words);
        note->setLineSpacing(2);
        column->addWidget(note);
    }

    if (control) {
        control->setParent(this);
        // A name the control already carries is kept; the title only fills a gap for screen
        // readers.
        if (control->accessibleName().isEmpty())
            control->setAccessibleName(title);
    }
    if (options.stacked) {
        auto* box = new QVBoxLayout(this);
        box->setContentsMargins(0, 14, 0, 14);
        box->setSpacing(10);
        box->addWidget(words);
        if (control)
            box->addWidget(control, 0, Qt::AlignLeft);
    } else {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 14, 0, 14);
        row->setSpacing(12);
        // The words take all the spare width and wrap within it, while the control keeps its own
        // size at the right.
        row->addWidget(words, 1, Qt::AlignVCenter);
        if (control)
            row->addWidget(control, 0, Qt::AlignVCenter | Qt::AlignRight);
    }
}

// The row takes over the tag and deletes the one before it; null just removes it. The check for
// the same tag matters, as it would otherwise be deleted and then inserted.
void PrefRow::setTag(PrefTag* tag)
{
    if (tag == m_tag)
        return;
    delete m_tag;
    m_tag = tag;
    if (tag) {
        tag->setParent(m_titleLine);
        // Index 1 lies between the title at 0 and the stretch, so the tag sits right after the
        // title.
        static_cast<QHBoxLayout*>(m_titleLine->layout())->insertWidget(1, tag, 0, Qt::AlignVCenter);
        // setParent() hides a widget, so it has to be shown again.
        tag->show();
    }
}

bool PrefRow::hasHeightForWidth() const
{
    return layout()->hasHeightForWidth();
}

int PrefRow::heightForWidth(int width) const
{
    // With nothing in the layout that wraps, the height is the same at any width and the size hint
    // gives it.
    if (!layout()->hasHeightForWidth())
        return sizeHint().height();
    return layout()->totalHeightForWidth(width);
}

// --- MeasuredHeight ------------------------------------------------------------------------

MeasuredHeight::MeasuredHeight(QWidget* view, Perform perform, std::optional<int> width)
    : QObject(view), m_view(view), m_perform(std::move(perform)), m_width(width)
{
    // The filter is a child of the view it watches and goes with it. Nothing is measured here: the
    // first report waits for a show, resize or layout request.
    view->installEventFilter(this);
}

double MeasuredHeight::naturalHeight(const QWidget* view, std::optional<int> width)
{
    // A given width wins, then the current one, then the hint: a view still 0 wide with a hint of
    // 300 is measured at 300.
    const int w = width.value_or(view->width() > 0 ? view->width() : view->sizeHint().width());
    if (view->hasHeightForWidth())
        return view->heightForWidth(w);
    // A view may not report height-for-width itself while its layout does, so the layout is asked
    // before falling back to the hint.
    if (const QLayout* layout = view->layout(); layout && layout->hasHeightForWidth())
        return layout->totalHeightForWidth(w);
    return view->sizeHint().height();
}

void MeasuredHeight::measure()
{
    // Cleared first, so that a resize caused by the callback can post another measurement.
    m_posted = false;
    if (!m_view)
        return;
    const double height = naturalHeight(m_view, m_width);
    // This ends the round trip: if the callback resizes the view to 80, the next measurement finds
    // 80 again and stops.
    if (height == m_last)
        return;
    // Heights of 1 pt or less are a view not laid out yet: kept back, not remembered.
    if (height <= 1)
        return;
    // Stored before the call, so a measurement made during the callback compares against the
    // height being reported.
    m_last = height;
    m_perform(height);
}

bool MeasuredHeight::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view && !m_posted
        && (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show
            || event->type() == QEvent::Resize)) {
        m_posted = true;
        // The view has not handled the event yet at this point, so measuring waits for the event
        // loop. A burst of events leads to one measurement, and none if this object is gone by
        // then.
        QTimer::singleShot(0, this, &MeasuredHeight::measure);
    }
    return QObject::eventFilter(watched, event);
}
