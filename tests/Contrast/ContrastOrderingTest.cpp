/*
 * Checks sorting by lightness, putting an earlier order back, and the order of font families. A
 * sort returns the ids as they stood before, or nothing when the order was already right, and
 * restoreOrder takes such a list later, even if entries have come or gone since. The ids, not the
 * colours, are what ties the two calls together.
 */
#include "ContrastTestSupport.h"

#include "Platform/UserDefaults.h"

#include <QLocale>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ContrastTest;
using Entry = ContrastBoard::Entry;

namespace {

class ContrastOrdering : public ::testing::Test {
protected:
    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath(QStringLiteral("d.ini"))};
    ContrastBoard board{&defaults};

    // Greys by 8-bit level, held in the given order.
    void holdGreys(std::initializer_list<int> levels)
    {
        for (int v : levels)
            board.hold(rgb(v, v, v));
    }
    // Reading red alone is enough for greys, and rounding undoes the division by 255.
    QList<int> levels() const
    {
        QList<int> out;
        for (const Entry& e : board.entries())
            out.append(int(std::lround(e.color.r * 255)));
        return out;
    }
    QList<QUuid> ids() const
    {
        QList<QUuid> out;
        for (const Entry& e : board.entries())
            out.append(e.id);
        return out;
    }
};

} // namespace

TEST_F(ContrastOrdering, DarkToLightNeedsTwoColoursInOrder)
{
    EXPECT_FALSE(board.isDarkToLight());
    holdGreys({10});
    EXPECT_FALSE(board.isDarkToLight());
    // Alpha plays no part in luminance, so this makes a tie, and a tie still counts as dark to
    // light.
    board.hold(TvColor(10 / 255.0, 10 / 255.0, 10 / 255.0, 0.5)); // same luminance, other colour
    EXPECT_TRUE(board.isDarkToLight());
    holdGreys({5});
    EXPECT_FALSE(board.isDarkToLight());
}

TEST_F(ContrastOrdering, SortingInOrderChangesNothing)
{
    holdGreys({0, 100, 255});
    QSignalSpy spy(&board, &ContrastBoard::entriesChanged);
    EXPECT_FALSE(board.sortByLightness(false, true));
    EXPECT_EQ(spy.count(), 0);

    const QList<QUuid> before = ids();
    // The first argument asks for light to dark. The value returned is the order before the sort,
    // which is what an undo needs.
    EXPECT_EQ(board.sortByLightness(true, false), before);
    EXPECT_EQ(levels(), (QList<int>{255, 100, 0}));
    EXPECT_EQ(spy.count(), 1);
}

TEST_F(ContrastOrdering, EqualLuminanceKeepsItsOrder)
{
    board.hold(TvColor(0.5, 0.5, 0.5, 1));
    board.hold(TvColor(1, 1, 1, 1));
    board.hold(TvColor(0.5, 0.5, 0.5, 0.3));
    board.hold(TvColor(0, 0, 0, 1));
    const QList<Entry> e = board.entries();
    ASSERT_TRUE(board.sortByLightness(true, false));
    // Both greys have the same luminance and must stay in the order held. Sorting upwards and then
    // reversing would swap them.
    EXPECT_EQ(board.entries(), (QList<Entry>{e[1], e[0], e[2], e[3]}));
}

TEST_F(ContrastOrdering, MatrixSortKeepsTheTenApart)
{
    holdGreys({200, 180, 160, 140, 120, 100, 90, 80, 70, 60, 20, 10});
    // The first ten are sorted among themselves and so are the two behind them. That is why 10 and
    // 20 stay last although they are the darkest; a full sort then brings them to the front.
    ASSERT_TRUE(board.sortByLightness(false, true));
    EXPECT_EQ(levels(), (QList<int>{60, 70, 80, 90, 100, 120, 140, 160, 180, 200, 10, 20}));

    ASSERT_TRUE(board.sortByLightness(false, false));
    EXPECT_EQ(levels(), (QList<int>{10, 20, 60, 70, 80, 90, 100, 120, 140, 160, 180, 200}));
}

TEST_F(ContrastOrdering, WideGamutAndBrokenComponentsSortAsClamped)
{
    const double nan = std::nan("");
    board.hold(TvColor(1.4, 1.4, 1.4, 0.5)); // as light as white
    board.hold(TvColor(1, 1, 1, 1));
    board.hold(TvColor(nan, nan, nan, 1)); // as dark as black
    board.hold(TvColor(0.5, 0.5, 0.5, 1));
    const QList<QUuid> e = ids();
    // 1.4 clamps to 1 and ties with white, so those two keep their order, while NaN sorts as 0.
    ASSERT_TRUE(board.sortByLightness(false, false));
    EXPECT_EQ(ids(), (QList<QUuid>{e[2], e[3], e[0], e[1]})); // (a NaN colour never equals itself)
}

TEST_F(ContrastOrdering, RestoreOrderPutsTheSortBack)
{
    holdGreys({50, 200, 10, 120});
    const QList<QUuid> original = ids();
    const auto previous = board.sortByLightness(true, false);
    ASSERT_TRUE(previous);
    EXPECT_EQ(*previous, original);

    // Meanwhile one colour leaves and one arrives.
    board.remove(original[2]);
    board.hold(rgb(1, 2, 3));
    const QUuid added = board.entries().last().id;
    // The removed id is skipped, and the new entry, which the saved order doesn't know, goes to
    // the end.
    board.restoreOrder(*previous);
    EXPECT_EQ(ids(), (QList<QUuid>{original[0], original[1], original[3], added}));

    QSignalSpy spy(&board, &ContrastBoard::entriesChanged);
    board.restoreOrder(ids());
    EXPECT_EQ(spy.count(), 0);
    // Entries not named in the list follow in their present order, so a short list loses nothing.
    board.restoreOrder({original[3], original[3]}); // a repeated id never duplicates an entry
    EXPECT_EQ(ids(), (QList<QUuid>{original[3], original[0], original[1], added}));
}

TEST(ContrastFamilies, NaturalOrderWhateverTheLocale)
{
    // Taken before the default changes, so it can be put back at the end.
    const QLocale previous;
    QLocale::setDefault(QLocale::c());
    FakeFontCatalogue fonts;
    for (const char* name : {"Font 10", "font 2", "Alpha", "Font 2", "Font 9", "beta"})
        fonts.add(QString::fromLatin1(name), {});
    EXPECT_EQ(ContrastBoard::families(),
              (QStringList{"Alpha", "beta", "font 2", "Font 2", "Font 9", "Font 10"}));
    // Reversing the catalogue's order must not change the result, so the tie between the two
    // spellings is decided by the names themselves.
    fonts.order = {"Font 2", "font 2"};
    // Names that differ only in case have one order too, as the file manager lists them.
    EXPECT_EQ(ContrastBoard::families(), (QStringList{"font 2", "Font 2"}));
    QLocale::setDefault(previous);
}
