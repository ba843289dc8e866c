#pragma once

#include "Contrast/ContrastBoard.h"

#include <QList>
#include <QWidget>

class ContrastView;
class DefinedTerm;
class QLabel;
class QVBoxLayout;
class SpanText;
class TextLine;

// The pair's judgement row: on the left the WCAG 2.2 ratio, large, with the
// AA, AAA and interface-part verdicts for the specimen's type; on the right
// the same reading in words ("WHAT IT MEANS"). Figures come from the pair's
// own colours, never from the simulated ones.
class ContrastGrades : public QWidget {
    Q_OBJECT
public:
    explicit ContrastGrades(ContrastView& view, QWidget* parent = nullptr);

    // A run of text, bold or not.
    struct Span {
        QString text;
        bool bold = false;
        friend bool operator==(const Span&, const Span&) = default;
    };
    using Sentence = QList<Span>;

    struct Criterion {
        QString title;
        double threshold = 0;
        QString need;
        QString help;
    };
    // The rows for the type: its two text rows, AA first, then interface parts.
    [[nodiscard]] static QList<Criterion> criteria(bool largeText);
    [[nodiscard]] static bool passes(double ratio, double threshold);
    [[nodiscard]] static QString columnHelp(Vision vision);
    [[nodiscard]] static QString sizeText(double size);
    [[nodiscard]] static Sentence typeSentence(const ContrastBoard& board);
    [[nodiscard]] static QString classification(const ContrastBoard& board);
    [[nodiscard]] static QString verdictSentence(const ContrastBoard& board, double ratio);
    // Only with a family.
    [[nodiscard]] static std::optional<QString> faceNote(const ContrastBoard& board);
    [[nodiscard]] static QString plainText(const Sentence& sentence);

    [[nodiscard]] double ratio() const { return m_ratio; }
    // What the verdict rows show: title and whether it passes.
    [[nodiscard]] QList<std::pair<QString, bool>> shownVerdicts() const;
    [[nodiscard]] QString shownFigure() const;
    [[nodiscard]] QString shownTag() const;
    // The tag as a defined term (shown while a vision is simulated).
    [[nodiscard]] DefinedTerm* tagDefinition() const { return m_tagDefinition; }
    [[nodiscard]] QStringList shownReading() const; // the three sentences and the face note

    void refresh();

private:
    ContrastView& m_view;
    ContrastBoard& m_board;
    double m_ratio = 1;
    QWidget* m_wcag;
    TextLine* m_tag;
    TextLine* m_tagTerm;
    DefinedTerm* m_tagDefinition;
    TextLine* m_figure;
    QList<QWidget*> m_rows;
    QVBoxLayout* m_rowsLayout;
    SpanText* m_reading;
    SpanText* m_face;
};
