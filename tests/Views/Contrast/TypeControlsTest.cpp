/*
 * Tests the row of controls that sets the size, weight and face of the board's specimen. Clicks,
 * typed sizes and menu choices are written to the board, and the buttons, caption and ticks are
 * then compared with what it holds. Typed text is first parsed on its own, so its odd forms can be
 * tried without a widget. The last test draws the row and measures pixels at two type sizes; it
 * changes a shared preference and sets it to regular again at the end.
 */
#include "Contrast/ContrastTestSupport.h"
#include "Views/Contrast/TypeControls.h"
#include "Views/Kit/Controls/GlyphButton.h"
#include "Model/TypeSize.h"
#include "Settings/Preferences.h"
#include "Views/Kit/Text/TextLine.h"
#include "Views/Kit/Text/TypeSizeFollowing.h"
#include "Views/Kit/Windows/ViewEnvironment.h"

#include <QApplication>
#include <QImage>

#include <memory>

#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

using namespace ContrastTest;

TEST(TypeControls, TypedSizes)
{
    // An empty size means that the text is refused, which differs from a number that is out of
    // range and gets clamped.
    struct Row {
        const char* text;
        std::optional<double> size;
    };
    // Numbers are rounded with halves going up and kept within 9 and 96: 18.5 gives 19, 18.49
    // gives 18, -18.5 gives 9. Hexadecimal counts too: 0X1.8p4 is 1.5 * 16 = 24. A value too large
    // to represent lands at 96, one too small at 9, and NaN also at 9. Spaces and tabs around the
    // number are ignored, but a line break, a unit or a decimal comma makes it unreadable.
    const Row rows[] = {
        {"20", 20},      {" \t20  ", 20}, {"18.5", 19},     {"18.49", 18},    {"-18.5", 9},  {"3", 9},
        {"200", 96},     {"1e1", 10},     {"0x10", 16},     {"0X1.8p4", 24},  {"+17", 17},   {"inf", 96},
        {"-inf", 9},     {"nan", 9},      {"INFINITY", 96}, {"1e999", 96},    {"1e-999", 9}, {"16px", {}},
        {"abc", {}},     {"16 px", {}},   {"", {}},         {"\n16", {}},     {"0x", {}},    {"+-3", {}},
        {"--3", {}},     {"1,5", {}},
    };
    for (const Row& r : rows) {
        const auto got = TypeControls::typedSize(QString::fromUtf8(r.text));
        EXPECT_EQ(got, r.size) << '"' << r.text << '"';
    }
}

TEST(TypeControls, StepsFieldAndFigure)
{
    ContrastBoard board;
    TypeControls row(board);
    row.show();
    EXPECT_EQ(TypeControls::sizeFigure(16), QStringLiteral("16 px"));
    // The figure cuts the fraction off and does not round it, unlike a typed size.
    EXPECT_EQ(TypeControls::sizeFigure(18.9), QStringLiteral("18 px"));

    // The board starts at 16, so one step up gives 17 and two steps down give 15.
    QTest::mouseClick(row.larger(), Qt::LeftButton);
    EXPECT_EQ(board.size(), 17);
    QTest::mouseClick(row.smaller(), Qt::LeftButton);
    QTest::mouseClick(row.smaller(), Qt::LeftButton);
    EXPECT_EQ(board.size(), 15);

    // The two flags describe the buttons at the starting size, before the click, not at the size
    // reached.
    struct Step {
        double from;
        bool up;
        double to;
        bool smallerOn, largerOn;
    };
    // A button is off only when the size is exactly at its end, so 95.5 can still go up and 9.5
    // can still go down. Both steps are then cut to the limit: 9.5 - 1 = 8.5 becomes 9.
    const Step steps[] = {
        {9, true, 10, false, true},
        {96, false, 95, true, false},
        {95.5, true, 96, true, true}, // the board is the one gate: no 96.5
        {9.5, false, 9, true, true},
    };
    for (const Step& s : steps) {
        board.setSize(s.from);
        EXPECT_EQ(row.smaller()->isEnabled(), s.smallerOn) << s.from;
        EXPECT_EQ(row.larger()->isEnabled(), s.largerOn) << s.from;
        board.setSize(s.from);
        (s.up ? row.larger() : row.smaller())->click();
        EXPECT_EQ(board.size(), s.to) << s.from;
    }

    board.setSize(16.7);
    row.sizeFigureView()->setFocus();
    QTest::keyClick(row.sizeFigureView(), Qt::Key_Space);
    ASSERT_TRUE(row.isTypingSize());
    // The field opens with the figure as shown, 16 for a size of 16.7, not with the exact value.
    EXPECT_EQ(row.sizeField()->text(), QStringLiteral("16"));
    row.sizeField()->setText(QStringLiteral("20"));
    QTest::keyClick(row.sizeField(), Qt::Key_Return);
    EXPECT_FALSE(row.isTypingSize());
    EXPECT_EQ(board.size(), 20);

    // Text that can't be read leaves the size as it was, and so does Escape, even when the field
    // holds a valid 40.
    row.beginTypingSize();
    row.sizeField()->setText(QStringLiteral("abc"));
    QTest::keyClick(row.sizeField(), Qt::Key_Return);
    EXPECT_EQ(board.size(), 20);
    row.beginTypingSize();
    row.sizeField()->setText(QStringLiteral("40"));
    QTest::keyClick(row.sizeField(), Qt::Key_Escape);
    EXPECT_FALSE(row.isTypingSize());
    EXPECT_EQ(board.size(), 20);
}

