// The saved record: its strict decoding, mending, the delayed save and restoring.
#include "WorkspaceFixture.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// Collects warnings while alive.
class WarningCatcher {
public:
    // The handler is a plain function pointer, so the lines and the previous handler are static
    // and shared by all catchers. Only one catcher may be alive at a time: a second would empty
    // the list of the first and lose the handler to put back. The list is cleared before the
    // handler goes in, so counts start from zero.
    WarningCatcher() { s_lines.clear(), s_previous = qInstallMessageHandler(handler); }
    ~WarningCatcher() { qInstallMessageHandler(s_previous); }
    const QStringList& lines() const { return s_lines; }

private:
    static void handler(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        // Messages of other types are dropped while a catcher is alive, since nothing is passed on
        // to the previous handler.
        if (type == QtWarningMsg)
            s_lines << text;
    }
    static inline QStringList s_lines;
    static inline QtMessageHandler s_previous = nullptr;
};

// Gives the text of a JSON array, ready to be spliced in after a key. The red channel is i / 400,
// so up to 400 colours stay distinct and within 0 to 1; for 300 the last one is 299 / 400 =
// 0.7475.
QByteArray colourList(int n)
{
    QJsonArray list;
    for (int i = 0; i < n; ++i)
        list.append(TvColor{i / 400.0, 0.5, 0.25, 1}.toJson());
    return QJsonDocument(list).toJson(QJsonDocument::Compact);
}

} // namespace

using Record = WorkspaceFixture;

