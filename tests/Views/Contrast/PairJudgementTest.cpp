/*
 * Checks the strip under the Contrast window and the grades panel, both driven by a ContrastBoard
 * that each test fills itself. The strip's tests hold colours, set mode and measure, then read
 * back the count texts, the menu of loose colours and the places the parts end up in. The grades
 * tests set type, family and vision on the board and read the sentences, figures and verdicts that
 * come of them. Widgets are built on the board once, and later changes to it must reach them
 * without a call from the test. The type size sits in the shared Preferences, so a test that
 * changes it ends by setting it back to regular, or later tests would measure other widths.
 */
#include "Contrast/ContrastTestSupport.h"
#include "Views/Contrast/ContrastFooter.h"
#include "Views/Contrast/ContrastGrades.h"
#include "Views/Contrast/ContrastParts.h"
#include "Views/Contrast/ContrastView.h"
#include "Views/Kit/Text/DefinedTerm.h"
#include "Views/Kit/Text/TextLine.h"
#include "Views/Kit/Windows/ContentSizedWindow.h"
#include "Views/Kit/TextFit.h"
#include "Settings/Preferences.h"

#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace ContrastTest;

namespace {

// Keeps the menu's order, so first() and last() on the result name its top and bottom items.
QStringList titles(const std::vector<ClosureMenu::Item>& items)
{
    QStringList out;
    for (const auto& item : items)
        out.append(item.title);
    return out;
}

} // namespace

TEST(ContrastFooter, CountTextsByModeAndCount)
{
    struct Row {
        const char* name;
        ContrastBoard::Mode mode;
        int held;
        ContrastBoard::Measure measure;
        QStringList texts;
    };
    using M = ContrastBoard::Mode;
    const auto wcag = ContrastBoard::Measure::wcag;
    // The matrix counts ordered pairs of two different colours, n × (n − 1): 2 colours give 2, 3
    // give 6 and 10 give 90. With eleven held it stays at 90, and a second text tells how many of
    // the held colours it takes in. With fewer than two there is no pair to tabulate, so the
    // matrix mode reads as the pair mode.
    const Row rows[] = {
        {"empty", M::pair, 0, wcag, {"PAIR · 0 COLOURS HELD"}},
        {"one", M::pair, 1, wcag, {"PAIR · 1 COLOUR HELD"}},
        {"matrix with one shows the pair", M::matrix, 1, wcag, {"PAIR · 1 COLOUR HELD"}},
        {"matrix with two", M::matrix, 2, wcag, {"MATRIX · 2 PAIRS · WCAG"}},
        {"matrix with ten", M::matrix, 10, wcag, {"MATRIX · 90 PAIRS · WCAG"}},
        {"matrix with eleven", M::matrix, 11, wcag,
         {"MATRIX · 90 PAIRS · WCAG", "10 OF 11 · THE REST IN THE LADDER"}},
        {"apca", M::matrix, 3, ContrastBoard::Measure::apca, {"MATRIX · 6 PAIRS · APCA Lc"}},
        {"ladder", M::ladder, 5, wcag, {"LADDER · 5 COLOURS HELD"}},
        {"pair with three", M::pair, 3, wcag, {"PAIR · 3 COLOURS HELD"}},
    };
    for (const Row& r : rows) {
        // A new board for each row, so the colours and mode of one case do not count in the next.
        ContrastBoard board;
        // A different grey on each turn, so no two holds can fall on one entry and the count is
        // the row's own.
        for (int i = 0; i < r.held; ++i)
            board.hold(rgb(i, i, i));
        board.setMode(r.mode);
        board.setMeasure(r.measure);
        EXPECT_EQ(ContrastFooter::countTexts(board), r.texts) << r.name;
    }
}

