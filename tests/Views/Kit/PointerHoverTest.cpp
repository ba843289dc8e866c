#include "Views/Kit/Lists/PointerHover.h"

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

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
        QTest::mouseMove(window.windowHandle(), QPoint(20, 20));
        settle();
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
    QTest::mouseMove(window.windowHandle(), QPoint(20, 20));
    settle();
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
