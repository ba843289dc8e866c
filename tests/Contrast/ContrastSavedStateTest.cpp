/*
 * Checks how a ContrastBoard saves itself as one JSON record under recordKey in UserDefaults, and
 * how another board reads it back. captureForQuit writes the record and restoreIfNeeded reads it,
 * so a test either goes through both with two boards on one store, or writes a record by hand and
 * restores that. Stored::decode decides whether a record reads at all, by the presence and type of
 * its members; limits on the values come later, at the restore. The fixture gives each test its
 * own temporary ini file and made-up font catalogue, so no record passes from one test to the
 * next.
 */
#include "ContrastTestSupport.h"

#include "Platform/UserDefaults.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace ContrastTest;
using Stored = ContrastBoard::Stored;

namespace {

const QString key = ContrastBoard::recordKey;

class ContrastSavedState : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Members are built in the order they are declared, so dir must stay above defaults, whose
    // path is taken from it.
    UserDefaults defaults{dir.filePath(QStringLiteral("d.ini"))};
    FakeFontCatalogue fonts;

    void SetUp() override
    {
        // The one installed family. A saved family comes back only when this catalogue lists it,
        // which is what tells "Plex Sans" from "Gone Sans" in the restore cases.
        fonts.add(QStringLiteral("Plex Sans"), {{QStringLiteral("Regular"), 400, false, 5}});
    }

    QJsonObject record() const
    {
        // A missing or unreadable record ends as an empty object, so a check on it fails by its
        // value and does not crash.
        return QJsonDocument::fromJson(defaults.string(key).value_or(QString()).toUtf8()).object();
    }
    void write(const QJsonObject& o)
    {
        defaults.setString(key, QString::fromUtf8(QJsonDocument(o).toJson()));
    }
    // A minimal readable record with n grey colours.
    static QJsonObject minimal(int n = 0)
    {
        QJsonArray colours;
        for (int i = 0; i < n; ++i)
            colours.append(rgb(i, i, i).toJson());
        // These six members are the ones decoding requires. Names, roles, family, mode and the two
        // flags are left out, so a test adds just those it is about. The greys differ by position:
        // minimal(3) holds (0,0,0), (1,1,1) and (2,2,2), which lets a test tell which saved
        // colours came through.
        return QJsonObject{{"colours", colours},  {"size", 16},     {"weight", 400},
                           {"specimen", "Words"}, {"target", "aa"}, {"wasOpen", false}};
    }
};

} // namespace

// A board with nothing in it still writes a full record. The lists are written empty, while roles
// and family that have no value are left out altogether; contains() is used for those because a
// member written as null would still count as present.
TEST_F(ContrastSavedState, EmptyBoardRecord)
{
    ContrastBoard board(&defaults);
    board.captureForQuit();
    const QJsonObject o = record();
    EXPECT_EQ(o.value("colours"), QJsonArray());
    EXPECT_EQ(o.value("names"), QJsonArray());
    EXPECT_FALSE(o.contains("text"));
    EXPECT_FALSE(o.contains("ground"));
    EXPECT_FALSE(o.contains("family"));
    EXPECT_EQ(o.value("mode"), "pair");
    EXPECT_EQ(o.value("target"), "aa");
    EXPECT_EQ(o.value("size"), 16);
    EXPECT_EQ(o.value("weight"), 400);
    EXPECT_EQ(o.value("specimen"), ContrastBoard::defaultSpecimen());
    EXPECT_EQ(o.value("wasOpen"), false);
    EXPECT_EQ(o.value("ladderFixesGround"), true);
    EXPECT_EQ(o.value("matrixRowsAreText"), true);
    // The measure is not part of the record, so a restored board starts with its default one.
    EXPECT_FALSE(o.contains("measure"));
}

