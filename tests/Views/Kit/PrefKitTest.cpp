/*
 * Drives the preference controls and checks what reaches the variable behind them. Each menu,
 * segmented control and toggle is built with one closure that reads a value and one that writes
 * it. The tests keep that value in a local, click or trigger, then look at the local, at a write
 * counter or at what the control shows. Menu items and segments are addressed by their index in
 * the option list, so the order of the fruit table matters. The last tests measure section, tag
 * and row layout, and the object that reports a view's height.
 */
#include "Views/Kit/Controls/PrefControls.h"
#include "Views/Kit/Controls/PrefKit.h"
#include "Views/Kit/Text/TextLine.h"

#include <QAction>
#include <QMenu>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

enum class Fruit { apple, pear, plum };

const std::vector<std::pair<Fruit, QString>> fruits{
    {Fruit::apple, QStringLiteral("Apple")}, {Fruit::pear, QStringLiteral("Pear")}, {Fruit::plum, QStringLiteral("Plum")}};

} // namespace

TEST(PrefControls, MenuShowsTheMatchingTitleOrADash)
{
    struct Case {
        std::vector<std::pair<Fruit, QString>> options;
        Fruit selection;
        const char* title;
        int checked; // -1: no check mark
    };
    const std::vector<std::pair<Fruit, QString>> noPlum{fruits[0], fruits[1]};
    // The second case selects a plum that the list lacks: its -1 equals no index, so both items
    // must be unchecked. The third has no options at all, so its popup is empty and the loop below
    // runs zero times.
    for (const Case& c : {Case{fruits, Fruit::pear, "Pear", 1}, Case{noPlum, Fruit::plum, "—", -1},
                          Case{{}, Fruit::apple, "—", -1}}) {
        Fruit value = c.selection;
        std::unique_ptr<PrefMenu> menu(PrefMenu::make<Fruit>(c.options, [&] { return value; }, [&](Fruit f) { value = f; }));
        EXPECT_EQ(menu->currentTitle(), QString::fromUtf8(c.title));
        std::unique_ptr<QMenu> popup(menu->buildMenu());
        ASSERT_EQ(popup->actions().size(), qsizetype(c.options.size()));
        for (int i = 0; i < popup->actions().size(); ++i)
            EXPECT_EQ(popup->actions()[i]->isChecked(), i == c.checked) << c.title << i;
    }
}

TEST(PrefControls, MenuWritesOnceForAnotherItemAndNeverForTheCurrent)
{
    Fruit value = Fruit::pear;
    int writes = 0;
    std::unique_ptr<PrefMenu> menu(PrefMenu::make<Fruit>(fruits, [&] { return value; }, [&](Fruit f) {
        value = f;
        ++writes;
    }));
    std::unique_ptr<QMenu> popup(menu->buildMenu());
    // Pear is the selection and stands at index 1, so triggering it must leave the counter at 0.
    // Index 2 then writes plum once, and the title follows without the test refreshing the menu.
    popup->actions()[1]->trigger(); // the current one
    EXPECT_EQ(writes, 0);
    popup->actions()[2]->trigger();
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(value, Fruit::plum);
    EXPECT_EQ(menu->currentTitle(), u"Plum");

    // With no match, any item writes.
    value = Fruit::apple;
    std::unique_ptr<PrefMenu> partial(PrefMenu::make<Fruit>({fruits[1], fruits[2]}, [&] { return value; },
                                                             [&](Fruit f) { value = f; }));
    std::unique_ptr<QMenu> second(partial->buildMenu());
    // Index 0 is Pear in this shorter list. The value is Apple, which the list does not offer, so
    // no item counts as the current one and the trigger writes.
    second->actions()[0]->trigger();
    EXPECT_EQ(value, Fruit::pear);
}

TEST(PrefControls, DisabledMenuDoesNotOpen)
{
    Fruit value = Fruit::apple;
    // Built straight from titles and an index getter, without the typed values that make takes.
    PrefMenu menu(QStringList{QStringLiteral("A")}, [] { return 0; }, [&](int) { value = Fruit::plum; });
    menu.setEnabled(false);
    // Both ways in are tried, the direct call and the click; an open menu would show up as the
    // application's active popup.
    menu.show();
    QTest::mouseClick(&menu, Qt::LeftButton);
    EXPECT_EQ(qApp->activePopupWidget(), nullptr);
}

