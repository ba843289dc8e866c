#include "Views/Kit/Windows/ContentSizedWindow.h"
#include "Platform/ManualScheduler.h"
#include "Views/Kit/Windows/ContentScroll.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A block that asks for a set size.
class Block final : public QWidget {
public:
    explicit Block(QSize size, QWidget* parent = nullptr) : QWidget(parent), m_size(size) {}
    void setWanted(QSize size)
    {
        m_size = size;
        updateGeometry();
    }
    [[nodiscard]] QSize sizeHint() const override { return m_size; }
    [[nodiscard]] QSize minimumSizeHint() const override { return m_size; }

private:
    QSize m_size;
};

void settle()
{
    for (int i = 0; i < 6; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

QRect area()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

} // namespace

TEST(ContentSizedWindowTest, Placement)
{
    const QRect screen(0, 20, 1000, 700); // available: y 20 to 719
    struct Row {
        const char* name;
        QRect from;
        QSize size;
        std::optional<int> heldBottom;
        QRect placed;
    };
    const Row rows[] = {
        {"grows down from its top", {100, 100, 300, 200}, {300, 260}, std::nullopt, {100, 100, 300, 260}},
        {"a bottom past the screen moves it up",
         {100, 500, 300, 200},
         {300, 300},
         std::nullopt,
         {100, 420, 300, 300}},
        {"taller than the space above: at the top",
         {100, 500, 300, 200},
         {300, 700},
         std::nullopt,
         {100, 20, 300, 700}},
        {"held bottom: grows up", {100, 300, 300, 200}, {300, 260}, 500, {100, 240, 300, 260}},
        {"held bottom: shrinks down", {100, 300, 300, 200}, {300, 100}, 500, {100, 400, 300, 100}},
        {"held bottom that would rise above the top",
         {100, 100, 300, 200},
         {300, 400},
         300,
         {100, 20, 300, 400}},
        {"held bottom below the screen stays", {100, 600, 300, 200}, {300, 150}, 800, {100, 650, 300, 150}},
        {"wider than the room to the right",
         {900, 100, 300, 200},
         {300, 200},
         std::nullopt,
         {700, 100, 300, 200}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ContentSizedWindow::placed(row.from, row.size, screen, row.heldBottom), row.placed)
            << row.name;
    // No screen: no limit.
    EXPECT_EQ(ContentSizedWindow::placed({0, 10, 100, 100}, {100, 400}, std::nullopt, 110),
              QRect(0, -290, 100, 400));
}

TEST(ContentSizedWindowTest, FollowsTheContentWithinTheScreen)
{
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* top = new Block({200, 30});
    auto* page = new QWidget;
    auto* pageColumn = new QVBoxLayout(page);
    pageColumn->setContentsMargins(0, 0, 0, 0);
    auto* body = new Block({320, 100});
    pageColumn->addWidget(body);
    auto* scroll = new ContentScroll(page);
    column->addWidget(top);
    column->addWidget(scroll, 1);
    ContentSizedWindow* fit = ContentSizedWindow::attach(&window);
    EXPECT_EQ(ContentSizedWindow::attach(&window), fit);
    EXPECT_EQ(ContentSizedWindow::of(&window), fit);
    window.show();
    settle();
    window.move(area().left() + 10, area().top() + 10);
    settle();
    EXPECT_EQ(window.size(), QSize(320, 130));
    EXPECT_EQ(window.minimumSize(), window.maximumSize()); // the user cannot resize it

    body->setWanted({360, 180});
    settle();
    EXPECT_EQ(window.size(), QSize(360, 210));
    EXPECT_EQ(window.pos(), area().topLeft() + QPoint(10, 10));
    EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0);

    // Taller than the screen: as tall as the screen, at its top; the page scrolls.
    body->setWanted({360, area().height() * 2});
    settle();
    EXPECT_EQ(window.frameGeometry().height(), area().height());
    EXPECT_EQ(window.frameGeometry().top(), area().top());
    EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(body->height(), area().height() * 2); // whole, not squeezed

    // Shrinking with the bottom held keeps the bottom edge.
    const int bottom = window.geometry().bottom();
    fit->holdBottom();
    body->setWanted({360, 200});
    settle();
    EXPECT_EQ(window.height(), 230);
    EXPECT_EQ(window.geometry().bottom(), bottom);
    EXPECT_FALSE(fit->isHoldingBottom()); // used once
}

TEST(ContentSizedWindowTest, AHoldLastsHalfASecond)
{
    ManualScheduler scheduler;
    Scheduler::setShared(&scheduler);
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* body = new Block({200, 100});
    column->addWidget(body);
    ContentSizedWindow* fit = ContentSizedWindow::attach(&window, ContentSizedWindow::Follow::height);
    window.show();
    settle();
    fit->holdBottom();
    EXPECT_TRUE(fit->isHoldingBottom());
    scheduler.advance(0.4);
    fit->holdBottom(); // a new hold starts its own half second
    scheduler.advance(0.4);
    EXPECT_TRUE(fit->isHoldingBottom());
    scheduler.advance(0.2);
    EXPECT_FALSE(fit->isHoldingBottom());
    Scheduler::setShared(nullptr);
}

// The bar shows exactly where the page is cut without it: a page that fits
// the whole width has none, also where a bar is on and the page, narrowed
// beside it, wraps taller than the room.
TEST(ContentScrollTest, TheBarShowsExactlyWhereThePageIsCutWithoutIt)
{
    struct Row {
        const char* name;
        int atWhole, besideBar, room;
        bool barOn, expected;
    };
    const Row rows[] = {
        {"fits the whole width", 300, 320, 400, true, false},
        {"needs it at both widths", 500, 520, 400, false, true},
        // Tiles shrink with their width: cut without the bar, whole beside it.
        {"fits only beside it", 401, 395, 395, false, true},
        {"fits only beside it, bar on", 401, 395, 395, true, true},
        // Text grows taller as it narrows: without the bar it is whole.
        {"fits only without it, bar off", 395, 401, 395, false, false},
        {"fits only without it, bar on", 395, 401, 395, true, false},
        {"exactly the room", 395, 395, 395, true, false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ContentScroll::decideBar(row.atWhole, row.besideBar, row.room, row.barOn), row.expected) << row.name;
}

namespace {

// A page whose height follows its width the way a tile grid's does: the
// narrower, the shorter.
class Widening final : public QWidget {
public:
    explicit Widening(double ratio) : m_ratio(ratio)
    {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override { return int(std::ceil(width * m_ratio)); }
    [[nodiscard]] QSize sizeHint() const override { return {464, heightForWidth(464)}; }

private:
    double m_ratio;
};

} // namespace

TEST(ContentScrollTest, APageAtTheFlipPointSettles)
{
    // The page fits beside the bar and not without it: the bar must stay,
    // where it used to be switched on and off by its own resize without end.
    QWidget window;
    window.setFixedSize(464, 395);
    auto* page = new Widening(395.0 / 456.0);
    auto* scroll = new ContentScroll(page, &window);
    scroll->setGeometry(window.rect());
    window.show();
    settle();
    const int bar = scroll->verticalScrollBar()->sizeHint().width();
    EXPECT_EQ(scroll->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(scroll->viewport()->width(), 464 - bar);
    EXPECT_EQ(page->width(), 464 - bar);
    EXPECT_EQ(page->minimumHeight(), page->heightForWidth(464 - bar));

    // Each height around the point, in both directions, settles the same.
    for (int height : {390, 394, 395, 396, 401, 402, 420, 395, 380}) {
        scroll->resize(464, height);
        settle();
        const bool on = scroll->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn;
        EXPECT_EQ(on, page->heightForWidth(464) > height) << height;
        EXPECT_GE(page->height(), page->heightForWidth(scroll->viewport()->width())) << height;
    }
}
