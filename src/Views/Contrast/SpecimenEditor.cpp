#include "Views/Contrast/SpecimenEditor.h"

#include "Views/Kit/Text/NameFaces.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// Sets each character the specimen's face lacks in the face the specimen's
// static words draw it in, so that editing shows what the words show.
class FallbackFaces final : public QSyntaxHighlighter {
public:
    using QSyntaxHighlighter::QSyntaxHighlighter;
    void setFont(const QFont& font)
    {
        if (font == m_font)
            return;
        m_font = font;
        rehighlight();
    }
    [[nodiscard]] const QFont& font() const { return m_font; }

protected:
    void highlightBlock(const QString& text) override
    {
        const NameFaces::Formats faces = NameFaces::formats(m_font, text);
        if (faces.plain)
            return;
        for (const QTextLayout::FormatRange& range : faces.ranges)
            setFormat(range.start, range.length, range.format);
    }

private:
    QFont m_font;
};

} // namespace

SpecimenEditor::SpecimenEditor(const QString& text, const Look& look, QWidget* parent) : QTextEdit(parent)
{
    m_faces = new FallbackFaces(document());
    setAcceptRichText(false);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
    setUndoRedoEnabled(true);
    document()->setDocumentMargin(0);
    m_headroom = int(look.headroom);
    setViewportMargins(0, m_headroom, 0, 0);
    setPlainText(text);
    apply(look);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &SpecimenEditor::scrollToLine);
    connect(this, &QTextEdit::textChanged, this, [this] {
        if (onChange)
            onChange(toPlainText());
    });
    // Watches clicks for the end of the edit; never eats them.
    qApp->installEventFilter(this);
    m_watching = true;
    // After the view is in place: take the focus, the caret after the last character.
    QPointer<SpecimenEditor> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (!self || self->m_ended)
                return;
            if (self->window())
                self->setFocus(Qt::OtherFocusReason);
            QTextCursor cursor = self->textCursor();
            cursor.movePosition(QTextCursor::End);
            self->setTextCursor(cursor);
        },
        Qt::QueuedConnection);
}

SpecimenEditor::~SpecimenEditor()
{
    if (m_watching)
        qApp->removeEventFilter(this);
}

void SpecimenEditor::update(const QString& text, const Look& look)
{
    if (toPlainText() != text) {
        const QSignalBlocker quiet(this);
        setPlainText(text);
    }
    apply(look);
}

void SpecimenEditor::apply(const Look& look)
{
    setFont(look.font);
    static_cast<FallbackFaces*>(m_faces)->setFont(look.font);
    QPalette p = palette();
    p.setColor(QPalette::Text, look.textColour);
    p.setColor(QPalette::Highlight, look.textColour);
    p.setColor(QPalette::HighlightedText, look.groundColour);
    p.setColor(QPalette::Base, Qt::transparent);
    setPalette(p);
    // The line spacing on every paragraph, without an undo step of its own.
    const bool undo = document()->isUndoRedoEnabled();
    document()->setUndoRedoEnabled(false);
    QTextCursor all(document());
    all.select(QTextCursor::Document);
    QTextBlockFormat format;
    format.setLineHeight(look.lineSpacing, QTextBlockFormat::LineDistanceHeight);
    all.mergeBlockFormat(format);
    document()->setUndoRedoEnabled(undo);
    m_lineSpacing = look.lineSpacing;
    fitWholeLines();
}

void SpecimenEditor::fitWholeLines()
{
    // The view ends at the foot of the last line that fits whole, so a line
    // below it is not shown in part. Measured on the laid-out first line:
    // the layout rounds the face's metrics its own way.
    const QTextBlock first = document()->firstBlock();
    document()->documentLayout()->blockBoundingRect(first);
    const QTextLayout* lines = first.layout();
    if (!lines || lines->lineCount() == 0)
        return;
    const double line = lines->lineAt(0).height();
    const double pitch = line + m_lineSpacing;
    const int room = height() - m_headroom;
    if (pitch <= 0 || room <= 0)
        return;
    const int whole = std::max(1, int(std::floor((room - line) / pitch)) + 1);
    const int shown = std::min(room, int(std::ceil((whole - 1) * pitch + line)));
    setViewportMargins(0, m_headroom, 0, room - shown);
}

