/*
 * Builds the framework around settings controls: tags, section headings, hairlines, wrapped notes
 * and rows that pair a title with a control. A row hands its words and control to a layout that
 * puts them side by side or stacks them, depending on the width offered. Height follows width
 * throughout, because notes wrap, so each container passes height-for-width questions down to its
 * text. A separate watcher tells a callback when a view's natural height changes, waiting until
 * the event loop has run so that a burst of layout events yields one measurement.
 */
#include "Views/Kit/Controls/PrefKit.h"

#include "Services/Typeface.h"
#include "Views/Kit/Text/TextLine.h"
#include "Views/Kit/Windows/ViewEnvironment.h"
#include "Views/Kit/Text/WrappedText.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Shared by sizeHint and paintEvent; the letter spacing widens the text, so measuring with another
// font would leave the tag too narrow.
QFont tagFont()
{
    QFont font = Typeface::mono(9, QFont::Normal);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.7);
    return font;
}

constexpr double tagPadX = 7;
constexpr double tagPadY = 3;

// A setting's words beside its control, the control at the right edge; when
// the two do not fit side by side (long titles, a large type size), the
// control goes under the words, as a stacked row has it, rather than past the
// window's edge.
class SideBySideLayout final : public QLayout {
public:
    static constexpr int padding = 14;   // above and below the row
    static constexpr int gap = 12;       // between the words and the control
    static constexpr int stackedGap = 10; // between the words and a control under them

    SideBySideLayout(QWidget* row, QWidget* words, QWidget* titleLine, QWidget* control)
        : QLayout(row), m_titleLine(titleLine)
    {
        // place adds its own padding and does not look at contents margins, so they are cleared
        // here.
        setContentsMargins(0, 0, 0, 0);
        // The order matters: words() and control() find their items by index.
        addWidget(words);
        if (control)
            addWidget(control);
    }
    ~SideBySideLayout() override
    {
        // Deletes the layout items, not the widgets, which belong to their parent. takeAt returns
        // null once the list is empty, and that ends the loop.
        while (QLayoutItem* item = takeAt(0))
            delete item;
    }

    void addItem(QLayoutItem* item) override { m_items.append(item); }
    [[nodiscard]] int count() const override { return int(m_items.size()); }
    [[nodiscard]] QLayoutItem* itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem* takeAt(int index) override
    {
        // The item leaves the list and the caller becomes its owner. A null result for a bad index
        // is what Qt's own layout code expects.
        return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
    }
    [[nodiscard]] Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override { return place(QRect(0, 0, width, 0), false); }
    [[nodiscard]] QSize sizeHint() const override
    {
        // Exactly the width at which fits becomes true, so the height returned beside it is the
        // side-by-side one.
        const int width = wordsWidth() + (control() ? gap + control()->sizeHint().width() : 0);
        return {width, heightForWidth(width)};
    }
    [[nodiscard]] QSize minimumSize() const override
    {
        // Enough for the wider of the two when stacked. With a control this is too narrow for both
        // side by side, so the height is that of the stacked form and the row can shrink this far
        // without clipping.
        const int width = std::max(wordsWidth(), control() ? control()->minimumSize().width() : 0);
        return {width, heightForWidth(width)};
    }
    void setGeometry(const QRect& rect) override
    {
        QLayout::setGeometry(rect);
        place(rect, true);
    }

    // Whether the words and the control fit side by side in `width`.
    [[nodiscard]] bool fits(int width) const
    {
        // A title line of 120 and a control of 100 need 120 + 12 + 100 = 232: at 232 they share a
        // line, at 231 they stack. Without a control this is true at any width, and place relies
        // on that.
        return !control() || wordsWidth() + gap + control()->sizeHint().width() <= width;
    }

private:
    [[nodiscard]] QLayoutItem* words() const { return m_items.value(0); }
    [[nodiscard]] QLayoutItem* control() const { return m_items.value(1); }
    // The title line never wraps: the words need at least its width.
    [[nodiscard]] int wordsWidth() const { return m_titleLine->sizeHint().width(); }

    [[nodiscard]] static int heightAt(const QLayoutItem* item, int width)
    {
        // Wrapped text has a height only for a given width; other items answer with their hint.
        return item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
    }