// The strip is built on an empty board, so both buttons start hidden and the holds bring them up
// in turn. Grey 10 is in the registered workspace and brings up CLEAR alone; greys 20 and 30 are
// in none and bring up the loose button as well.
TEST(ContrastFooter, LooseColoursMenuAndClear)
{
    FakeWorkspaces workspaces;
    FakeWorkspace w;
    w.colours = {rgb(10, 10, 10)};
    workspaces.registered.append(w);
    ContrastBoard board;
    ContrastViewState state;
    ContrastFooter footer(board, state);
    EXPECT_TRUE(footer.looseButton()->isHidden());
    EXPECT_TRUE(footer.clearButton()->isHidden());

    board.hold(rgb(10, 10, 10)); // in a palette
    EXPECT_TRUE(footer.looseButton()->isHidden());
    EXPECT_FALSE(footer.clearButton()->isHidden());
    board.hold(rgb(20, 20, 20, 0.5));
    board.hold(rgb(30, 30, 30));
    EXPECT_FALSE(footer.looseButton()->isHidden());
    EXPECT_EQ(ContrastFooter::looseText(1), QStringLiteral("1 NOT IN ANY OPEN PALETTE"));
    EXPECT_EQ(ContrastFooter::looseText(3), QStringLiteral("3 NOT IN ANY OPEN PALETTE"));

    // Only the two colours outside the workspace get an item, in the order they were held.
    auto menu = ContrastFooter::looseMenu(board);
    ASSERT_EQ(menu.size(), 2u);
    // Channel 20 is 14 in hex, and the alpha of 0.5 adds a fourth byte, 127.5 rounded to 128,
    // which is 80. The opaque grey 30 below has no such byte.
    EXPECT_TRUE(menu[0].title.endsWith(QStringLiteral("#14141480")));
    EXPECT_TRUE(menu[1].title.endsWith(QStringLiteral("   #1E1E1E")));
    const QStringList inner = titles(menu[1].items);
    EXPECT_EQ(inner.first(), QStringLiteral("Add to"));
    EXPECT_EQ(inner.last(), QStringLiteral("Remove from Contrast"));
    // The menu is built from the board alone, so its action can be run here without opening
    // anything.
    menu[1].items.back().action();
    EXPECT_EQ(board.entries().size(), 2); // only that entry went
}

// At the window's narrowest and at a wide width, at the smallest and largest
// type size, with the longest texts: every part is whole, the strip wrapping
// them onto more lines where one is short of room; CLEAR stays whole and the
// parts do not overlap.
TEST(ContrastFooter, EveryPartIsWholeOrCutWithAnEllipsis)
{
    FakeWorkspaces workspaces; // no palette holds any colour: all are loose
    ContrastBoard board;
    // 32 is past the matrix's ten, so the second count text is there too. i * 7 ends at 217, which
    // keeps both channels within 0 to 255 and all the colours different.
    for (int i = 0; i < 32; ++i)
        board.hold(rgb(i * 7, 255 - i * 7, 90));
    board.setMode(ContrastBoard::Mode::matrix);
    ContrastViewState state;
    for (const TypeSize size : {TypeSize::regular, TypeSize::largest}) {
        // Set before the strip is made, so this test sees a fresh layout at each size; a change on
        // an open strip has its own test below.
        Preferences::shared().setTypeSize(size);
        for (const auto measure : {ContrastBoard::Measure::wcag, ContrastBoard::Measure::apca}) {
            board.setMeasure(measure);
            for (const int width : {620, 950}) {
                SCOPED_TRACE(QStringLiteral("type size %1, measure %2, %3 pt").arg(int(size)).arg(int(measure)).arg(width).toStdString());
                ContrastFooter footer(board, state);
                // 40 is the height the window test below takes for a strip of one line.
                footer.resize(width, 40);
                footer.show();
                // Lets posted layout events run, so the geometry read below is the settled one.
                QCoreApplication::processEvents();
                EXPECT_EQ(TextFit::faults(&footer), QStringList());
                // Short of room the strip wraps: every text is whole.
                EXPECT_EQ(footer.shownTexts(), ContrastFooter::countTexts(board));
                EXPECT_EQ(footer.looseShown(), ContrastFooter::looseText(32)) << "the strip wraps before it cuts";
                const QRect loose = footer.looseButton()->geometry();
                const QRect clear = footer.clearButton()->geometry();
                EXPECT_EQ(clear.width(), footer.clearButton()->sizeHint().width()) << "CLEAR is whole";
                EXPECT_FALSE(loose.intersects(clear)) << "the loose colours stop before CLEAR";
                for (QWidget* part : footer.findChildren<QWidget*>()) {
                    // A hidden part may keep the place it had earlier, so only visible ones are
                    // held to the strip's bounds.
                    if (part->isVisible()) {
                        EXPECT_TRUE(footer.rect().contains(part->geometry())) << "a part outside the strip";
                    }
                }
            }
        }
    }
    Preferences::shared().setTypeSize(TypeSize::regular);
}