TEST(TypeControls, WeightsLargeTextAndFaces)
{
    FakeFontCatalogue fonts;
    // Added in reverse order, so the menu below shows that it sorts the families by name.
    fonts.add(QStringLiteral("Beta"), {});
    fonts.add(QStringLiteral("Alpha"), {});
    ContrastBoard board;
    TypeControls row(board);
    QTest::mouseClick(row.weightButton(700), Qt::LeftButton);
    EXPECT_EQ(board.weight(), 700);
    EXPECT_TRUE(row.weightButton(700)->isOn());
    EXPECT_FALSE(row.weightButton(400)->isOn());
    EXPECT_EQ(row.weightButton(300)->toolTip(), QStringLiteral("Weight 300"));

    struct Type {
        double size;
        int weight;
        const char* caption;
    };
    // Pairs on either side of the limits: 24 is large even at weight 300, 23 at 500 is not; at 700
    // the limit drops, so 19 is large and 18 is not.
    const Type types[] = {{24, 300, "LARGE TEXT"}, {23, 500, "NORMAL TEXT"}, {19, 700, "LARGE TEXT"},
                          {18, 700, "NORMAL TEXT"}};
    for (const Type& t : types) {
        board.setSize(t.size);
        board.setWeight(t.weight);
        EXPECT_EQ(row.largeTextCaption()->text(), QString::fromUtf8(t.caption)) << t.size << ' ' << t.weight;
    }

    // Built without a parent, so the unique_ptr is its one owner.
    std::unique_ptr<QMenu> menu(row.buildFaceMenu(nullptr));
    auto actions = menu->actions();
    ASSERT_EQ(actions.size(), 4); // System, separator, Alpha, Beta
    EXPECT_EQ(actions[0]->text(), QStringLiteral("System"));
    EXPECT_TRUE(actions[0]->isChecked());
    EXPECT_EQ(actions[2]->text(), QStringLiteral("Alpha"));
    actions[3]->trigger();
    EXPECT_EQ(board.family(), QStringLiteral("Beta"));
    // A fresh menu is needed to see the new choice ticked. The reset deletes the old one, so the
    // actions taken from it above must not be used after this.
    menu.reset(row.buildFaceMenu(nullptr));
    EXPECT_TRUE(menu->actions()[3]->isChecked());
    // Only the current face is ticked; the others draw no box at all.
    for (QAction* action : menu->actions())
        EXPECT_EQ(action->isCheckable(), action->text() == QStringLiteral("Beta")) << action->text().toStdString();
    menu->actions()[0]->trigger();
    EXPECT_EQ(board.family(), std::nullopt);
}

