/*
 * Lays out the legend as a row of pairs, a grade mark and its name. steps() chooses one of three
 * tables from the board's state, and rebuild() swaps the widgets only when that table differs from
 * the one on show. The constructor connects the board's signals and then calls rebuild() itself
 * for the first filling.
 */
#include "Views/Contrast/GradeKey.h"

#include "Contrast/ContrastBoard.h"
#include "Services/Typeface.h"
#include "Views/Contrast/ContrastParts.h"
#include "Views/Kit/Swatches/GradeMark.h"
#include "Views/Kit/Text/TextLine.h"

#include <QHBoxLayout>

namespace {

QFont keyFont()
{
    QFont font = Typeface::mono(9.5, QFont::Medium);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.1);
    return font;
}

} // namespace

GradeKey::GradeKey(ContrastBoard& board, QWidget* parent) : GradeKey(board, Measured::byBoard, parent) {}

GradeKey::GradeKey(ContrastBoard& board, Measured measured, QWidget* parent)
    : QWidget(parent), m_board(board), m_measured(measured)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    // Size and weight are watched along with the measure because the WCAG tables are chosen by
    // whether the type counts as large.
    for (auto signal : {&ContrastBoard::measureChanged, &ContrastBoard::sizeChanged, &ContrastBoard::weightChanged})
        connect(&board, signal, this, &GradeKey::rebuild);
    rebuild();
}

// Lists the grades from best to worst. With byWcag the board's measure is not consulted, so a key
// made that way shows ratios even while the board is set to APCA. Large type has three steps and
// no Grade::large, as 3:1 is already its body grade: a ratio of 3.5:1 falls under "AA 3" for large
// type but under "INTERFACE PARTS 3" otherwise.
QList<GradeKey::Step> GradeKey::steps(const ContrastBoard& board, Measured measured)
{
    using G = Contrast::Grade;
    if (measured == Measured::byBoard && board.measure() == ContrastBoard::Measure::apca) {
        return {
            {G::enhanced, tr("BODY 75"), tr("Lc 75 or more: APCA’s minimum for columns of body text.")},
            {G::body, tr("CONTENT 60"),
             tr("Lc 60 or more: APCA’s minimum for content text that is not a column of body text.")},
            {G::large, tr("HEADLINE 45"), tr("Lc 45 or more: APCA’s minimum for large headlines.")},
            {G::below, tr("BELOW"), tr("Under Lc 45: too little for text.")},
        };
    }
    if (board.isLargeText()) {
        return {
            {G::enhanced, QStringLiteral("AAA 4.5"),
             tr("4.5:1 or better: passes AAA, WCAG’s strictest level, for large text.")},
            {G::body, QStringLiteral("AA 3"),
             tr("3:1 or better: passes AA, WCAG’s standard level, for large text. Also enough for icons, borders "
                "and other interface parts.")},
            {G::below, tr("BELOW"), tr("Under 3:1: passes nothing in WCAG.")},
        };
    }
    return {
        {G::enhanced, QStringLiteral("AAA 7"),
         tr("7:1 or better: passes AAA, WCAG’s strictest level, for text at this size.")},
        {G::body, QStringLiteral("AA 4.5"),
         tr("4.5:1 or better: passes AA, WCAG’s standard level and the one most accessibility law cites, for text "
            "at this size.")},
        {G::large, tr("INTERFACE PARTS 3"),
         tr("3:1 or better: enough for icons, borders and other interface parts, and for large text. Not enough "
            "for text at this size.")},
        {G::below, tr("BELOW"), tr("Under 3:1: passes nothing in WCAG.")},
    };
}

void GradeKey::rebuild()
{
    const QList<Step> wanted = steps(m_board, m_measured);
    // A size change that leaves the type on the same side of the large-text limit gives an equal
    // list, and the widgets stay.
    if (wanted == m_shown && layout()->count() > 0)
        return;
    m_shown = wanted;
    auto* row = static_cast<QHBoxLayout*>(layout());
    // takeAt() hands over the layout item but not its widget, so both need removing. deleteLater()
    // puts off the widget's end until the event loop runs, which matters if the rebuild was set
    // off from inside one of them. The closing stretch has no widget.
    while (QLayoutItem* item = row->takeAt(0)) {
        if (QWidget* w = item->widget())
            w->deleteLater();
        delete item;
    }
    for (const Step& step : std::as_const(m_shown)) {
        auto* item = new QWidget(this);
        auto* pair = new QHBoxLayout(item);
        pair->setContentsMargins(0, 0, 0, 0);
        pair->setSpacing(5);
        pair->addWidget(new GradeMark(step.grade, 9, item));
        QWidget* name = nullptr;
        // The hook may be unset or may return null; both cases end in the plain text line below.
        if (const auto& term = ContrastParts::shared().definedTerm)
            name = term(step.name, step.meaning, keyFont(), item);
        if (!name)
            name = new TextLine(step.name, keyFont(), [](const Palette& p) { return p.inkSecondary; }, item);
        pair->addWidget(name);
        // The meaning is part of the accessible name, so a screen reader gives it without the name
        // being clicked.
        item->setAccessibleName(step.name + QStringLiteral(". ") + step.meaning);
        row->addWidget(item);
        // Shown now, not on the next turn: the view placing the key reads
        // its height as soon as the board has changed.
        item->show();
    }
    // Takes up the spare width, which keeps the pairs together at the row's start.
    row->addStretch(1);
    updateGeometry();
}
