/*
 * Lays out, draws and hit-tests a piece of plain text whose characters can be selected and copied.
 * Shaping, line breaking and line height are made when first asked for and kept until changed()
 * drops them, so a change to the text, font or line count has to go through it. The selection is a
 * pair of offsets into the text, an anchor that stays and a caret that moves; mouse and keys both
 * set it through select(). Painting and hit-testing share origin() and lineWidth(), which keeps a
 * click on the character drawn under it.
 */
#include "Views/Kit/Text/SelectableText.h"

#include "Services/Typeface.h"
#include "Views/Kit/Text/TypeSizeFollowing.h"
#include "Views/Kit/Windows/ViewEnvironment.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleHints>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

// Presents the widget to assistive technology as static text, named by the text it shows unless an
// accessible name was set on it.
class AccessibleText : public QAccessibleWidget {
public:
    explicit AccessibleText(QWidget* widget) : QAccessibleWidget(widget, QAccessible::StaticText) {}

    QString text(QAccessible::Text t) const override
    {
        // An accessible name set on the widget wins, since the base class then answers.
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return static_cast<const SelectableText*>(widget())->text();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* accessibleText(const QString& key, QObject* object)
{
    // The cast in AccessibleText::text relies on this check of the class name. Null tells Qt that
    // this factory has no interface for the object, so others may answer.
    if (key == QLatin1String("SelectableText") && object && object->isWidgetType())
        return new AccessibleText(static_cast<QWidget*>(object));
    return nullptr;
}

} // namespace

SelectableText::SelectableText(const QFont& font, Colour colour, QWidget* parent)
    : QWidget(parent), m_font(font), m_fontScale(Typeface::scale()), m_colour(std::move(colour))
{
    // The static's initialiser runs once per process, so the factory is installed with the first
    // widget made and not again for each one.
    static const bool installed = [] {
        QAccessible::installFactory(accessibleText);
        return true;
    }();
    Q_UNUSED(installed);
    TypeSizeFollowing::install();
    setAttribute(Qt::WA_TranslucentBackground);
    // A click gives it the keys, but Tab passes it by.
    setFocusPolicy(Qt::ClickFocus);
    setCursor(Qt::IBeamCursor);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

SelectableText::~SelectableText() = default;

void SelectableText::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    // The old offsets could lie past the end of the new text, so the selection is dropped with it.
    m_anchor = m_caret = 0;
    changed();
    // Sent once m_text holds the new text, because a screen reader may ask for the name in reply.
    if (QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
}

void SelectableText::setAlignment(Qt::Alignment alignment)
{
    if (alignment == m_alignment)
        return;
    m_alignment = alignment;
    // Wrapped lines are aligned in the layout.
    m_lines.reset();
    update();
}

void SelectableText::setMaximumLines(int lines)
{
    // Zero or a negative count becomes one line, so the code below can count on at least one.
    m_maximumLines = std::max(1, lines);
    // Layouts read the policy: broken into lines, its height is the one its width gives.
    QSizePolicy policy = sizePolicy();
    policy.setVerticalPolicy(m_maximumLines > 1 ? QSizePolicy::Preferred : QSizePolicy::Fixed);
    policy.setHeightForWidth(m_maximumLines > 1);
    setSizePolicy(policy);
    changed();
}

QColor SelectableText::colour() const
{
    return m_colour ? m_colour(ViewEnvironment::palette(this)) : ViewEnvironment::palette(this).ink;
}

QString SelectableText::selectedText() const
{
    // The caret stands before the anchor after a backward drag: anchor 7 and caret 3 give the 4
    // characters from 3.
    const int start = std::min(m_anchor, m_caret);
    return m_text.mid(start, std::abs(m_caret - m_anchor));
}

void SelectableText::setSelection(int start, int length)
{
    // In a text of 10 characters, start 8 and length 5 select 8 to 10. A negative length puts the
    // caret before the anchor: start 8 and length -3 give anchor 8, caret 5.
    const int from = std::clamp(start, 0, int(m_text.size()));
    select(from, std::clamp(from + length, 0, int(m_text.size())));
}

void SelectableText::selectAll()
{
    select(0, int(m_text.size()));
}

void SelectableText::select(int anchor, int caret)
{
    // Mouse moves often land on the same position; those cost no repaint.
    if (anchor == m_anchor && caret == m_caret)
        return;
    m_anchor = anchor;
    m_caret = caret;
    update();
}

void SelectableText::changed()
{
    // The lines and the height are derived from the typeset, so all three go together.
    // updateGeometry() then makes the parent's layout ask for the new size.
    m_typeset.reset();
    m_lines.reset();
    m_lineHeight.reset();
    updateGeometry();
    update();
}

const Typeset& SelectableText::typeset() const
{
    if (!m_typeset)
        m_typeset.emplace(m_font, m_text);
    return *m_typeset;
}

TextLines& SelectableText::lines() const
{
    if (!m_lines) {
        const bool wraps = m_maximumLines > 1;
        // Wrapped lines are aligned by the layout within its width. A single line is laid out from
        // the left and moved as a whole by origin(), so aligning it here too would count twice.
        QTextOption option(wraps ? (m_alignment & Qt::AlignHorizontal_Mask) : Qt::AlignLeft);
        option.setWrapMode(wraps ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
        m_lines.emplace(typeset(), option, typeset().leading(), m_maximumLines);
    }
    return *m_lines;
}

// The single line's width is rounded up and kept at 1 or more: 83.2 gives 84, and 0 gives 1.
double SelectableText::lineWidth() const
{
    // One line is laid out at its own width, whatever the widget's.
    return m_maximumLines > 1 ? width() : std::max(1.0, std::ceil(naturalWidth()));
}

double SelectableText::naturalWidth() const
{
    return typeset().width();
}

double SelectableText::lineHeight() const
{
    if (!m_lineHeight)
        m_lineHeight = typeset().height();
    return *m_lineHeight;
}

QSize SelectableText::sizeHint() const
{
    // Wrapping text asks for its natural width up to 400, and for the height that width gives:
    // 250.3 asks for 251, 900 for 400.
    if (m_maximumLines > 1) {
        const int width = int(std::ceil(std::min(naturalWidth(), 400.0)));
        return {width, heightForWidth(width)};
    }
    return {int(std::ceil(naturalWidth())), int(std::ceil(lineHeight()))};
}

QSize SelectableText::minimumSizeHint() const
{
    // Broken into lines it fits any width; on one line it is never cut.
    if (m_maximumLines > 1)
        return {1, int(std::ceil(lineHeight()))};
    return sizeHint();
}

int SelectableText::heightForWidth(int width) const
{
    // sizeHint() calls back here only when the text wraps, so the two do not recurse.
    if (m_maximumLines <= 1)
        return sizeHint().height();
    return int(std::ceil(lines().height(width)));
}

QPointF SelectableText::origin() const
{
    const double used = lines().height(lineWidth());
    double x = 0;
    if (m_maximumLines <= 1) {
        const double w = naturalWidth();
        if (m_alignment & Qt::AlignRight)
            x = width() - w;
        else if (m_alignment & Qt::AlignHCenter)
            x = (width() - w) / 2;
    }
    double y = 0;
    if (m_alignment & Qt::AlignBottom)
        y = height() - used;
    else if (m_alignment & Qt::AlignVCenter)
        y = (height() - used) / 2;
    return {x, y};
}

int SelectableText::positionAt(const QPointF& point, bool onCharacter) const
{
    const QPointF at = point - origin();
    const QTextLayout& laidOut = lines().at(lineWidth());
    const int shown = std::min(laidOut.lineCount(), m_maximumLines);
    if (shown == 0)
        return 0;
    // Starts from the last line shown, so a point below the text falls on it; a point above the
    // text meets the first line's bottom in the loop. Lines past the maximum are never hit.
    QTextLine line = laidOut.lineAt(shown - 1);
    for (int i = 0; i < shown - 1; ++i) {
        if (at.y() < laidOut.lineAt(i).rect().bottom()) {
            line = laidOut.lineAt(i);
            break;
        }
    }
    const int position = line.xToCursor(at.x(), onCharacter ? QTextLine::CursorOnCharacter
                                                            : QTextLine::CursorBetweenCharacters);
    return std::clamp(position, 0, int(m_text.size()));
}

void SelectableText::copy() const
{
    // With nothing selected the clipboard keeps what it holds.
    if (hasSelectedText())
        QGuiApplication::clipboard()->setText(selectedText());
}

void SelectableText::offerSelection() const
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Platforms without a primary selection are left alone, and an empty selection does not
    // replace the one on offer.
    if (hasSelectedText() && clipboard->supportsSelection())
        clipboard->setText(selectedText(), QClipboard::Selection);
}

bool SelectableText::event(QEvent* event)
{
    if (TypeSizeChange::is(event, TypeSizeChange::Step::fonts) && TypeSizeFollowing::follows(m_font)) {
        // The font and the scale it was made at change together; the next rescaling starts from
        // both.
        const double scale = Typeface::scale();
        m_font = TypeSizeFollowing::rescaled(m_font, m_fontScale, scale);
        m_fontScale = scale;
        changed();
    } else if (event->type() == QEvent::ShortcutOverride) {
        // Copy and Select All are the text's while it has the keys, before any
        // command of the window bound to the same keys.
        auto* key = static_cast<QKeyEvent*>(event);
        // Accepting the override makes Qt send the keys on to keyPressEvent() instead of running a
        // shortcut. Copy without a selection is not claimed, so a window command may still take
        // it.
        if ((key->matches(QKeySequence::Copy) && hasSelectedText()) ||
            (key->matches(QKeySequence::SelectAll) && !m_text.isEmpty())) {
            event->accept();
            return true;
        }
    } else if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        // The selection is drawn in the focused or the unfocused colours.
        update();
    }
    return QWidget::event(event);
}

void SelectableText::paintEvent(QPaintEvent*)
{
    const QPointF at = origin();
    const QTextLayout& laidOut = lines().at(lineWidth());
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(colour());
    // draw() paints every line laid out, including those past the maximum, so the clip holds it to
    // the height in use.
    if (laidOut.lineCount() > m_maximumLines)
        painter.setClipRect(QRectF(0, at.y(), width(), lines().height(lineWidth())));
    // The selection is handed over as formats at draw time, so changing it needs a repaint but no
    // new layout.
    QList<QTextLayout::FormatRange> selections;
    if (hasSelectedText()) {
        const QPalette::ColorGroup group = hasFocus() ? QPalette::Active : QPalette::Inactive;
        QTextLayout::FormatRange selection;
        selection.start = std::min(m_anchor, m_caret);
        selection.length = std::abs(m_caret - m_anchor);
        selection.format.setBackground(palette().brush(group, QPalette::Highlight));
        selection.format.setForeground(palette().brush(group, QPalette::HighlightedText));
        selections.append(selection);
    }
    laidOut.draw(&painter, at, selections);
}

void SelectableText::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    // A third click has to come within the double-click interval and near the double click's
    // point: 3 across and 4 down count as a distance of 7. The timer is invalidated by each left
    // press, so a fourth click is a plain one again.
    const bool thirdClick =
        m_sinceDoubleClick.isValid() &&
        m_sinceDoubleClick.elapsed() < QGuiApplication::styleHints()->mouseDoubleClickInterval() &&
        (event->position() - m_doubleClickPoint).manhattanLength() <
            QGuiApplication::styleHints()->startDragDistance();
    m_sinceDoubleClick.invalidate();
    if (thirdClick) {
        selectAll();
        // Without a drag, a small move before the release cannot shrink the whole selection.
        m_dragging = false;
        return;
    }
    const int position = positionAt(event->position(), false);
    // Shift keeps the anchor: with it at 3, a press at 9 selects 3 to 9. A plain press puts both
    // ends at one place, which clears the selection.
    select(event->modifiers() & Qt::ShiftModifier ? m_anchor : position, position);
    m_dragging = true;
}

