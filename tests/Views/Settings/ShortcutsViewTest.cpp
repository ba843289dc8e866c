/*
 * Checks what the shortcuts view shows: the groups of each tab, the tab asked for through
 * Preferences, the rows that depend on settings, and the layout of the columns. Static functions
 * build the rows and the height cap, and a view displays them. Preferences and the screen height
 * hook are shared by the whole program, so tests set them before building a view.
 */
#include "Platform/DesktopOpener.h"
#include "Settings/Preferences.h"
#include "Views/Settings/ShortcutsView.h"
#include "Model/TypeSize.h"
#include "Services/Typeface.h"
#include "Views/Kit/Text/KeyCaps.h"
#include "Views/Kit/Text/WrappedText.h"

#include <QScrollArea>
#include <QApplication>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Tab = ShortcutsView::Tab;

// Replaces the shared screen height hook for one scope. Declare it before the view, so that the
// view is gone when the real hook comes back.
struct FakeScreen {
    // Member initializers run before the constructor's body, so this keeps the old hook before it
    // is replaced.
    std::function<std::optional<int>()> saved = ShortcutsView::screenHeight();
    explicit FakeScreen(std::optional<int> height)
    {
        // The height is copied into the lambda because the hook is called long after the
        // constructor's argument is gone.
        ShortcutsView::screenHeight() = [height] { return height; };
    }
    ~FakeScreen() { ShortcutsView::screenHeight() = saved; }
};

} // namespace

TEST(ShortcutsView, TabsTakeTheirGroups)
{
    struct Case {
        Tab tab;
        QList<QPair<QString, int>> left;
        QList<QPair<QString, int>> right;
    };
    using G = QList<QPair<QString, int>>;
    // Each pair is a group's title and its number of rows, in the order shown.
    const QList<Case> cases{
        {Tab::palette, G{{"This window", 14}}, G{{"Colours and palettes", 14}}},
        {Tab::bench, G{{"The Bench", 7}}, G{}},
        {Tab::contrast, G{{"The contrast window", 5}}, G{}},
        {Tab::library, G{{"The Library", 5}}, G{}},
        {Tab::everywhere, G{{"Anywhere on the desktop", 1}, {"While the loupe is up", 4}}, G{{"Any window", 13}}},
    };
    ShortcutsView view;
    view.show();
    int rows = 0;
    for (const Case& c : cases) {
        QTest::mouseClick(view.tabButton(c.tab), Qt::LeftButton);
        EXPECT_EQ(view.shownTab(), c.tab);
        EXPECT_EQ(view.shownGroups(true), c.left) << ShortcutsView::rawValue(c.tab).toStdString();
        EXPECT_EQ(view.shownGroups(false), c.right) << ShortcutsView::rawValue(c.tab).toStdString();
        for (const auto& g : c.left + c.right)
            rows += g.second;
    }
    // The sum is taken from the table above, not from the view: 28 + 7 + 5 + 5 + 18 = 63. A new
    // shortcut therefore changes both its group's count and this total.
    EXPECT_EQ(rows, 63);
}

TEST(ShortcutsView, TakesAValidRequestAndLeavesOthersPending)
{
    struct Case {
        const char* request;
        Tab shown;
        bool cleared;
    };
    // Names match by exact case, so "Everywhere" is refused as "shortcuts" is; the view then opens
    // on the palette tab and leaves the request in place.
    for (const Case& c : {Case{"bench", Tab::bench, true}, Case{"everywhere", Tab::everywhere, true},
                          Case{"Everywhere", Tab::palette, false}, Case{"shortcuts", Tab::palette, false}}) {
        auto& p = Preferences::shared();
        p.setShortcutsTabRequested(QString::fromLatin1(c.request));
        ShortcutsView view;
        view.show();
        EXPECT_EQ(view.shownTab(), c.shown) << c.request;
        // A request that was taken is reset to none, so it can't act a second time.
        EXPECT_EQ(p.shortcutsTabRequested().has_value(), !c.cleared) << c.request;
        // Drops a refused request, so that the next one starts from none in every case.
        p.setShortcutsTabRequested(std::nullopt);
        // While shown, a new request switches at once.
        p.setShortcutsTabRequested(QStringLiteral("library"));
        EXPECT_EQ(view.shownTab(), Tab::library);
        EXPECT_FALSE(p.shortcutsTabRequested());
    }
}

TEST(ShortcutsView, HotKeyRowFollowsTheSettings)
{
    auto& p = Preferences::shared();
    p.setHotKeyEnabled(true);
    p.setHotKeyCombo(HotKeyCombo::optionCommandP);
    EXPECT_EQ(ShortcutsView::hotKey(), u"⌥⌘P");
    p.setHotKeyCombo(HotKeyCombo::controlOptionCommandC);
    EXPECT_EQ(ShortcutsView::hotKey(), u"⌃⌥⌘C");
    p.setHotKeyEnabled(false);
    // Being switched off outranks the combination, which is still stored as ⌃⌥⌘C here.
    EXPECT_EQ(ShortcutsView::hotKey(), u"not set");
    EXPECT_EQ(ShortcutsView::anywhere().rows.front().first, u"not set");
}

