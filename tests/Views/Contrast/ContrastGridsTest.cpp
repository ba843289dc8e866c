/*
 * Tests the contrast matrix, the ladder and the grade key as views of one ContrastBoard. The board
 * holds the colours, their order, the text and ground roles, the mode and the measure; clicks,
 * menu actions and drops change the board, and the tests then read the result from it or from the
 * widgets. Much of the logic is reached through static functions that take the board, so it can be
 * checked without showing a window. Tests that click or drop first set the live width, then size
 * the matrix to its hint and show it, so that cellRect and headRect give real positions.
 */
#include "Contrast/ContrastTestSupport.h"
#include "Views/Contrast/ContrastGrids.h"
#include "Views/Contrast/ContrastLadder.h"
#include "Views/Contrast/ContrastMatrix.h"
#include "Views/Contrast/ContrastViewState.h"
#include "Views/Contrast/GradeKey.h"
#include "Views/Contrast/GridButton.h"
#include "Views/Kit/Drops/ColourDropReader.h"
#include "Views/Kit/Lists/ThinScrollBar.h"
#include "Services/Typeface.h"
#include "Settings/Preferences.h"

#include <QApplication>
#include <QDropEvent>
#include <QFontMetricsF>
#include <QMimeData>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

using namespace ContrastTest;
using Kind = ClosureMenu::Item::Kind;

namespace {

class Grids : public ::testing::Test {
protected:
    // The hook is shared by the whole program and captures this fixture, so TearDown must clear it
    // before the fixture is destroyed.
    void SetUp() override { ColourDropReader::setBeep([this] { ++beeps; }); }
    void TearDown() override { ColourDropReader::setBeep({}); }

    // Entry i is the grey i * 20, so tests can name a colour by its index: entry 3 is rgb(60, 60,
    // 60). Up to 13 greys stay within 255.
    void holdGreys(int n)
    {
        for (int i = 0; i < n; ++i)
            board.hold(rgb(i * 20, i * 20, i * 20));
    }
    QList<QUuid> ids() const
    {
        QList<QUuid> out;
        for (const auto& e : board.entries())
            out.append(e.id);
        return out;
    }
    // Gives a pointer into the list passed in, or null when no title matches. The pointer lasts
    // only as long as that list, so a menu must be kept in a variable or used within the same
    // expression.
    static const ClosureMenu::Item* find(const std::vector<ClosureMenu::Item>& items, const QString& title)
    {
        for (const auto& item : items) {
            if (item.title == title)
                return &item;
        }
        return nullptr;
    }

    FakeWorkspaces workspaces;
    ContrastBoard board;
    ContrastViewState state;
    int beeps = 0;
};

} // namespace

TEST_F(Grids, MatrixSizesByCountAndWidth)
{
    struct Row {
        int n;
        double width;
        double cell;
        bool compact;
    };
    // The widths fit (width − 208 − 4n) / n, held between 33 and 76. Six colours at 620 give 388 /
    // 6 = 64.67; ten at 500 give 25.2, raised to 33; six at 950 give 119.7, cut to 76. Compact
    // goes by the count, not the width: six colours are roomy at 620 and seven are compact, and
    // ten stay compact even at 950.
    const Row rows[] = {
        {0, 620, 76, false},    {1, 620, 76, false},          {6, 620, 64.6666666667, false},
        {7, 620, 54.8571428571, true}, {10, 620, 37.2, true}, {10, 500, 33, true},
        {6, 950, 76, false},    {10, 950, 70.2, true},
    };
    for (const Row& r : rows) {
        const auto g = ContrastMatrix::geometry(r.n, r.width);
        EXPECT_NEAR(g.cellWidth, r.cell, 1e-6) << r.n << " at " << r.width;
        EXPECT_EQ(g.compact, r.compact) << r.n;
        EXPECT_EQ(g.rowHeight, r.compact ? 33 : 44) << r.n;
        EXPECT_DOUBLE_EQ(g.gap, r.compact ? 6 : 7.48) << r.n;
        // Each row here lands on one end of the range: a cell of 37.2 gives 8.93 and is raised to
        // 9, while one of 54.86 gives 13.17 and is cut to 12.5.
        EXPECT_DOUBLE_EQ(g.figureSize, std::clamp(0.24 * r.cell, 9.0, 12.5)) << r.n;
    }
    // Only the first ten take part.
    holdGreys(11);
    ContrastMatrix matrix(board, state);
    EXPECT_EQ(matrix.rowLabels().size(), 10);
}

