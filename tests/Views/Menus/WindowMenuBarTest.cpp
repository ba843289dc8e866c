/*
 * Checks that a WindowMenuBar places everything it shows exactly where a plain QMenuBar does. Each
 * case builds two identical windows, one around each bar, and runs the same list of steps on both.
 * After every step the rectangles of titles, overflow button, size hint and bar are compared, so a
 * layout that is wrong only for a moment still fails. Qt's own bar supplies the expected values,
 * so no pixel positions are written down here.
 */
#include "Views/Menus/WindowMenuBar.h"

#include "Services/Typeface.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// A window with a bar along its top, as a workspace window carries one.
struct BarWindow {
    explicit BarWindow(QMenuBar* made) : bar(made)
    {
        // The layout belongs to the window, and so does the bar once it is given that parent, so
        // both go when the window is destroyed.
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        bar->setParent(&window);
        bar->setFont(Typeface::sans(12, QFont::Normal));
        column->addWidget(bar);
        // The stretching filler takes the spare height, which leaves the bar at the top.
        column->addWidget(new QWidget(&window), 1);
        for (const char* title : {"&Tavelo", "&File", "&Edit", "&View", "&Palette", "&Colour", "&Library"}) {
            auto* item = new QAction(QString::fromLatin1(title), bar);
            // QAction does not take ownership of its menu, so the window is made the menu's
            // parent.
            item->setMenu(new QMenu(&window));
            bar->addAction(item);
        }
        window.resize(517, 400);
    }

    // Where everything the bar shows sits, as a user sees and clicks it.
    [[nodiscard]] QList<QRect> places() const
    {
        QList<QRect> out;
        for (QAction* item : bar->actions())
            out.append(bar->actionGeometry(item));
        // This is the object name Qt gives its own overflow button. A missing or hidden button
        // becomes an empty rectangle, so the entry keeps its place in the list.
        const auto* overflow = bar->findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"));
        out.append(overflow && overflow->isVisible() ? overflow->geometry() : QRect());
        // The size hint travels as a rectangle at the origin, so that it fits the same list.
        out.append(QRect(QPoint(), bar->sizeHint()));
        out.append(bar->geometry());
        return out;
    }

    QWidget window;
    QMenuBar* bar;
};

TEST(WindowMenuBar, LaysItsTitlesOutAsQtsOwnBarDoesThroughShowsHidesAndChanges)
{
    using Step = std::function<void(BarWindow&)>;
    const auto show = [](BarWindow& w) { w.window.show(); };
    // Only the width changes; the height is read when the step runs.
    const auto width = [](int px) { return [px](BarWindow& w) { w.window.resize(px, w.window.height()); }; };
    struct Case {
        const char* name;
        QList<Step> steps;
    };
    const Case cases[] = {
        {"first show, every title fits", {show}},
        {"first show too narrow: the overflow button", {width(150), show}},
        {"measured before the first show", {[](BarWindow& w) { (void)w.bar->sizeHint(); }, show}},
        {"narrowed while shown", {show, width(160)}},
        {"bar hidden, a title added, shown again",
         {show, [](BarWindow& w) { w.bar->hide(); },
          [](BarWindow& w) { w.bar->addAction(QStringLiteral("&Window")); },
          [](BarWindow& w) { w.bar->show(); }}},
        {"bar hidden, window narrowed, shown again",
         {show, [](BarWindow& w) { w.bar->hide(); }, width(140), [](BarWindow& w) { w.bar->show(); }}},
        {"bar hidden and shown with nothing changed",
         {show, [](BarWindow& w) { w.bar->hide(); }, [](BarWindow& w) { w.bar->show(); }}},
        {"window hidden, the bar's face grown, shown again",
         {show, [](BarWindow& w) { w.window.hide(); },
          [](BarWindow& w) { w.bar->setFont(Typeface::sans(17, QFont::Normal)); }, show}},
        {"window hidden, a title renamed, widened, shown again",
         {width(200), show, [](BarWindow& w) { w.window.hide(); },
          [](BarWindow& w) { w.bar->actions().at(1)->setText(QStringLiteral("&Files and folders")); }, width(600),
          show}},
        {"right to left", {[](BarWindow& w) { w.window.setLayoutDirection(Qt::RightToLeft); }, width(220), show}},
    };
    for (const Case& c : cases) {
        // Both windows are new for every case, so no cached layout carries over.
        BarWindow ours(new WindowMenuBar);
        BarWindow qts(new QMenuBar);
        for (const Step& step : c.steps) {
            step(ours);
            step(qts);
            EXPECT_EQ(ours.places(), qts.places()) << c.name;
        }
        // Two hidden bars could agree without proving much, so each case has to end with the bar
        // on screen.
        ASSERT_TRUE(ours.bar->isVisible()) << c.name;
    }
}

} // namespace
