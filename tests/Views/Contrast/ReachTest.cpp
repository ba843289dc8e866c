/*
 * Checks the search for a change of colour that brings a pair up to a wanted contrast ratio, and
 * the panel that offers it. need() turns the board's target and type size into a ratio; routes()
 * looks for ways there by moving the lightness of either side or by taking a colour to hand;
 * smallest() picks the cheapest by index; apply() puts a route on the board. These steps run on
 * plain colours and hand-made routes. The panel itself is built on a ContrastView and has to
 * follow the board.
 */
#include "Contrast/ContrastTestSupport.h"
#include "Views/Contrast/ContrastParts.h"
#include "Views/Contrast/ContrastReach.h"
#include "Views/Contrast/ContrastView.h"
#include "Views/Kit/Windows/ViewEnvironment.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QImage>

#include <gtest/gtest.h>

using namespace ContrastTest;
using Route = ContrastReach::Route;
using Side = ContrastReach::Side;

TEST(Reach, NeedByTargetAndType)
{
    ContrastBoard board;
    struct Row {
        ContrastBoard::Target target;
        double size;
        double need;
    };
    using T = ContrastBoard::Target;
    // 24 px counts as large text, which lowers AA from 4.5 to 3 and AAA from 7 to 4.5. Interface
    // parts need 3 at either size.
    const Row rows[] = {{T::aa, 16, 4.5}, {T::aa, 24, 3.0}, {T::aaa, 16, 7.0},
                        {T::aaa, 24, 4.5}, {T::parts, 16, 3.0}, {T::parts, 30, 3.0}};
    for (const Row& r : rows) {
        board.setTarget(r.target);
        board.setSize(r.size);
        EXPECT_EQ(ContrastReach::need(board), r.need) << int(r.target) << ' ' << r.size;
    }
}

TEST(Reach, LightnessRoutesAndMissingSentences)
{
    const TvColor black = rgb(0, 0, 0);
    const TvColor darkGrey = rgb(80, 80, 80);
    // Black on grey 80 is about 2.6:1. Lightening works for both sides: a lighter ground moves
    // away from the black, and the text can pass the grey and come out above it, white on it
    // giving about 8:1.
    auto result = ContrastReach::routes(black, darkGrey, 4.5, {});
    ASSERT_EQ(result.found.size(), 2);
    EXPECT_EQ(result.found[0].id, QStringLiteral("ground"));
    EXPECT_EQ(result.found[0].title, QStringLiteral("Lighten the ground"));
    EXPECT_EQ(result.found[1].title, QStringLiteral("Lighten the text"));
    // The slack of 1e-9 forgives floating-point error in a route that stops right on the
    // threshold.
    EXPECT_GE(result.found[0].ratio + 1e-9, 4.5);
    EXPECT_TRUE(result.missing.isEmpty());

    const TvColor mid = rgb(118, 118, 118); // luminance about 0.18
    // Grey 118 gets about 4.6:1 against black and 4.5:1 against white, so 7 is out of reach for
    // any lightness and for both colours to hand. Each side gets its sentence; the colours to hand
    // get none.
    result = ContrastReach::routes(mid, mid, 7, {rgb(0, 0, 0), rgb(255, 255, 255)});
    EXPECT_TRUE(result.found.isEmpty());
    EXPECT_EQ(result.missing, (QStringList{QStringLiteral("No lightness of the ground reaches it under this text."),
                                           QStringLiteral("No lightness of the text reaches it on this ground.")}));
}