// Figures stand whole on one line at every type size, inside their column and
// apart from the next column's; the grid keeps its width.
TEST_F(Grids, MatrixFiguresFitTheirColumnsAtEveryTypeSize)
{
    for (const TypeSize size : {TypeSize::regular, TypeSize::larger, TypeSize::largest}) {
        for (const int n : {2, 7, 10}) {
            for (const double width : {500.0, 620.0, 950.0}) {
                // geometry takes no type size; it reads the shared preference. The baseline
                // therefore needs regular set again on every pass, since the pass before may have
                // left a larger size.
                Preferences::shared().setTypeSize(TypeSize::regular);
                const auto regular = ContrastMatrix::geometry(n, width);
                EXPECT_DOUBLE_EQ(regular.figureScale, 1) << "figures at their natural size";
                Preferences::shared().setTypeSize(size);
                const auto g = ContrastMatrix::geometry(n, width);
                EXPECT_DOUBLE_EQ(g.cellWidth, regular.cellWidth) << "the grid keeps its width";
                // The grade mark's width follows the unscaled figure size, so a larger type size
                // takes no room from the figure: 12.5 gives a mark of 8, and 9 gives one of 6.
                const int mark = int(std::lround(g.figureSize * 0.66));
                for (const char* written : {"21.0", "9.99", "108"}) {
                    for (const auto weight : {QFont::Normal, QFont::Medium}) {
                        const double figure = QFontMetricsF(Typeface::mono(g.figureSize * g.figureScale, weight))
                                                  .horizontalAdvance(QString::fromLatin1(written));
                        // Besides the figure and its mark, 3 is kept between the two and 2 before
                        // the next column. In the narrowest cell, 33 wide with a mark of 6, the
                        // figure has 22 left.
                        EXPECT_LE(figure + 3 + mark + 2, g.cellWidth)
                            << written << ", type size " << int(size) << ", " << n << " at " << width;
                    }
                }
            }
        }
    }
    // The preference outlives this test, and the sizes other tests expect are those of regular
    // type.
    Preferences::shared().setTypeSize(TypeSize::regular);
}

TEST_F(Grids, TooltipLinesByMeasureAndType)
{
    const auto black = board.hold(rgb(0, 0, 0));
    const auto grey = board.hold(rgb(118, 118, 118)); // about 4.5 on white, 4.69 on black
    // The tooltip is built anew on each call, so the same pair can be read again after the size or
    // the measure changes.
    auto lines = [&] { return ContrastMatrix::tooltip(board, grey, black).split('\n'); };
    QStringList wcag = lines();
    ASSERT_EQ(wcag.size(), 4);
    EXPECT_TRUE(wcag[0].endsWith(QStringLiteral(", reaches 4.5 to 1, AA for body text."))) << wcag[0].toStdString();
    EXPECT_TRUE(wcag[1].startsWith(QStringLiteral("Your type: ")));
    EXPECT_EQ(wcag[3], QStringLiteral("Click to open this pair."));

    board.setSize(24); // large text grades at 3 and 4.5
    // The pair itself has not changed: 4.5 is the AA step for body text but the AAA step for large
    // text, so only the words around the figure differ.
    EXPECT_TRUE(lines()[0].endsWith(QStringLiteral(", reaches 4.5 to 1, AAA for large text.")))
        << lines()[0].toStdString();
    // This grey on black comes to about 2.6, under even the 3 that large text needs, so the line
    // must not claim the 4.5 step.
    const auto dim = board.hold(rgb(80, 80, 80));
    const QString large = ContrastMatrix::tooltip(board, dim, black).split('\n')[0];
    EXPECT_FALSE(large.contains(QStringLiteral("4.5 to 1, AA"))) << large.toStdString();

    board.setMeasure(ContrastBoard::Measure::apca);
    QStringList apca = lines();
    ASSERT_EQ(apca.size(), 2);
    EXPECT_FALSE(apca[0].contains(QStringLiteral("to 1"))) << apca[0].toStdString(); // no WCAG words after an Lc
    EXPECT_TRUE(apca[0].endsWith(QStringLiteral(": 30, Under Lc 45: too little for text."))) << apca[0].toStdString();
}

