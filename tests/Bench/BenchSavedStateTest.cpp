// The record under "TaveloBench": what quitting writes, what starting reads,
// and records that are damaged.
#include "BenchFixture.h"

#include "Model/ColorNames.h"
#include "Platform/UserDefaults.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <limits>

namespace {

// Lets a test look at the stored record as raw JSON and put a hand-made one in its place, so that
// writing and reading can be checked apart from each other as well as together.
class Bench_SavedStateFixture : public BenchFixture {
protected:
    // A missing record fails the expectation without stopping the test. The caller then gets an
    // empty object, in which each lookup comes back undefined.
    [[nodiscard]] QJsonObject saved() const
    {
        const auto text = defaults->string(Bench::recordKey);
        EXPECT_TRUE(text);
        return QJsonDocument::fromJson(text.value_or(QString()).toUtf8()).object();
    }

    void write(const QByteArray& json) { defaults->setString(Bench::recordKey, QString::fromUtf8(json)); }

    // Quits, then starts again with a fresh Bench on the same defaults.
    void restart()
    {
        // Capture has to come first: the new Bench shares only the defaults with the old one, so
        // whatever is not in the record by now is lost. References into the old bench are dead
        // after the next line.
        bench->captureForQuit();
        bench = std::make_unique<Bench>(defaults.get());
        bench->restoreIfNeeded();
    }
};

using Bench_Record = Bench_SavedStateFixture;

TEST_F(Bench_Record, AnEmptyBench)
{
    bench->captureForQuit();
    const QJsonObject o = saved();
    // The two lists are written even when they are empty, because decoding refuses a record that
    // lacks one. A missing key would give an undefined value here, which does not equal an empty
    // array.
    EXPECT_EQ(o.value(QLatin1String("columns")), QJsonArray());
    EXPECT_EQ(o.value(QLatin1String("wells")), QJsonArray());
    EXPECT_EQ(o.value(QLatin1String("wasOpenAtLastQuit")), false);
    // With nothing to save, the optional members are left out altogether; contains() would be true
    // for a member written as null.
    EXPECT_FALSE(o.contains(QLatin1String("active")));
    EXPECT_FALSE(o.contains(QLatin1String("frame")));
}

TEST_F(Bench_Record, ARoundTripKeepsColumnsWellsActiveItemAndFrame)
{
    AppState& sea = palette(QStringLiteral("Sea"), {red, blue}, {std::nullopt, QStringLiteral("Deep")});
    drop(sea, 1);
    const QUuid loose = stage(TvColor(0.25, 0.5, 0.75, 0.5)).id;
    bench->toggleWell(columnAt(0).id, loose);
    bench->updateWell(bench->benchWells().front().id, [](BenchWell& w) {
        w.ratio = 0.3;
        w.white = 0.1;
        w.black = 0.2;
    });
    // Keeping the mix removes this well and appends a third column of kind derived. The toggle
    // below then opens the only well that reaches the record, between columns 1 and 2.
    bench->addWellToBench(bench->benchWells().front().id);
    bench->toggleWell(loose, columnAt(2).id);
    bench->setIsWindowOpen(true);
    bench->setVisibleWindowFrame([] { return QRectF(10, 20, 500, 576); });

    // The palette stays registered across this restart, which is what allows the first column to
    // be tied to its swatch again instead of turning dormant.
    restart();
    ASSERT_EQ(bench->benchColumns().size(), 3u);
    // The tie is found again by palette name and colour.
    EXPECT_EQ(columnAt(0).source, BenchColumn::Source::paletteSwatch(
                                      {QStringLiteral("Sea"), sea.id(), sea.paletteSwatchIDs()[1], 1}));
    EXPECT_EQ(bench->name(columnAt(0)), QStringLiteral("Deep"));
    EXPECT_EQ(columnAt(1).color, TvColor(0.25, 0.5, 0.75, 0.5));
    EXPECT_EQ(columnAt(1).source.kind, SourceKind::staged);
    EXPECT_EQ(columnAt(2).source.kind, SourceKind::derived);
    ASSERT_EQ(bench->benchWells().size(), 1u);
    // The record names a well's parents by their position in the column list, so they are compared
    // with the ids the columns have now, not with those from before the restart.
    EXPECT_EQ(bench->benchWells().front().parentA, columnAt(1).id);
    EXPECT_EQ(bench->benchWells().front().parentB, columnAt(2).id);
    EXPECT_EQ(bench->benchActive(), BenchSelection::well(bench->benchWells().front().id));
    EXPECT_TRUE(bench->wasOpenAtLastQuit());
    EXPECT_EQ(bench->pendingFrame(), QRectF(10, 20, 500, 576));
    EXPECT_TRUE(bench->hasRestored());
}

// The comparisons are exact, so the numbers must be written with enough digits to read back as the
// same double. Rounding to a fixed count of decimals would turn 1e-17 into 0.
TEST_F(Bench_Record, WellNumbersRoundTripExactly)
{
    const auto ids = stagedColumns({red, blue});
    bench->toggleWell(ids[0], ids[1]);
    bench->updateWell(bench->benchWells().front().id, [](BenchWell& w) {
        w.ratio = 0.437;
        w.white = 1.5; // kept unclamped
        w.black = 1e-17;
    });
    restart();
    const BenchWell w = bench->benchWells().front();
    EXPECT_EQ(w.ratio, 0.437);
    EXPECT_EQ(w.white, 1.5);
    EXPECT_EQ(w.black, 1e-17);
}

TEST_F(Bench_Record, ATiedColumnSavesItsSwatchsColourNowAndTheNamesWorthKeeping)
{
    AppState& sea = palette(QStringLiteral("Sea"), {red, blue}, {QStringLiteral("Coral")});
    drop(sea, 0);
    drop(sea, 1);
    // Recolours the first swatch after it was dropped. Finding green in the record shows that a
    // tied column is saved with its swatch's present colour, not with the red it arrived with.
    sea.setCustomPalette({green, blue});
    stage(white);
    // The counterpart of the white column before it: black arrives with a name of its own, and
    // that name has to survive the record.
    bench->receive({black, QStringLiteral("Night"), SwatchDrag::Flight::Origin::loose()}, std::nullopt);
    bench->captureForQuit();
    const QJsonArray columns = saved().value(QLatin1String("columns")).toArray();
    ASSERT_EQ(columns.size(), 4);
    const QJsonObject tied = columns[0].toObject();
    EXPECT_EQ(tied.value(QLatin1String("kind")), QStringLiteral("linked"));
    EXPECT_EQ(tied.value(QLatin1String("paletteName")), QStringLiteral("Sea"));
    EXPECT_EQ(TvColor::fromJson(tied.value(QLatin1String("color"))), green);
    EXPECT_EQ(tied.value(QLatin1String("name")), QStringLiteral("Coral"));
    // Names the colour-name list gives back are not saved.
    EXPECT_FALSE(columns[1].toObject().contains(QLatin1String("name")));
    EXPECT_FALSE(columns[2].toObject().contains(QLatin1String("name")));
    EXPECT_EQ(columns[2].toObject().value(QLatin1String("kind")), QStringLiteral("staged"));
    EXPECT_EQ(columns[3].toObject().value(QLatin1String("name")), QStringLiteral("Night"));

    bench = std::make_unique<Bench>(defaults.get());
    registered.clear(); // the palette is not open after the restart
    // Must run after the registry is emptied. With Sea still open, the linked column would find
    // its green swatch again by palette name and colour. Without it the column turns dormant and
    // lives on the saved colour, name and palette name.
    bench->restoreIfNeeded();
    EXPECT_EQ(columnAt(0).source.kind, SourceKind::dormant);
    EXPECT_EQ(columnAt(0).keptName, QStringLiteral("Coral"));
    EXPECT_EQ(columnAt(0).color, green);
    EXPECT_EQ(bench->badgeText(columnAt(0)), QStringLiteral("STAGED · FROM SEA"));
    EXPECT_EQ(bench->name(columnAt(3)), QStringLiteral("Night"));
}

TEST_F(Bench_Record, AClosedWindowSavesNoFrameAndTheNextStartHasNone)
{
    stage(red);
    // Returning no frame stands for a window that is not on screen when the record is captured.
    bench->setVisibleWindowFrame([] { return std::optional<QRectF>(); });
    restart();
    EXPECT_FALSE(bench->wasOpenAtLastQuit());
    EXPECT_EQ(bench->pendingFrame(), std::nullopt);
    EXPECT_FALSE(saved().contains(QLatin1String("frame")));
}

TEST_F(Bench_Record, PositionsOutsideTheRestoredColumnsAreDropped)
{
    // Positions count from 0, so three columns allow 0 to 2. The first well points at 5 and the
    // second at -1, so both are dropped; the other two move up to places 0 and 1. The active index
    // is looked up in that shortened list, where 2 finds nothing. A bad position costs one well,
    // not the whole record.
    write(R"({"wasOpenAtLastQuit":false,
        "columns":[{"color":{"r":1,"g":0,"b":0,"a":1},"kind":"staged"},
                   {"color":{"r":0,"g":1,"b":0,"a":1},"kind":"something new"},
                   {"color":{"r":0,"g":0,"b":1,"a":1},"kind":"derived"}],
        "wells":[{"parentAIndex":0,"parentBIndex":5,"ratio":0.5,"white":0,"black":0},
                 {"parentAIndex":-1,"parentBIndex":1,"ratio":0.5,"white":0,"black":0},
                 {"parentAIndex":1,"parentBIndex":2,"ratio":0.25,"white":0,"black":0},
                 {"parentAIndex":2,"parentBIndex":2,"ratio":2,"white":-1,"black":0}],
        "active":{"isWell":true,"index":2}})");
    bench->restoreIfNeeded();
    // A kind the reader does not know becomes staged, so the column keeps its place and the
    // positions in the wells still point at the right columns.
    EXPECT_EQ(kinds(), (std::vector{SourceKind::staged, SourceKind::staged, SourceKind::derived}));
    ASSERT_EQ(bench->benchWells().size(), 2u);
    EXPECT_EQ(bench->benchWells()[0].ratio, 0.25);
    EXPECT_EQ(bench->benchWells()[1].ratio, 2); // as saved: no clamping, no test of the parents
    EXPECT_EQ(bench->benchWells()[1].parentA, bench->benchWells()[1].parentB);
    EXPECT_EQ(bench->benchActive(), std::nullopt); // well 2 did not survive
}