    // Lays the items out in `rect` (when `apply`); the row's height.
    int place(const QRect& rect, bool apply) const
    {
        const QLayoutItem* w = words();
        const QLayoutItem* c = control();
        if (!w)
            return 2 * padding;
        const int top = rect.top() + padding;
        if (fits(rect.width())) {
            const QSize controlSize = c ? c->sizeHint() : QSize(0, 0);
            const int wordsRoom = rect.width() - (c ? gap + controlSize.width() : 0);
            const int wordsHeight = heightAt(w, wordsRoom);
            // The taller item sets the height and the other is centred against it. Words 40 high
            // and a control 21 high give 40 + 28 = 68, with the control starting (40 - 21) / 2 = 9
            // below the top padding.
            const int height = std::max(wordsHeight, controlSize.height());
            if (apply) {
                words()->setGeometry(QRect(rect.left(), top + (height - wordsHeight) / 2, wordsRoom, wordsHeight));
                if (c)
                    control()->setGeometry(QRect(QPoint(rect.right() + 1 - controlSize.width(),
                                                        top + (height - controlSize.height()) / 2),
                                                 controlSize));
            }
            return height + 2 * padding;
        }
        const int wordsHeight = heightAt(w, rect.width());
        // A control surely exists here, since fits is true without one. Its width is capped at the
        // row's, so an oversized control is squeezed instead of running past the edge.
        const QSize controlSize(std::min(c->sizeHint().width(), rect.width()), c->sizeHint().height());
        if (apply) {
            words()->setGeometry(QRect(rect.left(), top, rect.width(), wordsHeight));
            control()->setGeometry(QRect(QPoint(rect.left(), top + wordsHeight + stackedGap), controlSize));
        }
        // The same words and control stacked come to 40 + 10 + 21 + 28 = 99.
        return wordsHeight + stackedGap + controlSize.height() + 2 * padding;
    }

    QList<QLayoutItem*> m_items;
    QWidget* m_titleLine;
};

} // namespace

// --- PrefTag -------------------------------------------------------------------------

PrefTag::PrefTag(const QString& text, bool lit, QWidget* parent) : QWidget(parent), m_text(text), m_lit(lit)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The text is painted, not held in a label, so assistive tools learn it from the accessible
    // name.
    setAccessibleName(text);
}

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
    // Either the rule or an empty stretch takes all spare width, so trailing text ends up at the
    // right edge in both cases.
    if (rule) {
        m_rule = new PrefRule(this);
        row->addWidget(m_rule, 1, Qt::AlignVCenter);
    } else {
        row->addStretch(1);
    }
    // Whether there is a trailing line is settled here. An empty string still creates one that
    // setTrailing can fill later, while nullopt leaves none.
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

void PrefSection::setTrailing(const QString& text)
{
    // A section built without trailing text ignores this call; no line is created for it.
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
    // New text may wrap to a different number of lines, so the parent layout has to ask for the
    // height again.
    updateGeometry();
}

