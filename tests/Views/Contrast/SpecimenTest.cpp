/*
 * Exercises the box that draws sample words in the board's two colours, and the editor that opens
 * in it. The box takes its size, weight, family and words from the board, so the tests change the
 * board and watch the box. A key or a double click starts an edit, typed text reaches the board at
 * once, and the end of the edit may put the default words back. Where focus or layout matters,
 * pending events are run before anything is measured.
 */
#include "Contrast/ContrastTestSupport.h"
#include "Views/Contrast/ContrastViewState.h"
#include "Views/Contrast/SpecimenBox.h"
#include "Views/Contrast/SpecimenEditor.h"
#include "Views/Contrast/ContrastView.h"
#include "Services/Typeface.h"

#include <QApplication>
#include <QPushButton>
#include <QScrollBar>
#include <QTextLayout>
#include <QTextBlock>
#include <QAbstractTextDocumentLayout>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace ContrastTest;

namespace {

class SpecimenTest : public ::testing::Test {
protected:
    SpecimenTest()
    {
        // The two sends fill the text role and the ground role. The colour function in box()
        // dereferences both, so they must be set before a box is used.
        text = board.send(rgb(20, 20, 20))->id;
        ground = board.send(rgb(240, 240, 240))->id;
    }

    // The box gets a function that reads the colours at each call, not a copy, so later changes to
    // the board reach it. It refers to the fixture's board and state and must be gone before they
    // are. The width is fixed at 620, while the height stays as the box set it.
    std::unique_ptr<SpecimenBox> box()
    {
        auto made = std::make_unique<SpecimenBox>(board, state, [this]() -> std::pair<TvColor, TvColor> {
            return {board.text()->color, board.ground()->color};
        });
        made->resize(620, made->height());
        return made;
    }

    ContrastBoard board;
    ContrastViewState state;
    QUuid text, ground;
};

} // namespace

TEST_F(SpecimenTest, MetricsBySize)
{
    struct Row {
        double size, height;
        int lines;
        double spacing, headroom;
    };
    // The rows fit simple rules. Height is 6 times the size plus 56, kept within 150 and 420: 24
    // gives 200, 9 would give 110 and is raised, 61 would give 422 and is cut. Spacing is 0.3 and
    // headroom 0.55 of the size, the latter at most 28. The line limit agrees with (height - 56) /
    // (1.5 * size) rounded down: at 61 that is 364 / 91.5 = 3.98, so 3.
    const Row rows[] = {
        {16, 152, 4, 4.8, 8.8}, {9, 150, 6, 2.7, 4.95}, {24, 200, 4, 7.2, 13.2},
        {60, 416, 4, 18, 28},   {61, 420, 3, 18.3, 28}, {96, 420, 2, 28.8, 28},
    };
    for (const Row& r : rows) {
        const auto m = SpecimenBox::metrics(r.size);
        EXPECT_DOUBLE_EQ(m.height, r.height) << r.size;
        EXPECT_EQ(m.lineLimit, r.lines) << r.size;
        EXPECT_NEAR(m.lineSpacing, r.spacing, 1e-9) << r.size;
        EXPECT_NEAR(m.headroom, r.headroom, 1e-9) << r.size;
    }
    auto b = box();
    // A box that already exists must take the new height as soon as the board's size changes.
    board.setSize(24);
    EXPECT_EQ(b->height(), 200);
}

TEST_F(SpecimenTest, DrawnColours)
{
    // The ground is clamped and opaque; the text keeps its alpha.
    EXPECT_EQ(SpecimenBox::drawnGround(board, TvColor(1.4, 0.5, -0.2, 0.3)), QColor::fromRgbF(1.0f, 0.5f, 0.0f, 1.0f));
    EXPECT_NEAR(SpecimenBox::drawnText(board, TvColor(0, 0, 0, 0.4)).alphaF(), 0.4, 1e-6);
    // A simulated red comes out with equal channels, which shows that the vision is applied when
    // the ground is drawn.
    board.setVision(Vision::achromatopsia);
    const QColor grey = SpecimenBox::drawnGround(board, rgb(255, 0, 0));
    EXPECT_EQ(grey.red(), grey.green());
}