// Decoding is all or nothing: one missing or mistyped member refuses the whole record, and
// restoring then changes nothing on the bench.
TEST_F(Bench_Record, DamagedRecordsLeaveTheBenchAsItWas)
{
    const QByteArray good =
        R"({"wasOpenAtLastQuit":true,"columns":[{"color":{"r":1,"g":0,"b":0,"a":1},"kind":"staged"}],"wells":[]})";
    // Shows that the basic shape decodes, so the refusals below come from the damage and not from
    // the shape itself.
    ASSERT_TRUE(Bench::Stored::decode(good));
    struct Case {
        const char* name;
        QByteArray json;
    };
    // Positions must be whole numbers that fit a qint64. 0.5 fails the first test; 1e30 is whole
    // but far above the limit of about 9.2e18. Both are refused here, whereas a whole position
    // that merely matches no column passes decoding and is sorted out on restore.
    const Case cases[] = {
        {"not JSON", "{\"wasOpenAtLastQuit\":"},
        {"not an object", "[]"},
        {"no wasOpenAtLastQuit", R"({"columns":[],"wells":[]})"},
        {"null wasOpenAtLastQuit", R"({"wasOpenAtLastQuit":null,"columns":[],"wells":[]})"},
        {"no wells", R"({"wasOpenAtLastQuit":true,"columns":[]})"},
        {"columns not a list", R"({"wasOpenAtLastQuit":true,"columns":{},"wells":[]})"},
        {"wasOpenAtLastQuit a number", R"({"wasOpenAtLastQuit":1,"columns":[],"wells":[]})"},
        {"a colour without alpha",
         R"({"wasOpenAtLastQuit":true,"columns":[{"color":{"r":1,"g":0,"b":0},"kind":"staged"}],"wells":[]})"},
        {"a colour component as text",
         R"({"wasOpenAtLastQuit":true,"columns":[{"color":{"r":"1","g":0,"b":0,"a":1},"kind":"staged"}],"wells":[]})"},
        {"a colour too large for a number",
         R"({"wasOpenAtLastQuit":true,"columns":[{"color":{"r":1e999,"g":0,"b":0,"a":1},"kind":"staged"}],"wells":[]})"},
        {"a column without kind",
         R"({"wasOpenAtLastQuit":true,"columns":[{"color":{"r":1,"g":0,"b":0,"a":1}}],"wells":[]})"},
        {"a palette name that is a number",
         R"({"wasOpenAtLastQuit":true,"columns":[{"color":{"r":1,"g":0,"b":0,"a":1},"kind":"linked","paletteName":3}],"wells":[]})"},
        {"a well without black",
         R"({"wasOpenAtLastQuit":true,"columns":[],"wells":[{"parentAIndex":0,"parentBIndex":1,"ratio":0.5,"white":0}]})"},
        {"a well position that is not whole",
         R"({"wasOpenAtLastQuit":true,"columns":[],"wells":[{"parentAIndex":0.5,"parentBIndex":1,"ratio":0.5,"white":0,"black":0}]})"},
        {"a well position beyond 64 bits",
         R"({"wasOpenAtLastQuit":true,"columns":[],"wells":[{"parentAIndex":1e30,"parentBIndex":1,"ratio":0.5,"white":0,"black":0}]})"},
        {"a ratio that is null",
         R"({"wasOpenAtLastQuit":true,"columns":[],"wells":[{"parentAIndex":0,"parentBIndex":1,"ratio":null,"white":0,"black":0}]})"},
        {"active without index",
         R"({"wasOpenAtLastQuit":true,"columns":[],"wells":[],"active":{"isWell":false}})"},
        {"active a list", R"({"wasOpenAtLastQuit":true,"columns":[],"wells":[],"active":[]})"},
        {"a frame without height",
         R"({"wasOpenAtLastQuit":true,"columns":[],"wells":[],"frame":{"x":0,"y":0,"width":10}})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Bench::Stored::decode(c.json), std::nullopt);
        // Each case needs its own Bench, since one that has already restored ignores further
        // calls.
        bench = std::make_unique<Bench>(defaults.get());
        // Staged before restoring, so that a refused record has something it could wrongly
        // replace. The single column must still be there, and the true in many of these records
        // must not reach wasOpenAtLastQuit().
        stage(blue);
        write(c.json);
        bench->restoreIfNeeded();
        EXPECT_EQ(bench->benchColumns().size(), 1u);
        EXPECT_FALSE(bench->wasOpenAtLastQuit());
    }
}

// For the optional members null means the same as absent, while a null wasOpenAtLastQuit is
// refused above. Unknown members are tried at three depths: in a colour, in a column and at the
// top.
TEST_F(Bench_Record, OptionalMembersMayBeNullAndUnknownMembersAreIgnored)
{
    const auto stored = Bench::Stored::decode(
        R"({"wasOpenAtLastQuit":false,"columns":[{"color":{"r":1,"g":0,"b":0,"a":1,"x":"?"},"kind":"linked",
            "paletteName":null,"name":null,"extra":[1]}],"wells":[],"active":null,"frame":null,"later":{"a":1}})");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->columns.front().paletteName, std::nullopt);
    EXPECT_EQ(stored->active, std::nullopt);
    EXPECT_EQ(stored->frame, std::nullopt);
}

