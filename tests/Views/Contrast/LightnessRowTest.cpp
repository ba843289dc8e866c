#include "Contrast/ContrastTestSupport.h"
#include "Model/ColorKeys.h"
#include "Model/Contrast.h"
#include "Platform/DesktopHints.h"
#include "Platform/ManualScheduler.h"
#include "Services/Vision.h"
#include "Views/Contrast/ContrastView.h"
#include "Views/Contrast/LightnessRow.h"
#include "Views/Kit/Controls/GlyphButton.h"
#include "Views/Kit/Controls/GradientSlider.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QTest>

#include <gtest/gtest.h>

using namespace ContrastTest;
using Side = ContrastViewState::Side;

namespace {

class LightnessRowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        hints.setValues({.reduceMotion = true, .keyRepeatDelayMs = 500, .keyRepeatIntervalMs = 30});
        DesktopHints::setShared(&hints);
        Scheduler::setShared(&clock);
    }
    void TearDown() override
    {
        rows.clear();
        view.reset();
        Scheduler::setShared(nullptr);
        DesktopHints::setShared(nullptr);
    }
    // A pair on the board, and the row of one side, laid out 300 wide.
    LightnessRow& row(Side side)
    {
        if (!view)
            view = std::make_unique<ContrastView>(board);
        auto host = std::make_unique<QWidget>();
        host->resize(300, 20);
        auto* r = new LightnessRow(*view, side, host.get());
        r->resize(300, 20);
        host->show();
        r->layout()->activate();
        rows.push_back(std::move(host));
        return *r;
    }
    void pair(const TvColor& text, const TvColor& ground)
    {
        board.setTextID(board.hold(text).id);
        board.setGroundID(board.hold(ground).id);
    }
    // Drags the knob to lightness `to` (and, when given, on to `then`) and lets go.
    static void drag(GradientSlider* slider, double to, std::optional<double> then = {})
    {
        auto x = [slider](double l) {
            return QPoint(int(std::lround(6 + l * (slider->width() - 12))), 6);
        };
        QTest::mousePress(slider, Qt::LeftButton, {}, x(to));
        if (then)
            QTest::mouseMove(slider, x(*then));
        QTest::mouseRelease(slider, Qt::LeftButton, {}, x(then.value_or(to)));
    }
    void key(QWidget* w, QEvent::Type type, int k)
    {
        QKeyEvent event(type, k, {});
        QApplication::sendEvent(w, &event);
    }

    FixedDesktopHints hints;
    ManualScheduler clock;
    ContrastBoard board;
    std::unique_ptr<ContrastView> view;
    std::vector<std::unique_ptr<QWidget>> rows;
};

} // namespace

TEST_F(LightnessRowTest, ShowsOnlyWithAColourAndMarksOnlyWithAPair)
{
    LightnessRow& text = row(Side::text);
    EXPECT_TRUE(text.isHidden());
    board.setTextID(board.hold(rgb(20, 20, 20)).id);
    EXPECT_FALSE(text.isHidden());
    EXPECT_TRUE(text.marks().empty());
    EXPECT_EQ(text.sliderHelp(), QStringLiteral("Lightness"));
    board.setGroundID(board.hold(rgb(255, 255, 255)).id);
    EXPECT_FALSE(text.marks().empty());
    EXPECT_EQ(text.sliderHelp(), QStringLiteral("Marks: where 3:1, 4.5:1 and 7:1 fall against the other colour"));
}

