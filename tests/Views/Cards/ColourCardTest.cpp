/*
 * Drives the torn-off colour card, bare or in the window CardWindow::make gives it, through its
 * compact and full faces, its menu, its Bench and Contrast buttons, resampling and notices. A test
 * builds a TearOff::Request, makes the card from it, resizes it or acts on it, then reads its
 * labels and rows or the shared state it changed. The card works on Bench::shared() and on hooks
 * such as WorkspaceLinks, which the fixture empties or replaces before each test and resets after
 * it.
 */
#include "Views/Bench/BenchViewFixture.h"

#include "Model/ColorNames.h"

#include "Platform/ScreenSampler.h"
#include "Services/Toasts.h"
#include "Views/Cards/CardWindow.h"
#include "Views/Cards/ColourCard.h"
#include "Views/Kit/Controls/GlyphButton.h"
#include "Views/Kit/Swatches/BenchCardParts.h"
#include "Views/Kit/TextFit.h"
#include "Views/Shell/ShellWindow.h"
#include "Workspace/WorkspaceLinks.h"
#include "Workspace/WorkspaceServices.h"
#include "Workspace/Workspaces.h"

#include <QAction>
#include <QGuiApplication>
#include <QHash>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QTest>

namespace {

class ColourCardTest : public BenchViewFixture {
protected:
    // What the card passes to appendBenchColumn. The hook set below records the column here and
    // puts nothing on the Bench.
    std::vector<WorkspaceLinks::BenchColumn> linked;

    void SetUp() override
    {
        BenchViewFixture::SetUp();
        // Wells go before columns, so that no well is left naming a column that is gone.
        Bench::shared().setBenchWells({});
        Bench::shared().setBenchColumns({});
        WorkspaceLinks::resetToDefaults();
        WorkspaceLinks::shared().appendBenchColumn = [this](const WorkspaceLinks::BenchColumn& c) {
            linked.push_back(c);
        };
        // Six rows for any colour, each holding its hex: the row count is known, and a row left
        // over from an earlier colour shows by its value. The base TearDown puts the default back.
        ColourParts::shared().valuesTableRows = [](const TvColor& c, bool) {
            std::vector<std::pair<QString, QString>> rows;
            for (const char* label : {"HEX", "RGB", "HSL", "LAB", "OKLCH", "CMYK"})
                rows.emplace_back(QString::fromLatin1(label), c.hex());
            return rows;
        };
    }

    void TearDown() override
    {
        Bench::shared().setBenchWells({});
        Bench::shared().setBenchColumns({});
        // The hook captures this fixture, so it has to be dropped while the fixture still exists.
        WorkspaceLinks::resetToDefaults();
        BenchViewFixture::TearDown();
    }