TEST_F(Bench_Record, OpeningCleanReadsNothingAndRestoringHappensOnce)
{
    stage(red);
    bench->captureForQuit();
    const auto record = defaults->string(Bench::recordKey);

    opensWith = QStringLiteral("clean");
    bench = std::make_unique<Bench>(defaults.get());
    bench->restoreIfNeeded();
    EXPECT_TRUE(bench->benchColumns().empty());
    // Starting clean still counts as having restored, although nothing was read.
    EXPECT_TRUE(bench->hasRestored());
    // The clean start leaves the record as it was, which is why the resume below can still bring
    // the red column back.
    EXPECT_EQ(defaults->string(Bench::recordKey), record);

    opensWith = QStringLiteral("resume");
    bench = std::make_unique<Bench>(defaults.get());
    bench->restoreIfNeeded();
    ASSERT_EQ(bench->benchColumns().size(), 1u);
    // Makes a second restore visible: two columns afterwards mean that the call neither added the
    // red one again nor put the bench back to the saved single column.
    stage(green);
    bench->restoreIfNeeded();
    EXPECT_EQ(bench->benchColumns().size(), 2u);
}

TEST_F(Bench_Record, TheRecordNeverHoldsANumberThatIsNotFinite)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const auto ids = stagedColumns({TvColor(nan, inf, -inf, 1), red, blue});
    bench->toggleWell(ids[1], ids[2]);
    bench->updateWell(bench->benchWells().front().id, [&](BenchWell& w) { w.ratio = nan; });
    bench->toggleWell(ids[0], ids[1]);
    // The second of two wells is active, at index 1. The first has a ratio that cannot be saved,
    // so the index has to be written as 0 to match the list in the record.
    bench->setBenchActive(BenchSelection::well(bench->benchWells().back().id));
    // One infinite side is enough for the whole frame to be left out.
    bench->setVisibleWindowFrame([&] { return QRectF(0, 0, inf, 100); });

    restart();
    ASSERT_EQ(bench->benchColumns().size(), 3u);
    // Component by component, NaN becomes 0, infinity 1 and minus infinity 0; the column itself is
    // kept, so the positions of the others do not shift.
    EXPECT_EQ(columnAt(0).color, TvColor(0, 1, 0, 1)); // as its hex showed
    // The well with a ratio that is not a number is left out; the active
    // well keeps its place among the saved ones.
    ASSERT_EQ(bench->benchWells().size(), 1u);
    EXPECT_EQ(bench->benchWells().front().parentA, columnAt(0).id);
    EXPECT_EQ(bench->benchActive(), BenchSelection::well(bench->benchWells().front().id));
    EXPECT_EQ(bench->pendingFrame(), std::nullopt);
}