TEST_F(LightnessRowTest, MarksStandWhereTheRatioCrosses)
{
    struct Case {
        const char* name;
        TvColor text, ground;
        Side side;
        size_t count;
    };
    const Case cases[] = {
        {"dark text on white, the text row", rgb(20, 20, 20), rgb(255, 255, 255), Side::text, 3},
        {"dark text on white, the ground row", rgb(20, 20, 20), rgb(255, 255, 255), Side::ground, 3},
        // 4.68 on black, 1 at the grey, 4.48 on white: 3:1 on both sides, 4.5:1 once.
        {"a mid-grey text: 3:1 falls on both sides", rgb(119, 119, 119), rgb(20, 20, 20), Side::ground, 3},
    };
    for (const Case& c : cases) {
        board.clear();
        pair(c.text, c.ground);
        LightnessRow& r = row(c.side);
        const std::vector<double>& marks = r.marks();
        ASSERT_EQ(marks.size(), c.count) << c.name;
        EXPECT_TRUE(std::is_sorted(marks.begin(), marks.end())) << c.name;
        const TvColor moving = c.side == Side::text ? c.text : c.ground;
        const TvColor other = c.side == Side::text ? c.ground : c.text;
        for (const double l : marks) {
            // Just either side of a mark the ratio lies on either side of one of the thresholds.
            auto ratio = [&](double at) {
                const TvColor tried = LightnessRow::tried(moving, at);
                TvColor opaque = tried;
                opaque.a = 1;
                return c.side == Side::text ? Contrast::wcagRatio(opaque, other) : Contrast::wcagRatio(other, opaque);
            };
            const double below = ratio(l - 0.004), above = ratio(l + 0.004);
            bool crosses = false;
            for (const double t : {3.0, 4.5, 7.0})
                crosses = crosses || (std::min(below, above) <= t && t <= std::max(below, above));
            EXPECT_TRUE(crosses) << c.name << " at " << l;
        }
    }
    // Dark text on white: lightening the text falls through 7, then 4.5, then 3.
    board.clear();
    pair(rgb(20, 20, 20), rgb(255, 255, 255));
    const auto& marks = row(Side::text).marks();
    ASSERT_EQ(marks.size(), 3u);
    const TvColor white = rgb(255, 255, 255);
    EXPECT_GT(Contrast::wcagRatio(LightnessRow::tried(rgb(20, 20, 20), marks[0] - 0.01), white), 7);
    EXPECT_LT(Contrast::wcagRatio(LightnessRow::tried(rgb(20, 20, 20), marks[2] + 0.01), white), 3);
}

TEST_F(LightnessRowTest, ADragTriesThenKeepsAndBackToReturns)
{
    const TvColor a = rgb(40, 60, 90);
    pair(a, rgb(250, 250, 250));
    const QUuid aID = *board.textID();
    LightnessRow& r = row(Side::text);
    GradientSlider* slider = r.slider();
    EXPECT_NEAR(slider->value(), LightnessRow::lightness(a), 1e-12);

    // While the button is down the colour is only tried.
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(slider->width() / 2, 6));
    ASSERT_TRUE(view->state().preview(Side::text));
    EXPECT_EQ(board.entries().size(), 2);
    EXPECT_EQ(board.textID(), aID);
    EXPECT_NEAR(view->state().preview(Side::text)->a, 1, 1e-12);
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(slider->width() / 2, 6));

    // Kept: B is held and plays the text; A stays; "Back to" names A.
    ASSERT_EQ(board.entries().size(), 3);
    const QUuid bID = *board.textID();
    EXPECT_NE(bID, aID);
    EXPECT_FALSE(view->state().preview(Side::text));
    EXPECT_FALSE(r.backButton()->isHidden());
    EXPECT_TRUE(r.backButton()->toolTip().startsWith(QStringLiteral("Back to ")));
    EXPECT_TRUE(r.backButton()->toolTip().endsWith(a.hex() + QStringLiteral(", the colour before the slider")));

    // B to C: three held, the origin still A.
    drag(slider, 0.9);
    ASSERT_EQ(board.entries().size(), 4);
    EXPECT_NE(*board.textID(), bID);
    ASSERT_TRUE(view->state().origin(Side::text));
    EXPECT_EQ(view->state().origin(Side::text)->color, a);

    QTest::mouseClick(r.backButton(), Qt::LeftButton);
    EXPECT_EQ(board.textID(), aID);
    EXPECT_EQ(board.entries().size(), 4) << "nothing is removed";
    EXPECT_TRUE(r.backButton()->isHidden());
}

