#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

// A word of the interface that carries its explanation: a dotted underline
// beneath it, the explanation as its tooltip, and a click that opens or closes
// a small popover with the explanation as readable text. Made only through
// defined(); it lives as long as its term.
class DefinedTerm : public QObject {
    Q_OBJECT
public:
    // Makes `term` a defined term explained by `definition`.
    static DefinedTerm* defined(QWidget* term, const QString& definition);
    ~DefinedTerm() override;

    static constexpr double textWidth = 250;
    static constexpr double padding = 14;
    static constexpr double lineSpacing = 2;
    // Where the dots run, below the term's bottom edge.
    static constexpr double dotsDrop = 2;

    [[nodiscard]] bool isShown() const { return m_shown; }
    // What a click (or the accessibility press) does.
    void toggle();
    [[nodiscard]] QWidget* popover() const { return m_popover; }
    [[nodiscard]] QWidget* underline() const { return m_underline; }
    [[nodiscard]] const QString& definition() const { return m_definition; }
    // A new explanation; an open popover closes, the next one reads it.
    void setDefinition(const QString& definition);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    DefinedTerm(QWidget* term, const QString& definition);
    void place();
    void show();
    void popoverClosed();

    QWidget* m_term;
    QString m_definition;
    QList<QPointer<QWidget>> m_watched; // between the term and the underline's host
    QPointer<QWidget> m_underline;
    QPointer<QWidget> m_popover;
    bool m_shown = false;
};