// Stored repairs nothing: a single number that is not finite makes encode() return no text at all.
// The replacing and leaving out seen in the test above therefore has to happen before encoding.
TEST_F(Bench_Record, EncodingRefusesNumbersThatAreNotFinite)
{
    Bench::Stored s;
    s.wells.push_back({0, 1, std::numeric_limits<double>::infinity(), 0, 0});
    EXPECT_EQ(s.encode(), std::nullopt);
    // Each list is emptied before the next check, so that every refusal has one cause. The last
    // check shows that the record encodes once both are gone.
    s.wells.clear();
    s.columns.push_back({TvColor(std::nan(""), 0, 0, 1), QStringLiteral("staged"), {}, {}});
    EXPECT_EQ(s.encode(), std::nullopt);
    s.columns.clear();
    EXPECT_TRUE(s.encode());
}

TEST_F(Bench_Record, DecodingWhatWasEncodedGivesItBack)
{
    Bench::Stored s;
    s.wasOpenAtLastQuit = true;
    s.columns = {{TvColor(0.1, 0.2, 0.3, 0.4), QStringLiteral("linked"), QStringLiteral("Sea"),
                  QStringLiteral("Deep")},
                 {TvColor(1.5, -0.25, 0, 1), QStringLiteral("derived"), std::nullopt, std::nullopt}};
    // The largest qint64 has no exact double, so it comes back intact only if positions are
    // carried as integers. The -7 shows that decoding does not check positions against the
    // columns.
    s.wells = {{0, 1, 0.1, 0.2, 0.3}, {std::numeric_limits<qint64>::max(), -7, 1, 0, 0}};
    s.active = Bench::Stored::ActiveSnapshot{true, 1};
    s.frame = StoredFrame{-100.5, 20, 640, 576};
    const auto json = s.encode();
    ASSERT_TRUE(json);
    EXPECT_EQ(Bench::Stored::decode(*json), s);
}

} // namespace