    // Sets the colour alone; tests that need a workspace, a swatch or a frame add it to the
    // result.
    static TearOff::Request request(const TvColor& colour)
    {
        TearOff::Request r;
        r.color = colour;
        return r;
    }
};

TEST(ColourCardFaces, RowsFitTheHeightAtLeastOneAndNeverANonFiniteCount)
{
    struct Case {
        double height;
        long long rows;
    };
    // The counts follow (height - 176) / 36 rounded down, held between 1 and the rows there are:
    // 248 gives 72 / 36 = 2, 391.9 gives 5.99 and so 5, 392 gives 6. NaN ends at one row, and the
    // infinities at either end of the range.
    const Case cases[] = {
        {190, 1}, {247.9, 1}, {248, 2}, {284, 3}, {391.9, 5}, {392, 6}, {430, 6}, {5000, 6},
        {std::nan(""), 1}, {std::numeric_limits<double>::infinity(), 6}, {-std::numeric_limits<double>::infinity(), 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ColourCard::rowCount(c.height, 6), c.rows) << c.height;
    // The minimum of one row gives way when the table is empty.
    EXPECT_EQ(ColourCard::rowCount(400, 0), 0) << "no rows at all";
}

TEST(ColourCardFaces, CodesShowAlphaBelowTheOpaqueThreshold)
{
    // At 0.999 the colour counts as opaque and the alpha pair is left out.
    EXPECT_EQ(ColourCard::hexText(TvColor(1, 0, 0, 0.999)), QStringLiteral("#FF0000"));
    // 0.9985 × 255 is 254.6, which rounds to FF. The pair is still shown, because the choice rests
    // on the alpha itself and not on its rounded byte.
    const QString nearly = ColourCard::hexText(TvColor(1, 0, 0, 0.9985));
    EXPECT_EQ(nearly.size(), 9);
    EXPECT_TRUE(nearly.endsWith(QStringLiteral("FF"), Qt::CaseInsensitive)) << nearly.toStdString();
    // 0.5 × 255 is 127.5, rounded up to 128, which is 80 in hex.
    EXPECT_TRUE(ColourCard::hexText(TvColor(0, 0, 0, 0.5)).endsWith(QStringLiteral("80"))) << "half alpha";
}

TEST_F(ColourCardTest, TheFaceFollowsTheHeightAndTheCacheTheColour)
{
    ColourCard card(request(rgb(10, 20, 30)));
    card.show();
    // The faces change between these two heights: 189 is compact, and 190 is full with room for
    // one row.
    card.resize(326, 189);
    EXPECT_FALSE(card.showsFullFace());
    EXPECT_TRUE(card.expandButton()->isVisibleTo(&card));
    card.resize(326, 190);
    EXPECT_TRUE(card.showsFullFace());
    EXPECT_EQ(card.shownRows().size(), 1u);
    card.resize(326, 430);
    ASSERT_EQ(card.shownRows().size(), 6u);
    EXPECT_EQ(card.shownRows()[0].second, rgb(10, 20, 30).hex());
    // The size does not change here, so rows remembered by height alone would still carry the old
    // hex.
    card.setColour(rgb(200, 0, 0));
    EXPECT_EQ(card.shownRows()[0].second, rgb(200, 0, 0).hex()) << "no old readings beside a new colour";

    // Back on the compact face after the full one: the code line is there again.
    card.resize(326, 150);
    EXPECT_FALSE(card.showsFullFace());
    EXPECT_TRUE(card.codeLabel()->isVisibleTo(&card));
    EXPECT_EQ(card.codeLabel()->text(), rgb(200, 0, 0).hex());
}

TEST_F(ColourCardTest, TheTitleIsThePalettesNameForTheColour)
{
    palette(QStringLiteral("Warm"), {rgb(200, 10, 10)}, {QStringLiteral("Ember")});
    ColourCard named(request(rgb(200, 10, 10)));
    EXPECT_EQ(named.name(), QStringLiteral("Ember"));
    // No open palette holds this blue, so the title falls back to the general colour names.
    ColourCard plain(request(rgb(0, 0, 255)));
    EXPECT_EQ(plain.name(), ColorNames::shared().name(rgb(0, 0, 255)));
}

TEST_F(ColourCardTest, TheBenchActionAddsAndRemovesEvenATranslucentCard)
{
    struct Case {
        const char* name;
        TvColor colour;
    };
    const Case cases[] = {{"opaque", rgb(20, 40, 60)}, {"translucent", TvColor(0.2, 0.4, 0.6, 0.5)}};
    for (const Case& c : cases) {
        ColourCard card(request(c.colour));
        // Each case needs an empty Bench to start from; the second toggle of the case before
        // leaves it so.
        EXPECT_FALSE(card.isBenched()) << c.name;
        QStringList titles;
        const auto menu = card.buildMenu();
        for (QAction* a : menu->actions())
            titles << a->text();
        EXPECT_TRUE(titles.contains(QStringLiteral("Add to the Bench"))) << c.name;
        card.toggleBench();
        ASSERT_EQ(Bench::shared().benchColumns().size(), 1u) << c.name;
        EXPECT_TRUE(card.isBenched()) << c.name << ": columns count as opaque, so the card must too";
        card.toggleBench();
        EXPECT_TRUE(Bench::shared().benchColumns().empty()) << c.name << ": a second press takes it off";
    }
}

TEST_F(ColourCardTest, ACardFromASwatchBenchesItsOwnSwatchFirst)
{
    // Swatches 1 and 3 are the same colour. A search by colour would stop at 1, so the band in the
    // request has to decide.
    AppState& source = palette(QStringLiteral("P"), {rgb(1, 1, 1), rgb(9, 9, 9), rgb(2, 2, 2), rgb(9, 9, 9)});
    source.setMode(HarmonyMode::paletteBuilder);
    TearOff::Request r = request(rgb(9, 9, 9));
    r.workspace = source.id();
    r.band = 3;
    ColourCard card(r);
    // The Contrast items stand in the menu itself, as in every colour menu.
    QStringList titles;
    const auto menu = card.buildMenu();
    for (QAction* a : menu->actions())
        titles << a->text();
    EXPECT_TRUE(titles.contains(QStringLiteral("Send to Contrast")));
    EXPECT_TRUE(titles.contains(QStringLiteral("Use as the Text")));
    EXPECT_TRUE(titles.contains(QStringLiteral("Use as the Ground")));
    EXPECT_FALSE(titles.contains(QStringLiteral("Contrast"))) << "no submenu";
    card.toggleBench();
    ASSERT_EQ(linked.size(), 1u);
    EXPECT_EQ(linked[0].origin.index, 3);

    // A workspace that has closed: a loose copy.
    linked.clear();
    // A fresh id matches no open workspace. With no swatch to tie to, the card stages a copy on
    // the Bench itself and does not call appendBenchColumn.
    r.workspace = QUuid::createUuid();
    ColourCard orphan(r);
    orphan.toggleBench();
    EXPECT_TRUE(linked.empty());
    // One column and not two: the first card's went to the recording hook.
    ASSERT_EQ(Bench::shared().benchColumns().size(), 1u);
    EXPECT_EQ(Bench::shared().benchColumns()[0].source.kind, SourceKind::staged);
}

TEST_F(ColourCardTest, TheContrastButtonComparesTheAlphaByte)
{
    // Alpha 0.5 is byte 128 and alpha 1 is byte 255, so the same red does not match. A Bench
    // column's card compares as opaque; this one compares with its own alpha.
    ContrastBoard::shared().hold(TvColor(1, 0, 0, 0.5));
    ColourCard card(request(TvColor(1, 0, 0, 1)));
    EXPECT_FALSE(card.isHeldInContrast());
    EXPECT_EQ(card.contrastButton()->toolTip(), QStringLiteral("Send to Contrast"));
    ColourCard held(request(TvColor(1, 0, 0, 0.5)));
    EXPECT_TRUE(held.isHeldInContrast());
    EXPECT_EQ(held.contrastButton()->toolTip(), QStringLiteral("Remove from Contrast"));
}

TEST_F(ColourCardTest, CompactingKeepsTheTopAndExpandingRestoresTheHeight)
{
    // Without motion the window has its new height as soon as compact() or expand() returns, so
    // the geometry is read with no waiting.
    hints.setValues({.reduceMotion = true});
    for (const auto& [start, restored] : {std::pair{300, 300}, std::pair{430, 430}}) {
        ShellWindow* window = CardWindow::make(request(rgb(5, 6, 7)));
        window->setGeometry(100, 120, 326, start);
        window->show();
        settle();
        auto* card = static_cast<ColourCard*>(window->content());
        // A card that was not compacted has no earlier height to return to and expands to 430,
        // which this pass already has.
        if (start == 430) {
            card->expand();
            EXPECT_EQ(window->height(), 430) << "never compacted: 430";
        }
        card->compact();
        // Position and width stay and the height becomes 150, so the bottom edge moves up.
        EXPECT_EQ(window->geometry(), QRect(100, 120, 326, 150));
        EXPECT_FALSE(card->showsFullFace());
        card->expand();
        EXPECT_EQ(window->geometry(), QRect(100, 120, 326, restored));
        // The window is closed, not deleted, and the events run before the next pass opens
        // another.
        window->close();
        settle();
    }
}

// A second click on "Compact card" that lands while the card is still
// shrinking changes nothing: Expand brings back the height the card had, with
// every row it listed.
TEST_F(ColourCardTest, ASecondCompactMidMotionKeepsTheHeightExpandRestores)
{
    // The fixture turns motion off; this test needs the shrinking to take time, so that a second
    // click can land during it.
    hints.setValues({.reduceMotion = false});
    ShellWindow* window = CardWindow::make(request(rgb(5, 6, 7)));
    window->setGeometry(100, 120, 326, 430);
    window->show();
    settle();
    auto* card = static_cast<ColourCard*>(window->content());
    ASSERT_EQ(card->shownRows().size(), 6u);
    // The clicks go through the real buttons, so the second one also depends on the compact button
    // staying in place while the card shrinks.
    QTest::mouseClick(card->compactButton(), Qt::LeftButton);
    // Mid-motion: shrunk by more than a row, with the full face and its
    // button still shown.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->height() < 380; }, 5000));
    ASSERT_TRUE(card->compactButton()->isVisible());
    QTest::mouseClick(card->compactButton(), Qt::LeftButton);
    // Both are awaited, as the height and the face need not change in the same step; each wait
    // gives up after 5 seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->height() == 150 && card->expandButton()->isVisible(); }, 5000));
    QTest::mouseClick(card->expandButton(), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->height() == 430; }, 5000))
        << "came back " << window->height() << " tall";
    settle();
    // Six rows need a height of 392. Had the second click stored its height of under 380, the card
    // would come back with five rows at most.
    EXPECT_EQ(card->shownRows().size(), 6u) << "a row went missing";
    EXPECT_EQ(card->fullHeight(), 430);
    window->close();
    settle();
}

