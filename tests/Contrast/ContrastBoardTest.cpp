/*
 * Checks how the contrast board keeps its list of held colours and the two roles, text and ground,
 * that refer to entries by id. The tests edit the board and then look at entries, roles and change
 * signals, since a correct list can still leave a role on the wrong entry. A colour pushed out of
 * a full board is reported through a notice or, where a change sink is set, through a record that
 * can be carried back. A question callback guards clearing.
 */
#include "ContrastTestSupport.h"

#include "Model/ColorKeys.h"
#include "Platform/UserDefaults.h"
#include "Model/ColorProfiles.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace ContrastTest;
using Entry = ContrastBoard::Entry;

namespace {

const TvColor A = rgb(200, 30, 30);
const TvColor B = rgb(30, 200, 30);
const TvColor C = rgb(30, 30, 200);
const TvColor D = rgb(90, 90, 90);

// Gives each test a fresh board over its own temporary settings file. The member order matters:
// the board takes a pointer to the settings, and C++ destroys members in reverse, so the board
// goes before the settings and the directory last.
class ContrastBoardOps : public ::testing::Test {
protected:
    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath(QStringLiteral("d.ini"))};
    ContrastBoard board{&defaults};
    QStringList notices;

    void SetUp() override
    {
        board.setNoticeSink([this](const QString& text) { notices.append(text); });
    }

    QList<TvColor> colours() const
    {
        QList<TvColor> out;
        for (const Entry& e : board.entries())
            out.append(e.color);
        return out;
    }
    // Fills the board with n distinct colours.
    void fill(int n)
    {
        // For n = 32 this runs from (0, 100, 255) to (31, 100, 224). Green stays 100, which none
        // of A to D has, so holding one of those afterwards needs a new entry.
        for (int i = 0; i < n; ++i)
            board.hold(rgb(i, 100, 255 - i));
    }
};

} // namespace

TEST_F(ContrastBoardOps, SendGivesTextThenGroundThenOnlyJoins)
{
    // The first colour takes the free text role, the second the free ground role; the third finds
    // both taken and just joins the list.
    const Entry a = *board.send(A);
    const Entry b = *board.send(B);
    const Entry c = *board.send(C);
    EXPECT_EQ(board.textID(), a.id);
    EXPECT_EQ(board.groundID(), b.id);
    EXPECT_EQ(board.entries().size(), 3);
    EXPECT_NE(c.id, a.id);

    QSignalSpy entries(&board, &ContrastBoard::entriesChanged);
    QSignalSpy text(&board, &ContrastBoard::textIDChanged);
    EXPECT_EQ(board.send(A)->id, a.id);
    EXPECT_EQ(entries.count(), 0);
    EXPECT_EQ(text.count(), 0);
}

TEST_F(ContrastBoardOps, SendNeverGivesOneEntryBothRoles)
{
    // A becomes the ground while the text role is still free. Sending A must leave that role
    // empty, or the colour would be compared with itself.
    const Entry a = board.hold(A);
    board.setGroundID(a.id);
    board.send(A);
    EXPECT_EQ(board.groundID(), a.id);
    EXPECT_FALSE(board.textID());
}

TEST_F(ContrastBoardOps, FullBoardRefusesSendButHoldsKnownColours)
{
    fill(32);
    const Entry first = board.entries().first();
    // At the limit of 32, send returns an empty result instead of pushing a colour out. A colour
    // already held needs no room, so it still gets through and can take a role.
    EXPECT_FALSE(board.send(A));
    EXPECT_EQ(board.entries().size(), 32);
    const auto again = board.send(first.color);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->id, first.id);
    EXPECT_EQ(board.textID(), first.id); // the free role
    EXPECT_TRUE(notices.isEmpty());
}

TEST_F(ContrastBoardOps, HoldOnFullBoardNamesTheColourItRemoves)
{
    fill(32);
    const QList<Entry> before = board.entries();
    // Unlike send, hold makes room by dropping the first entry without a role. Entries 0 and 1 are
    // text and ground, so entry 2 goes, entry 3 moves up to index 2 and the new colour lands last.
    board.setTextID(before[0].id);
    board.setGroundID(before[1].id);
    board.setEntries([&] {
        QList<Entry> list = before;
        list[2].givenName = QStringLiteral("Harbour Fog");
        return list;
    }());

    const Entry added = board.hold(A);
    ASSERT_EQ(board.entries().size(), 32);
    EXPECT_EQ(board.entries().last().id, added.id);
    EXPECT_EQ(board.entries()[0].id, before[0].id);
    EXPECT_EQ(board.entries()[1].id, before[1].id);
    EXPECT_EQ(board.entries()[2].id, before[3].id);
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].contains(QStringLiteral("Harbour Fog"))) << notices[0].toStdString();
    EXPECT_TRUE(notices[0].contains(before[2].color.hex())) << notices[0].toStdString();
}