void SelectableText::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging || !(event->buttons() & Qt::LeftButton)) {
        event->ignore();
        return;
    }
    event->accept();
    select(m_anchor, positionAt(event->position(), false));
}

void SelectableText::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    m_dragging = false;
    // Offered once at the end of the drag, not at each move.
    offerSelection();
}

void SelectableText::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    m_dragging = false;
    m_sinceDoubleClick.start();
    m_doubleClickPoint = event->position();
    // Without this, the clamp to the last character below would give -1.
    if (m_text.isEmpty())
        return;
    // The word, the space or the mark under the pointer.
    const int under = std::min(positionAt(event->position(), true), int(m_text.size()) - 1);
    QTextBoundaryFinder words(QTextBoundaryFinder::Word, m_text);
    words.setPosition(under);
    // In "one two" a double click on the "w" at 5 goes back to 4 and forward to 7, selecting
    // "two". On the "t" at 4 the start is already a boundary and stays.
    const int start = words.isAtBoundary() ? under : std::max(0, int(words.toPreviousBoundary()));
    // toPreviousBoundary() moved the finder, so it is put back on the character before looking
    // forward.
    words.setPosition(under);
    const qsizetype next = words.toNextBoundary();
    select(start, next < 0 ? int(m_text.size()) : int(next));
    offerSelection();
}

void SelectableText::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy) && hasSelectedText()) {
        copy();
        event->accept();
    } else if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
        event->accept();
    } else {
        // Ignored keys, Copy without a selection among them, go on to the parent widget.
        event->ignore();
    }
}

void SelectableText::contextMenuEvent(QContextMenuEvent* event)
{
    // exec() returns when the menu closes, so the menu can live on the stack, and what is enabled
    // is settled as it opens.
    QMenu menu(this);
    QAction* copying = menu.addAction(tr("Copy"), this, &SelectableText::copy);
    copying->setShortcut(QKeySequence::Copy);
    copying->setEnabled(hasSelectedText());
    QAction* all = menu.addAction(tr("Select All"), this, &SelectableText::selectAll);
    all->setShortcut(QKeySequence::SelectAll);
    all->setEnabled(!m_text.isEmpty());
    menu.exec(event->globalPos());
    event->accept();
}