void SpecimenEditor::scrollToLine(int value)
{
    // Down to the first line top at or below the value, up to the last one at
    // or above it; never past the end of the scroll range.
    const bool down = value > m_lastScroll;
    const int most = verticalScrollBar()->maximum();
    std::optional<int> before, after;
    const auto* layout = document()->documentLayout();
    for (QTextBlock block = document()->firstBlock(); block.isValid(); block = block.next()) {
        const double blockTop = layout->blockBoundingRect(block).top();
        const QTextLayout* lines = block.layout();
        for (int i = 0; lines && i < lines->lineCount(); ++i) {
            const int top = int(std::lround(blockTop + lines->lineAt(i).y()));
            if (top > most)
                break;
            if (std::abs(top - value) <= 1) { // at a line already (the caret's rounding)
                m_lastScroll = value;
                return;
            }
            if (top <= value)
                before = top;
            if (top >= value && !after)
                after = top;
        }
    }
    int target = value;
    if (down && after)
        target = *after;
    else if (before)
        target = *before;
    m_lastScroll = target;
    if (target != value)
        verticalScrollBar()->setValue(target);
}

void SpecimenEditor::end()
{
    if (m_ended)
        return;
    m_ended = true;
    if (m_watching) {
        qApp->removeEventFilter(this);
        m_watching = false;
    }
    if (onEnd)
        onEnd();
}

void SpecimenEditor::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (event->modifiers() & Qt::ShiftModifier) {
            textCursor().insertText(QStringLiteral("\n"));
        } else {
            end();
        }
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        end();
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void SpecimenEditor::resizeEvent(QResizeEvent* event)
{
    QTextEdit::resizeEvent(event);
    fitWholeLines();
}

void SpecimenEditor::focusOutEvent(QFocusEvent* event)
{
    QTextEdit::focusOutEvent(event);
    // A menu or another window taking the keyboard does not end the edit.
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason)
        end();
}

bool SpecimenEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress && !m_ended) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        auto* target = qobject_cast<QWidget*>(watched);
        if (mouse->button() == Qt::LeftButton && target && target->window() == window() &&
            target != this && !isAncestorOf(target)) {
            const QPoint local = mapFromGlobal(mouse->globalPosition().toPoint());
            if (!rect().contains(local)) {
                // Later, so the click reaches its target before the view changes.
                QPointer<SpecimenEditor> self(this);
                QMetaObject::invokeMethod(
                    this,
                    [self] {
                        if (self)
                            self->end();
                    },
                    Qt::QueuedConnection);
            }
        }
    }
    return QTextEdit::eventFilter(watched, event);
}

void SpecimenEditor::paintEvent(QPaintEvent* event)
{
    QTextEdit::paintEvent(event);
    // The label's box where no installed face holds a character (its glyph is laid out clear).
    const QFont& font = static_cast<FallbackFaces*>(m_faces)->font();
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::Text));
    const QPointF scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const QTextCursor cursor = textCursor();
    for (QTextBlock block = document()->firstBlock(); block.isValid(); block = block.next()) {
        const QTextLayout* lines = block.layout();
        if (!lines)
            continue;
        const QList<NameFaces::Box> boxes = NameFaces::formats(font, block.text()).boxes;
        for (const NameFaces::Box& box : boxes) {
            const int at = block.position() + box.start;
            const bool selected = at >= cursor.selectionStart() && at < cursor.selectionEnd();
            painter.setPen(palette().color(selected ? QPalette::HighlightedText : QPalette::Text));
            NameFaces::drawBoxes(painter, {box}, lines->lineForTextPosition(box.start), lines->position() - scroll);
        }
    }
}