// With a way back wired, the change that let a colour go is told once, with
// the board as it stood (its roles too), the colour let go and the notice, and
// carrying it back undoes the hold.
TEST_F(ContrastBoardOps, HoldOnFullBoardGivesTheBoardBeforeToTheWayBack)
{
    fill(32);
    const QList<Entry> before = board.entries();
    board.setTextID(before[0].id);
    board.setGroundID(before[1].id);
    std::vector<ContrastBoard::Change> made;
    board.setChangeSink([&](const ContrastBoard::Change& change) { made.push_back(change); });
    {
        // The edit gathers the hold and the role change into one record; the inner block ends it
        // before the checks.
        const ContrastBoard::Edit edit(board, ContrastBoard::Act::keep);
        board.setTextID(board.hold(A).id);
    }
    ASSERT_EQ(made.size(), 1u);
    EXPECT_TRUE(notices.isEmpty()) << "told with its way back";
    EXPECT_EQ(made[0].before.entries, before);
    EXPECT_EQ(made[0].before.text, before[0].id);
    EXPECT_EQ(made[0].before.ground, before[1].id);
    EXPECT_EQ(made[0].after, board.layout());
    EXPECT_EQ(made[0].title, QStringLiteral("Lightness Change"));
    ASSERT_TRUE(made[0].letGo);
    EXPECT_EQ(*made[0].letGo, before[2]);
    EXPECT_TRUE(made[0].roomMessage.startsWith(QStringLiteral("Removed ")))
        << made[0].roomMessage.toStdString();
    // The board still equals the change's after layout, so carrying it back yields the before
    // layout in full: the dropped colour returns to index 2 and A leaves.
    board.setLayout(ContrastBoard::carried(board.layout(), made[0].after, made[0].before));
    EXPECT_EQ(board.entries(), before);
    EXPECT_EQ(board.textID(), before[0].id);
    EXPECT_EQ(made.size(), 1u) << "putting a layout back is no change of its own";
}

TEST_F(ContrastBoardOps, SameColourIsDecidedByEightBitKeyWithAlpha)
{
    const Entry white = board.hold(TvColor(1, 1, 1, 1));
    // 0.999 x 255 = 254.7 rounds to 255, the same key, so the held entry comes back. Alpha counts
    // too: 0.5 x 255 = 127.5 rounds to 128, hex 80, and makes a second entry.
    EXPECT_EQ(board.hold(TvColor(0.999, 1, 1, 1)).id, white.id); // same 8-bit values
    EXPECT_NE(board.hold(TvColor(1, 1, 1, 0.5)).id, white.id);   // ffffff80
    EXPECT_EQ(board.heldHexes(), (QSet<QString>{QStringLiteral("ffffffff"), QStringLiteral("ffffff80")}));
    EXPECT_EQ(board.entries().first().color, TvColor(1, 1, 1, 1)); // the first colour stays as it was
}