TEST_F(LightnessRowTest, ReleasingOnTheSameCodeKeepsNothing)
{
    const TvColor a = rgb(40, 60, 90);
    pair(a, rgb(250, 250, 250));
    LightnessRow& r = row(Side::text);
    // Back to the colour's own lightness, at the fraction of a pixel a pointer
    // can report: on whole pixels the lightness steps are coarser than the
    // codes of a dark colour, and which pixel lands on its code would hang on
    // the slider's width, which follows the row's fonts.
    GradientSlider* slider = r.slider();
    const double start = LightnessRow::lightness(a);
    const QPointF home(GradientSlider::thumbSide / 2 + start * (slider->width() - GradientSlider::thumbSide), 6);
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(int(slider->width() * 0.8), 6));
    QMouseEvent move(QEvent::MouseMove, home, slider->mapToGlobal(home), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(slider, &move);
    QTest::mouseRelease(slider, Qt::LeftButton, {}, home.toPoint());
    EXPECT_EQ(board.entries().size(), 2);
    EXPECT_FALSE(view->state().preview(Side::text));
    EXPECT_FALSE(view->state().origin(Side::text));
    EXPECT_TRUE(r.backButton()->isHidden());
}

TEST_F(LightnessRowTest, AKeyHoldIsTriedAndKeptOnceOnRelease)
{
    const TvColor a = rgb(100, 100, 100);
    pair(a, rgb(255, 255, 255));
    LightnessRow& r = row(Side::ground);
    const QUuid ground = *board.groundID();
    GradientSlider* slider = r.slider();
    slider->setFocus();

    // A tap: one step, one colour kept once the keys rest.
    key(slider, QEvent::KeyPress, Qt::Key_Left);
    EXPECT_EQ(board.entries().size(), 2) << "tried while the key is down";
    key(slider, QEvent::KeyRelease, Qt::Key_Left);
    EXPECT_EQ(board.entries().size(), 2) << "kept when the keys rest";
    clock.advance(LightnessRow::burst + 0.001);
    ASSERT_EQ(board.entries().size(), 3);
    const TvColor tapped = board.ground()->color;
    EXPECT_NEAR(LightnessRow::lightness(tapped), LightnessRow::lightness(rgb(255, 255, 255)) - 0.01, 0.004);

    // A hold: 1 + 1 + 20 steps tried, one colour kept when the key goes up.
    const double before = slider->value();
    key(slider, QEvent::KeyPress, Qt::Key_Left);
    clock.advance(0.5 + 0.03 * 20 + 0.001);
    EXPECT_EQ(board.entries().size(), 3);
    ASSERT_TRUE(view->state().preview(Side::ground));
    EXPECT_NEAR(slider->value(), LightnessRow::lightness(*view->state().preview(Side::ground)), 1e-12);
    EXPECT_LT(slider->value(), before - 0.15);
    key(slider, QEvent::KeyRelease, Qt::Key_Left);
    clock.advance(LightnessRow::burst + 0.001);
    EXPECT_EQ(board.entries().size(), 4) << "one colour for the whole hold";
    ASSERT_TRUE(view->state().origin(Side::ground));
    EXPECT_EQ(ColorKeys::hexKey(view->state().origin(Side::ground)->color), ColorKeys::hexKey(rgb(255, 255, 255)))
        << "the origin is the colour before the first press";
    EXPECT_NE(*board.groundID(), ground);
    EXPECT_TRUE(slider->hasFocus() || !QApplication::focusWidget()) << "the slider was kept in place";
    EXPECT_EQ(r.slider(), slider);
}