TEST_F(Grids, ColumnHeadHelpFollowsTheOrientation)
{
    const auto a = board.hold(rgb(10, 20, 30));
    EXPECT_TRUE(ContrastMatrix::headHelp(board, a).contains(QStringLiteral(", as the ground.")));
    board.setMatrixRowsAreText(false);
    EXPECT_TRUE(ContrastMatrix::headHelp(board, a).contains(QStringLiteral(", as the text.")));
}

TEST_F(Grids, CellClickOpensThePairAndOrientationTransposes)
{
    holdGreys(3);
    board.setMode(ContrastBoard::Mode::matrix);
    state.setLiveWidth(620);
    ContrastMatrix matrix(board, state);
    matrix.resize(matrix.sizeHint());
    matrix.show();
    const QUuid r0 = board.entries()[0].id, r1 = board.entries()[1].id;
    // cellRect takes the row first, then the column. Cell (0, 1) therefore pairs the first colour
    // as text with the second as ground while rows are text.
    QTest::mouseClick(&matrix, Qt::LeftButton, {}, matrix.cellRect(0, 1).center().toPoint());
    EXPECT_EQ(board.textID(), r0); // rows are text
    EXPECT_EQ(board.groundID(), r1);
    EXPECT_EQ(board.mode(), ContrastBoard::Mode::pair);
    // The diagonal takes no click.
    board.setMode(ContrastBoard::Mode::matrix);
    QTest::mouseClick(&matrix, Qt::LeftButton, {}, matrix.cellRect(2, 2).center().toPoint());
    EXPECT_EQ(board.mode(), ContrastBoard::Mode::matrix);

    // The button names what a click would turn the rows into, not what they are now: it reads AS
    // GROUNDS while the rows are text.
    EXPECT_EQ(matrix.orientation()->word(), QStringLiteral("AS GROUNDS"));
    QTest::mouseClick(matrix.orientation(), Qt::LeftButton);
    EXPECT_FALSE(board.matrixRowsAreText());
    EXPECT_EQ(matrix.orientation()->word(), QStringLiteral("AS TEXT"));
    // The same cell as before now gives the opposite roles, because its row is the ground and its
    // column the text.
    QTest::mouseClick(&matrix, Qt::LeftButton, {}, matrix.cellRect(0, 1).center().toPoint());
    EXPECT_EQ(board.textID(), r1);
    EXPECT_EQ(board.groundID(), r0);
}

TEST_F(Grids, TheMatrixHeadSwitchesTheMeasure)
{
    const auto black = board.hold(rgb(0, 0, 0));
    const auto grey = board.hold(rgb(118, 118, 118));
    board.setMode(ContrastBoard::Mode::matrix);
    state.setLiveWidth(620);
    ContrastMatrix matrix(board, state);
    matrix.resize(matrix.sizeHint());
    matrix.show();
    GridButton* measure = matrix.measure();
    // The word is read from the same button after each click, so it has to follow the board's
    // measure without the matrix being rebuilt.
    EXPECT_EQ(measure->word(), QStringLiteral("WCAG"));
    EXPECT_FALSE(measure->isHidden());
    // It stands apart from the other controls, within the matrix.
    EXPECT_FALSE(measure->geometry().intersects(matrix.orientation()->geometry()));
    EXPECT_TRUE(matrix.rect().contains(measure->geometry()));

    QTest::mouseClick(measure, Qt::LeftButton);
    EXPECT_EQ(board.measure(), ContrastBoard::Measure::apca);
    EXPECT_EQ(measure->word(), QStringLiteral("APCA Lc"));
    // The tooltip and the key take no measure of their own; both read the board's, so one click
    // changes them together.
    EXPECT_FALSE(ContrastMatrix::tooltip(board, grey, black).contains(QStringLiteral("to 1")));
    EXPECT_EQ(GradeKey::steps(board)[0].name, QStringLiteral("BODY 75"));

    QTest::mouseClick(measure, Qt::LeftButton);
    EXPECT_EQ(board.measure(), ContrastBoard::Measure::wcag);
    EXPECT_EQ(measure->word(), QStringLiteral("WCAG"));
}