TEST_F(ContrastBoardOps, RemovePassesRolesOn)
{
    const Entry a = *board.send(A);
    const Entry b = *board.send(B);
    const Entry c = board.hold(C);
    // A was the text. Its role passes to C, the entry without one, and B stays the ground.
    board.remove(a.id);
    EXPECT_EQ(colours(), (QList<TvColor>{B, C}));
    EXPECT_EQ(board.groundID(), b.id);
    EXPECT_EQ(board.textID(), c.id);

    board.clear();
    const Entry a2 = *board.send(A);
    const Entry b2 = *board.send(B);
    // A is left alone and is already the text, so the ground stays empty instead of doubling up on
    // it.
    board.remove(b2.id);
    EXPECT_EQ(board.textID(), a2.id);
    EXPECT_FALSE(board.groundID());

    // An unknown id changes nothing.
    QSignalSpy spy(&board, &ContrastBoard::entriesChanged);
    board.remove(QUuid::createUuid());
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(ContrastBoardOps, ReplaceMergesIntoTheHolderOrRecolours)
{
    const Entry a = *board.send(A);
    const Entry b = *board.send(B);
    // B is already held, so A's entry gives way to B's and hands over its role. Here, unlike with
    // send, one entry may end up with both.
    board.replace(a.id, B);
    ASSERT_EQ(board.entries().size(), 1);
    EXPECT_EQ(board.textID(), b.id);
    EXPECT_EQ(board.groundID(), b.id);

    QList<Entry> named = board.entries();
    named[0].givenName = QStringLiteral("Leaf");
    board.setEntries(named);
    QSignalSpy spy(&board, &ContrastBoard::entriesChanged);
    // 0.0001 x 255 is about 0.03 of a level, so the key is the entry's own and there is nothing to
    // merge with. The entry keeps its id, takes the exact component and loses its given name.
    board.replace(b.id, TvColor(B.r + 0.0001, B.g, B.b, 1)); // its own key
    EXPECT_EQ(spy.count(), 2);
    EXPECT_EQ(board.entries()[0].id, b.id);
    EXPECT_FALSE(board.entries()[0].givenName);
    EXPECT_EQ(board.entries()[0].color.r, B.r + 0.0001);
}

TEST_F(ContrastBoardOps, MoveAndExchange)
{
    struct Case {
        const char* name;
        int first;
        int second;
        bool exchange;
        QList<TvColor> expected;
    };
    // A move puts the first entry at the index the second one had and shifts those between, so A
    // to C turns ABCD into BCAD. An exchange swaps two places and leaves the rest alone.
    const Case cases[] = {
        {"move A to C", 0, 2, false, {B, C, A, D}},
        {"move D to B", 3, 1, false, {A, D, B, C}},
        {"exchange A and C", 0, 2, true, {C, B, A, D}},
        {"move onto itself", 1, 1, false, {A, B, C, D}},
    };
    for (const Case& c : cases) {
        board.clear();
        for (const TvColor& col : {A, B, C, D})
            board.hold(col);
        const QList<Entry> e = board.entries();
        if (c.exchange)
            board.exchange(e[c.first].id, e[c.second].id);
        else
            board.move(e[c.first].id, e[c.second].id);
        EXPECT_EQ(colours(), c.expected) << c.name;
    }
    QSignalSpy spy(&board, &ContrastBoard::entriesChanged);
    board.move(board.entries()[0].id, board.entries()[3].id);
    EXPECT_EQ(spy.count(), 2);
    board.exchange(board.entries()[0].id, QUuid::createUuid());
    EXPECT_EQ(spy.count(), 2);
}

TEST_F(ContrastBoardOps, MatrixEntriesAreTheFirstTen)
{
    fill(10);
    EXPECT_EQ(board.matrixEntries(), board.entries());
    board.hold(A);
    EXPECT_EQ(board.matrixEntries(), board.entries().first(10));
}

TEST_F(ContrastBoardOps, ClearResetsViewAndSpecimenOnly)
{
    board.send(A);
    board.send(B);
    board.setMode(ContrastBoard::Mode::ladder);
    board.setSpecimen(QStringLiteral("Hello"));
    board.setMeasure(ContrastBoard::Measure::apca);
    board.setSize(30);
    board.setTarget(ContrastBoard::Target::aaa);
    board.setMatrixRowsAreText(false);
    // Mode and specimen were moved off their defaults above so that the reset shows. Measure,
    // size, target and matrix direction must keep the values just set.
    board.clear();
    EXPECT_TRUE(board.entries().isEmpty());
    EXPECT_TRUE(board.heldHexes().isEmpty());
    EXPECT_FALSE(board.textID());
    EXPECT_FALSE(board.groundID());
    EXPECT_EQ(board.mode(), ContrastBoard::Mode::pair);
    EXPECT_EQ(board.specimen(), ContrastBoard::defaultSpecimen());
    EXPECT_EQ(board.measure(), ContrastBoard::Measure::apca);
    EXPECT_EQ(board.size(), 30);
    EXPECT_EQ(board.target(), ContrastBoard::Target::aaa);
    EXPECT_FALSE(board.matrixRowsAreText());
}

TEST_F(ContrastBoardOps, ClearAskingAsksOnlyForLooseColours)
{
    FakeWorkspaces workspaces;
    workspaces.registered.append({QUuid::createUuid(), {A, B}, {}});
    QList<ContrastBoard::Question> asked;
    bool answer = false;
    // The answer is captured by reference, so changing it later turns this same callback from
    // cancelling to confirming.
    board.setClearQuestion([&](const ContrastBoard::Question& q) {
        asked.append(q);
        return answer;
    });

    board.clearAsking(); // empty: nothing
    EXPECT_TRUE(asked.isEmpty());

    board.hold(A);
    board.hold(B);
    board.clearAsking(); // everything is in a palette: no question
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_TRUE(board.entries().isEmpty());

    board.hold(A);
    board.hold(C);
    board.clearAsking();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].message, u"Clear the contrast window?");
    EXPECT_EQ(asked[0].informative, u"One of its colours is in no open palette and will be gone.");
    EXPECT_EQ(asked[0].confirm, u"Clear");
    EXPECT_EQ(asked[0].cancel, u"Cancel");
    EXPECT_EQ(board.entries().size(), 2); // cancelled

    // C, D and the new colour are loose while A is in the open palette, so four entries give a
    // count of 3.
    board.hold(D);
    board.hold(rgb(1, 2, 3));
    answer = true;
    board.clearAsking();
    EXPECT_EQ(asked.last().informative, u"3 of its colours are in no open palette and will be gone.");
    EXPECT_TRUE(board.entries().isEmpty());
}