TEST(Reach, ColoursToHand)
{
    FakeWorkspaces workspaces;
    const TvColor text = rgb(120, 120, 120);
    const TvColor ground = rgb(140, 140, 140);
    // The pair's own colours are never offered; a colour counts once.
    auto result = ContrastReach::routes(text, ground, 3, {text, ground, rgb(0, 0, 0), rgb(0, 0, 0)});
    // A colour to hand comes after the lightness routes, hence last() here and below.
    ASSERT_EQ(result.found.last().id, QStringLiteral("palette"));
    EXPECT_EQ(result.found.last().after, rgb(0, 0, 0));
    EXPECT_TRUE(result.found.last().fromPalette);
    // Equal costs: the earlier colour wins; black beats white here on cost from the grey it replaces.
    const auto tie = ContrastReach::routes(text, ground, 3, {rgb(0, 0, 0), rgb(255, 255, 255)});
    EXPECT_TRUE(tie.found.last().title.startsWith(QStringLiteral("Already to hand: ")));
    // A colour that passes both ways: the cheaper use; here as the text.
    const auto both = ContrastReach::routes(rgb(200, 200, 200), rgb(250, 250, 250), 4.5, {rgb(20, 20, 20)});
    // Grey 20 is nearer to the text's 200 than to the ground's 250, so replacing the text costs
    // less.
    EXPECT_EQ(both.found.last().role, Side::text);
    EXPECT_TRUE(both.found.last().title.endsWith(QStringLiteral(", as the text")));
    // The same colour nearer the ground: as the ground.
    const auto ground2 = ContrastReach::routes(rgb(250, 250, 250), rgb(200, 200, 200), 4.5, {rgb(20, 20, 20)});
    EXPECT_EQ(ground2.found.last().role, Side::ground);
}

TEST(Reach, SmallestAndFigures)
{
    // The two numbers are the ratio and the cost, and the two flags after them are eased chroma
    // and a colour from a palette.
    Route a{QStringLiteral("ground"), {}, Side::ground, {}, {}, 4.5, 5, false, false};
    Route b{QStringLiteral("text"), {}, Side::text, {}, {}, 4.5, 5, false, false};
    Route c{QStringLiteral("palette"), {}, Side::text, {}, {}, 4.5, 2, false, true};
    // A lone route has nothing to be smaller than, so none is singled out. With equal costs of 5
    // the earlier index wins, and a cost of 2 then beats both.
    EXPECT_FALSE(ContrastReach::smallest({a}));
    EXPECT_EQ(ContrastReach::smallest({a, b}), 0);
    EXPECT_EQ(ContrastReach::smallest({a, b, c}), 2);

    struct Row {
        TvColor after;
        double ratio, cost;
        bool eased;
        const char* figures;
    };
    // The ratio is cut but the cost is rounded: 4.536 shows 4.53 and 12.37 shows 12.3, while a
    // cost of 12.36 shows 12.4. A ratio of 4.4999999995 still shows 4.50, so a route accepted
    // within the search's slack does not read as falling short.
    const Row rows[] = {
        {rgb(31, 111, 235), 4.536, 12.34, true, "#1F6FEB · 4.53:1 · ΔE 12.3 · chroma eased"},
        {rgb(31, 111, 235, 0.5), 4.4999999995, 12.36, false, "#1F6FEB80 · 4.50:1 · ΔE 12.4"},
        {rgb(0, 0, 0), 10, 1, false, "#000000 · 10.0:1 · ΔE 1.0"},
        {rgb(0, 0, 0), 12.37, 1, false, "#000000 · 12.3:1 · ΔE 1.0"},
    };
    for (const Row& r : rows) {
        Route route{QStringLiteral("text"), {}, Side::text, {}, r.after, r.ratio, r.cost, r.eased, false};
        EXPECT_EQ(ContrastReach::figures(route), QString::fromUtf8(r.figures));
    }
}

TEST(Reach, ApplyAndThePanel)
{
    ContrastParts::resetToDefaults();
    ContrastBoard board;
    const auto text = *board.send(rgb(0, 0, 0));
    const auto ground = *board.send(rgb(80, 80, 80));
    // White is held before a route to it is applied, so apply has an entry to find and need not
    // add a second white.
    const auto held = board.hold(rgb(255, 255, 255));
    ContrastReach::apply(board, Route{QStringLiteral("ground"), {}, Side::ground, ground.color, rgb(255, 255, 255), 21,
                                      1, false, false});
    EXPECT_EQ(board.groundID(), held.id); // the held entry, nothing added
    EXPECT_EQ(board.entries().size(), 3);

    ContrastView view(board);
    ContrastReach reach(view);
    EXPECT_TRUE(reach.reached()); // black on white
    EXPECT_TRUE(reach.shown().found.isEmpty());
    // Only the board changes, and the panel has to search again: black on grey 80 is about 2.6:1,
    // short of even the lowest target, 3.
    board.setGroundID(ground.id);
    EXPECT_FALSE(reach.reached());
    EXPECT_FALSE(reach.shown().found.isEmpty());
    Q_UNUSED(text);
}