TEST_F(Grids, RowMenuItemsAndActions)
{
    holdGreys(10);
    const auto e = board.entries()[2];
    auto items = ContrastMatrix::rowMenu(board, e);
    EXPECT_FALSE(find(items, QStringLiteral("Replace With"))); // none at ten
    EXPECT_EQ(items[0].kind, Kind::heading);
    // Entry 2 is the grey 2 * 20 = 40, which is 28 in hex.
    EXPECT_TRUE(items[0].title.endsWith(QStringLiteral("   #282828")));
    const auto* copyAs = find(items, QStringLiteral("Copy As"));
    ASSERT_TRUE(copyAs);
    EXPECT_EQ(copyAs->items.size(), 43u);
    EXPECT_TRUE(find(items, QStringLiteral("Copy HEX Value")));
    EXPECT_TRUE(find(items, QStringLiteral("Remove from Contrast")));

    board.hold(rgb(1, 2, 3));
    board.hold(rgb(4, 5, 6, 0.5));
    // Replace With offers the held colours past the first ten, the ones with no place in the
    // matrix. This assignment also ends the life of the old list, so copyAs must not be used after
    // it.
    items = ContrastMatrix::rowMenu(board, e);
    const auto* replace = find(items, QStringLiteral("Replace With"));
    ASSERT_TRUE(replace);
    ASSERT_EQ(replace->items.size(), 2u);
    EXPECT_TRUE(replace->items[1].title.endsWith(QStringLiteral("#04050680"))); // eight digits with alpha
    // Replacing exchanges places and drops nothing: the eleventh colour moves to index 2 and the
    // old entry goes to index 10, keeping its id.
    replace->items[0].action();
    EXPECT_EQ(board.entries()[2].color, rgb(1, 2, 3));
    EXPECT_EQ(board.entries()[10].id, e.id);

    // Role items, as a table: (text, ground) before, the item, (text, ground) after.
    const QUuid a = board.entries()[0].id, b = board.entries()[1].id, c = board.entries()[3].id;
    struct Row {
        std::optional<QUuid> text, ground;
        QUuid on;
        bool asText;
        std::optional<QUuid> wantText, wantGround;
    };
    // Both roles are set afresh for each row, so the rows don't depend on one another. The two
    // rows after the gap in the text role mirror the first two for the ground.
    const Row rows[] = {
        {a, b, b, true, b, a},                      // the ground as text: a swap
        {a, b, c, true, c, b},                      // a colour without a role replaces the text
        {a, b, a, true, a, b},                      // the text already: nothing
        {std::nullopt, b, b, true, b, std::nullopt}, // the ground with no text: no ground left
        {a, b, a, false, b, a},
        {a, b, c, false, a, c},
    };
    for (const Row& r : rows) {
        board.setTextID(r.text);
        board.setGroundID(r.ground);
        const ContrastBoard::Entry on = *std::find_if(board.entries().begin(), board.entries().end(),
                                                      [&](const auto& x) { return x.id == r.on; });
        const auto menu = ContrastMatrix::rowMenu(board, on);
        find(menu, r.asText ? QStringLiteral("Use as the Text") : QStringLiteral("Use as the Ground"))->action();
        EXPECT_EQ(board.textID(), r.wantText);
        EXPECT_EQ(board.groundID(), r.wantGround);
    }
    // The menu is a temporary that lives to the end of this statement, long enough for the action
    // to run. Twelve colours were held, so eleven remain.
    find(ContrastMatrix::rowMenu(board, board.entries()[0]), QStringLiteral("Remove from Contrast"))->action();
    EXPECT_EQ(board.entries().size(), 11);
}