TEST_F(ColourCardTest, ResamplingReplacesTheColourAndACancelKeepsIt)
{
    ManualScreenSampler sampler;
    ScreenSampler::setShared(&sampler);
    ColourCard card(request(rgb(1, 2, 3)));
    card.resample();
    // finish() answers the pick that resample() began; an empty result is a cancelled one.
    sampler.finish(std::nullopt);
    EXPECT_EQ(card.colour(), rgb(1, 2, 3));
    card.resample();
    sampler.finish(rgb(4, 5, 6), Qt::ShiftModifier);
    EXPECT_EQ(card.colour(), rgb(4, 5, 6));
    EXPECT_EQ(card.request().color, rgb(1, 2, 3)) << "the request stays as opened";
    ScreenSampler::setShared(nullptr);
}

TEST_F(ColourCardTest, AReSampledCardIsRecordedWithItsOpeningColour)
{
    ManualScreenSampler sampler;
    ScreenSampler::setShared(&sampler);
    // Made through CardWindow, since the list of open cards is what is read below.
    ShellWindow* window = CardWindow::make(request(rgb(11, 22, 33)));
    window->show();
    settle();
    static_cast<ColourCard*>(window->content())->resample();
    sampler.finish(rgb(99, 99, 99));
    bool found = false;
    // Searched by the opening colour: the card now shows 99, 99, 99, but its entry keeps the
    // request it was opened with.
    for (const auto& r : TearOff::openCardRequests())
        found = found || r.color == rgb(11, 22, 33);
    EXPECT_TRUE(found);
    window->close();
    settle();
    ScreenSampler::setShared(nullptr);
}