// The Help-search row names the guide where the Help menu finds it, not where
// an install would put it.
TEST(ShortcutsView, TheHelpSearchRowNamesTheGuideHelpOpens)
{
    const QUrl help = DesktopOpener::helpAddress();
    // The row shows a plain path for a local guide and the whole address otherwise, so the
    // expected text is built the same way.
    const QString guide = help.isLocalFile() ? help.toLocalFile() : help.toString();
    if (help.isLocalFile()) {
        ASSERT_TRUE(QFileInfo(guide).isFile()) << guide.toStdString();
    }
    QString row;
    for (const auto& [keys, description] : ShortcutsView::anyWindow().rows)
        if (keys == u"⌘?")
            row = description;
    // The description stays empty when no row has these keys, which would otherwise be harder to
    // tell from a wrong path.
    ASSERT_FALSE(row.isEmpty());
    // The space before and the comma after make the whole path match, not just the tail of a
    // longer one.
    EXPECT_TRUE(row.contains(u' ' + guide + u',')) << row.toStdString();
}

TEST(ShortcutsView, ColumnsAreCappedByTheScreen)
{
    struct Case {
        std::optional<int> screen;
        int cap;
    };
    // The cap is the screen's height less 190: 400 gives 210 and 3000 gives 2810. With no screen
    // it is 510, the same as for a height of 700.
    for (const Case& c : {Case{700, 510}, Case{std::nullopt, 510}, Case{400, 210}, Case{3000, 2810}}) {
        FakeScreen screen(c.screen);
        EXPECT_EQ(ShortcutsView::cap(), c.cap);
        ShortcutsView view;
        view.show();
        // The columns must have been measured by now, or the comparison below would say nothing.
        ASSERT_GT(view.columnsHeight(), 1);
        // The area is as tall as its columns until they reach the cap, with any fraction cut off.
        EXPECT_EQ(view.scrollArea()->height(), int(std::min<double>(c.cap, view.columnsHeight())));
    }
}

// When the columns scroll, the scroll bar stands beside them, never over
// the right column's text, and inside the view.
TEST(ShortcutsView, TheScrollBarStandsBesideTheColumns)
{
    // A height of 400 caps the columns at 210, short enough to make them scroll.
    FakeScreen screen(400);
    ShortcutsView view;
    view.show();
    QApplication::processEvents();
    QScrollArea* area = view.scrollArea();
    const QScrollBar* bar = area->verticalScrollBar();
    ASSERT_TRUE(bar->isVisible()) << "the columns scroll on a short screen";
    const QWidget* columns = area->widget();
    ASSERT_NE(columns, nullptr);
    int right = 0;
    // Only direct children are measured, since their geometry is relative to the columns widget.
    // QRect's right() is the last pixel inside, hence the + 1.
    for (const QWidget* child : columns->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        right = std::max(right, child->geometry().right() + 1);
    EXPECT_LE(right, area->viewport()->width()) << "the columns are wider than the area shows";
    // The bar is nested inside the scroll area, so its position is mapped to the view before the
    // two are compared.
    const QRect barInView(bar->mapTo(&view, QPoint(0, 0)), bar->size());
    EXPECT_TRUE(view.rect().contains(barInView));
}

// At every type size a row's key caps and its description stand on one
// baseline.
TEST(ShortcutsView, KeyCapsShareTheDescriptionsBaseline)
{
    for (const TypeSize size : {TypeSize::regular, TypeSize::largest}) {
        SCOPED_TRACE(int(size));
        // Set before the view and the font below are made, so both are built at this size.
        Preferences::shared().setTypeSize(size);
        ShortcutsView view;
        view.show();
        QApplication::processEvents();
        const QList<KeyCaps*> all = view.findChildren<KeyCaps*>();
        ASSERT_FALSE(all.isEmpty());
        for (const KeyCaps* caps : all) {
            // The y values below are compared directly, which holds only while the caps and the
            // text have the same parent.
            const auto* text = caps->parentWidget()->findChild<WrappedText*>();
            ASSERT_NE(text, nullptr);
            const QFont font = Typeface::mincho(12, QFont::Normal);
            const double capsLine = caps->y() + caps->firstBaseline();
            // The first baseline lies one ascent below the text's top, so this font has to match
            // the one the description is drawn in.
            const double textLine = text->y() + QFontMetricsF(font).ascent();
            EXPECT_NEAR(capsLine, textLine, 1.0) << caps->text().toStdString();
        }
    }
    // Puts the shared type size back for later tests.
    Preferences::shared().setTypeSize(TypeSize::regular);
}