namespace {

// The sections above the strip: as tall as they ask, or as little as the window gives them.
class Sections final : public QWidget {
public:
    explicit Sections(int wanted) : m_wanted(wanted) {}
    // The height is a wish the layout tries to meet; the width matches the one the window is fixed
    // to.
    [[nodiscard]] QSize sizeHint() const override { return {620, m_wanted}; }
    // A minimum of zero lets the layout squeeze the sections below the height they ask for, as
    // happens when they ask for 5000.
    [[nodiscard]] QSize minimumSizeHint() const override { return {0, 0}; }

private:
    int m_wanted;
};

} // namespace

// The strip in a window that takes its content's height, at the window's
// default width with the most colours held, at either type size. Where the
// screen has room, the strip wraps and the window grows by its lines: every
// text whole, the sections above it as tall as before. A window its screen
// holds at full height keeps its sections' room: the strip stays one line,
// the rest's clause giving way to "…" after its numbers, the loose colours
// keeping their count; nothing is cut unmarked.
TEST(ContrastFooter, TheWindowGrowsByTheWrappedLinesWhereTheScreenHasRoom)
{
    FakeWorkspaces workspaces;
    ContrastBoard board;
    for (int i = 0; i < 32; ++i)
        board.hold(rgb(i * 7, 255 - i * 7, 90));
    board.setMode(ContrastBoard::Mode::matrix);
    ContrastViewState state;
    for (const TypeSize size : {TypeSize::regular, TypeSize::largest}) {
        Preferences::shared().setTypeSize(size);
        for (const bool tall : {false, true}) {
            SCOPED_TRACE(std::string(tall ? "taller than the screen" : "with room") + ", type size " +
                         std::to_string(int(size)));
            QWidget window;
            // Equal limits pin the width, so the strip can gain room only by adding lines, and the
            // window can answer only with its height.
            window.setMinimumWidth(620);
            window.setMaximumWidth(620);
            auto* column = new QVBoxLayout(&window);
            column->setContentsMargins(0, 0, 0, 0);
            column->setSpacing(0);
            // 200 leaves the screen room for more lines; 5000 stands for content taller than the
            // screen, which holds the window at its limit.
            auto* sections = new Sections(tall ? 5000 : 200);
            // The stretch of 1 sends spare height to the sections, not to the strip, whose height
            // is compared with 40 below.
            column->addWidget(sections, 1);
            auto* footer = new ContrastFooter(board, state);
            // Adding them to the column makes the window the parent of both widgets, so they are
            // deleted with it at the end of each pass.
            column->addWidget(footer);
            ContentSizedWindow::attach(&window, ContentSizedWindow::Follow::height);
            window.show();
            // One round may post further layout events, since a strip that wraps changes the
            // height the window has to follow. Several rounds let the two settle on each other.
            for (int i = 0; i < 5; ++i)
                QCoreApplication::processEvents();
            const QRect screen = window.screen()->availableGeometry();
            EXPECT_LE(window.height(), screen.height());
            EXPECT_EQ(TextFit::faults(footer), QStringList());
            const QStringList shown = footer->shownTexts();
            // Both texts are read by index below, so another count has to end the test here.
            ASSERT_EQ(shown.size(), 2);
            EXPECT_EQ(shown[0], QStringLiteral("MATRIX · 90 PAIRS · WCAG"));
            if (!tall) {
                EXPECT_GT(footer->height(), 40) << "the strip wraps";
                EXPECT_EQ(sections->height(), 200) << "the sections keep their height";
                EXPECT_EQ(shown[1], QStringLiteral("10 OF 32 · THE REST IN THE LADDER"));
                EXPECT_EQ(footer->looseShown(), ContrastFooter::looseText(32));
            } else {
                EXPECT_EQ(footer->height(), 40) << "the strip stays one line";
                // The sections get what is left of the window once the strip has its single line.
                EXPECT_EQ(sections->height(), window.height() - 40);
                // Either form passes, because whether the whole clause fits on one line depends on
                // the type size and the fonts at hand. The numbers stand in both.
                EXPECT_TRUE(shown[1] == QStringLiteral("10 OF 32 · …") ||
                            shown[1] == QStringLiteral("10 OF 32 · THE REST IN THE LADDER"))
                    << shown[1].toStdString();
                for (TextLine* line : footer->findChildren<TextLine*>()) {
                    // Where the whole clause fitted there is no shortened line, and the loop then
                    // checks nothing.
                    if (line->isVisible() && line->shownText() == QStringLiteral("10 OF 32 · …")) {
                        EXPECT_EQ(line->toolTip(), QStringLiteral("10 OF 32 · THE REST IN THE LADDER"))
                            << "shortened, the whole text is its help";
                    }
                }
                // All 32 colours are loose, as no workspace is registered. Only the number has to
                // survive the shortening.
                EXPECT_TRUE(footer->looseShown().startsWith(QStringLiteral("32 "))) << footer->looseShown().toStdString();
            }
            EXPECT_FALSE(footer->looseButton()->geometry().intersects(footer->clearButton()->geometry()));
        }
    }
    Preferences::shared().setTypeSize(TypeSize::regular);
}