TEST_F(ContrastSavedState, RoundTripCarriesRolesByPosition)
{
    ContrastBoard board(&defaults);
    // The second colour is half transparent and the third lies outside 0 to 1 in red and green.
    // Both must come back exactly, so saving may not clamp finite components.
    const QList<TvColor> colours{rgb(10, 20, 30), rgb(200, 100, 50, 0.5), TvColor(1.2, -0.1, 0.5, 1)};
    for (const TvColor& c : colours)
        board.hold(c);
    // A copy of the entries, changed and set back. The ids in it stay valid, so the roles below
    // can be given by them, and it serves later to show that the restored ids are new.
    QList<ContrastBoard::Entry> named = board.entries();
    named[1].givenName = QStringLiteral("Ember");
    board.setEntries(named);
    board.setTextID(named[2].id);
    board.setGroundID(named[0].id);
    board.setSize(18.66);
    board.setWeight(700);
    board.setFamily(QStringLiteral("Plex Sans"));
    board.setSpecimen(QStringLiteral("Quick brown fox"));
    board.setTarget(ContrastBoard::Target::parts);
    board.setMode(ContrastBoard::Mode::ladder);
    board.setMeasure(ContrastBoard::Measure::apca);
    board.setLadderFixesGround(false);
    board.setMatrixRowsAreText(false);
    // captureForQuit asks this function whether the window is showing. Without it the record would
    // say the window was closed.
    board.setWindowShown([] { return true; });
    board.captureForQuit();
    // Roles are saved as positions in the colour list and not as ids, because a restore makes new
    // ids. Text was given to the third entry and ground to the first, hence 2 and 0.
    EXPECT_EQ(record().value("text"), 2);
    EXPECT_EQ(record().value("ground"), 0);

    ContrastBoard next(&defaults);
    next.restoreIfNeeded();
    // The checks below index three entries, so the test must stop here if fewer came back.
    ASSERT_EQ(next.entries().size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(next.entries()[i].color, colours[i]) << i;
        EXPECT_NE(next.entries()[i].id, named[i].id) << i;
    }
    EXPECT_EQ(next.entries()[1].givenName, QStringLiteral("Ember"));
    EXPECT_FALSE(next.entries()[0].givenName);
    EXPECT_EQ(next.textID(), next.entries()[2].id);
    EXPECT_EQ(next.groundID(), next.entries()[0].id);
    // Compared exactly: a fractional size may lose nothing on its way through the JSON text.
    EXPECT_EQ(next.size(), 18.66);
    EXPECT_EQ(next.weight(), 700);
    EXPECT_EQ(next.family(), QStringLiteral("Plex Sans"));
    EXPECT_EQ(next.specimen(), u"Quick brown fox");
    EXPECT_EQ(next.target(), ContrastBoard::Target::parts);
    EXPECT_EQ(next.mode(), ContrastBoard::Mode::ladder);
    EXPECT_EQ(next.measure(), ContrastBoard::Measure::wcag); // not saved
    EXPECT_FALSE(next.ladderFixesGround());
    EXPECT_FALSE(next.matrixRowsAreText());
    EXPECT_TRUE(next.wasOpenAtLastQuit());
    EXPECT_EQ(next.heldHexes().size(), 3);
}

TEST_F(ContrastSavedState, HiddenOrMissingWindowSavesClosed)
{
    ContrastBoard board(&defaults);
    // Set to true first, so that the false found in the record can only come from the capture
    // itself and not from a default.
    board.setWasOpenAtLastQuit(true);
    board.captureForQuit(); // no window known
    EXPECT_EQ(record().value("wasOpen"), false);
    board.setWindowShown([] { return false; }); // e.g. minimised
    board.captureForQuit();
    EXPECT_EQ(record().value("wasOpen"), false);
}

