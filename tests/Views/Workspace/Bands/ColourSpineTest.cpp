#include "Views/Workspace/Bands/ColourSpine.h"

#include "Views/Kit/ScrollAreaPort.h"
#include "Views/Kit/ScrollTracker.h"
#include "Views/Workspace/WindowFixture.h"

#include <QAccessible>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <memory>

namespace {

class ColourSpineTest : public WindowFixture {
protected:
    ColourSpine& spine(int rows, double rowHeight, int height)
    {
        tracker = std::make_shared<ScrollTracker>();
        tracker->scroller = [this](double y) { jumps.push_back(y); };
        made = std::make_unique<ColourSpine>(tracker);
        made->resize(ColourSpine::width, height);
        made->setRows(distinctColours(rows), std::vector<double>(std::size_t(rows), rowHeight));
        return *made;
    }

    std::shared_ptr<ScrollTracker> tracker;
    std::unique_ptr<ColourSpine> made;
    std::vector<double> jumps;
};

TEST_F(ColourSpineTest, AShortListIsDrawnAtItsOwnHeightAndALongOneIsShrunkToFit)
{
    struct Case {
        int rows;
        double rowHeight;
        int height;
        double drawn;
        double band;
    };
    const Case cases[] = {
        {5, 60, 600, 300, 60},    // shorter than the strip: scale 1, from the top
        {20, 60, 600, 600, 30},   // twice as long: half scale
        {4000, 60, 600, 600, 0.5}, // a band never under half a point
        {0, 60, 600, 1, 0},       // no rows: 1 pt, nothing drawn
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        ColourSpine& s = spine(c.rows, c.rowHeight, c.height);
        EXPECT_DOUBLE_EQ(s.drawnHeight(), c.drawn);
        const auto bands = s.bands();
        ASSERT_EQ(bands.size(), std::size_t(c.rows));
        if (c.rows == 0)
            continue;
        EXPECT_DOUBLE_EQ(bands[0].rect.top(), 0);
        EXPECT_DOUBLE_EQ(bands[1].rect.height(), c.band);
        EXPECT_DOUBLE_EQ(bands[0].rect.width(), 5);
        EXPECT_DOUBLE_EQ(bands[0].rect.right(), 12 - 3) << "3 pt in from the trailing edge";
    }
}

TEST_F(ColourSpineTest, RowsInViewAreDrawnAtFullStrengthAndTheRestFaded)
{
    ColourSpine& s = spine(20, 60, 600); // 1200 pt of rows, 600 in view
    tracker->setOffset(300);
    const auto bands = s.bands();
    EXPECT_DOUBLE_EQ(bands[4].opacity, 0.4) << "ends at 300";
    EXPECT_DOUBLE_EQ(bands[5].opacity, 1.0);
    EXPECT_DOUBLE_EQ(bands[14].opacity, 1.0);
    EXPECT_DOUBLE_EQ(bands[15].opacity, 0.4) << "starts at 900";
}

TEST_F(ColourSpineTest, AClickJumpsToTheTopOfTheRowUnderIt)
{
    ColourSpine& s = spine(20, 60, 600); // bands of 30 pt
    struct Case {
        double y;
        qint64 row;
    };
    for (const Case c : {Case{0, 0}, Case{29, 0}, Case{45, 1}, Case{599, 19}, Case{5000, 19}, Case{-20, 0}})
        EXPECT_EQ(s.rowAt(c.y), c.row) << c.y;

    QTest::mousePress(&s, Qt::LeftButton, {}, QPoint(8, 100));
    QMouseEvent drag(QEvent::MouseMove, QPointF(8, 200), s.mapToGlobal(QPointF(8, 200)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&s, &drag);
    EXPECT_EQ(jumps, (std::vector<double>{180, 360})) << "rows 3 and 6, as the pointer moves";
    jumps.clear();

    ColourSpine& empty = spine(0, 60, 600);
    empty.jump(10);
    EXPECT_TRUE(jumps.empty());
    EXPECT_EQ(empty.rowAt(10), std::nullopt);
}

TEST_F(ColourSpineTest, TheWheelOverTheSpineScrollsTheList)
{
    QScrollArea area;
    auto* document = new QWidget;
    document->setFixedSize(100, 3000);
    area.setWidget(document);
    area.resize(120, 300);
    area.show();
    ColourSpine& s = spine(50, 60, 300);
    tracker->setScrollView(new ScrollAreaPort(&area));
    QWheelEvent wheel(QPointF(6, 50), s.mapToGlobal(QPointF(6, 50)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&s, &wheel);
    EXPECT_GT(area.verticalScrollBar()->value(), 0);
}

TEST_F(ColourSpineTest, AssistiveTechnologiesSeeAButtonPerRow)
{
    ColourSpine& s = spine(0, 60, 600);
    s.setRows({red, blue}, {60, 60}, {QStringLiteral("Brick")});
    EXPECT_EQ(s.rowTitle(0), QStringLiteral("Colour 1, Brick"));
    EXPECT_TRUE(s.rowTitle(1).startsWith(QStringLiteral("Colour 2, "))) << "named by the colour list";
    EXPECT_NE(s.rowTitle(1), QStringLiteral("Colour 2, "));

    // A screen reader meets the buttons of a spine on the screen only.
    QAccessibleInterface* hidden = QAccessible::queryAccessibleInterface(&s);
    ASSERT_TRUE(hidden);
    EXPECT_EQ(hidden->childCount(), 0);
    s.show();
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&s);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->childCount(), 2);
    QAccessibleInterface* second = list->child(1);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->role(), QAccessible::Button);
    second->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(jumps, std::vector<double>{60});
}

} // namespace
