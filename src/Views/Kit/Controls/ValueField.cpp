/*
 * A line edit that separates the owner's value, m_text, from what the user is typing.
 * setValueText() brings the value in; Return or losing the focus ends the edit, puts the old value
 * back and emits committed() with the typed text, leaving the owner to answer with a new value.
 * Escape ends it without a report.
 */
#include "Views/Kit/Controls/ValueField.h"

#include "Services/Typeface.h"
#include "Views/Kit/Controls/SelectAllField.h"
#include "Views/Kit/Windows/ViewEnvironment.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>

ValueField::ValueField(Qt::Alignment alignment, QWidget* parent) : QLineEdit(parent)
{
    setFrame(false);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    setFont(Typeface::system(fontSize, QFont::Normal, Typeface::Design::monospaced));
    setAlignment(alignment);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, Qt::transparent);
    colours.setColor(QPalette::Text, ViewEnvironment::palette(this).ink);
    setPalette(colours);
    setAutoFillBackground(false);
    SelectAllField::install(this);
    // textEdited comes only from the user's edits, so the setText() calls here do not run typed()
    // again.
    connect(this, &QLineEdit::textEdited, this, &ValueField::typed);
    // Return keeps the focus, so the text is selected again for the next entry to replace it.
    connect(this, &QLineEdit::returnPressed, this, [this] {
        endEditing();
        selectAll();
    });
}

void ValueField::setValueText(const QString& text)
{
    const QString old = m_text;
    m_text = text;
    if (hasFocus()) {
        // Unfinished typing survives a new value: with 10 shown and 12 typed, a new value of 11 is
        // stored but 12 stays visible. An unchanged value leaves the cursor and selection alone.
        if (this->text() != old || text == old)
            return;
        setText(text);
        selectAll();
        return;
    }
    setText(text);
}

void ValueField::requestKeyboard(std::function<void()> tookKeyboard)
{
    m_tookKeyboard = std::move(tookKeyboard);
    if (hasFocus())
        return;
    m_keyboardPending = true;
    // A hidden field cannot take the focus yet, so the request waits for showEvent().
    if (isVisible())
        postKeyboardRequest();
}

void ValueField::postKeyboardRequest()
{
    m_keyboardPending = false;
    QTimer::singleShot(0, this, [this] {
        if (isVisible())
            setFocus(Qt::OtherFocusReason);
        // The handler is taken out before it is called, so it runs once and may itself make a new
        // request.
        if (auto took = std::exchange(m_tookKeyboard, {}))
            took();
    });
}

void ValueField::showEvent(QShowEvent* event)
{
    QLineEdit::showEvent(event);
    if (m_keyboardPending)
        postKeyboardRequest();
}

void ValueField::typed()
{
    if (!m_sanitise)
        return;
    const QString cleaned = m_sanitise(text());
    // setText() clears the undo history, so it is called only when cleaning changed something.
    if (cleaned != text()) {
        setText(cleaned);
        setCursorPosition(int(cleaned.size()));
    }
}

bool ValueField::isUndoKey(const QKeyEvent* event, bool* redo)
{
    if (event->key() != Qt::Key_Z)
        return false;
    // Other modifier bits are masked off and the rest must match exactly, so Ctrl+Alt+Z is not an
    // undo key.
    const auto mods = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier |
                                            Qt::MetaModifier);
    if (mods == Qt::ControlModifier) {
        *redo = false;
        return true;
    }
    if (mods == (Qt::ControlModifier | Qt::ShiftModifier)) {
        *redo = true;
        return true;
    }
    return false;
}

bool ValueField::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        bool redo = false;
        // Undo and Redo are the field's only while it has typing to take
        // back; otherwise they go to the window's history.
        if (isUndoKey(key, &redo)) {
            // An accepted override arrives as an ordinary key press in keyPressEvent(); a refused
            // one is left to the shortcuts.
            event->setAccepted(redo ? isRedoAvailable() : isUndoAvailable());
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            event->accept();
            return true;
        }
    }
    return QLineEdit::event(event);
}

void ValueField::keyPressEvent(QKeyEvent* event)
{
    bool redo = false;
    if (isUndoKey(event, &redo)) {
        if (redo && isRedoAvailable())
            this->redo();
        else if (!redo && isUndoAvailable())
            undo();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        // Set before the focus goes, because clearFocus() runs focusOutEvent() at once and
        // endEditing() must already know to restore instead of commit.
        m_cancelling = true;
        clearFocus();
        if (m_cancelling) // still focused (no other stop): end here
            endEditing();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void ValueField::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
}

void ValueField::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // Another window or a popup took the keyboard for a while: still editing.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    endEditing();
}

void ValueField::endEditing()
{
    if (m_cancelling) {
        m_cancelling = false;
        setText(m_text);
        return;
    }
    const QString typed = text();
    if (typed == m_text)
        return;
    // The old value returns before the signal, so an answer through setValueText() is not
    // overwritten, and after Return, with the focus kept, it does not look like unfinished typing.
    // With 50 stored and 75 typed, the field shows 50, reports 75 and shows 75 only if the owner
    // sets it.
    setText(m_text);
    emit committed(typed);
}

void ValueField::paintEvent(QPaintEvent* event)
{
    const QColor ink = ViewEnvironment::palette(this).ink;
    // Follows a theme change at the next paint. Setting the palette asks for another repaint, so
    // doing it without the comparison would keep the field repainting.
    if (palette().color(QPalette::Text) != ink) {
        QPalette colours = palette();
        colours.setColor(QPalette::Text, ink);
        setPalette(colours);
    }
    QLineEdit::paintEvent(event);
}