TEST(Reach, TheEndsShortcutAgreesWithTheWalks)
{
    // Pairs around the edge of what a walk can reach: the search's answer must be
    // the walks' own answer, shortcut or not.
    const TvColor colours[] = {rgb(118, 118, 118), rgb(255, 0, 40), rgb(20, 60, 250), rgb(0, 0, 0),
                               rgb(255, 255, 255), rgb(120, 30, 200, 0.6)};
    for (const TvColor& text : colours) {
        for (const TvColor& ground : colours) {
            // 15 is far past the 4.6:1 that grey 118 can get, while black and white can go up to
            // 21, so the list holds both outcomes.
            for (const double need : {3.0, 4.5, 7.0, 15.0}) {
                const auto result = ContrastReach::routes(text, ground, need, {});
                // Walks the colour with the bare condition, using the same slack of 1e-9. Whether
                // it ends in a value is the answer the route ids are compared with. Both walks
                // pass the text first and the ground second.
                const bool groundWalks = Contrast::reach(ground, [&](const TvColor& c) {
                                             return Contrast::wcagRatio(text, c) + 1e-9 >= need;
                                         }).has_value();
                const bool textWalks = Contrast::reach(text, [&](const TvColor& c) {
                                           return Contrast::wcagRatio(c, ground) + 1e-9 >= need;
                                       }).has_value();
                bool groundFound = false, textFound = false;
                for (const Route& r : result.found) {
                    groundFound = groundFound || r.id == QStringLiteral("ground");
                    textFound = textFound || r.id == QStringLiteral("text");
                }
                EXPECT_EQ(groundFound, groundWalks) << text.hex().toStdString() << " on " << ground.hex().toStdString();
                EXPECT_EQ(textFound, textWalks) << text.hex().toStdString() << " on " << ground.hex().toStdString();
            }
        }
    }
}

// The target menu sits on a rounded ground of ink at 0.07 in a fresh panel
// and after every refresh alike: no refresh gives it a square fill of its own.
TEST(Reach, TheTargetMenuLooksTheSameAfterARefresh)
{
    ContrastParts::resetToDefaults();
    ContrastBoard board;
    (void)board.send(rgb(0, 0, 0));
    (void)board.send(rgb(80, 80, 80));
    ContrastView view(board);
    ContrastReach reach(view);
    // At least 480 wide; the 0 leaves the height the panel asks for as it is.
    reach.resize(reach.sizeHint().expandedTo(QSize(480, 0)));
    reach.show();
    QCoreApplication::processEvents();
    QAbstractButton* target = nullptr;
    // The menu is recognised by the small down arrow that ends its text.
    for (QAbstractButton* b : reach.findChildren<QAbstractButton*>())
        if (b->text().endsWith(QStringLiteral("\u2304")))
            target = b;
    ASSERT_TRUE(target);
    EXPECT_EQ(target->height(), 22);
    const auto drawn = [&] {
        // The image starts white and the render leaves out DrawWindowBackground, so whatever the
        // menu leaves clear stays white. A fill switched on by autoFillBackground would still be
        // drawn and show up in the comparison.
        QImage image(target->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        target->render(&image, {}, {}, QWidget::DrawChildren);
        return image;
    };
    const QImage fresh = drawn();
    const QColor ink = ViewEnvironment::palette(target).ink;
    // Ink at 0.07 over white, and the corner left clear by the radius of 6.
    const QColor inside = fresh.pixelColor(2, target->height() / 2);
    // White mixed with ink, channel by channel: black ink would give 1 − 0.07 = 0.93. The margin
    // of 0.02 covers rounding to eight bits.
    EXPECT_NEAR(inside.redF(), 1 - 0.07 * (1 - ink.redF()), 0.02);
    EXPECT_EQ(fresh.pixelColor(0, 0), QColor(Qt::white));

    // The target goes to AAA and comes to rest on AA, so the menu's words end as they began and
    // the two images can be compared pixel by pixel.
    board.setTarget(ContrastBoard::Target::aaa);
    board.setTarget(ContrastBoard::Target::aa);
    reach.refresh();
    QCoreApplication::processEvents();
    EXPECT_FALSE(target->autoFillBackground());
    EXPECT_EQ(drawn(), fresh) << "the menu's look changed with a refresh";
}