TEST_F(ContrastBoardOps, ClearAskingWithNoOneToAskKeepsLooseColours)
{
    board.hold(A);
    // No question callback is set, and without a yes the loose colour stays on the board.
    board.clearAsking();
    EXPECT_EQ(board.entries().size(), 1);
}

TEST_F(ContrastBoardOps, SettersNotifyOnlyOnChange)
{
    QSignalSpy mode(&board, &ContrastBoard::modeChanged);
    QSignalSpy family(&board, &ContrastBoard::familyChanged);
    QSignalSpy entries(&board, &ContrastBoard::entriesChanged);
    // A new board starts in pair mode with no family, so the first call of each setter is silent,
    // the second emits and the third repeats the value.
    board.setMode(ContrastBoard::Mode::pair);
    board.setMode(ContrastBoard::Mode::matrix);
    board.setMode(ContrastBoard::Mode::matrix);
    board.setFamily(std::nullopt);
    board.setFamily(QStringLiteral("X"));
    board.setFamily(QStringLiteral("X"));
    board.setEntries({});
    EXPECT_EQ(mode.count(), 1);
    EXPECT_EQ(family.count(), 1);
    EXPECT_EQ(entries.count(), 0);
}

TEST_F(ContrastBoardOps, SizeStaysFiniteAndWithinRange)
{
    struct Case {
        const char* name;
        double set;
        double expected;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // Row order matters: the first row sets 18.5, which the non-finite rows must leave standing.
    // Finite values outside the range are clamped to its ends, 9 and 96.
    const Case cases[] = {
        {"in range", 18.5, 18.5}, {"not a number", std::numeric_limits<double>::quiet_NaN(), 18.5},
        {"infinite", inf, 18.5},  {"minus infinite", -inf, 18.5},
        {"too large", 120, 96},   {"a step beyond the top", 97, 96},
        {"too small", 4, 9},      {"a step below the bottom", 8, 9},
        {"negative", -3, 9},
    };
    for (const Case& c : cases) {
        board.setSize(c.set);
        EXPECT_EQ(board.size(), c.expected) << c.name;
    }
}

TEST_F(ContrastBoardOps, HeldHexesFollowTheChosenRGBSpaceAtTheNextChange)
{
    // The chosen RGB space is shared by the whole process, so the destructor restores the default
    // even when the test leaves early.
    struct Guard {
        ~Guard() { ColorProfiles::shared().selectRGB(ColorProfiles::defaultRGBName); }
    } guard;
    const TvColor red(1, 0, 0, 1);
    board.hold(red);
    EXPECT_TRUE(board.heldHexes().contains(QStringLiteral("ff0000ff")));
    // The set of keys is kept between changes, so choosing a space does not touch it. Setting the
    // board's own list back is enough to rebuild it, although no entry differs.
    ColorProfiles::shared().selectRGB(QStringLiteral("Display P3"));
    EXPECT_TRUE(board.heldHexes().contains(QStringLiteral("ff0000ff"))); // not rebuilt yet
    board.setEntries(board.entries());
    EXPECT_EQ(board.heldHexes(), QSet<QString>{ColorKeys::hexKey(red)});
    EXPECT_FALSE(board.heldHexes().contains(QStringLiteral("ff0000ff")));
}

TEST(ContrastBoardEntry, EqualityCoversIdColourAndName)
{
    const QUuid id = QUuid::createUuid();
    const Entry e{id, A, QStringLiteral("Red")};
    EXPECT_EQ(e, (Entry{id, A, QStringLiteral("Red")}));
    EXPECT_NE(e, (Entry{QUuid::createUuid(), A, QStringLiteral("Red")}));
    EXPECT_NE(e, (Entry{id, A, std::nullopt}));
    EXPECT_NE(e, (Entry{id, B, QStringLiteral("Red")}));
    // NaN is unequal to itself, so two entries with the same id and the same components still
    // differ.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_NE((Entry{id, TvColor(nan, 0, 0, 1), {}}), (Entry{id, TvColor(nan, 0, 0, 1), {}}));
}

TEST(ContrastBoardEnums, CaseNamesAreExact)
{
    EXPECT_EQ(fromCaseName<ContrastBoard::Mode>(u"ladder"), ContrastBoard::Mode::ladder);
    EXPECT_FALSE(fromCaseName<ContrastBoard::Mode>(u"Pair"));
    EXPECT_FALSE(fromCaseName<ContrastBoard::Mode>(u" pair"));
    EXPECT_EQ(fromCaseName<ContrastBoard::Target>(u"parts"), ContrastBoard::Target::parts);
    EXPECT_FALSE(fromCaseName<ContrastBoard::Target>(u"AA"));
    EXPECT_EQ(caseName(ContrastBoard::Measure::apca), u"apca");
}