int PrefNote::heightForWidth(int width) const
{
    // The box has no margins, so the text gets the note's full width and its height is the note's
    // height. Margins added to the box would have to be counted here too.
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

PrefRow::PrefRow(const QString& title, QWidget* control, Options options, QWidget* parent)
    : QWidget(parent), m_control(control)
{
    // The title line and the note share one widget, so either form of row handles them as a single
    // item.
    auto* words = new QWidget(this);
    auto* column = new QVBoxLayout(words);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    m_titleLine = new QWidget(words);
    auto* titleRow = new QHBoxLayout(m_titleLine);
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->setSpacing(10);
    const bool dimmed = options.dimmed;
    m_title = new TextLine(title, Typeface::sans(12.5, QFont::Normal),
                           [dimmed](const Palette& p) { return dimmed ? p.inkIcon : p.ink; }, m_titleLine);
    titleRow->addWidget(m_title, 0, Qt::AlignVCenter);
    // The stretch holds the title at the left. It sits at index 1, and setTag inserts the tag just
    // before it.
    titleRow->addStretch(1);
    column->addWidget(m_titleLine);
    if (!options.note.isEmpty()) {
        auto* note = new WrappedText(options.note, Typeface::sans(10.5, QFont::Normal),
                                     [](const Palette& p) { return p.inkSecondary; }, words);
        note->setLineSpacing(2);
        column->addWidget(note);
    }

    if (control) {
        // The row becomes the control's parent and so owns it. A name the control already has is
        // kept; otherwise the row's title serves as its accessible name.
        control->setParent(this);
        if (control->accessibleName().isEmpty())
            control->setAccessibleName(title);
    }
    if (options.stacked) {
        auto* box = new QVBoxLayout(this);
        // The same 14 and 10 as the padding and stackedGap of SideBySideLayout, so a row stacked
        // on request matches one that stacks for lack of room. Change them together.
        box->setContentsMargins(0, 14, 0, 14);
        box->setSpacing(10);
        box->addWidget(words);
        if (control)
            box->addWidget(control, 0, Qt::AlignLeft);
    } else {
        new SideBySideLayout(this, words, m_titleLine, control);
    }
}

void PrefRow::setTag(PrefTag* tag)
{
    // Setting the same tag again must stop here, or the delete below would destroy the tag about
    // to be inserted.
    if (tag == m_tag)
        return;
    // The row owns its tag, so the old one is destroyed and Qt drops it from the layout. Passing
    // null just removes the tag.
    delete m_tag;
    m_tag = tag;
    if (tag) {
        tag->setParent(m_titleLine);
        // The cast relies on the constructor giving m_titleLine a QHBoxLayout. Index 1 is right
        // after the title, and the tag then counts towards the width the words need beside the
        // control.
        static_cast<QHBoxLayout*>(m_titleLine->layout())->insertWidget(1, tag, 0, Qt::AlignVCenter);
        // A child added to a parent that is already visible stays hidden until it is shown.
        tag->show();
    }
}

bool PrefRow::hasHeightForWidth() const
{
    return layout()->hasHeightForWidth();
}

int PrefRow::heightForWidth(int width) const
{
    // A stacked row whose contents do not wrap has one height for all widths, taken from its hint.
    if (!layout()->hasHeightForWidth())
        return sizeHint().height();
    return layout()->totalHeightForWidth(width);
}

// --- MeasuredHeight ------------------------------------------------------------------------

MeasuredHeight::MeasuredHeight(QWidget* view, Perform perform, std::optional<int> width)
    : QObject(view), m_view(view), m_perform(std::move(perform)), m_width(width)
{
    // The watcher is a child of the view, so it lives as long as the view and needs no separate
    // cleanup.
    view->installEventFilter(this);
}

double MeasuredHeight::naturalHeight(const QWidget* view, std::optional<int> width)
{
    // A given width wins, then the view's present width, then its hint for a view that has no
    // width yet.
    const int w = width.value_or(view->width() > 0 ? view->width() : view->sizeHint().width());
    if (view->hasHeightForWidth())
        return view->heightForWidth(w);
    if (const QLayout* layout = view->layout(); layout && layout->hasHeightForWidth())
        return layout->totalHeightForWidth(w);
    return view->sizeHint().height();
}

void MeasuredHeight::measure()
{
    // Cleared before the callback runs, so a resize caused by the callback can post another
    // measurement. The chain ends when the height equals m_last.
    m_posted = false;
    if (!m_view)
        return;
    const double height = naturalHeight(m_view, m_width);
    if (height == m_last)
        return;
    // Heights of 1 pt or less are a view not laid out yet: kept back, not remembered.
    if (height <= 1)
        return;
    // Stored before the call, so a measurement started from within the callback compares with the
    // new height.
    m_last = height;
    m_perform(height);
}

bool MeasuredHeight::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view && !m_posted
        && (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show
            || event->type() == QEvent::Resize)) {
        // Set until measure has run, so a Show, a Resize and a LayoutRequest in one burst post a
        // single timer. With a delay of 0 it fires once control returns to the event loop, after
        // the event being filtered here has been delivered.
        m_posted = true;
        QTimer::singleShot(0, this, &MeasuredHeight::measure);
    }
    // The event is only observed; the view still receives it.
    return QObject::eventFilter(watched, event);
}