TEST_F(Grids, DropsTakeTheTargetsPlace)
{
    holdGreys(4);
    const QList<QUuid> start = ids();
    // The third onto the first, then the first back onto the third.
    board.move(start[2], start[0]);
    // The moved colour takes the index the target had. Going up it therefore lands before the
    // target, and going down, as in the next case, after it.
    EXPECT_EQ(ids(), (QList<QUuid>{start[2], start[0], start[1], start[3]}));
    board.restoreOrder(start);
    board.move(start[0], start[2]);
    EXPECT_EQ(ids(), (QList<QUuid>{start[1], start[2], start[0], start[3]}));
    board.restoreOrder(start);
    board.move(start[1], start[1]);
    EXPECT_EQ(ids(), start);

    // A foreign colour joins and takes the target's place; a held code moves.
    ContrastMatrix::receive(board, rgb(200, 0, 0), start[1]);
    EXPECT_EQ(board.entries()[1].color, rgb(200, 0, 0));
    ContrastMatrix::receive(board, rgb(60, 60, 60), start[0]); // held: moved, not added
    EXPECT_EQ(board.entries().size(), 5);
    // The order is now start[3], start[0], the red, start[1], start[2]: the held grey went to the
    // front and pushed the rest down by one.
    EXPECT_EQ(board.entries()[0].id, start[3]);
    // A target that left the board: the colour just joins.
    ContrastMatrix::receive(board, rgb(0, 0, 200), QUuid::createUuid());
    EXPECT_EQ(board.entries().last().color, rgb(0, 0, 200));

    // Through the view: a matrix drag reorders, text without a colour beeps.
    state.setLiveWidth(620);
    ContrastMatrix matrix(board, state);
    matrix.resize(matrix.sizeHint());
    matrix.show();
    const QUuid moving = board.entries()[3].id;
    // With an entry marked as dragged, the drop moves that entry and ignores the text it carries;
    // otherwise #FF0000 would be placed first instead of the entry with this id.
    board.setDraggingEntry(moving);
    QMimeData data;
    data.setText(QStringLiteral("#FF0000"));
    const QPointF onFirst = matrix.cellRect(0, 1).center();
    QDragEnterEvent enter(onFirst.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&matrix, &enter);
    // Over a cell the row is the target; over a column head, as further down, it is the column.
    EXPECT_EQ(matrix.targetedRow(), board.entries()[0].id);
    QDropEvent drop(onFirst, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&matrix, &drop);
    EXPECT_EQ(board.entries()[0].id, moving);
    EXPECT_FALSE(board.draggingEntry());
    EXPECT_FALSE(matrix.targetedRow());

    // The drop above cleared the dragged entry, so this text is read as coming from outside the
    // board.
    QMimeData words;
    words.setText(QStringLiteral("no colour"));
    const int before = int(board.entries().size());
    QDragEnterEvent enterHead(matrix.headRect(1).center().toPoint(), Qt::CopyAction, &words, Qt::LeftButton,
                              Qt::NoModifier);
    QApplication::sendEvent(&matrix, &enterHead);
    EXPECT_EQ(matrix.targetedColumn(), board.entries()[1].id);
    QDropEvent foreign(matrix.headRect(1).center(), Qt::CopyAction, &words, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&matrix, &foreign);
    EXPECT_TRUE(foreign.isAccepted());
    // Pending events run before the beep is counted, so the check also holds if the text is read
    // only after the drop has returned. The drop is accepted even though it brings no colour.
    QCoreApplication::processEvents();
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(board.entries().size(), before);
}