// A new type size while the strip is open: its words are placed again at
// their new widths, as in a strip made at that size, though the strip keeps
// its own size.
TEST(ContrastFooter, ANewTypeSizeWhileOpenPlacesTheWordsAgain)
{
    FakeWorkspaces workspaces;
    // With nothing held the count text is "PAIR · 0 COLOURS HELD" and both buttons are hidden.
    ContrastBoard board;
    ContrastViewState state;
    // Starts from a known size, so the switch to the largest below is a real change.
    Preferences::shared().setTypeSize(TypeSize::regular);
    ContrastFooter footer(board, state);
    footer.resize(620, 40);
    footer.show();
    QCoreApplication::processEvents();
    // The words have to be whole before the change, so that a failure after it points to the
    // change.
    ASSERT_EQ(footer.shownTexts(), ContrastFooter::countTexts(board));
    // Nothing is called on the strip from here on: it has to notice the new size by itself while
    // the events run.
    Preferences::shared().setTypeSize(TypeSize::largest);
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(footer.shownTexts(), ContrastFooter::countTexts(board)) << "room for every word at 620 pt";
    EXPECT_EQ(TextFit::faults(&footer), QStringList());
    Preferences::shared().setTypeSize(TypeSize::regular);
}

// Runs on a board with no colours. The ratios are passed in, and the board supplies only the type,
// which decides the thresholds.
TEST(ContrastGrades, FiguresRowsAndSentences)
{
    struct Row {
        double ratio;
        const char* figure;
        bool aa, aaa;
    };
    // Ratio figures are cut, not rounded, so one just short of a threshold does not read as
    // reaching it: 4.499 shows 4.49 beside a failed AA, while 4.5 itself passes. Below 10 there
    // are two decimals, from 10 on only one, so 9.999 shows 9.99 and 10 shows 10.0.
    const Row rows[] = {{4.499, "4.49", false, false}, {4.5, "4.50", true, false}, {9.999, "9.99", true, true},
                        {10, "10.0", true, true},      {21, "21.0", true, true},   {1, "1.00", false, false}};
    ContrastBoard board;
    for (const Row& r : rows) {
        EXPECT_EQ(ContrastBoard::ratioFigure(r.ratio), QString::fromUtf8(r.figure)) << r.ratio;
        // False asks for the thresholds of normal text. The first two criteria are AA and AAA, the
        // order the row's two flags follow.
        const auto c = ContrastGrades::criteria(false);
        EXPECT_EQ(ContrastGrades::passes(r.ratio, c[0].threshold), r.aa) << r.ratio;
        EXPECT_EQ(ContrastGrades::passes(r.ratio, c[1].threshold), r.aaa) << r.ratio;
    }
    EXPECT_EQ(ContrastGrades::criteria(true)[0].title, QStringLiteral("AA · large text"));
    EXPECT_EQ(ContrastGrades::criteria(true).last().title, QStringLiteral("AA · interface parts"));

    // Relies on a new board's defaults: 16 px, weight 400 and no family, which is why no face is
    // named.
    EXPECT_EQ(ContrastGrades::plainText(ContrastGrades::typeSentence(board)),
              QStringLiteral("Your text: 16 px, weight 400."));
    EXPECT_EQ(ContrastGrades::verdictSentence(board, 4.6),
              QStringLiteral("With a contrast ratio of 4.60:1, it passes AA (4.5:1) but not AAA (7:1)."));
    // 18.66 px at weight 700 counts as large text, which lowers AA from 4.5 to 3 and AAA from 7 to
    // 4.5. The 4.499 that failed AA in the rows above therefore passes it below.
    board.setSize(18.66);
    board.setWeight(700);
    // Sizes are rounded to one decimal, unlike the ratio figures: 18.66 gives 18.7. A whole size
    // shows no decimal, as 24 does further down.
    EXPECT_EQ(ContrastGrades::sizeText(board.size()), QStringLiteral("18.7"));
    EXPECT_EQ(ContrastGrades::classification(board), QStringLiteral("Under WCAG 2.2 this is classified as large text."));
    EXPECT_EQ(ContrastGrades::verdictSentence(board, 4.499),
              QStringLiteral("With a contrast ratio of 4.49:1, it passes AA (3:1) but not AAA (4.5:1)."));
    EXPECT_EQ(ContrastGrades::verdictSentence(board, 2.9),
              QStringLiteral("With a contrast ratio of 2.90:1, it passes neither AA (3:1) nor AAA (4.5:1)."));
    EXPECT_EQ(ContrastGrades::sizeText(24), QStringLiteral("24"));
    EXPECT_EQ(ContrastGrades::sizeText(12.5), QStringLiteral("12.5"));
    // No family has been set, so there is no face to remark on.
    EXPECT_FALSE(ContrastGrades::faceNote(board));
}

