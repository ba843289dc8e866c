#include "Views/Kit/Text/NameField.h"

#include <QEvent>
#include <QInputMethodEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

NameField::NameField(QWidget* parent) : NameField(QString(), parent) {}

NameField::NameField(const QString& text, QWidget* parent) : QLineEdit(text, parent)
{
    connect(this, &QLineEdit::textChanged, this, &NameField::setFaces);
    setFaces();
}

// A line edit takes formats for its text only from an input method: the runs
// go to it as an input method's formats with nothing to insert, which leaves
// the text, the caret, the selection and the undo steps as they are.
void NameField::setFaces()
{
    if (m_composing || m_setting)
        return;
    const bool wasPlain = m_faces.plain;
    m_faces = NameFaces::formats(font(), text());
    if (m_faces.plain && wasPlain)
        return;
    QList<QInputMethodEvent::Attribute> attributes;
    if (!m_faces.plain) {
        const int cursor = cursorPosition();
        for (const QTextLayout::FormatRange& range : std::as_const(m_faces.ranges))
            attributes.append({QInputMethodEvent::TextFormat, range.start - cursor, range.length, range.format});
    }
    QInputMethodEvent formats(QString(), attributes);
    m_setting = true;
    QLineEdit::inputMethodEvent(&formats);
    m_setting = false;

    m_line.clearLayout();
    if (!m_faces.boxes.isEmpty()) {
        // As the line edit shows it: control characters as spaces, on one unbounded line.
        QString shown = text();
        for (QChar& c : shown)
            if ((c.unicode() < 0x20 && c != u'\t') || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
                c = u' ';
        m_line.setText(shown);
        m_line.setFont(font());
        QTextOption option = m_line.textOption();
        option.setFlags(QTextOption::IncludeTrailingSpaces);
        m_line.setTextOption(option);
        m_line.setFormats(m_faces.ranges);
        m_line.beginLayout();
        m_line.createLine();
        m_line.endLayout();
    }
    update();
}

void NameField::changeEvent(QEvent* event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        m_faces.plain = false;
        setFaces();
    }
}

void NameField::inputMethodEvent(QInputMethodEvent* event)
{
    m_composing = !event->preeditString().isEmpty();
    QLineEdit::inputMethodEvent(event);
    // The input method's formats took the place of the runs.
    if (!m_composing) {
        m_faces.plain = false;
        setFaces();
    }
}

void NameField::paintEvent(QPaintEvent* event)
{
    QLineEdit::paintEvent(event);
    if (m_faces.boxes.isEmpty() || m_composing || m_line.lineCount() == 0)
        return;
    // The line edit's line stands where its caret rectangle says: the caret
    // at its x, the rectangle 5 px to its left, its top at the line's.
    const QTextLine line = m_line.lineAt(0);
    const QRect caret = cursorRect();
    const QPointF origin(caret.x() + 5 - qRound(line.cursorToX(cursorPosition())), caret.y());
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this);
    contents = contents.marginsRemoved(textMargins());
    QPainter painter(this);
    painter.setClipRect(contents);
    painter.setPen(palette().color(QPalette::Text));
    QList<NameFaces::Box> shown;
    QList<NameFaces::Box> selected;
    const int from = selectionStart();
    const int to = from < 0 ? -1 : from + int(selectedText().size());
    for (const NameFaces::Box& box : m_faces.boxes)
        (box.start >= from && box.start < to ? selected : shown).append(box);
    NameFaces::drawBoxes(painter, shown, line, origin);
    painter.setPen(palette().color(QPalette::HighlightedText));
    NameFaces::drawBoxes(painter, selected, line, origin);
}