// Each damaged text is tried twice: through the decoder alone, then through a primary workspace
// that finds it as the saved record. The error text of the first pass must be the tail of the
// warning logged in the second.
TEST_F(Record, DamagedRecordsAreRejectedWholeWithTheLogLine)
{
    // stepCount and blendSpace are the two required keys. From "mode as number" on, each text
    // holds both in valid form, so the one broken optional key is what gets the whole record
    // refused.
    const struct {
        const char* name;
        QByteArray json;
    } cases[] = {
        {"not JSON", "{\"stepCount\": 5,"},
        {"not an object", "[1, 2]"},
        {"no step count", R"({"blendSpace":"sRGB"})"},
        {"no blend space", R"({"stepCount":5})"},
        {"null step count", R"({"stepCount":null,"blendSpace":"sRGB"})"},
        {"step count as text", R"({"stepCount":"5","blendSpace":"sRGB"})"},
        {"fractional step count", R"({"stepCount":5.5,"blendSpace":"sRGB"})"},
        {"step count beyond 64 bits", R"({"stepCount":1e300,"blendSpace":"sRGB"})"},
        {"blend space as number", R"({"stepCount":5,"blendSpace":1})"},
        {"mode as number", R"({"stepCount":5,"blendSpace":"sRGB","mode":3})"},
        {"colour without alpha", R"({"stepCount":5,"blendSpace":"sRGB","first":{"r":1,"g":0,"b":0}})"},
        {"colour member as text",
         R"({"stepCount":5,"blendSpace":"sRGB","last":{"r":"1","g":0,"b":0,"a":1}})"},
        {"palette not a list", R"({"stepCount":5,"blendSpace":"sRGB","customPalette":{}})"},
        {"palette item broken", R"({"stepCount":5,"blendSpace":"sRGB","customPalette":[{"r":1}]})"},
        {"name as number", R"({"stepCount":5,"blendSpace":"sRGB","customPaletteNames":[1]})"},
        {"dirty as text", R"({"stepCount":5,"blendSpace":"sRGB","paletteIsDirty":"yes"})"},
        {"frame without height", R"({"stepCount":5,"blendSpace":"sRGB","frame":{"x":1,"y":2,"width":3}})"},
        {"size without width", R"({"stepCount":5,"blendSpace":"sRGB","modeSizes":{"window":{"height":2}}})"},
        {"selection as text", R"({"stepCount":5,"blendSpace":"sRGB","selectedSwatch":"1"})"},
        {"collapsed as number", R"({"stepCount":5,"blendSpace":"sRGB","isCollapsed":1})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto decoded = AppState::Stored::decode(c.json);
        EXPECT_FALSE(decoded.record);
        EXPECT_FALSE(decoded.error.isEmpty());

        // The restored flag belongs to the process, not to a workspace, so it is cleared for each
        // case before the constructor below is expected to read the record.
        AppState::resetRestoredThisProcessForTests();
        writeRecord(c.json);
        // Installed only after the direct decode and the write, so the count below covers the
        // constructor alone.
        WarningCatcher warnings;
        AppState state(QUuid::createUuid(), true);
        // This must stop the test on failure, because the next checks read element 0 of the list.
        ASSERT_EQ(warnings.lines().size(), 1);
        EXPECT_TRUE(
            warnings.lines()[0].startsWith(QStringLiteral("Tavelo: could not decode the saved workspace: ")));
        EXPECT_TRUE(warnings.lines()[0].endsWith(decoded.error));
        EXPECT_EQ(state.stepCount(), 5);
        // Starting up with an unreadable record must not write a fresh one over it.
        EXPECT_EQ(savedRecord(), QString::fromUtf8(c.json)) << "the stored data stays";
    }
}

// A value of the right type that is out of range or unknown is corrected here, whereas the wrong
// type rejects the record in the test above. Step counts are held to 3 to 15, so 40 becomes 15 and
// 1 becomes 3. Unknown words fall back to a default, and matching is exact: "okLab" is taken but
// "OKLab" gives sRGB.
TEST_F(Record, ReadableValuesAreMendedWhileApplying)
{
    // A selection is an index into the custom palette, even in a harmony mode: with three colours
    // 2 stands while 5 and -1 are dropped, and in ramp mode without a palette 1 is dropped too.
    // When no dirty flag is stored it is derived: colours with a palette name count as saved,
    // colours without one as unsaved. A stored flag overrides that.
    const struct {
        const char* name;
        QByteArray extra;
        std::function<void(const AppState&)> check;
    } cases[] = {
        {"no optional key", "",
         [](const AppState& s) {
             // These are the values a record with just the two required keys ends up with.
             EXPECT_EQ(s.mode(), HarmonyMode::paletteBuilder);
             EXPECT_EQ(s.shadesPerAnchor(), 1);
             EXPECT_TRUE(s.customPalette().empty());
             EXPECT_FALSE(s.paletteIsDirty());
         }},
        {"nulls count as absent", R"(,"first":null,"mode":null,"frame":null)",
         [](const AppState& s) {
             // A null is accepted only for optional keys; the same null for stepCount rejects the
             // record in the test above.
             EXPECT_FALSE(s.first());
             EXPECT_FALSE(s.pendingFrame());
         }},
        {"steps above", R"(,"stepCount":40)", [](const AppState& s) { EXPECT_EQ(s.stepCount(), 15); }},
        {"steps below", R"(,"stepCount":1)", [](const AppState& s) { EXPECT_EQ(s.stepCount(), 3); }},
        {"shades zero", R"(,"shadesPerAnchor":0)",
         [](const AppState& s) { EXPECT_EQ(s.shadesPerAnchor(), 1); }},
        {"shades negative", R"(,"shadesPerAnchor":-3)",
         [](const AppState& s) { EXPECT_EQ(s.shadesPerAnchor(), 1); }},
        {"shades seven", R"(,"shadesPerAnchor":7)",
         [](const AppState& s) { EXPECT_EQ(s.shadesPerAnchor(), 7); }},
        {"shades huge",
         R"(,"mode":"analogous","shadesPerAnchor":900000000000,"first":{"r":1,"g":0,"b":0,"a":1})",
         [](const AppState& s) {
             // The stored number does not fit in 32 bits, so it has to be cut down before bands
             // are built from it. The bound on the swatches, 15 * 15 = 225, shows that the cut
             // value is the one used.
             EXPECT_EQ(s.shadesPerAnchor(), AppState::maxRestoredShades);
             EXPECT_LE(s.currentBands()->swatches.size(), 15u * 15u);
         }},
        {"unknown mode", R"(,"mode":"Ramp")",
         [](const AppState& s) { EXPECT_EQ(s.mode(), HarmonyMode::paletteBuilder); }},
        {"okLab in other letters", R"(,"blendSpace":"OKLab")",
         [](const AppState& s) { EXPECT_EQ(s.blendSpace(), BlendSpace::sRGB); }},
        {"okLab", R"(,"blendSpace":"okLab")",
         [](const AppState& s) { EXPECT_EQ(s.blendSpace(), BlendSpace::okLab); }},
        {"300 colours", ",\"customPalette\":" + colourList(300),
         [](const AppState& s) {
             // 44 of the 300 colours are dropped, and the identities must be cut to the same
             // length, as there is one for each colour.
             EXPECT_EQ(s.customPalette().size(), 256u);
             EXPECT_EQ(s.paletteSwatchIDs().size(), 256u);
         }},
        {"selection beyond", ",\"customPalette\":" + colourList(3) + R"(,"selectedSwatch":5)",
         [](const AppState& s) { EXPECT_FALSE(s.selectedSwatch()); }},
        {"selection negative", ",\"customPalette\":" + colourList(3) + R"(,"selectedSwatch":-1)",
         [](const AppState& s) { EXPECT_FALSE(s.selectedSwatch()); }},
        {"selection inside", ",\"customPalette\":" + colourList(3) + R"(,"selectedSwatch":2)",
         [](const AppState& s) { EXPECT_EQ(s.selectedSwatch(), 2); }},
        {"harmony selection bound by the palette",
         R"(,"mode":"ramp","first":{"r":1,"g":0,"b":0,"a":1},"selectedSwatch":1)",
         [](const AppState& s) { EXPECT_FALSE(s.selectedSwatch()); }},
        {"collapsed but empty", R"(,"isCollapsed":true)",
         [](const AppState& s) { EXPECT_FALSE(s.isCollapsed()); }},
        {"collapsed with colours", ",\"customPalette\":" + colourList(2) + R"(,"isCollapsed":true)",
         [](const AppState& s) { EXPECT_TRUE(s.isCollapsed()); }},
        {"named palette is clean", ",\"customPalette\":" + colourList(3) + R"(,"currentPaletteName":"Sea")",
         [](const AppState& s) { EXPECT_FALSE(s.paletteIsDirty()); }},
        {"nameless colours are unsaved", ",\"customPalette\":" + colourList(3),
         [](const AppState& s) { EXPECT_TRUE(s.paletteIsDirty()); }},
        {"explicit dirty flag wins", ",\"customPalette\":" + colourList(3) + R"(,"paletteIsDirty":false)",
         [](const AppState& s) { EXPECT_FALSE(s.paletteIsDirty()); }},
        {"a stored last seed is explicit",
         R"(,"mode":"ramp","first":{"r":1,"g":0,"b":0,"a":1},"last":{"r":1,"g":1,"b":1,"a":1})",
         [](const AppState& s) { EXPECT_TRUE(s.lastIsExplicit()); }},
        {"first without last", R"(,"mode":"ramp","first":{"r":1,"g":0,"b":0,"a":1})",
         [](const AppState& s) {
             // A missing last seed stays missing after the record is applied, and nothing is
             // marked as chosen by the user.
             EXPECT_FALSE(s.last());
             EXPECT_FALSE(s.lastIsExplicit());
         }},
        {"orientation unknown", R"(,"compactOrientation":"diagonal")",
         [](const AppState& s) { EXPECT_FALSE(s.ownOrientation()); }},
        {"orientation vertical", R"(,"compactOrientation":"vertical")",
         [](const AppState& s) { EXPECT_EQ(s.ownOrientation(), AppState::CompactOrientation::vertical); }},
        {"file binding", R"(,"currentPaletteName":"Sea","currentPalettePath":"/tmp/Sea.ase")",
         [](const AppState& s) {
             // The record holds a plain path, which becomes a file URL when it is applied.
             EXPECT_EQ(s.currentPaletteURL(), QUrl::fromLocalFile(QStringLiteral("/tmp/Sea.ase")));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The case's keys go over a minimal record.
        QJsonObject object{{QStringLiteral("stepCount"), 5},
                           {QStringLiteral("blendSpace"), QStringLiteral("sRGB")}};
        // Each extra text starts with a comma. Dropping that character and adding braces makes an
        // object of it: ,"stepCount":40 turns into {"stepCount":40}, and an empty text into {}.
        // The parse error is checked so that a typing slip in the table cannot pass as a case
        // without keys.
        QJsonParseError parse;
        const QJsonObject extra = QJsonDocument::fromJson("{" + c.extra.mid(1) + "}", &parse).object();
        ASSERT_EQ(parse.error, QJsonParseError::NoError);
        // Inserting replaces a key that is already there, so a case can override stepCount or
        // blendSpace. Joining the texts instead would leave the same key in the record twice.
        for (auto it = extra.begin(); it != extra.end(); ++it)
            object.insert(it.key(), it.value());
        const auto decoded = AppState::Stored::fromJson(object);
        ASSERT_TRUE(decoded.record) << decoded.error.toStdString();
        AppState state(QUuid::createUuid(), false);
        state.apply(*decoded.record);
        c.check(state);
        EXPECT_FALSE(state.hasPendingSave());
    }
}

// State goes to text, text to a record, and the record into a second workspace. The values are
// picked away from the defaults, so that a field lost on the way shows up as a difference.
TEST_F(Record, ARoundTripKeepsEverythingTheRecordHolds)
{
    AppState& state = make(true);
    windows[&state] = 7;
    // The frame is asked from this service when the record is built; it is not set on the
    // workspace. The half point in the height checks that fractions survive.
    WorkspaceServices::shared().windowFrame = [](const AppState&) {
        return std::optional<StoredFrame>({10, 20, 452, 600.5});
    };
    state.setMode(HarmonyMode::triadic);
    state.setFirst(TvColor{0.1, 0.2, 0.3, 0.4});
    // Channels below 0 and above 1 are legal here and must come back unclamped.
    state.setLast(TvColor{-0.1, 1.2, 0.5, 1});
    state.setStepCount(9);
    state.setBlendSpace(BlendSpace::okLab);
    state.setShadesPerAnchor(3);
    state.setCustomPalette({red, green, blue});
    state.resetPaletteSwatchIDs();
    // No name and an empty name are separate states, and the record has to keep them apart.
    state.setPaletteNames(
        std::vector<std::optional<QString>>{QStringLiteral("Rot"), std::nullopt, QString()});
    state.setCurrentPaletteName(QStringLiteral("Flags"));
    state.setCurrentPaletteURL(QUrl::fromLocalFile(QStringLiteral("/home/me/Flags.gpl")));
    state.setModeSizes({{QStringLiteral("window"), QSizeF(452, 700)}});
    state.setOwnOrientation(AppState::CompactOrientation::horizontal);
    state.setSelectedSwatch(1);
    // Writes at once, so the clock need not be advanced past the save delay.
    state.persistNow();

    const auto text = savedRecord();
    ASSERT_TRUE(text);
    const auto decoded = AppState::Stored::decode(text->toUtf8());
    ASSERT_TRUE(decoded.record) << decoded.error.toStdString();
    // The right side is built afresh from the workspace, so this compares the decoded record with
    // the live state field by field.
    EXPECT_EQ(*decoded.record, state.currentStored());
    EXPECT_EQ(decoded.record->customPaletteNames,
              (std::vector<std::optional<QString>>{QStringLiteral("Rot"), std::nullopt, QString()}));

    AppState copy(QUuid::createUuid(), false);
    copy.apply(*decoded.record);
    EXPECT_EQ(copy.first(), state.first());
    EXPECT_EQ(copy.last(), state.last());
    EXPECT_EQ(copy.mode(), HarmonyMode::triadic);
    EXPECT_EQ(copy.customPalette(), state.customPalette());
    EXPECT_EQ(copy.paletteNameList(), state.paletteNameList());
    // Swatch identities are not part of the record. Applying it makes new ones, so two workspaces
    // filled from one record do not share them.
    EXPECT_NE(copy.paletteSwatchIDs(), state.paletteSwatchIDs()) << "identities are fresh";
    EXPECT_EQ(copy.currentPaletteURL(), state.currentPaletteURL());
    EXPECT_EQ(copy.paletteIsDirty(), state.paletteIsDirty());
    EXPECT_EQ(copy.selectedSwatch(), 1);
    EXPECT_EQ(copy.pendingFrame(), QRectF(10, 20, 452, 600.5));
    EXPECT_EQ(copy.modeSizes().at(QStringLiteral("window")), QSizeF(452, 700));
}

// The record's text is written without building its colours and names as
// JSON values: it must stay what QJsonDocument writes, byte for byte.
TEST_F(Record, TheTextIsTheCompactJsonOfTheRecord)
{
    // A high surrogate with no partner has no UTF-8 form, so this name cannot come back from the
    // text unchanged.
    const QString lone = QString(QChar(0xd800)) + QStringLiteral("x");
    // The third palette name contains the text of the record's own keys, quotes included, and must
    // be escaped like any other name. The numbers cover a negative zero, tiny and huge exponents
    // and fractions without an exact binary form.
    const struct {
        const char* what;
        std::vector<TvColor> colours;
        std::vector<std::optional<QString>> names;
        std::optional<QString> paletteName;
    } cases[] = {
        {"empty", {}, {}, std::nullopt},
        {"fractions and numbers past the usual range",
         {{1.0 / 3, 0.1, 2.0 / 15, 1}, {-0.25, 1.5, 1e-7, 0.5}, {0, 0, 0, 0}, {-0.0, 1e21, 123456.789, 1}},
         {QStringLiteral("a"), std::nullopt, QString(), QStringLiteral("b")},
         QStringLiteral("Fractions")},
        {"names past ASCII and names to escape",
         {red, green, blue, red, green, blue},
         {QStringLiteral("Café crème"), QStringLiteral("日没 Закат Θάλασσα"), QStringLiteral("say \"hi\" \\ there"),
          QStringLiteral("tab\tline\nfeed\r\b\f") + QChar(1) + QChar(0x1f) + QChar(0x7f),
          QStringLiteral("\U0001F600 emoji") + QChar(0x2028), QStringLiteral("/slash")},
         QStringLiteral("\"customPalette\":0,\"customPaletteNames\":0")},
        {"a lone surrogate", {red}, {lone}, std::nullopt},
    };
    for (const auto& c : cases) {
        AppState::Stored stored;
        stored.customPalette = c.colours;
        stored.customPaletteNames = c.names;
        stored.currentPaletteName = c.paletteName;
        stored.first = TvColor{0.5, 0.25, 1.0 / 7, 1};
        stored.frame = StoredFrame{10, 20.5, 452, 600};
        // This key is also spelled like the record's palette key, but it sits inside another
        // object, so the two must not be confused.
        stored.modeSizes[QStringLiteral("customPalette")] = StoredSize::fromSize(QSizeF(1, 2));
        stored.selectedSwatch = 0;
        const auto text = stored.encode();
        ASSERT_TRUE(text) << c.what;
        // Both sides start from the same record: encode() writes its own text, while toJson()
        // builds the full JSON value for Qt to print. A change to either has to keep the bytes
        // equal.
        EXPECT_EQ(*text, QJsonDocument(*stored.toJson()).toJson(QJsonDocument::Compact)) << c.what;
        const auto decoded = AppState::Stored::decode(*text);
        ASSERT_TRUE(decoded.record) << c.what << ": " << decoded.error.toStdString();
        // The colours are compared as they are, so the digits written must be enough to restore
        // each double.
        EXPECT_EQ(decoded.record->customPalette, c.colours) << c.what;
        // The loop variable is a reference, so its address tells which case this is. Index 3 is
        // the lone surrogate, whose name is changed by the encoding; the index has to follow if
        // the cases are reordered.
        if (&c != &cases[3])
            EXPECT_EQ(decoded.record->customPaletteNames, c.names) << c.what;
    }
}

// JSON has no form for NaN or infinity. One such number anywhere stops the whole write, and the
// last good record is left in place.
TEST_F(Record, NumbersJsonCannotHoldAreNeverWritten)
{
    AppState& state = make(true);
    state.setCustomPalette({red});
    state.persistNow();
    const auto good = savedRecord();
    ASSERT_TRUE(good);
    // The first colour is fine and only the second holds a NaN, which shows that no partial
    // palette is written.
    state.setCustomPalette({red, TvColor{std::nan(""), 0, 0, 1}});
    state.persistNow();
    EXPECT_EQ(savedRecord(), good) << "the earlier record stays";
    // Now the bad number comes from the window frame instead of the palette.
    WorkspaceServices::shared().windowFrame = [](const AppState&) {
        return std::optional<StoredFrame>({0, 0, std::numeric_limits<double>::infinity(), 1});
    };
    // The palette is finite again, so the frame is the only reason left to refuse. The new colour
    // would also make a successful write differ from the earlier record.
    state.setCustomPalette({blue});
    state.persistNow();
    EXPECT_EQ(savedRecord(), good);
}

// The save is delayed by 0.3 s and each change starts the delay over. With a delay that ran on
// from the first change, the record would already appear during the loop.
TEST_F(Record, ABurstOfChangesWritesOnce)
{
    AppState& state = make(true);
    int writes = 0;
    for (int i = 0; i < 10; ++i) {
        state.setStepCount(4 + i);
        advance(0.1);
    }
    EXPECT_FALSE(savedRecord()) << "nothing before 0.3 s after the last change";
    const auto before = scheduled.size();
    // The loop ended 0.1 s after the last change, so this brings the time to 0.29 s, just short of
    // the delay. The next step of 0.02 s takes it to 0.31 s.
    advance(0.19);
    EXPECT_FALSE(savedRecord());
    EXPECT_TRUE(state.hasPendingSave());
    advance(0.02);
    ASSERT_TRUE(savedRecord());
    EXPECT_FALSE(state.hasPendingSave());
    writes = 0;
    // Entries that were replaced stay in the list without having run, so only those that ran are
    // counted. The unchanged list size then shows that writing did not schedule another save.
    for (const auto& p : scheduled)
        writes += p->ran ? 1 : 0;
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(scheduled.size(), before);
    // The last pass sets 4 + 9 = 13, so the single write holds the final state and not the one
    // that started the burst.
    EXPECT_TRUE(savedRecord()->contains(QStringLiteral("\"stepCount\":13")));
}

TEST_F(Record, OnlyThePrimaryWorkspaceSaves)
{
    AppState& other = make(false);
    other.setStepCount(9);
    EXPECT_EQ(pendingSaves(), 0);
    // Even a forced flush writes nothing for a workspace that is not the primary one.
    other.flushPersist();
    EXPECT_FALSE(savedRecord());

    AppState& primary = make(true);
    primary.setStepCount(9);
    EXPECT_TRUE(primary.hasPendingSave());
    // The flush writes without the clock moving and also withdraws the waiting save, which would
    // otherwise write the same state a second time.
    primary.flushPersist();
    EXPECT_FALSE(primary.hasPendingSave());
    EXPECT_EQ(pendingSaves(), 0);
    ASSERT_TRUE(savedRecord());
    EXPECT_TRUE(savedRecord()->contains(QStringLiteral("\"stepCount\":9")));
}

// A primary workspace is used because it would save on a change. Values that come from a record
// are not a change by the user, so applying them must leave nothing to save.
TEST_F(Record, ApplyingARecordSchedulesNoSave)
{
    AppState& state = make(true);
    const auto decoded = AppState::Stored::decode(
        R"({"stepCount":7,"blendSpace":"okLab","mode":"ramp","first":{"r":1,"g":0,"b":0,"a":1},"customPalette":[{"r":0,"g":0,"b":1,"a":1}]})");
    ASSERT_TRUE(decoded.record);
    state.apply(*decoded.record);
    EXPECT_EQ(pendingSaves(), 0);
    // The flag covers only the time inside apply() and must be down again once it returns.
    EXPECT_FALSE(state.restoring());
}

// A record replaces the waiting frame instead of merging with it, so one without a frame clears
// what the earlier one left.
TEST_F(Record, AFrameIsTakenOrClearedByEveryRecord)
{
    AppState& state = make();
    auto withFrame = AppState::Stored::decode(
        R"({"stepCount":5,"blendSpace":"sRGB","frame":{"x":1,"y":2,"width":3,"height":4}})");
    auto without = AppState::Stored::decode(R"({"stepCount":5,"blendSpace":"sRGB"})");
    state.apply(*withFrame.record);
    EXPECT_EQ(state.pendingFrame(), QRectF(1, 2, 3, 4));
    state.apply(*without.record);
    EXPECT_FALSE(state.pendingFrame());
}

TEST_F(Record, LaunchChoices)
{
    // The two records differ so that the results tell which was used. This one has 9 steps, one
    // colour, a seed and a frame; the extra has 4 steps, two colours and neither seed nor frame.
    // So 9 with one colour means all of this record, 9 with none means its settings alone, and 4
    // with two means the extra.
    const QByteArray own =
        R"({"stepCount":9,"blendSpace":"okLab","mode":"ramp","first":{"r":1,"g":0,"b":0,"a":1},)"
        R"("customPalette":[{"r":0,"g":0,"b":1,"a":1}],"frame":{"x":5,"y":6,"width":7,"height":8}})";
    const auto extra = AppState::Stored::decode(
        R"({"stepCount":4,"blendSpace":"sRGB","customPalette":[{"r":0,"g":1,"b":0,"a":1},{"r":1,"g":1,"b":0,"a":1}]})");
    // primaryOpen has three states, and no value acts like an open window. The last four fields
    // are the expected result: step count, palette size, whether a first seed is set and whether
    // an extra was handed over.
    struct Case {
        const char* name;
        QString opensWith;
        std::optional<bool> primaryOpen;
        bool hasExtra;
        qint64 steps;
        std::size_t colours;
        bool seed;
        bool adopted;
    };
    const Case cases[] = {
        {"clean takes settings and frame", QStringLiteral("clean"), true, true, 9, 0, false, false},
        {"resume with the window open", QStringLiteral("resume"), true, true, 9, 1, true, false},
        {"resume without a launch record", QStringLiteral("resume"), std::nullopt, true, 9, 1, true, false},
        {"resume after closing takes the first extra", QStringLiteral("resume"), false, true, 4, 2, false,
         true},
        {"resume after closing without extras", QStringLiteral("resume"), false, false, 9, 0, false, false},
        {"unknown text counts as resume", QStringLiteral("later"), true, false, 9, 1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppState::resetRestoredThisProcessForTests();
        writeRecord(own);
        bool adopted = false;
        auto& s = WorkspaceServices::shared();
        // These services must be in place before the workspace is built, since restoring happens
        // in its constructor. They capture locals of this pass by reference and are replaced on
        // the next one.
        s.opensWith = [&] { return c.opensWith; };
        s.launchPrimaryWindowOpen = [&] { return c.primaryOpen; };
        s.adoptFirstExtra = [&]() -> std::optional<AppState::Stored> {
            if (!c.hasExtra)
                return std::nullopt;
            // Set only when an extra is really given out, so the case that is asked but has none
            // still expects false.
            adopted = true;
            return extra.record;
        };
        AppState state(QUuid::createUuid(), true);
        EXPECT_EQ(state.stepCount(), c.steps);
        EXPECT_EQ(state.customPalette().size(), c.colours);
        EXPECT_EQ(state.first().has_value(), c.seed);
        EXPECT_EQ(adopted, c.adopted);
        // The extra record carries no frame, so the frame is checked only where the primary's own
        // record was used. It is kept even when the palette is not.
        if (!c.adopted) {
            EXPECT_EQ(state.pendingFrame(), QRectF(5, 6, 7, 8));
        }
        EXPECT_EQ(pendingSaves(), 0);
    }
}

// The primary window counts as closed here, which would lead to an extra if there were a record.
// Without one, the extras are not even asked for.
TEST_F(Record, WithoutARecordNothingIsAdopted)
{
    bool asked = false;
    WorkspaceServices::shared().launchPrimaryWindowOpen = [] { return std::optional<bool>(false); };
    WorkspaceServices::shared().adoptFirstExtra = [&] {
        asked = true;
        return std::optional<AppState::Stored>();
    };
    AppState state(QUuid::createUuid(), true);
    EXPECT_FALSE(asked);
    // The restore counts as done although there was nothing to read.
    EXPECT_TRUE(AppState::restoredThisProcess());
}