TEST_F(ContrastSavedState, RecordNeverHoldsANumberThatIsNotFinite)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    ContrastBoard board(&defaults);
    // Neither NaN nor infinity can be written as a JSON number; Qt writes null in their place, and
    // a null component would make the record unreadable at the next start.
    board.hold(TvColor(nan, inf, -inf, 1));
    board.hold(TvColor(0.25, 0.5, 0.75, nan));
    board.captureForQuit();
    const QString text = *defaults.string(key);
    for (const QJsonValue c : QJsonDocument::fromJson(text.toUtf8()).object().value("colours").toArray()) {
        for (const char* k : {"r", "g", "b", "a"})
            EXPECT_TRUE(c.toObject().value(QLatin1StringView(k)).isDouble()) << text.toStdString();
    }
    const auto stored = Stored::decode(text.toUtf8());
    ASSERT_TRUE(stored);
    // NaN becomes 0, plus infinity 1 and minus infinity 0, so (nan, inf, -inf, 1) reads back as
    // (0, 1, 0, 1). The second colour loses only its alpha, which becomes 0.
    EXPECT_EQ(stored->colours, (QList<TvColor>{TvColor(0, 1, 0, 1), TvColor(0.25, 0.5, 0.75, 0)}));

    Stored s;
    // The size has its own guard in toJson, tested without a board: an infinite size is written as
    // the default 16.
    s.size = inf;
    EXPECT_EQ(s.toJson().value("size"), 16);
}

