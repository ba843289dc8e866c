#pragma once

#include <QLineEdit>
#include <QString>

#include <functional>

// The one-line field of the colour editors (hex code, component values,
// opacity). The caller owns the text: it sets it with setValueText(), cleans
// each keystroke through `sanitise`, and hears `committed` once, when editing
// ends with a text that differs from its own. Escape throws the typing away;
// a refused commit leaves the caller's text showing. While focused the field
// selects all its text and keeps Ctrl+Z and Ctrl+Shift+Z while it has typing
// to undo or redo; with none they reach the menus' undo. Losing focus to
// another window or to a popup does not end the editing.
class ValueField : public QLineEdit {
    Q_OBJECT
public:
    explicit ValueField(Qt::Alignment alignment = Qt::AlignLeft, QWidget* parent = nullptr);

    static constexpr double fontSize = 11;

    // The caller's current text; typing in progress is never overwritten.
    void setValueText(const QString& text);
    [[nodiscard]] const QString& valueText() const { return m_text; }
    void setLabel(const QString& label) { setAccessibleName(label); }
    void setSanitise(std::function<QString(const QString&)> sanitise) { m_sanitise = std::move(sanitise); }
    // Takes the keyboard focus once the field is shown, then calls `tookKeyboard`.
    void requestKeyboard(std::function<void()> tookKeyboard = {});

signals:
    void committed(const QString& typed);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void typed();
    void endEditing();
    void postKeyboardRequest();
    [[nodiscard]] static bool isUndoKey(const QKeyEvent* event, bool* redo);

    QString m_text;
    std::function<QString(const QString&)> m_sanitise;
    std::function<void()> m_tookKeyboard;
    bool m_keyboardPending = false;
    bool m_cancelling = false;
};