TEST(ContrastGrades, FaceNotesWithAFakeCatalogue)
{
    FakeFontCatalogue fonts;
    // One family with a single face at 400, so any other weight asked of it is a missing one.
    fonts.add(QStringLiteral("Plain"), {{QStringLiteral("Regular"), 400, false}});
    ContrastBoard board;
    board.setFamily(QStringLiteral("Plain"));
    board.setWeight(400);
    // Naming a family is enough to bring up a note, even when its catalogue entry has the very
    // weight asked for.
    EXPECT_TRUE(ContrastGrades::faceNote(board)->startsWith(QStringLiteral("WCAG measures the colours alone")));
    EXPECT_EQ(ContrastGrades::plainText(ContrastGrades::typeSentence(board)),
              QStringLiteral("Your text: 16 px, weight 400, in Plain."));
    // 700 is missing, so the specimen falls back to 400, and going up in weight adds the remark on
    // synthetic bold. 300 is missing too, but a lighter weight gets no such remark.
    board.setWeight(700);
    const QString bold = *ContrastGrades::faceNote(board);
    EXPECT_TRUE(bold.startsWith(QStringLiteral("Plain has no 700, so the specimen is drawn at 400"))) << bold.toStdString();
    EXPECT_TRUE(bold.contains(QStringLiteral("synthetic bold")));
    board.setWeight(300);
    EXPECT_FALSE(ContrastGrades::faceNote(board)->contains(QStringLiteral("synthetic bold")));
    // A family the catalogue does not have gets the general note, not one about a missing weight.
    board.setFamily(QStringLiteral("Gone"));
    EXPECT_TRUE(ContrastGrades::faceNote(board)->startsWith(QStringLiteral("WCAG measures")));
}