TEST_F(ContrastSavedState, RestoreLimitsAndFallBacks)
{
    struct Case {
        const char* name;
        std::function<void(QJsonObject&)> edit;
        std::function<void(const ContrastBoard&)> check;
    };
    // Each case edits a fresh minimal record and checks the board restored from it. A value out of
    // range is brought into range or replaced, and the rest of the record still counts: size 120
    // becomes 96 and size 4 becomes 9, weight 600 becomes 400, and a family that is not installed
    // is dropped.
    const Case cases[] = {
        {"40 colours keep 32 with their names; text 35 is out of range",
         [](QJsonObject& o) {
             QJsonArray colours, names;
             for (int i = 0; i < 40; ++i) {
                 colours.append(rgb(i, 0, 0).toJson());
                 names.append(QStringLiteral("n%1").arg(i));
             }
             o["colours"] = colours;
             o["names"] = names;
             // Position 35 exists among the 40 saved colours but not among the 32 kept, so the
             // text role is dropped. Ground at 31 is the last position that still counts.
             o["text"] = 35;
             o["ground"] = 31;
         },
         [](const ContrastBoard& b) {
             // A failed ASSERT returns from this lambda alone, so the remaining cases still run.
             ASSERT_EQ(b.entries().size(), 32);
             EXPECT_EQ(b.entries()[31].givenName, QStringLiteral("n31"));
             EXPECT_FALSE(b.textID());
             EXPECT_EQ(b.groundID(), b.entries()[31].id);
         }},
        {"names shorter than colours",
         [](QJsonObject& o) {
             o["colours"] = QJsonArray{rgb(1, 1, 1).toJson(), rgb(2, 2, 2).toJson(), rgb(3, 3, 3).toJson()};
             // Names belong to colours by position. The null gives the first colour no name, and
             // the third has none because the list ends before it.
             o["names"] = QJsonArray{QJsonValue::Null, "second"};
         },
         [](const ContrastBoard& b) {
             ASSERT_EQ(b.entries().size(), 3);
             EXPECT_FALSE(b.entries()[0].givenName);
             EXPECT_EQ(b.entries()[1].givenName, QStringLiteral("second"));
             EXPECT_FALSE(b.entries()[2].givenName);
         }},
        {"size 120", [](QJsonObject& o) { o["size"] = 120; },
         [](const ContrastBoard& b) { EXPECT_EQ(b.size(), 96); }},
        {"size 4", [](QJsonObject& o) { o["size"] = 4; },
         [](const ContrastBoard& b) { EXPECT_EQ(b.size(), 9); }},
        {"weight 600", [](QJsonObject& o) { o["weight"] = 600; },
         [](const ContrastBoard& b) { EXPECT_EQ(b.weight(), 400); }},
        {"weight 700", [](QJsonObject& o) { o["weight"] = 700; },
         [](const ContrastBoard& b) { EXPECT_EQ(b.weight(), 700); }},
        {"family no longer installed", [](QJsonObject& o) { o["family"] = "Gone Sans"; },
         [](const ContrastBoard& b) { EXPECT_FALSE(b.family()); }},
        {"family installed", [](QJsonObject& o) { o["family"] = "Plex Sans"; },
         [](const ContrastBoard& b) { EXPECT_EQ(b.family(), QStringLiteral("Plex Sans")); }},
        {"no mode and no flags", [](QJsonObject&) {},
         [](const ContrastBoard& b) {
             // A record without these members must give the board's own defaults, and both flags
             // default to true; an absent flag may not be read as false.
             EXPECT_EQ(b.mode(), ContrastBoard::Mode::pair);
             EXPECT_TRUE(b.ladderFixesGround());
             EXPECT_TRUE(b.matrixRowsAreText());
         }},
        {"unknown target and mode",
         [](QJsonObject& o) {
             // Any text is accepted here when the record is decoded, so an unknown word costs only
             // its own setting: the target falls back to aa and the mode to pair.
             o["target"] = "AAA";
             o["mode"] = "grid";
         },
         [](const ContrastBoard& b) {
             EXPECT_EQ(b.target(), ContrastBoard::Target::aa);
             EXPECT_EQ(b.mode(), ContrastBoard::Mode::pair);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QJsonObject o = minimal();
        c.edit(o);
        write(o);
        ContrastBoard board(&defaults);
        board.restoreIfNeeded();
        c.check(board);
    }
}

TEST_F(ContrastSavedState, RestoreRunsOncePerRunAndNotWhenOpeningClean)
{
    write(minimal(3));
    // Opening clean uses up the board's one try without reading the record, so turning the setting
    // off afterwards brings nothing back. The try is counted for each board, which is why a second
    // board on the same store can still restore.
    ContrastBoard clean(&defaults);
    clean.setOpensClean([] { return true; });
    clean.restoreIfNeeded();
    EXPECT_TRUE(clean.entries().isEmpty());
    EXPECT_TRUE(defaults.contains(key)); // left in place
    clean.setOpensClean([] { return false; });
    clean.restoreIfNeeded(); // the run has had its one try
    EXPECT_TRUE(clean.entries().isEmpty());

    ContrastBoard board(&defaults);
    board.restoreIfNeeded();
    EXPECT_EQ(board.entries().size(), 3);
    // The record now has five colours, but this board has already restored, so it stays at three.
    write(minimal(5));
    board.restoreIfNeeded();
    EXPECT_EQ(board.entries().size(), 3);
}

TEST_F(ContrastSavedState, ColoursThatCameFirstAreKeptBesideTheSavedOnes)
{
    QJsonObject o = minimal(3); // greys 0, 1, 2
    o["text"] = 0;
    o["ground"] = 2;
    o["size"] = 30;
    write(o);

    ContrastBoard board(&defaults);
    // Two entries are on the board before the restore: one that takes the text role and one equal
    // to the third saved colour. Both must keep their ids, since callers may already hold them.
    const ContrastBoard::Entry early = *board.send(rgb(250, 0, 0)); // takes the text role
    const ContrastBoard::Entry twin = board.hold(rgb(2, 2, 2));     // also among the saved
    board.restoreIfNeeded();
    // Three saved and two early colours make four, because the grey (2,2,2) is in both. The saved
    // ones without a twin go in front, followed by the early ones in the order they came.
    ASSERT_EQ(board.entries().size(), 4);
    EXPECT_EQ(board.entries()[0].color, rgb(0, 0, 0));
    EXPECT_EQ(board.entries()[1].color, rgb(1, 1, 1));
    EXPECT_EQ(board.entries()[2].id, early.id);
    EXPECT_EQ(board.entries()[3].id, twin.id);
    EXPECT_EQ(board.textID(), early.id);  // the newer choice stands
    // Saved ground position 2 pointed at the grey whose saved copy was not added, so the role
    // moves to the early entry of the same colour.
    EXPECT_EQ(board.groundID(), twin.id); // the saved ground, held by its twin
    EXPECT_EQ(board.size(), 16);          // only the colours merge
}

TEST_F(ContrastSavedState, AMergingRestoreLeavesWhatWasSetFirst)
{
    QJsonObject o = minimal(2);
    o["size"] = 30;
    o["weight"] = 700;
    o["specimen"] = QStringLiteral("Saved words");
    o["target"] = QStringLiteral("aaa");
    o["mode"] = QStringLiteral("ladder");
    o["ladderFixesGround"] = false;
    o["matrixRowsAreText"] = false;
    o["wasOpen"] = true;
    write(o);

    ContrastBoard board(&defaults);
    // Holding one colour first is what turns the restore into a merge.
    board.hold(rgb(250, 0, 0));
    board.setSize(20);
    board.setSpecimen(QStringLiteral("Mine"));
    board.setMode(ContrastBoard::Mode::matrix);
    board.restoreIfNeeded();
    EXPECT_EQ(board.entries().size(), 3);
    EXPECT_EQ(board.size(), 20);
    // Weight, target and the flags were not touched before the restore, yet the saved values are
    // still passed over: a merge takes no settings at all, not just none that were changed.
    EXPECT_EQ(board.weight(), 400);
    EXPECT_EQ(board.specimen(), QStringLiteral("Mine"));
    EXPECT_EQ(board.target(), ContrastBoard::Target::aa);
    EXPECT_EQ(board.mode(), ContrastBoard::Mode::matrix);
    EXPECT_TRUE(board.ladderFixesGround());
    EXPECT_TRUE(board.matrixRowsAreText());
    EXPECT_FALSE(board.wasOpenAtLastQuit());
}

TEST_F(ContrastSavedState, SavedColoursThatDoNotFitAreAnnounced)
{
    // 32 saved colours and one early one make 33, one more than a board holds. The early entry
    // stays, so the saved list loses its last colour: greys 0 to 30 remain, followed by the early
    // one.
    write(minimal(32));
    ContrastBoard board(&defaults);
    QStringList notices;
    board.setNoticeSink([&](const QString& t) { notices.append(t); });
    const ContrastBoard::Entry early = board.hold(rgb(250, 0, 0));
    board.restoreIfNeeded();
    ASSERT_EQ(board.entries().size(), 32);
    EXPECT_EQ(board.entries().last().id, early.id);
    EXPECT_EQ(board.entries()[30].color, rgb(30, 30, 30));
    EXPECT_EQ(notices, QStringList{QStringLiteral("One saved colour did not fit in Contrast")});
}

TEST(ContrastRecord, DecodingRules)
{
    // The members without their braces, so that with() can add more behind them and the "an array"
    // case can put brackets round them. Text passed to with() must begin with its own comma.
    const QByteArray base = R"("colours":[{"r":0.1,"g":0.2,"b":0.3,"a":1}],"size":16,"weight":400,)"
                            R"("specimen":"W","target":"aa","wasOpen":true)";
    auto with = [&](const char* extra) { return "{" + base + extra + "}"; };
    auto without = [&](const char* member) {
        QJsonObject o = QJsonDocument::fromJson(with("")).object();
        o.remove(QLatin1StringView(member));
        return QJsonDocument(o).toJson();
    };
    struct Case {
        const char* name;
        QByteArray json;
        bool reads;
    };
    // Decoding is strict about type and lenient about range. Size 120, weight 450 and text 40
    // read, while 450.5 and 1.5 do not, because weights and positions must be whole; 700.0 is
    // whole, and 1e19 is past the largest signed 64-bit integer, about 9.2e18. An optional member
    // may be null or absent, but one of the wrong type makes the whole record unreadable.
    const Case cases[] = {
        {"the required members alone", with(""), true},
        {"not JSON", "{\"colours\":", false},
        {"an array", "[" + base + "]", false},
        {"no wasOpen", without("wasOpen"), false},
        {"no colours", without("colours"), false},
        {"no specimen", without("specimen"), false},
        {"required null", with(R"(,"target":null)").replace("\"target\":\"aa\",", ""), false},
        {"size as text", QByteArray(with("")).replace("\"size\":16", "\"size\":\"16\""), false},
        {"size 120", QByteArray(with("")).replace("\"size\":16", "\"size\":120"), true},
        {"weight 450", QByteArray(with("")).replace("\"weight\":400", "\"weight\":450"), true},
        {"weight 450.5", QByteArray(with("")).replace("\"weight\":400", "\"weight\":450.5"), false},
        {"weight 700.0", QByteArray(with("")).replace("\"weight\":400", "\"weight\":700.0"), true},
        {"weight beyond 64 bits", QByteArray(with("")).replace("\"weight\":400", "\"weight\":1e19"), false},
        {"mode null", with(R"(,"mode":null)"), true},
        {"mode any text", with(R"(,"mode":"sideways")"), true},
        {"mode a number", with(R"(,"mode":1)"), false},
        {"text 40", with(R"(,"text":40)"), true},
        {"text as text", with(R"(,"text":"0")"), false},
        {"ground 1.5", with(R"(,"ground":1.5)"), false},
        {"flag as number", with(R"(,"ladderFixesGround":1)"), false},
        {"names null then text", with(R"(,"names":[null,"x"])"), true},
        {"names with a number", with(R"(,"names":[null,3])"), false},
        {"names not a list", with(R"(,"names":"x")"), false},
        {"colour without alpha", QByteArray(with("")).replace(",\"a\":1", ""), false},
        {"colour as text", QByteArray(with("")).replace(R"({"r":0.1,"g":0.2,"b":0.3,"a":1})", "\"#fff\""),
         false},
        {"extra member", with(R"(,"measure":"apca","vision":3)"), true},
        {"family a number", with(R"(,"family":7)"), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Stored::decode(c.json).has_value(), c.reads) << c.name << ": " << c.json.toStdString();

    const auto read = Stored::decode(with(R"(,"names":[null,"x"],"mode":null,"text":40,"weight":450)"));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->names, (QList<std::optional<QString>>{std::nullopt, QStringLiteral("x")}));
    EXPECT_FALSE(read->mode);
    // Kept as it was written, although there is only one colour; it is the restore that drops a
    // position outside the list.
    EXPECT_EQ(read->text, 40);
    EXPECT_FALSE(read->ground);
    // Absent is kept apart from false, so that the restore can put its default of true in place.
    EXPECT_FALSE(read->ladderFixesGround);
    EXPECT_EQ(read->colours, QList<TvColor>{TvColor(0.1, 0.2, 0.3, 1)});
}

TEST_F(ContrastSavedState, DamagedRecordLeavesTheDefaults)
{
    // Nothing at all, text that is no JSON, an object without most required members, and JSON that
    // is no object. Each must leave the board at its defaults and the stored text unchanged.
    for (const char* damaged : {"", "not json", "{\"colours\":[]}", "null"}) {
        defaults.setString(key, QString::fromLatin1(damaged));
        ContrastBoard board(&defaults);
        board.restoreIfNeeded();
        EXPECT_TRUE(board.entries().isEmpty()) << damaged;
        EXPECT_EQ(board.size(), 16) << damaged;
        EXPECT_EQ(board.specimen(), ContrastBoard::defaultSpecimen()) << damaged;
        EXPECT_EQ(defaults.string(key), QString::fromLatin1(damaged)); // left as it was
    }
}

TEST_F(ContrastSavedState, SizeThatIsNotFiniteKeepsTheDefault)
{
    // 1e999 is far above the largest double, about 1.8e308, so it has no finite value. Whether the
    // number or the whole record is refused, the board must end with its default size.
    defaults.setString(key, QStringLiteral(R"({"colours":[],"size":1e999,"weight":700,"specimen":"W",)"
                                           R"("target":"aa","wasOpen":false})"));
    ContrastBoard board(&defaults);
    board.restoreIfNeeded();
    EXPECT_EQ(board.size(), 16);
    EXPECT_TRUE(std::isfinite(board.size()));
}