// Each kept colour is held on the board, which at its limit lets another go:
// taps in a burst keep one colour, and a click that leaves the knob where it
// stands keeps none.
TEST_F(LightnessRowTest, ABurstOfTapsKeepsOnceAndAClickOnTheKnobKeepsNothing)
{
    pair(rgb(100, 100, 100), rgb(255, 255, 255));
    LightnessRow& r = row(Side::text);
    GradientSlider* slider = r.slider();
    slider->setFocus();
    for (int tap = 0; tap < 4; ++tap) {
        key(slider, QEvent::KeyPress, Qt::Key_Right);
        key(slider, QEvent::KeyRelease, Qt::Key_Right);
        clock.advance(0.25);
        EXPECT_EQ(board.entries().size(), 2) << "tap " << tap;
    }
    clock.advance(LightnessRow::burst);
    ASSERT_EQ(board.entries().size(), 3) << "one colour for the burst";
    EXPECT_NEAR(LightnessRow::lightness(board.text()->color), LightnessRow::lightness(rgb(100, 100, 100)) + 0.04,
                0.004);

    const auto entries = board.entries();
    const QPoint knob = slider->thumbRect().center().toPoint() + QPoint(3, 0);
    QTest::mousePress(slider, Qt::LeftButton, {}, knob);
    QTest::mouseRelease(slider, Qt::LeftButton, {}, knob);
    EXPECT_EQ(board.entries(), entries);
    EXPECT_FALSE(view->state().preview(Side::text));

    // A tap, then the pointer: the tap is kept before the drag tries its own.
    key(slider, QEvent::KeyPress, Qt::Key_Right);
    key(slider, QEvent::KeyRelease, Qt::Key_Right);
    drag(slider, 0.9);
    EXPECT_EQ(board.entries().size(), 5);
}

TEST_F(LightnessRowTest, TranslucentColoursKeepTheirAlphaAndVisionOnlyTintsTheTrack)
{
    const TvColor clear = rgb(200, 40, 40, 0.5);
    pair(clear, rgb(255, 255, 255));
    LightnessRow& r = row(Side::text);
    drag(r.slider(), 0.3);
    ASSERT_TRUE(board.text());
    EXPECT_DOUBLE_EQ(board.text()->color.a, 0.5);
    EXPECT_TRUE(r.backButton()->toolTip().contains(QStringLiteral("#") + clear.hexWithAlpha()));

    const auto typical = r.slider()->stops();
    ASSERT_EQ(typical.size(), 9);
    const double value = r.slider()->value();
    board.setVision(Vision::achromatopsia);
    const auto simulated = r.slider()->stops();
    EXPECT_NE(simulated, typical);
    EXPECT_EQ(simulated[4].red(), simulated[4].green()) << "grey under achromatopsia";
    EXPECT_DOUBLE_EQ(r.slider()->value(), value) << "the value is the colour's own";
    EXPECT_EQ(LightnessRow::stops(board.text()->color, Vision::typical), typical);
}

TEST_F(LightnessRowTest, TheRowKeepsItsHeightAndTheKnobItsShadow)
{
    pair(rgb(40, 60, 90), rgb(250, 250, 250));
    LightnessRow& r = row(Side::text);
    GradientSlider* slider = r.slider();
    ASSERT_TRUE(r.backButton()->isHidden());
    const int height = r.sizeHint().height();
    drag(slider, 0.9);
    ASSERT_FALSE(r.backButton()->isHidden());
    EXPECT_EQ(r.sizeHint().height(), height); // "Back to" shows without moving the rows apart

    // The knob's shadow falls 1 pt below it, 1.5 pt soft: the slider has that room.
    const QWidget* sliderView = slider; // its own `height` is the drawn height
    const QWidget* track = slider->parentWidget();
    EXPECT_GE(sliderView->height(), GradientSlider::height + 2.5);
    EXPECT_GE(sliderView->y(), 1);
    EXPECT_EQ(sliderView->y() + GradientSlider::height / 2, track->height() / 2.0); // the knob centred in the row
}