TEST(PrefControls, SegmentClickWritesItsValueAlsoWhenChosen)
{
    Fruit value = Fruit::pear;
    int writes = 0;
    std::unique_ptr<PrefSegmented> segments(PrefSegmented::make<Fruit>(fruits, [&] { return value; }, [&](Fruit f) {
        value = f;
        ++writes;
    }));
    // No layout sizes the control here, so it takes its own hint before the segment rectangles are
    // used as click targets.
    segments->resize(segments->sizeHint());
    segments->show();
    EXPECT_EQ(segments->selected(), 1);
    // Segment 1 is already chosen, so the value stays pear and only the counter can show that the
    // click wrote.
    QTest::mouseClick(segments.get(), Qt::LeftButton, {}, segments->segmentRect(1).center());
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(value, Fruit::pear);
    QTest::mouseClick(segments.get(), Qt::LeftButton, {}, segments->segmentRect(2).center());
    EXPECT_EQ(value, Fruit::plum);
    EXPECT_EQ(writes, 2);
    // Segments are as wide as their titles, not equal.
    EXPECT_NE(segments->segmentRect(0).width(), segments->segmentRect(1).width());
}

TEST(PrefControls, ToggleWritesTheNegationOnlyWhileEnabled)
{
    struct Case {
        bool compact;
        QSize size;
    };
    for (const Case& c : {Case{false, {36, 21}}, Case{true, {32, 19}}}) {
        bool on = false;
        int writes = 0;
        PrefToggle toggle([&] { return on; }, [&](bool v) {
            on = v;
            ++writes;
        }, c.compact);
        toggle.show();
        EXPECT_EQ(toggle.size(), c.size);
        QTest::mouseClick(&toggle, Qt::LeftButton);
        EXPECT_TRUE(on);
        EXPECT_EQ(writes, 1);
        // The toggle is on at this point, so a click that got through would turn it off and raise
        // the counter to 2.
        toggle.setEnabled(false);
        QTest::mouseClick(&toggle, Qt::LeftButton);
        EXPECT_TRUE(on);
        EXPECT_EQ(writes, 1);
        // Disabled: the same dim track on or off, the knob at 0.4.
        EXPECT_DOUBLE_EQ(toggle.knobOpacity(), 0.4);
        // Taken while the value is still true. Changing the variable directly then turns the
        // toggle off without a click, which a disabled one would ignore, and the colour must stay
        // the same.
        const QColor track = toggle.trackColour();
        on = false;
        EXPECT_EQ(toggle.trackColour(), track);
    }
}

TEST(PrefKit, SectionTagAndRowLayout)
{
    PrefSection plain(QStringLiteral("APPEARANCE"));
    EXPECT_FALSE(plain.hasRule());
    EXPECT_TRUE(plain.trailing().isEmpty());
    PrefSection counted(QStringLiteral("WATCHED"), QStringLiteral("3"), true);
    EXPECT_TRUE(counted.hasRule());
    EXPECT_EQ(counted.trailing(), u"3");

    PrefTag tag(QStringLiteral("TAKEN"), false);
    PrefTag wider(QStringLiteral("TAKEN!"), false);
    EXPECT_GT(wider.sizeHint().width(), tag.sizeHint().width());

    // A row is 14 pt above and below its tallest part; a long note makes it taller.
    auto* toggle = new PrefToggle([] { return true; }, [](bool) {});
    PrefRow row(QStringLiteral("Title"), toggle, QString());
    EXPECT_EQ(toggle->accessibleName(), u"Title");
    const int bare = row.heightForWidth(400);
    // 28 is the 14 above plus the 14 below, and 21 is the height of a regular toggle, so the row
    // is at least 49 high.
    EXPECT_GE(bare, 28 + 21);
    PrefRow noted(QStringLiteral("Title"), new PrefToggle([] { return true; }, [](bool) {}),
                  QStringLiteral("A long explanation that wraps onto more than one line when the row is narrow "
                                 "enough, which it is here"));
    EXPECT_GT(noted.heightForWidth(200), noted.heightForWidth(800));
}

TEST(PrefKit, MeasuredHeightReportsOnlyChangesAboveOnePoint)
{
    QWidget view;
    auto* box = new QVBoxLayout(&view);
    // Without margins the layout is exactly as high as the child, so the heights expected below
    // are the child's own.
    box->setContentsMargins(0, 0, 0, 0);
    auto* child = new QWidget(&view);
    child->setFixedHeight(1);
    box->addWidget(child);
    QList<double> reports;
    auto* measured = new MeasuredHeight(&view, [&](double h) { reports.append(h); }, 100);
    view.show();
    // The child is 1 high, which is not more than one point, so nothing is reported yet.
    measured->measure();
    EXPECT_TRUE(reports.isEmpty());
    child->setFixedHeight(40);
    measured->measure();
    // The second call finds the height still at 40 and must add no report.
    measured->measure();
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports.front(), 40);
    child->setFixedHeight(60);
    // No measure call this time: the change to 60 has to be noticed while the event loop runs, and
    // reported once.
    QTest::qWait(20);
    EXPECT_EQ(reports.back(), 60);
    EXPECT_EQ(reports.size(), 2);
}
