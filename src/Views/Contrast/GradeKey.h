#pragma once

#include "Model/Contrast.h"

#include <QList>
#include <QString>
#include <QWidget>

class ContrastBoard;

// The legend of the contrast grids: the grades the current measure can give
// (under WCAG, for the specimen's type), each as its mark and a short name
// that shows what the grade means when clicked.
class GradeKey : public QWidget {
    Q_OBJECT
public:
    // What the key's grades are measured by: the board's measure (the
    // matrix), or always the WCAG ratio (the ladder, which grades by it).
    enum class Measured { byBoard, byWcag };

    explicit GradeKey(ContrastBoard& board, QWidget* parent = nullptr);
    GradeKey(ContrastBoard& board, Measured measured, QWidget* parent = nullptr);

    struct Step {
        Contrast::Grade grade;
        QString name;
        QString meaning;
        friend bool operator==(const Step&, const Step&) = default;
    };
    [[nodiscard]] static QList<Step> steps(const ContrastBoard& board, Measured measured = Measured::byBoard);
    [[nodiscard]] const QList<Step>& shownSteps() const { return m_shown; }

private:
    void rebuild();

    ContrastBoard& m_board;
    Measured m_measured = Measured::byBoard;
    QList<Step> m_shown;
};
