/*
 * Checks the arithmetic behind the Bench window without opening one. BenchMetrics turns a type
 * size into column, gutter and window sizes. BenchView's static functions then turn columns and
 * wells into row slots, pick a layout for the width at hand, and work out from slots, layout and
 * scroll offset what to reveal, how many cards show and what the header and footer say.
 */
#include "Views/Bench/BenchMetrics.h"
#include "Views/Bench/BenchView.h"

#include <gtest/gtest.h>

namespace {

// Only the id matters to these tests: slots, wells and selections refer to a column by it.
BenchColumn column()
{
    BenchColumn c;
    c.id = QUuid::createUuid();
    return c;
}

// Filled by position, with the two parents' ids right after the well's own, so a change to the
// order of BenchWell's fields must be followed here.
BenchWell well(const BenchColumn& a, const BenchColumn& b)
{
    return {QUuid::createUuid(), a.id, b.id, 0.5, 0, 0};
}

TEST(BenchMetricsTest, EverySizeFollowsTheTypeSizeRoundedHalfAwayFromZero)
{
    struct Case {
        TypeSize size;
        BenchMetrics::Sizes expected;
        double minimumContent;
        double widths[3]; // 2, 3, 4 columns
    };
    // Each size is scaled and rounded by itself, and widths are sums of the rounded parts. At the
    // larger size 150 x 1.15 = 172.5 becomes 173, and the least content is 2 x 173 + 67 = 413.
    // Opening widths use the ideal column: 3 x 286 + 2 x 75 = 1008 at the largest. The row height
    // grows more slowly: 398, where 330 x 1.3 would be 429.
    const Case cases[] = {
        {TypeSize::regular, {150, 220, 58, 52, 330}, 358, {498, 776, 1054}},
        {TypeSize::larger, {173, 253, 67, 60, 364}, 413, {573, 893, 1213}},
        {TypeSize::largest, {195, 286, 75, 68, 398}, 465, {647, 1008, 1369}},
    };
    for (const Case& c : cases) {
        const auto s = BenchMetrics::sizes(c.size);
        EXPECT_EQ(s.minimumColumnWidth, c.expected.minimumColumnWidth);
        EXPECT_EQ(s.idealColumnWidth, c.expected.idealColumnWidth);
        EXPECT_EQ(s.gutterWidth, c.expected.gutterWidth);
        EXPECT_EQ(s.compressedGutterWidth, c.expected.compressedGutterWidth);
        EXPECT_EQ(s.minimumRowHeight, c.expected.minimumRowHeight);
        EXPECT_EQ(BenchMetrics::minimumContentWidth(c.size), c.minimumContent);
        for (int n = 2; n <= 4; ++n)
            EXPECT_EQ(BenchMetrics::initialSize(n, c.size), QSizeF(c.widths[n - 2], 576)) << n;
    }
}

TEST(BenchMetricsTest, TheOpeningSizeClampsTheColumnCount)
{
    const QSizeF two = BenchMetrics::initialSize(2, TypeSize::regular);
    const QSizeF four = BenchMetrics::initialSize(4, TypeSize::regular);
    for (long long n : {-5LL, 0LL, 1LL})
        EXPECT_EQ(BenchMetrics::initialSize(n, TypeSize::regular), two) << n;
    // 1LL << 40 would become 0 if cut to 32 bits and give the two-column size, so this also holds
    // the count to its full width until it is clamped.
    for (long long n : {9LL, 1LL << 40})
        EXPECT_EQ(BenchMetrics::initialSize(n, TypeSize::regular), four) << n;
}

TEST(BenchMetricsTest, AWidthFollowsTheTypeSizeAsAnOpeningWidthWould)
{
    struct Case {
        double width;
        TypeSize from;
        TypeSize to;
        double expected;
    };
    // An opening width is recognised and mapped to the one for the same number of columns; another
    // width is scaled and then held to the minimum. So 893, three columns at the larger size,
    // becomes 776, while 360 / 1.3 is about 277 and is raised to 358.
    const Case cases[] = {
        {498, TypeSize::regular, TypeSize::largest, 647},   // an opening width becomes the one at the new size
        {776, TypeSize::regular, TypeSize::largest, 1008},  // not 776 x 1.3, which rounds to 1009
        {1008, TypeSize::largest, TypeSize::regular, 776},  // and back
        {893, TypeSize::larger, TypeSize::regular, 776},
        {600, TypeSize::regular, TypeSize::largest, 780},   // a width of the user's grows with the type
        {780, TypeSize::largest, TypeSize::regular, 600},
        {360, TypeSize::largest, TypeSize::regular, 358},   // never below the minimum
        {400, TypeSize::regular, TypeSize::regular, 400},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BenchMetrics::widthAt(c.width, c.from, c.to), c.expected) << c.width;
}

TEST(BenchRowTest, SlotsAlternateColumnsAndLinksWithTheirWells)
{
    const BenchColumn a = column(), b = column(), c = column();
    const BenchWell ab = well(b, a); // parents in either order
    const auto places = BenchView::rowSlots({a, b, c}, {ab});
    // Three columns and the two links between them: even places are columns, odd ones links.
    ASSERT_EQ(places.size(), 5u);
    EXPECT_EQ(places[0].id(), QStringLiteral("column-") + a.id.toString(QUuid::WithoutBraces).toUpper());
    // The link's id follows the order of the columns in the row, not the order of the well's
    // parents, which is b, a here.
    EXPECT_EQ(places[1].id(), QStringLiteral("link-") + a.id.toString(QUuid::WithoutBraces).toUpper() + "-" +
                                 b.id.toString(QUuid::WithoutBraces).toUpper());
    ASSERT_TRUE(places[1].well);
    EXPECT_EQ(places[1].well->id, ab.id);
    EXPECT_EQ(places[1].selection(), BenchSelection::well(ab.id));
    EXPECT_FALSE(places[3].well);
    // A link without a well is a plain gutter and cannot be selected.
    EXPECT_FALSE(places[3].selection());
    EXPECT_TRUE(BenchView::rowSlots({}, {}).empty());
    EXPECT_EQ(BenchView::rowSlots({a}, {}).size(), 1u);
}

TEST(BenchRowTest, CountsTakeWellsAsColumnsAndLeaveTheirGutters)
{
    const BenchColumn a = column(), b = column(), c = column();
    struct Case {
        const char* name;
        std::vector<BenchColumn> columns;
        std::vector<BenchWell> wells;
        long long places;
        long long gutters;
    };
    // Places are columns plus wells; plain gutters are the gaps between columns less the wells,
    // never below zero. Three columns and a well give 4 places and 2 - 1 = 1 gutter. The well
    // counts even when its parents are apart and it has no slot in the row.
    const Case cases[] = {
        {"empty", {}, {}, 0, 0},
        {"one column", {a}, {}, 1, 0},
        {"two with a well", {a, b}, {well(a, b)}, 3, 0},
        {"well apart from its parents", {a, b, c}, {well(a, c)}, 4, 1},
        {"more wells than gutters", {a, b}, {well(a, b), well(b, a)}, 4, 0},
    };
    for (const Case& t : cases) {
        EXPECT_EQ(BenchView::columnSlotCount(t.columns, t.wells), t.places) << t.name;
        EXPECT_EQ(BenchView::plainGutterCount(t.columns, t.wells), t.gutters) << t.name;
    }
}

TEST(BenchRowTest, TheRowCompressesOnlyBelowTheMinimumShare)
{
    const auto s = BenchMetrics::sizes(TypeSize::regular);
    struct Case {
        const char* name;
        double width;
        long long columns;
        long long gutters;
        BenchView::Layout layout;
        double rowWidth;
    };
    // A column's share is the width less the full gutters, divided by the columns, and at most the
    // ideal 220. For six columns it is (1000 - 5 x 58) / 6, about 118 and under 150, so columns
    // take the minimum, gutters shrink to 52 and the row scrolls at 6 x 150 + 5 x 52 = 1160. A
    // share of exactly 150 keeps the full gutters.
    const Case cases[] = {
        {"three fit", 1000, 3, 2, {220, 58}, 776},
        {"six scroll", 1000, 6, 5, {150, 52}, 1160},
        {"exactly the minimum share", 150 * 3 + 2 * 58, 3, 2, {150, 58}, 566},
        {"one column is at most ideal", 1000, 1, 0, {220, 58}, 220},
        {"no columns count as one", 400, 0, 0, {220, 58}, 0},
    };
    for (const Case& t : cases) {
        const auto l = BenchView::layout(t.width, t.columns, t.gutters, s);
        EXPECT_EQ(l, t.layout) << t.name;
        EXPECT_EQ(BenchView::rowWidth(l, t.columns, t.gutters), t.rowWidth) << t.name;
    }
}

TEST(BenchRowTest, RevealingScrollsOnlyAsFarAsTheItemNeeds)
{
    // Five columns of 150 with 52-pt gutters, a 400-pt window.
    std::vector<BenchColumn> cols;
    for (int i = 0; i < 5; ++i)
        cols.push_back(column());
    const auto places = BenchView::rowSlots(cols, {});
    const BenchView::Layout l{150, 52};
    const double row = 5 * 150 + 4 * 52; // 958
    struct Case {
        const char* name;
        int index;
        double offset;
        std::optional<double> target;
    };
    // Each column starts 202 after the one before. Column 2 spans 404 to 554, so showing its right
    // edge needs offset 554 - 400 = 154; from 153.6 it is only 0.4 short, and the row stays put.
    // Column 1, cut on the left at 300, goes back to its own start at 202. No value means no
    // scrolling.
    const Case cases[] = {
        {"wholly visible", 1, 0, std::nullopt},
        {"cut off on the right", 2, 0, 2 * 202 + 150 - 400.0},
        {"cut off on the left", 1, 300, 202},
        {"the last never passes the end", 4, 0, row - 400},
        {"within half a point", 2, 153.6, std::nullopt},
    };
    for (const Case& t : cases)
        EXPECT_EQ(BenchView::revealTarget(places, l, BenchSelection::column(cols[std::size_t(t.index)].id), t.offset,
                                          400, row),
                  t.target)
            << t.name;
    // A well whose parents are apart has no slot.
    const BenchWell apart = well(cols[0], cols[2]);
    EXPECT_EQ(BenchView::revealTarget(BenchView::rowSlots(cols, {apart}), l, BenchSelection::well(apart.id), 0, 400,
                                      row),
              std::nullopt);
}

TEST(BenchRowTest, ShownCountsCardsWithinHalfAPointAndTheStatusReadsIt)
{
    const BenchColumn a = column(), b = column(), c = column();
    const auto three = BenchView::rowSlots({a, b, c}, {});
    const BenchView::Layout l{150, 52}; // row 554
    EXPECT_EQ(BenchView::shownCount(three, l, 0, 554), 3);
    EXPECT_EQ(BenchView::shownCount(three, l, 0.5, 554), 3) << "half a point over still counts";
    // At offset 0.6 the first card loses more than half a point on its left and drops out; the
    // width of 553.4 below does the same to the last card on its right.
    EXPECT_EQ(BenchView::shownCount(three, l, 0.6, 554), 2);
    EXPECT_EQ(BenchView::shownCount(three, l, 0, 553.5), 3);
    EXPECT_EQ(BenchView::shownCount(three, l, 0, 553.4), 2);

    const auto joined = BenchView::rowSlots({a, b}, {well(a, b)});
    // The well's card takes the gutter's place, so the row is 3 x 150 = 450 with no gutter width
    // in it.
    EXPECT_EQ(BenchView::shownCount(joined, l, 0, 450), 3) << "well cards count";
    // The shown part appears only when fewer cards show than are benched. Wells count as shown but
    // not as benched, so shown can be the larger number, as here.
    EXPECT_EQ(BenchView::statusText(std::nullopt, 2, 3), QStringLiteral("2 BENCHED"));

    EXPECT_EQ(BenchView::statusText(std::nullopt, 0, 0), QStringLiteral("0 BENCHED"));
    EXPECT_EQ(BenchView::statusText(BenchSelection::column(a.id), 5, 3), QStringLiteral("5 BENCHED · 3 SHOWN"));
    EXPECT_EQ(BenchView::statusText(BenchSelection::well(a.id), 5, 3), QStringLiteral("MIXING WELL"));
}

TEST(BenchRowTest, TheFooterCountsColoursAndWells)
{
    struct Case {
        long long columns;
        long long wells;
        const char* text;
    };
    // Each noun takes its plural from its own count, and the wells are left out when there are
    // none.
    const Case cases[] = {
        {0, 0, "BENCH · 0 COLOURS"},
        {1, 0, "BENCH · 1 COLOUR"},
        {3, 0, "BENCH · 3 COLOURS"},
        {1, 1, "BENCH · 1 COLOUR, 1 WELL"},
        {3, 2, "BENCH · 3 COLOURS, 2 WELLS"},
    };
    // The texts hold a middle dot, which is outside ASCII; read as Latin-1 its UTF-8 bytes would
    // become two characters.
    for (const Case& c : cases)
        EXPECT_EQ(BenchView::footerLeftText(c.columns, c.wells), QString::fromUtf8(c.text));
}

} // namespace
