#include "Views/Contrast/SpecimenEditor.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>

SpecimenEditor::SpecimenEditor(const QString& text, const Look& look, QWidget* parent) : QTextEdit(parent)
{
    setAcceptRichText(false);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
    setUndoRedoEnabled(true);
    document()->setDocumentMargin(0);
    setViewportMargins(0, int(look.headroom), 0, 0);
    setPlainText(text);
    apply(look);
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