TEST(ContrastGrades, ThePanelFollowsThePairTypeAndVision)
{
    // Called without an object, so what it resets can outlive a test. Starting from the defaults
    // keeps an earlier test from shaping this panel.
    ContrastParts::resetToDefaults();
    ContrastBoard board;
    // The first colour sent becomes the text and the second the ground, the roles the preview
    // below counts on.
    board.send(rgb(0, 0, 0));
    board.send(rgb(255, 255, 255));
    ContrastView view(board);
    ContrastGrades grades(view);
    EXPECT_EQ(grades.shownFigure(), QStringLiteral("21.0"));
    EXPECT_EQ(grades.shownTag(), QStringLiteral("SYMMETRIC"));
    auto verdicts = grades.shownVerdicts();
    ASSERT_EQ(verdicts.size(), 3);
    EXPECT_EQ(verdicts[0].first, QStringLiteral("AA · normal text"));
    EXPECT_TRUE(verdicts[0].second && verdicts[1].second && verdicts[2].second);

    view.state().setPreview(ContrastViewState::Side::text, rgb(140, 140, 140)); // about 3.4:1
    EXPECT_EQ(grades.shownFigure(), ContrastBoard::ratioFigure(grades.ratio()));
    verdicts = grades.shownVerdicts();
    // About 3.4 is short of the 4.5 for normal text but past the 3 for interface parts, so the
    // first verdict turns while the last one holds.
    EXPECT_FALSE(verdicts[0].second);
    EXPECT_TRUE(verdicts[2].second);
    board.setSize(24);
    EXPECT_EQ(grades.shownVerdicts()[0].first, QStringLiteral("AA · large text"));
    EXPECT_EQ(grades.shownReading().size(), 3);

    // The ratio is still reckoned from the real colours while the drawing is simulated, and the
    // tag changes to say so.
    board.setVision(Vision::protanopia);
    EXPECT_EQ(grades.shownTag(), QStringLiteral("TYPICAL VISION"));
    EXPECT_TRUE(ContrastGrades::columnHelp(Vision::protanopia)
                    .startsWith(QStringLiteral("The colours are drawn as protanopia sees them")));
    EXPECT_EQ(grades.shownFigure(), ContrastBoard::ratioFigure(grades.ratio())); // unchanged by the vision
}

TEST(ContrastGrades, TheVisionTagIsADefinedTerm)
{
    ContrastParts::resetToDefaults();
    ContrastBoard board;
    board.send(rgb(0, 0, 0));
    board.send(rgb(255, 255, 255));
    ContrastView view(board);
    ContrastGrades grades(view);
    // The panel gets its full height and is shown, because isVisible() is true only for a widget
    // whose window is on show.
    grades.resize(620, grades.sizeHint().height());
    grades.show();
    DefinedTerm* term = grades.tagDefinition();
    ASSERT_TRUE(term);
    // Before a vision is set the underline may be missing altogether or merely hidden, and either
    // counts as plain.
    EXPECT_FALSE(term->underline() && term->underline()->isVisible()); // "SYMMETRIC" is plain

    board.setVision(Vision::deuteranopia);
    QCoreApplication::processEvents();
    EXPECT_TRUE(term->definition().startsWith(QStringLiteral("The colours are drawn as deuteranopia sees them")));
    ASSERT_TRUE(term->underline());
    EXPECT_TRUE(term->underline()->isVisible());
    TextLine* tag = nullptr;
    for (TextLine* line : grades.findChildren<TextLine*>()) {
        if (line->text() == QStringLiteral("TYPICAL VISION"))
            tag = line;
    }
    ASSERT_TRUE(tag);
    EXPECT_TRUE(tag->isVisible());
    // The click goes to the tag's own line, and the term has to open its definition from there.
    QTest::mouseClick(tag, Qt::LeftButton, {}, QPoint(4, tag->height() / 2));
    EXPECT_TRUE(term->isShown());
    // Closes the definition again, so the changes of vision below meet a closed term.
    term->toggle();

    board.setVision(Vision::tritanopia); // the definition follows the vision
    EXPECT_TRUE(term->definition().startsWith(QStringLiteral("The colours are drawn as tritanopia")));
    board.setVision(Vision::typical);
    QCoreApplication::processEvents();
    // The underline was made for the earlier visions and must now be hidden, so it is read here
    // without a null check.
    EXPECT_FALSE(term->underline()->isVisible());
    EXPECT_EQ(grades.shownTag(), QStringLiteral("SYMMETRIC"));
}

