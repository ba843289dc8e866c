#pragma once

#include <QDialog>

class AppState;
class QPlainTextEdit;
class QPushButton;

// "Type or paste values": an application-modal box with the mode's
// explanation, a 320 × 150 plain-text field in the monospaced face at 12 pt
// that has the focus, and "Add" (default) and "Cancel". "Add" hands the text
// to the workspace; anything else changes nothing.
class PasteColoursDialog final : public QDialog {
    Q_OBJECT
public:
    PasteColoursDialog(AppState& state, QWidget* parent = nullptr);

    [[nodiscard]] QPlainTextEdit* field() const { return m_field; }
    [[nodiscard]] QPushButton* addButton() const { return m_add; }
    [[nodiscard]] QPushButton* cancelButton() const { return m_cancel; }
    [[nodiscard]] QString informativeText() const;

    // Shows the box for the workspace and applies the text after "Add".
    static void run(AppState& state);

private:
    QPlainTextEdit* m_field;
    QPushButton* m_add;
    QPushButton* m_cancel;
    QString m_informative;
};
