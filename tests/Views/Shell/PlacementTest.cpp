// Where new windows go, and a menu bar's ends kept clear of the resize grips.
#include "ShellViewsFixture.h"

#include "Views/Shell/WindowRegistry.h"

#include <QCursor>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QToolButton>

#include <functional>
#include <limits>

namespace {

using Placement = ShellViewsFixture;

TEST_F(Placement, ANewWindowCascadesFromTheFrontOneAndStaysWholeOnTheScreen)
{
    const QRect screen(0, 0, 1600, 1000);
    const QSize size(400, 300);
    struct Case {
        const char* name;
        std::optional<QRect> front;
        QRect available;
        QSize size;
        QPoint expected;
    };
    const Case cases[] = {
        {"one title bar below and right of the front window", QRect(100, 80, 400, 300), screen, size, {128, 108}},
        {"no front window: centred", std::nullopt, screen, size, {600, 350}},
        {"a front window on another screen: centred on this one", QRect(-1800, 80, 400, 300), screen, size,
         {600, 350}},
        {"past the right edge: back to the left edge", QRect(1190, 80, 400, 300), screen, size, {0, 108}},
        {"past the bottom edge: back to the top", QRect(100, 690, 400, 300), screen, size, {128, 0}},
        {"past both: the top-left corner", QRect(1190, 690, 400, 300), screen, size, {0, 0}},
        {"a screen not at the origin", QRect(1700, 40, 400, 300), QRect(1600, 24, 1280, 776), size, {1728, 68}},
        {"larger than the screen: top-left on it", QRect(100, 80, 400, 300), screen, QSize(2000, 1200), {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QPoint at = WindowRegistry::cascade(c.size, c.front, c.available, 28);
        EXPECT_EQ(at, c.expected);
        if (c.size.width() <= c.available.width() && c.size.height() <= c.available.height()) {
            EXPECT_TRUE(c.available.contains(QRect(at, c.size))) << "whole on the screen";
        }
    }
}

TEST_F(Placement, ANewWindowPassesByEveryPlaceAnotherWindowTakes)
{
    const QRect screen(0, 0, 1600, 1000);
    const QSize size(400, 300);
    const QRect front(100, 80, 400, 300);
    struct Case {
        const char* name;
        QList<QPoint> occupied;
        QPoint expected;
    };
    const Case cases[] = {
        {"the next place is free", {{100, 80}}, {128, 108}},
        {"the next place is taken: one step more", {{100, 80}, {128, 108}}, {156, 136}},
        {"two taken in a row", {{128, 108}, {156, 136}}, {184, 164}},
        {"the next place nearly taken, the screen's edge having pulled a window there",
         {{100, 80}, {130, 100}},
         {156, 136}},
        {"a taken place past the corner: on from the near edge", {{1190, 690}, {0, 0}}, {28, 28}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QRect from = c.occupied.contains(QPoint(1190, 690)) ? QRect(1190, 690, 400, 300) : front;
        EXPECT_EQ(WindowRegistry::cascade(size, from, screen, 28, c.occupied), c.expected);
    }
    // Every place taken: it still gives one, whole on the screen.
    QList<QPoint> everywhere;
    QPoint at(128, 108);
    for (int i = 0; i < 100; ++i, at += QPoint(28, 28))
        everywhere.append(QPoint(at.x() % 1200, at.y() % 700));
    EXPECT_TRUE(screen.contains(QRect(WindowRegistry::cascade(size, front, screen, 28, everywhere), size)));
}

// A window opened from another where one of its kind already stands goes a
// step on from it: below and right where that fits, else toward the top or
// left on that axis, past every one of its kind in the way, whole on the area.
TEST_F(Placement, AWindowPassesByOneOfItsKindWhereItWouldGo)
{
    const QRect screen(0, 0, 1366, 768);
    const QSize size(326, 430);
    struct Case {
        const char* name;
        QPoint at;
        QList<QPoint> kin;
        QPoint expected;
    };
    const Case cases[] = {
        {"none of its kind: where it was bound", {400, 100}, {}, {400, 100}},
        {"one of its kind elsewhere", {400, 100}, {{800, 100}, {428, 128}}, {400, 100}},
        {"one standing there: a step below and right", {400, 100}, {{400, 100}}, {428, 128}},
        {"one standing nearly there", {400, 100}, {{410, 95}}, {428, 128}},
        {"two in a line: two steps", {400, 100}, {{400, 100}, {428, 128}}, {456, 156}},
        {"at the right edge: a step below and left", {1040, 100}, {{1040, 100}}, {1012, 128}},
        {"at the bottom edge: a step above and right", {400, 338}, {{400, 338}}, {428, 310}},
        {"in the bottom-right corner: above and left", {1040, 338}, {{1040, 338}, {1012, 310}}, {984, 282}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QPoint at = WindowRegistry::passKin(c.at, size, screen, 28, c.kin);
        EXPECT_EQ(at, c.expected);
        EXPECT_TRUE(screen.contains(QRect(at, size))) << "whole on the screen";
    }
    // The line full to the screen's edge: the place it was bound for, still whole on it.
    QList<QPoint> line;
    for (int i = 0; i < 20; ++i)
        line.append(QPoint(400, 100) + QPoint(28, 28) * i);
    EXPECT_TRUE(screen.contains(QRect(WindowRegistry::passKin({400, 100}, size, screen, 28, line), size)));
}

// The least a window whole on `area` can hide of the controls, then of the
// opener, found by trying every place.
std::pair<qint64, qint64> leastPossible(QSize size, const QRect& opener, const QRect& area,
                                        const QList<QRect>& keep)
{
    std::pair<qint64, qint64> least{std::numeric_limits<qint64>::max(), 0};
    for (int x = area.left(); x <= area.right() + 1 - size.width(); ++x) {
        for (int y = area.top(); y <= area.bottom() + 1 - size.height(); ++y)
            least = std::min(least, WindowRegistry::hidden(QRect(QPoint(x, y), size), opener, keep));
    }
    return least;
}

// A window that opens from another goes where it hides the least of it, and
// none of the controls that would close it; beside it where there is room.
TEST_F(Placement, AWindowOpenedFromAnotherHidesTheLeastOfIt)
{
    const QRect small(0, 0, 1366, 768);
    const QSize picture(780, 620);
    struct Case {
        const char* name;
        QRect opener;
        QList<QRect> keepClear;
        std::optional<QPoint> preferred;
        std::optional<QPoint> expected;
        bool controlsClear = false;
    };
    const Case cases[] = {
        {"room on the right: beside it, tops level",
         QRect(100, 60, 464, 600),
         {},
         std::nullopt,
         QPoint(564, 60)},
        {"room on the left only", QRect(802, 60, 464, 600), {}, std::nullopt, QPoint(22, 60)},
        {"a preferred place that hides nothing wins",
         QRect(100, 60, 464, 600),
         {},
         QPoint(580, 100),
         QPoint(580, 100)},
        {"a preferred place that hides some gives way",
         QRect(100, 60, 464, 600),
         {},
         QPoint(300, 100),
         QPoint(564, 60)},
        {"room on neither side", QRect(450, 60, 464, 600), {}, std::nullopt, std::nullopt},
        {"room on neither side, the closing controls kept clear",
         QRect(450, 60, 464, 600),
         {QRect(790, 250, 108, 22), QRect(850, 74, 44, 20)},
         std::nullopt,
         std::nullopt,
         true},
        // No place at this size clears them: as little of them as can be.
        {"a tall opener near the right edge, its controls on its left",
         QRect(700, 0, 600, 768),
         {QRect(710, 200, 60, 22)},
         std::nullopt,
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QPoint at = WindowRegistry::leastHiding(picture, c.opener, small, c.keepClear, c.preferred);
        const QRect frame(at, picture);
        EXPECT_TRUE(small.contains(frame)) << "whole on the screen";
        if (c.expected) {
            EXPECT_EQ(at, *c.expected);
        }
        const auto hides = WindowRegistry::hidden(frame, c.opener, c.keepClear);
        EXPECT_EQ(hides, leastPossible(picture, c.opener, small, c.keepClear));
        if (c.controlsClear) {
            EXPECT_EQ(hides.first, 0) << "over a control that closes it";
        }
    }
    // Larger than the screen: top-left on it.
    EXPECT_EQ(WindowRegistry::leastHiding(QSize(2000, 900), QRect(100, 60, 464, 600), small), QPoint(0, 0));
}

// Among places that hide as much, one that hides none of the opener's other
// controls: a screen-tall opener near the right edge is hidden by the same
// strip at every height on its left, and its menu title at the top stays clear.
TEST_F(Placement, ATieGoesToThePlaceThatHidesNoControl)
{
    const QRect small(0, 0, 1366, 768);
    const QSize picture(780, 620);
    const QRect opener(728, 0, 464, 768);
    struct Case {
        const char* name;
        QList<QRect> controls;
    };
    const Case cases[] = {
        {"a menu title at the top of the strip", {QRect(740, 4, 40, 20)}},
        {"a button at the bottom of the strip", {QRect(732, 700, 30, 30)}},
        {"one at the top and one at the bottom", {QRect(740, 4, 40, 20), QRect(732, 700, 30, 30)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QPoint at = WindowRegistry::leastHiding(picture, opener, small, {}, std::nullopt, c.controls);
        const QRect frame(at, picture);
        EXPECT_TRUE(small.contains(frame));
        EXPECT_EQ(WindowRegistry::hidden(frame, opener, {}), leastPossible(picture, opener, small, {}));
        for (const QRect& control : c.controls)
            EXPECT_FALSE(frame.intersects(control)) << "over the control at " << control.y();
    }
}

// A question stays over its window: centred on it where that hides nothing
// kept clear and no control, else the nearest place over it that does; beside
// it only where every place over it hides what is kept clear.
TEST_F(Placement, AQuestionStaysOverItsWindowClearOfItsControls)
{
    const QRect small(0, 0, 1366, 768);
    const QSize question(280, 145);
    struct Case {
        const char* name;
        QRect opener;
        QList<QRect> keepClear;
        QList<QRect> controls;
        QPoint expected;
    };
    const QRect opener(450, 100, 464, 560);
    const QRect centred(QPoint(opener.center().x() - 139, opener.center().y() - 72), question);
    const Case cases[] = {
        {"centred", opener, {QRect(450, 100, 464, 24)}, {}, centred.topLeft()},
        {"a button under the centre", opener, {QRect(450, 100, 464, 24)}, {QRect(600, 380, 60, 24)},
         QPoint(centred.x(), 380 - 145)},
        {"a window low on the screen", QRect(450, 648, 464, 560), {QRect(450, 648, 464, 24)}, {},
         QPoint(centred.x(), 648 - 145)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QRect preferred(QPoint(), question);
        preferred.moveCenter(c.opener.center());
        const QPoint at =
            WindowRegistry::leastHiding(question, c.opener, small, c.keepClear, preferred.topLeft(), c.controls, true);
        EXPECT_EQ(at, c.expected);
        EXPECT_TRUE(small.contains(QRect(at, question)));
    }
}

// Our other windows' controls are no free ground: a window opened from one
// keeps clear of them as of its opener's where a place does, beside its
// opener on the other side, or on the bare screen; a question too short of
// room over its window stands off it on the bare screen, not over another of
// ours, even where that other window shows no control.
TEST_F(Placement, AWindowKeepsClearOfTheControlsOfOurOtherWindows)
{
    const QRect small(0, 0, 1366, 768);
    struct Case {
        const char* name;
        QSize size;
        QRect opener;
        QList<QRect> keepClear;
        WindowRegistry::Others others;
        bool over;
    };
    const QRect tall(451, 0, 464, 615);
    const QList<QRect> headerAndFooter{QRect(451, 0, 464, 60), QRect(451, 555, 464, 60)};
    const Case cases[] = {
        {"a question, Settings on the right", QSize(420, 560), tall, headerAndFooter,
         {{QRect(930, 100, 400, 40), QRect(930, 300, 400, 40)}, {QRect(916, 0, 450, 700)}}, true},
        {"a question, a window on the right showing no control there", QSize(420, 560), tall, headerAndFooter,
         {{QRect(1300, 650, 40, 40)}, {QRect(916, 0, 450, 700)}}, true},
        {"a card, another window beside its opener on the right", QSize(326, 430), QRect(100, 60, 464, 600), {},
         {{QRect(570, 100, 380, 500)}, {QRect(564, 60, 400, 600)}}, false},
        {"Settings in the middle, a card's buttons there", QSize(600, 440), QRect(0, 0, 300, 300), {},
         {{QRect(620, 300, 120, 24)}, {QRect(560, 120, 326, 430)}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QRect centred(QPoint(), c.size);
        centred.moveCenter(c.over ? c.opener.center() : small.center());
        const QPoint at = WindowRegistry::leastHiding(c.size, c.opener, small, c.keepClear, centred.topLeft(), {},
                                                      c.over, c.others);
        const QRect frame(at, c.size);
        EXPECT_TRUE(small.contains(frame)) << "whole on the screen";
        for (const QRect& control : c.keepClear + c.others.controls)
            EXPECT_FALSE(frame.intersects(control)) << "over the control at " << control.x() << "," << control.y();
        if (c.over) {
            for (const QRect& other : c.others.frames)
                EXPECT_FALSE(frame.intersects(other)) << "over another of our windows";
        } else {
            EXPECT_FALSE(frame.intersects(c.opener)) << "over its opener, where there is room beside it";
        }
    }
}

TEST_F(Placement, TheRegistryCascadesWindowsThatNothingPlaced)
{
    WindowRegistry registry;
    const auto maker = [](const QVariant&) -> QWidget* {
        auto* window = new QWidget;
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->resize(300, 200);
        return window;
    };
    registry.declare({QStringLiteral("group"), WindowRegistry::Kind::windowGroup, {}, {}, {}, false, maker, {}});
    QScreen* screen = QGuiApplication::primaryScreen();
    QCursor::setPos(screen->geometry().center());

    QWidget* first = registry.open(QStringLiteral("group"), 1);
    QApplication::setActiveWindow(first);
    QWidget* second = registry.open(QStringLiteral("group"), 2);
    const int step = WindowRegistry::titleBarHeight();
    EXPECT_GT(step, 10);
    EXPECT_EQ(second->pos(), first->pos() + QPoint(step, step));
    EXPECT_EQ(WindowRegistry::sceneOf(second), QStringLiteral("group"));
    EXPECT_EQ(WindowRegistry::sceneOf(nullptr), QString());

}

TEST_F(Placement, WithNoWindowActiveTheCascadeStartsFromTheOneLastBroughtForward)
{
    WindowRegistry registry;
    const auto maker = [](const QVariant&) -> QWidget* {
        auto* window = new QWidget;
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->resize(300, 200);
        return window;
    };
    registry.declare({QStringLiteral("group"), WindowRegistry::Kind::windowGroup, {}, {}, {}, false, maker, {}});
    QScreen* screen = QGuiApplication::primaryScreen();
    QCursor::setPos(screen->geometry().center());
    QWidget* first = registry.open(QStringLiteral("group"), 1);
    QWidget* second = registry.open(QStringLiteral("group"), 2);
    first->move(screen->availableGeometry().topLeft() + QPoint(40, 30));
    second->move(screen->availableGeometry().topLeft() + QPoint(300, 200));
    // The first is brought forward, then another application takes the keyboard.
    WindowRegistry::raise(first);
    QApplication::setActiveWindow(nullptr);
    EXPECT_EQ(WindowRegistry::frontmost(), first);
    QWidget* third = registry.open(QStringLiteral("group"), 3);
    const int step = WindowRegistry::titleBarHeight();
    EXPECT_EQ(third->pos(), first->pos() + QPoint(step, step));
    for (QWidget* window : {first, second, third})
        window->close();
}

// A question is asked for the window the user last worked in: a press in a
// window, or a key in it, names it, whichever window the program has since
// brought forward (without a window manager that one becomes key); a window
// that goes leaves the front-most one to ask for.
TEST_F(Placement, AQuestionIsForTheWindowTheUserLastWorkedIn)
{
    WindowRegistry registry;
    const auto maker = [](const QVariant&) -> QWidget* {
        auto* window = new QWidget;
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->resize(300, 200);
        new QToolButton(window);
        return window;
    };
    registry.declare(
        {QStringLiteral("group"), WindowRegistry::Kind::windowGroup, {}, {}, {}, false, maker, {}});
    QWidget* bench = registry.open(QStringLiteral("group"), 1);
    QWidget* picture = registry.open(QStringLiteral("group"), 2);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(bench));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(picture));

    QTest::mouseClick(bench->findChild<QToolButton*>(), Qt::LeftButton);
    WindowRegistry::raise(picture);
    QApplication::setActiveWindow(picture);
    EXPECT_EQ(WindowRegistry::frontmost(), picture);
    EXPECT_EQ(WindowRegistry::askingWindow(), bench);
    EXPECT_EQ(WindowRegistry::askingWindow(bench), picture)
        << "another window than the one asked to leave out";

    QTest::keyClick(picture->findChild<QToolButton*>(), Qt::Key_W, Qt::ControlModifier);
    WindowRegistry::raise(bench);
    EXPECT_EQ(WindowRegistry::askingWindow(), picture);

    picture->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(WindowRegistry::askingWindow(), bench);
    bench->close();
}

// At any width the bar's overflow button, and the menus at its ends, take the
// pointer: no grip lies over them.
TEST_F(Placement, NoGripCoversTheMenuBarsEnds)
{
    auto* window = new ShellWindow;
    window->setContent(new QWidget);
    auto* bar = new QMenuBar;
    bar->setNativeMenuBar(false);
    for (const char* title : {"Tavelo", "File", "Edit", "View", "Palette", "Colour", "Library", "Contrast", "Bench",
                              "Window", "Help"})
        bar->addMenu(QString::fromLatin1(title));
    window->setMenuBar(bar);
    window->resize(240, 300);
    window->show();
    QCoreApplication::processEvents();
    auto* overflow = bar->findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"));
    ASSERT_NE(overflow, nullptr);
    ASSERT_TRUE(overflow->isVisible()) << "a narrow bar folds its last menus away";
    const QPoint centre = overflow->mapTo(window, overflow->rect().center());
    EXPECT_EQ(window->childAt(centre), overflow);
    const QRect first = bar->actionGeometry(bar->actions().constFirst());
    EXPECT_EQ(window->childAt(bar->mapTo(window, first.center())), bar);
    // The window still resizes from its top corners and sides, outside the bar.
    EXPECT_NE(window->childAt(QPoint(1, 1)), bar);
    EXPECT_NE(window->childAt(QPoint(window->width() - 2, bar->height() + 20)), window->content());
}

// A window button counts whole, even where the row that holds it is shorter
// than its margin (a row is as tall as its font makes it); a control counts
// only as far as its scroll area shows it, and not at all when none shows.
// What a window opened from it keeps clear of is every control outside the
// scrolled content, marked or not (a footer's buttons and fields), and none
// within it nor the area's scroll bar.
TEST_F(Placement, AControlCountsWholeButForWhatItsScrollAreaHides)
{
    QWidget window;
    window.setGeometry(100, 100, 400, 300);
    auto* row = new QWidget(&window);
    row->setGeometry(0, 0, 400, 36);
    auto* button = new QToolButton(row);
    button->setGeometry(14, 17, 21, 21);
    WindowRegistry::markWindowButton(button);
    auto* area = new QScrollArea(&window);
    area->setFrameShape(QFrame::NoFrame);
    area->setGeometry(0, 100, 400, 100);
    auto* content = new QWidget;
    content->resize(300, 400);
    auto* cut = new QToolButton(content);
    cut->setGeometry(10, 80, 40, 40);
    auto* gone = new QToolButton(content);
    gone->setGeometry(10, 300, 40, 40);
    area->setWidget(content);
    auto* footer = new QWidget(&window);
    footer->setGeometry(0, 250, 400, 50);
    auto* rescan = new QToolButton(footer);
    rescan->setGeometry(20, 15, 16, 16);
    auto* field = new QLineEdit(footer);
    field->setGeometry(200, 10, 120, 24);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    const QPoint origin = window.mapToGlobal(QPoint(0, 0));
    const QList<QRect> kept = WindowRegistry::keptClear(&window, QString());
    EXPECT_EQ(kept, (QList<QRect>{QRect(origin + QPoint(14, 17), QSize(21, 21)),
                                  QRect(origin + QPoint(20, 265), QSize(16, 16)),
                                  QRect(origin + QPoint(200, 260), QSize(120, 24))}));
    const QList<QRect> controls = WindowRegistry::controlsOf(&window);
    EXPECT_TRUE(controls.contains(QRect(origin + QPoint(14, 17), QSize(21, 21))));
    EXPECT_TRUE(controls.contains(QRect(origin + QPoint(10, 180), QSize(40, 20)))) << "cut where the area ends";
    for (const QRect& control : controls) {
        if (control.top() < origin.y() + 250) { // above the footer
            EXPECT_LT(control.bottom(), origin.y() + 200) << "nothing scrolled out of view counts";
        }
    }
}

// What counts as a control is what takes input, whatever its type: a plain
// widget that names what it does (a palette field, a format menu, a caption
// to drag) and one that takes the keyboard; not a view that takes the
// keyboard for controls it holds, not what the pointer passes through, and
// not a widget of a dialog the window owns.
TEST_F(Placement, AControlIsWhatTakesInputWhateverItsType)
{
    QWidget window;
    window.setGeometry(100, 100, 400, 300);
    auto* view = new QWidget(&window);
    view->setFocusPolicy(Qt::ClickFocus);
    view->setGeometry(0, 0, 400, 300);
    struct Case {
        const char* name;
        QRect frame;
        std::function<void(QWidget*)> make;
        bool counts;
    };
    const Case cases[] = {
        {"a plain widget with a tooltip", QRect(10, 10, 120, 30),
         [](QWidget* w) { w->setToolTip(QStringLiteral("The palette")); }, true},
        {"a plain widget with an accessible name", QRect(140, 10, 90, 30),
         [](QWidget* w) { w->setAccessibleName(QStringLiteral("Format")); }, true},
        {"a plain widget taking the keyboard", QRect(240, 10, 60, 30),
         [](QWidget* w) { w->setFocusPolicy(Qt::TabFocus); }, true},
        {"a plain widget", QRect(10, 60, 100, 30), [](QWidget*) {}, false},
        {"one the pointer passes through", QRect(120, 60, 100, 30),
         [](QWidget* w) {
             w->setToolTip(QStringLiteral("Shown"));
             w->setAttribute(Qt::WA_TransparentForMouseEvents);
         },
         false},
    };
    for (const Case& c : cases) {
        auto* widget = new QWidget(view);
        widget->setGeometry(c.frame);
        c.make(widget);
    }
    auto* owned = new QWidget(&window, Qt::Dialog);
    owned->setGeometry(150, 150, 100, 60);
    (new QLineEdit(owned))->setGeometry(0, 0, 100, 24);
    window.show();
    owned->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    const QPoint origin = window.mapToGlobal(QPoint(0, 0));
    const QList<QRect> kept = WindowRegistry::keptClear(&window, QString());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(kept.contains(c.frame.translated(origin)), c.counts);
    }
    EXPECT_FALSE(kept.contains(QRect(origin, QSize(400, 300)))) << "the view holding them is no control";
    EXPECT_EQ(kept.size(), 3) << "nothing of the dialog it owns";
    owned->close();
}

} // namespace