TEST_F(ColourCardTest, AFrameOffEveryScreenOpensOnOne)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    TearOff::Request r = request(rgb(9, 8, 7));
    // Past the right and bottom edges of the primary screen. The position has to give way, while
    // the stored width of 326 is kept.
    r.frame = StoredFrame{double(area.right() + 4000), double(area.bottom() + 4000), 326, 300};
    ShellWindow* window = CardWindow::make(r);
    window->show();
    settle();
    EXPECT_TRUE(area.intersects(window->geometry())) << window->geometry().x();
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(window->width(), 326);
    window->close();
    settle();
}

} // namespace

// A long name, at the regular and the largest type size: the full face draws
// it on two lines at most, the second cut with "…", between the header and
// the colour block; the compact face cuts its one line with "…"; and the
// value rows listed all lie within the band, clear of the footer.
TEST_F(ColourCardTest, LongNamesAndLargeTypeStayInsideTheirPlaces)
{
    // Long enough to overflow two lines at either type size, so the cut is exercised in both
    // passes.
    const QString longName =
        QStringLiteral("The quiet hour before the evening rain falls over the old temple gardens of the hills");
    palette(QStringLiteral("Long"), {rgb(40, 90, 160)}, {longName});
    for (const TypeSize size : {TypeSize::regular, TypeSize::largest}) {
        // Set before the card is made, so that the card is built at this size.
        Preferences::shared().setTypeSize(size);
        SCOPED_TRACE("type size " + std::to_string(int(size)));
        ColourCard card(request(rgb(40, 90, 160)));
        ASSERT_EQ(card.name(), longName);
        card.show();
        card.resize(int(ColourCard::width), int(ColourCard::defaultFullHeight));
        QCoreApplication::processEvents();
        ASSERT_TRUE(card.showsFullFace());

        const QLabel* name = card.nameLabel();
        const QRect nameRect = name->geometry();
        const QFontMetricsF metrics(name->font());
        // The label's text already holds the line breaks the card chose, so each line can be
        // measured by itself.
        const QStringList lines = name->text().split(u'\n');
        EXPECT_LE(lines.size(), 2);
        EXPECT_TRUE(lines.last().endsWith(QChar(0x2026))) << name->text().toStdString();
        // The half point allows for fractional text widths against a label's whole-number size.
        for (const QString& line : lines)
            EXPECT_LE(metrics.horizontalAdvance(line), nameRect.width() + 0.5) << line.toStdString();
        // Laid out again in the label's width with practically no limit on height. If a line
        // wrapped once more, the result would be taller than the label and the text would be
        // clipped.
        const QRectF drawn = metrics.boundingRect(QRectF(nameRect.topLeft(), QSizeF(nameRect.width(), 1e6)),
                                                  Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, name->text());
        EXPECT_LE(drawn.height(), nameRect.height() + 0.5) << "every line drawn whole";
        EXPECT_GE(nameRect.top(), 15 + 22) << "below the header";
        EXPECT_LE(nameRect.bottom(), card.blockRect().top()) << "above the colour block";

        const QRectF band = card.blockRect();
        const auto shown = card.shownRows();
        EXPECT_GE(shown.size(), 1u);
        // The name, hidden labels and labels that begin left of the block's right edge are
        // skipped. What remains stands beside the colour block and has to keep within its top and
        // bottom.
        for (const QLabel* label : card.findChildren<QLabel*>()) {
            if (label == name || !label->isVisibleTo(&card) || label->geometry().left() < band.right())
                continue;
            EXPECT_GE(label->geometry().top(), band.top()) << label->text().toStdString();
            EXPECT_LE(label->geometry().bottom(), band.bottom()) << label->text().toStdString() << " runs into the footer";
        }
        EXPECT_EQ(TextFit::faults(&card), QStringList());

        // The same card is made compact, so its name label has to recut the text for one line, not
        // keep the two-line version.
        card.resize(int(ColourCard::width), int(ColourCard::compactHeight));
        QCoreApplication::processEvents();
        ASSERT_FALSE(card.showsFullFace());
        EXPECT_TRUE(name->text().endsWith(QChar(0x2026))) << name->text().toStdString();
        EXPECT_EQ(TextFit::faults(&card), QStringList());
    }
    Preferences::shared().setTypeSize(TypeSize::regular);
}

