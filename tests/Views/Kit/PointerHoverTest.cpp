#include "Views/Kit/Lists/PointerHover.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPushButton>
#include <QStyleHints>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

// Counts the leaves each watched widget is told.
class Leaves final : public QObject {
public:
    std::map<const QObject*, int> told;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Leave)
            ++told[watched];
        return false;
    }
};

void settle()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

// Rests the pointer at `at` in `window`, coming from a point beside it: Qt
// drops a move to where the last one left the pointer (an earlier test's
// window stood on the same spot), and the window would then know the pointer
// only from where the platform's own cursor entered it.
void restPointer(QWindow* window, QPoint at)
{
    QTest::mouseMove(window, at + QPoint(3, 3));
    QTest::mouseMove(window, at);
    settle();
}

// A followed list with a row below another, the pointer resting on the other.
struct ListWithARow {
    QWidget window;
    QWidget* list = new QWidget(&window);
    QWidget* other = new QWidget(list);
    QWidget* row = new QWidget(list);

    ListWithARow()
    {
        window.resize(300, 200);
        list->setGeometry(0, 0, 300, 200);
        other->setGeometry(0, 0, 300, 50);
        row->setGeometry(0, 100, 300, 60);
    }

    // Shows the window and rests the pointer on the other row.
    [[nodiscard]] bool shown()
    {
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            return false;
        restPointer(window.windowHandle(), QPoint(20, 20));
        return other->underMouse();
    }
};

} // namespace

// A list's layout changes under a resting pointer: a hover-tracking widget
// away from it is told to leave once, not again at every change after; once
// the pointer has been over it, it is told again when it is left.
TEST(PointerHoverTest, AWidgetLeftIsToldAgainOnlyAfterItWasEntered)
{
    QWidget window;
    window.resize(300, 200);
    auto* list = new QWidget(&window);
    list->setGeometry(0, 0, 300, 200);
    auto* near = new QWidget(list);
    auto* far = new QWidget(list);
    for (QWidget* w : {near, far})
        w->setAttribute(Qt::WA_Hover);
    near->setGeometry(0, 0, 100, 50);
    far->setGeometry(0, 100, 100, 50);
    PointerHover::follow(list);
    Leaves leaves;
    far->installEventFilter(&leaves);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    restPointer(window.windowHandle(), QPoint(20, 20));
    ASSERT_TRUE(near->underMouse());

    far->move(0, 101);
    settle();
    EXPECT_EQ(leaves.told[far], 1);
    far->move(0, 102);
    settle();
    EXPECT_EQ(leaves.told[far], 1) << "told nothing new";

    // The two change places under the pointer, and back.
    far->move(0, 0);
    near->move(0, 100);
    settle();
    EXPECT_TRUE(far->underMouse());
    far->move(0, 100);
    near->move(0, 0);
    settle();
    EXPECT_FALSE(far->underMouse());
    EXPECT_EQ(leaves.told[far], 2);
    near->move(0, 1);
    settle();
    EXPECT_EQ(leaves.told[far], 2);
}

// A widget deep inside a row, still marked as under the pointer after the
// pointer went elsewhere (its row's hover taken by a neighbour), is told to
// leave at the list's next change, as one standing in the list itself is.
TEST(PointerHoverTest, AWidgetDeepInARowMarkedAsUnderThePointerIsToldToLeave)
{
    ListWithARow shown;
    QWidget* row = shown.row;
    auto* part = new QWidget(new QWidget(row));
    part->parentWidget()->setGeometry(0, 0, 300, 60);
    part->setGeometry(10, 10, 50, 30);
    for (QWidget* w : {shown.other, row, part})
        w->setAttribute(Qt::WA_Hover);
    PointerHover::follow(shown.list);
    Leaves leaves;
    part->installEventFilter(&leaves);
    ASSERT_TRUE(shown.shown());
    const int before = leaves.told[part];

    part->setAttribute(Qt::WA_UnderMouse, true);
    row->move(0, 101);
    settle();
    EXPECT_FALSE(part->underMouse());
    EXPECT_EQ(leaves.told[part], before + 1);
}

// Widgets that come into a row, or go from it, after the list's last change
// are seen at its next: one that comes marked as under the pointer is told
// to leave, and one deleted is not touched (the sanitizer build would see it).
TEST(PointerHoverTest, WidgetsThatComeOrGoInARowAreSeenAtTheNextChange)
{
    ListWithARow shown;
    QWidget* row = shown.row;
    auto* going = new QWidget(new QWidget(row));
    going->setAttribute(Qt::WA_Hover);
    PointerHover::follow(shown.list);
    Leaves leaves;
    ASSERT_TRUE(shown.shown());
    row->move(0, 101);
    settle();

    // Made first, so that it cannot take the deleted one's place in memory.
    auto* late = new QWidget(row->findChild<QWidget*>());
    delete going;
    late->setGeometry(10, 10, 50, 30);
    late->setAttribute(Qt::WA_Hover);
    late->show();
    settle();
    late->setAttribute(Qt::WA_UnderMouse, true);
    late->installEventFilter(&leaves);
    row->move(0, 102);
    settle();
    EXPECT_FALSE(late->underMouse());
    EXPECT_EQ(leaves.told[late], 1);
}

// A button that the list moves under a resting pointer (a peek opening where
// a row was) takes no press at once: the click was aimed at the row. The
// pointer's own motion onto it, or a rest past the double-click interval,
// makes it a target again; one the pointer was aimed at takes every click.
TEST(PointerHoverTest, AButtonThatCameUnderAStillPointerTakesNoClickAtOnce)
{
    const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    const QPoint rest(20, 20);
    struct Case {
        const char* name;
        // Whether the button comes under the pointer by a change of layout.
        bool cameUnder;
        // What happens between the change and the click; gives where the pointer then is.
        std::function<QPoint(QWindow*)> between;
        int clicks;
    };
    const Case cases[] = {
        {"clicked at once", true, [rest](QWindow*) { return rest; }, 0},
        {"the pointer moved onto it", true,
         [rest](QWindow* w) {
             QTest::mouseMove(w, rest + QPoint(1, 0));
             settle();
             return rest + QPoint(1, 0);
         },
         1},
        {"the pointer rested past the interval", true,
         [rest, interval](QWindow*) {
             QTest::qWait(interval + 50);
             return rest;
         },
         1},
        {"aimed at before the change", false, [rest](QWindow*) { return rest; }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListWithARow shown;
        auto* button = new QPushButton(QStringLiteral("Move to Trash"), shown.list);
        button->setGeometry(0, 100, 120, 40);
        PointerHover::follow(shown.list);
        int clicked = 0;
        QObject::connect(button, &QPushButton::clicked, [&clicked] { ++clicked; });
        if (!c.cameUnder)
            button->move(0, 0);
        // Over the button already, the pointer rests on it rather than the other row.
        ASSERT_TRUE(shown.shown() || !c.cameUnder);
        QWindow* window = shown.window.windowHandle();
        if (c.cameUnder) {
            button->move(0, 0);
            settle();
        }
        ASSERT_TRUE(button->underMouse());
        // Pressed and released where the pointer is, as the desktop sends
        // them: no move comes first.
        const QPoint at = c.between(window);
        const QPointF global = window->mapToGlobal(QPointF(at));
        int t = QTest::lastMouseTimestamp + 1000;
        qt_handleMouseEvent(window, QPointF(at), global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress, {}, t);
        settle();
        qt_handleMouseEvent(window, QPointF(at), global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease, {},
                            t + 50);
        QTest::lastMouseTimestamp = t + 1000;
        settle();
        EXPECT_EQ(clicked, c.clicks);
    }
}