TEST_F(Grids, GradeKeySteps)
{
    auto names = [&] {
        QStringList out;
        for (const auto& s : GradeKey::steps(board))
            out.append(s.name);
        return out;
    };
    EXPECT_EQ(names(), (QStringList{"AAA 7", "AA 4.5", "INTERFACE PARTS 3", "BELOW"}));
    board.setSize(24);
    // Large text has no step of its own for interface parts, since its AA step already stands at
    // 3.
    EXPECT_EQ(names(), (QStringList{"AAA 4.5", "AA 3", "BELOW"}));
    // 18.66 px is 14 pt, where bold text begins to count as large. Weight 700 gives the three
    // large-text steps, and 400 at the same size falls back to the four for body text.
    board.setSize(18.66);
    board.setWeight(700);
    EXPECT_EQ(names().size(), 3);
    board.setWeight(400);
    EXPECT_EQ(names().size(), 4);
    board.setMeasure(ContrastBoard::Measure::apca);
    EXPECT_EQ(names(), (QStringList{"BODY 75", "CONTENT 60", "HEADLINE 45", "BELOW"}));
    GradeKey key(board);
    EXPECT_EQ(key.shownSteps().size(), 4);
    EXPECT_TRUE(GradeKey::steps(board)[0].meaning.contains(QChar(0x2019)));
}

TEST_F(Grids, LadderFixedChooseAndRungs)
{
    ContrastLadder empty(board);
    EXPECT_TRUE(empty.chooser()->isHidden());
    EXPECT_EQ(empty.list()->height(), 0);

    holdGreys(3);
    const QList<QUuid> e = ids();
    // No ground: the first colour is the fixed ground.
    EXPECT_EQ(ContrastLadder::fixed(board)->id, e[0]);
    EXPECT_EQ(ContrastLadder::rungs(board).size(), 2);
    ContrastLadder ladder(board);
    EXPECT_EQ(ladder.rungButtons().size(), 2);
    // Two rungs make 110, so a rung takes 55.
    EXPECT_EQ(ladder.list()->height(), 110);
    EXPECT_TRUE(ContrastLadder::chooserTitle(board).startsWith(QStringLiteral("EVERY COLOUR AS TEXT ON ")));
    // The fixed colour has no rung, so the rungs start at the second colour and index 1 is the
    // third. The click also turns the fixed colour, until now only a fallback, into the board's
    // real ground.
    QTest::mouseClick(ladder.rungButtons()[1], Qt::LeftButton); // the third colour's rung
    EXPECT_EQ(board.groundID(), e[0]);
    EXPECT_EQ(board.textID(), e[2]);
    EXPECT_EQ(board.mode(), ContrastBoard::Mode::pair);

    // Choosing the colour of the other role exchanges the roles; another moves only the fixed one.
    ContrastLadder::choose(board, e[2]);
    EXPECT_EQ(board.groundID(), e[2]);
    EXPECT_EQ(board.textID(), e[0]);
    ContrastLadder::choose(board, e[1]);
    EXPECT_EQ(board.groundID(), e[1]);
    EXPECT_EQ(board.textID(), e[0]);

    board.setLadderFixesGround(false);
    EXPECT_EQ(ContrastLadder::fixed(board)->id, e[0]); // now the text is fixed
    EXPECT_TRUE(ContrastLadder::chooserTitle(board).endsWith(QStringLiteral(" AS TEXT ON EVERY GROUND")));
    // This ladder was built before the change, so its button has to follow the board by itself.
    // The height below is checked in the same way.
    EXPECT_EQ(ladder.orientation()->word(), QStringLiteral("AS TEXT"));

    for (int i = 0; i < 9; ++i)
        board.hold(rgb(250, i * 10, 0));
    // Twelve colours less the fixed one make eleven rungs; the height stops at 7 * 55 = 385.
    EXPECT_EQ(ladder.list()->height(), 385); // seven rungs show, the rest scroll
    EXPECT_TRUE(qobject_cast<ThinScrollBar*>(ladder.list()->verticalScrollBar())); // the window's own scroll bar
    const QString pair = ContrastLadder::pairText(board, board.entries()[1]);
    EXPECT_EQ(pair.split('\n').size(), 4);
    EXPECT_TRUE(pair.endsWith(QStringLiteral("Click to open this pair.")));
}