TEST_F(SpecimenTest, FontFallsBackToTheSystemFace)
{
    // No family is added to this catalogue, so the name set below can't be found in it.
    FakeFontCatalogue fonts;
    board.setWeight(500);
    EXPECT_EQ(SpecimenBox::specimenFont(board).weight(), QFont::Medium);
    board.setFamily(QStringLiteral("Gone Family"));
    EXPECT_FALSE(SpecimenBox::face(board));
    // The lost family must not take the weight with it: the system face is still asked for at 500.
    EXPECT_EQ(SpecimenBox::specimenFont(board).weight(), QFont::Medium);
}

TEST_F(SpecimenTest, EditingKeysAndEnds)
{
    auto b = box();
    b->show();
    b->setFocus();
    board.setSpecimen(QString());
    EXPECT_EQ(b->shownLines(), QStringList{QStringLiteral(" ")}); // an empty text shows one blank line
    // Return on the box opens the editor. The editor pointer and the flag in the state go
    // together: both are set during an edit and both are cleared at its end.
    QTest::keyClick(b.get(), Qt::Key_Return);
    ASSERT_TRUE(b->editor());
    EXPECT_TRUE(state.editingSpecimen());
    SpecimenEditor* editor = b->editor();
    QTest::mouseDClick(b.get(), Qt::LeftButton); // a second start does nothing
    EXPECT_EQ(b->editor(), editor);

    // Each key goes to the board straight away, so the two spaces and the break can be read there
    // while the edit is still open.
    QTest::keyClicks(editor, QStringLiteral("  "));
    QTest::keyClick(editor, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_TRUE(b->editor()); // a line break, not the end
    EXPECT_EQ(board.specimen(), QStringLiteral("  \n"));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_FALSE(b->editor());
    EXPECT_FALSE(state.editingSpecimen());
    EXPECT_EQ(board.specimen(), ContrastBoard::defaultSpecimen()); // only white space: the default words

    QTest::mouseDClick(b.get(), Qt::LeftButton);
    ASSERT_TRUE(b->editor());
    // Selecting everything first makes the typed words replace the default ones. Escape then ends
    // the edit like Return and does not undo it.
    b->editor()->selectAll();
    QTest::keyClicks(b->editor(), QStringLiteral(" Mine "));
    QTest::keyClick(b->editor(), Qt::Key_Escape);
    EXPECT_EQ(board.specimen(), QStringLiteral(" Mine ")); // kept as typed
}

TEST_F(SpecimenTest, TheEditorEndsOnceAndAClickOutsideStillLands)
{
    // The editor stands here without a box, next to a button, so that its own end signal can be
    // counted.
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    SpecimenEditor::Look look{QFont(), Qt::black, Qt::white, 4, 8};
    auto* editor = new SpecimenEditor(QStringLiteral("words"), look, &window);
    auto* button = new QPushButton(QStringLiteral("elsewhere"), &window);
    column->addWidget(editor);
    column->addWidget(button);
    int ends = 0, clicks = 0;
    editor->onEnd = [&] { ++ends; };
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    window.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(editor->textCursor().position(), 5); // caret at the end, nothing selected
    EXPECT_FALSE(editor->textCursor().hasSelection());

    // A click inside the editor's own viewport is not a click outside and must not end the edit.
    QTest::mouseClick(editor->viewport(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(ends, 0);
    // A single click has to do two things: end the edit and still press the button. If the editor
    // swallowed it, clicks would stay at 0.
    QTest::mouseClick(button, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(clicks, 1);
    // Return and the loss of focus would each end a running edit; after the first end neither may
    // signal again.
    QTest::keyClick(editor, Qt::Key_Return);
    editor->clearFocus();
    EXPECT_EQ(ends, 1);
}

TEST_F(SpecimenTest, TheEditorKeepsTheSpecimensLinesAndTheRingLiesOutside)
{
    QWidget host;
    host.resize(700, 400);
    // Declared after the host, so it is destroyed first and leaves its parent in time. In the
    // opposite order the host would delete its child and the unique_ptr would delete it a second
    // time.
    auto b = box();
    b->setParent(&host);
    b->move(30, 40);
    board.setSize(22);
    board.setSpecimen(QStringLiteral("First line\nSecond line"));
    host.show();
    b->setFocus();
    QCoreApplication::processEvents();

    // The ring: 2 pt outside the box on every side, only while it has the focus.
    QWidget* ring = b->focusRing();
    ASSERT_TRUE(ring);
    EXPECT_TRUE(ring->isVisible());
    // A child widget is clipped to its parent, so a ring that lies outside the box has to be the
    // host's child and the box's sibling.
    EXPECT_EQ(ring->parentWidget(), &host);
    EXPECT_EQ(ring->geometry(), b->geometry().adjusted(-2, -2, 2, 2));

    // Editing: the lines stand where the static words stood.
    QTest::keyClick(b.get(), Qt::Key_Return);
    SpecimenEditor* editor = b->editor();
    ASSERT_TRUE(editor);
    QCoreApplication::processEvents();
    EXPECT_FALSE(ring->isVisible());
    const QFontMetricsF fm(SpecimenBox::specimenFont(board));
    // The distance from one line to the next is the font's height plus the spacing, at size 22
    // about 6.6 more than the bare height.
    const double pitch = fm.height() + SpecimenBox::metrics(22).lineSpacing;
    QTextBlock first = editor->document()->firstBlock();
    const auto* layout = editor->document()->documentLayout();
    // The line break in the specimen makes two blocks, so the difference between their tops is the
    // editor's real pitch.
    const double step = layout->blockBoundingRect(first.next()).top() - layout->blockBoundingRect(first).top();
    EXPECT_NEAR(step, pitch, 1.0);

    QTest::keyClick(editor, Qt::Key_Escape);
    b->setFocus();
    QCoreApplication::processEvents();
    EXPECT_TRUE(ring->isVisible());
    b->clearFocus();
    EXPECT_FALSE(ring->isVisible());
}

TEST_F(SpecimenTest, TheEditRequest)
{
    // A request made before the box exists is cleared when the box is made and opens nothing. One
    // made while the box is there opens the editor, and the flag is cleared again at once.
    board.setSpecimenEditRequested(true); // asked while the grids showed
    auto b = box();
    EXPECT_FALSE(board.specimenEditRequested()); // cleared, so the command works again
    EXPECT_FALSE(b->editor());
    board.setSpecimenEditRequested(true);
    EXPECT_FALSE(board.specimenEditRequested());
    EXPECT_TRUE(b->editor());
}

// Typed lines past the box scroll by whole lines: every line the editor shows
// is whole, whatever the face and size, the caret's line among them.
TEST_F(SpecimenTest, TheEditorScrollsByWholeLines)
{
    // Has to come before the cases, which ask for these faces by name.
    Typeface::registerFonts();
    struct Case {
        std::optional<QString> family;
        double size;
    };
    // The sizes reach from the smallest, with many short lines, to the largest, with few tall
    // ones. An empty family stands for the system face.
    const Case cases[] = {{QStringLiteral("Zen Old Mincho"), 24}, {QStringLiteral("Zen Old Mincho"), 9},
                          {QStringLiteral("Zen Old Mincho"), 60}, {QStringLiteral("IBM Plex Sans"), 96},
                          {std::nullopt, 16}, {QStringLiteral("IBM Plex Sans"), 37}};
    for (const Case& c : cases) {
        const QString what = c.family.value_or(QStringLiteral("system")) + u' ' + QString::number(c.size);
        board.setFamily(c.family);
        board.setSize(c.size);
        board.setSpecimen(QStringLiteral("One"));
        QWidget host;
        host.resize(ContrastView::minimumWidth, 500);
        auto b = box();
        b->setParent(&host);
        b->resize(ContrastView::minimumWidth, b->height());
        host.show();
        b->beginEditing();
        QCoreApplication::processEvents();
        SpecimenEditor* editor = b->editor();
        ASSERT_TRUE(editor) << qPrintable(what);
        // The viewport's geometry is given in the editor's coordinates, so the mapping to the box
        // below starts from the editor.
        const QRect view = editor->viewport()->geometry();
        // The view lies inside the text area the box gives the editor.
        EXPECT_LE(editor->mapTo(b.get(), view.bottomLeft()).y(), b->height() - SpecimenBox::verticalInset)
            << qPrintable(what);

        // Places every laid-out line in the viewport: the block's top plus the line's offset, less
        // the scroll. Lines wholly outside are passed over; a line that shows at all must fit with
        // one pixel to spare. In a view 100 high, a line from 90 to 110 fails, while one from 100
        // to 120 counts as not shown.
        auto check = [&](const QString& step) {
            QCoreApplication::processEvents();
            const int scroll = editor->verticalScrollBar()->value();
            const auto* layout = editor->document()->documentLayout();
            // Counted because the loop would also pass if no line were on view.
            int shown = 0;
            for (QTextBlock block = editor->document()->firstBlock(); block.isValid(); block = block.next()) {
                const QTextLayout* lines = block.layout();
                for (int i = 0; i < lines->lineCount(); ++i) {
                    const QTextLine line = lines->lineAt(i);
                    const double top = layout->blockBoundingRect(block).top() + line.y() - scroll;
                    const double bottom = top + line.height();
                    if (bottom <= 0 || top >= view.height())
                        continue; // not shown at all
                    ++shown;
                    EXPECT_TRUE(top >= -1 && bottom <= view.height() + 1)
                        << qPrintable(what + u' ' + step) << " scroll " << scroll << " max " << editor->verticalScrollBar()->maximum() << " block " << block.blockNumber() << " line from " << top << " to " << bottom << " in "
                        << view.height();
                }
            }
            EXPECT_GE(shown, 1) << qPrintable(what + u' ' + step);
            // This rectangle is already in viewport coordinates, so the scroll is not subtracted
            // again.
            const QRect caret = editor->cursorRect();
            EXPECT_TRUE(caret.top() >= -1 && caret.bottom() <= view.height() + 1)
                << qPrintable(what + u' ' + step) << " caret " << caret.top() << "..." << caret.bottom();
        };
        // With the first word this makes seven lines, more than even the six that fit at size 9,
        // so the editor has to scroll. The check runs after each line, since a single step may
        // leave one cut.
        for (int n = 2; n <= 7; ++n) {
            QTest::keyClick(editor, Qt::Key_Return, Qt::ShiftModifier);
            QTest::keyClicks(editor, QStringLiteral("Line ") + QString::number(n));
            check(QStringLiteral("line ") + QString::number(n));
        }
        // A long line that wraps, then back up to the top and down again.
        QTest::keyClick(editor, Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClicks(editor, QStringLiteral("Sphinx of black quartz, judge my vow; pack my box with five dozen "
                                                "liquor jugs"));
        check(QStringLiteral("wrapped"));
        // Steps through wrapped lines one at a time. Thirty presses have to cover them all,
        // because the scroll must be back at 0 afterwards; presses at the top move nothing.
        for (int up = 0; up < 30; ++up) {
            QTest::keyClick(editor, Qt::Key_Up);
            check(QStringLiteral("up ") + QString::number(up));
        }
        EXPECT_EQ(editor->verticalScrollBar()->value(), 0) << qPrintable(what);
        QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
        check(QStringLiteral("end"));
        b->endEditing();
    }
}