// A card's notices show in the window of the workspace it was torn off while
// that is open, else in the front workspace's: never in the first workspace
// opened, whose window may stand behind the others.
TEST_F(ColourCardTest, NoticesShowInTheCardsOwnWorkspaceElseTheFrontOne)
{
    AppState& first = palette(QStringLiteral("First"), {rgb(1, 1, 1)});
    AppState& own = palette(QStringLiteral("Own"), {rgb(2, 2, 2)});
    AppState& front = palette(QStringLiteral("Front"), {rgb(3, 3, 3)});
    // Makes the last palette's workspace the front one, so that the first and the front differ and
    // a fallback to the wrong one shows as 11, not 33.
    currentID = front.id();
    const QHash<QUuid, qint64> numbers{{first.id(), 11}, {own.id(), 22}, {front.id(), 33}};
    auto& services = WorkspaceServices::shared();
    services.windowNumber = [numbers](const AppState& state) {
        return std::optional<qint64>(numbers.value(state.id()));
    };
    std::optional<qint64> shownIn;
    // Records just the window asked for, and shows nothing.
    services.showNotice = [&](const QString&, double, std::optional<WorkspaceSeam::NoticeAction>,
                              std::optional<qint64> window) { shownIn = window; };

    struct Case {
        const char* name;
        std::optional<QUuid> tornFrom;
        qint64 window;
    };
    const Case cases[] = {
        {"torn off a workspace still open", own.id(), 22},
        {"torn off a workspace since closed", QUuid::createUuid(), 33},
        {"reopened at launch, tied to none", std::nullopt, 33},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearOff::Request r = request(rgb(9, 9, 9));
        r.workspace = c.tornFrom;
        ColourCard card(r);
        // One menu serves both copy items, so each is triggered on the same card.
        const auto menu = card.buildMenu();
        for (const QString& item : {BenchCardParts::copyFormatTitle(), QStringLiteral("Copy HEX Value")}) {
            SCOPED_TRACE(item.toStdString());
            // Both places a notice can appear are emptied first, or the result of the previous
            // item could pass for this one's.
            shownIn.reset();
            Toasts::shared().dismiss();
            QAction* copy = nullptr;
            for (QAction* action : menu->actions())
                if (action->text() == item)
                    copy = action;
            ASSERT_NE(copy, nullptr);
            copy->trigger();
            // A toast without a window reads as -1, which matches no case, and no toast at all
            // reads as empty; neither can be taken for a right answer.
            const std::optional<qint64> toast =
                Toasts::shared().current()
                    ? std::optional<qint64>(Toasts::shared().current()->windowNumber.value_or(-1))
                    : std::nullopt;
            // The notice may come through the hook or as a toast. The hook's window is used when
            // there is one, otherwise the toast's.
            EXPECT_EQ(shownIn ? shownIn : toast, std::optional<qint64>(c.window));
        }
    }
    // The toasts are shared, so the last one is not left for the next test.
    Toasts::shared().dismiss();
}