namespace {

// The room between the size figure's focus ring and the figure's text, on
// the left and on the right, as drawn: the ring in the seal's red, the text
// in the dark ink.
std::pair<int, int> ringRoom(TypeControls& row)
{
    QWidget* figure = row.sizeFigureView();
    figure->setFocus();
    EXPECT_TRUE(figure->hasFocus());
    const QImage whole = row.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const qreal dpr = whole.devicePixelRatio();
    // The grabbed image is in device pixels, so the figure's place and size are multiplied by the
    // ratio before it is cut out.
    const QRect at(figure->mapTo(&row, QPoint(0, 0)) * dpr, figure->size() * dpr);
    const QImage image = whole.copy(at);
    // Red must exceed the mean of green and blue by more than 30: (200, 60, 60) gives 140 and
    // counts as ring, while a grey gives 0. Ink is what is dark enough in green and not ring.
    const auto ring = [](QRgb c) { return qRed(c) - (qGreen(c) + qBlue(c)) / 2 > 30; };
    const auto ink = [&ring](QRgb c) { return !ring(c) && qGreen(c) < 170; };
    // The ring's sides are looked for on the middle row alone, where its first and last red pixels
    // are its left and right edges.
    const int middle = image.height() / 2;
    int ringLeft = -1, ringRight = -1;
    for (int x = 0; x < image.width(); ++x) {
        if (ring(image.pixel(x, middle))) {
            ringRight = x;
            if (ringLeft < 0)
                ringLeft = x;
        }
    }
    // The bounds start the wrong way round, so the first ink pixel sets both, and the right one
    // stays at -1 when there is no text. All rows are read, but only between the ring's sides.
    int textLeft = image.width(), textRight = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = ringLeft + 1; x < ringRight; ++x) {
            if (ink(image.pixel(x, y))) {
                textLeft = std::min(textLeft, x);
                textRight = std::max(textRight, x);
            }
        }
    }
    EXPECT_GE(ringLeft, 0) << "no ring drawn";
    EXPECT_GE(textRight, 0) << "no text drawn";
    // Divided by the ratio to get logical pixels, so 12 device pixels at a ratio of 2 count as 6.
    return {int(std::lround((textLeft - ringLeft) / dpr)), int(std::lround((ringRight - textRight) / dpr))};
}

} // namespace

// At the largest type the focus ring stands as far from "16 px" as at the
// regular type, whether the row was made at that type or followed it.
TEST(TypeControls, TheFigureRingKeepsItsRoomAroundTheTextAtEveryTypeSize)
{
    ContrastBoard board;
    board.setSize(16);
    Preferences::shared().setTypeSize(TypeSize::regular);
    TypeSizeFollowing::follow();
    // Null asks for a row made at the current type, which is gone when the call returns; otherwise
    // the given row is measured and kept.
    const auto shownRoom = [&board](TypeControls* made) {
        std::unique_ptr<TypeControls> own(made ? nullptr : new TypeControls(board));
        TypeControls& row = made ? *made : *own;
        row.show();
        row.activateWindow();
        // A widget gets the keyboard focus only in an active window, and without focus there would
        // be no ring to measure.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&row));
        QApplication::processEvents();
        return ringRoom(row);
    };
    const auto [left, right] = shownRoom(nullptr);
    EXPECT_GE(left, 4) << "the ring keeps clear of the text at the regular type";
    EXPECT_GE(right, 4);

    TypeControls followed(board);
    // The result is not needed: the row has to be shown at the regular type first, so that it
    // really follows the change later.
    shownRoom(&followed);
    Preferences::shared().setTypeSize(TypeSize::largest);
    TypeSizeFollowing::follow();
    // The cast gives both elements one type; a bare nullptr next to a pointer would leave the
    // list's type undeduced.
    for (TypeControls* made : {static_cast<TypeControls*>(nullptr), &followed}) {
        SCOPED_TRACE(made ? "followed the type" : "made at the largest type");
        const auto [bigLeft, bigRight] = shownRoom(made);
        // One pixel either way is allowed for rounding in the drawing and in the division.
        EXPECT_NEAR(bigLeft, left, 1);
        EXPECT_NEAR(bigRight, right, 1);
    }
    const QWidget* figure = followed.sizeFigureView();
    // The parent is just wide enough for the figure and a step of 26 on each side, so a gap or a
    // figure that kept its old width would show here.
    EXPECT_EQ(figure->parentWidget()->width(), 2 * 26 + figure->width()) << "the steps stand beside the figure";
    Preferences::shared().setTypeSize(TypeSize::regular);
    TypeSizeFollowing::follow();
}
