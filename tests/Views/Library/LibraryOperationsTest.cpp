// The library's small rules: match texts, dropped text as a search, ribbon
// thinning, the match setting, the width pin, drops kept off the search field,
// and loading an entry into a workspace or a new window.
#include "Views/Workspace/WindowFixture.h"

#include "Services/PaletteExport.h"
#include "Views/Library/FixedWidthWindow.h"
#include "Views/Library/LibraryKeys.h"
#include "Views/Library/LibraryRow.h"
#include "Views/Library/LibraryView.h"
#include "Views/Library/Ribbon.h"
#include "Workspace/Workspaces.h"

#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

// An opaque swatch is named with six hex digits and a translucent one with eight: alpha 0.5 is
// 127.5 of 255 and shows as 80. An index outside the list gives no text at all.
TEST(LibraryView, MatchTextNamesTheSwatchAndTheDistance)
{
    using M = LibraryView::ColourMatch;
    const QList<TvColor> colours{TvColor::fromHex(QStringLiteral("#3A7BD5")).value(), TvColor(1, 0, 0, 0.5)};
    struct Row {
        const char* name;
        qsizetype index;
        double distance;
        M kind;
        std::optional<QString> text;
    };
    // Distances carry one decimal, so 0.96 reads 1.0. Hue angles are whole degrees with halves
    // going up: 2.5 reads 3, where rounding halves to even would give 2.
    const std::vector<Row> rows = {
        {"close", 0, 2.44, M::close, QStringLiteral("#3A7BD5 · ΔE 2.4")},
        {"exact rounds up", 0, 0.96, M::exact, QStringLiteral("#3A7BD5 · ΔE 1.0")},
        {"translucent", 1, 0, M::exact, QStringLiteral("#FF000080 · ΔE 0.0")},
        {"hue half up", 0, 2.5, M::hue, QStringLiteral("#3A7BD5 · 3° off")},
        {"hue below half", 0, 2.4, M::hue, QStringLiteral("#3A7BD5 · 2° off")},
        {"hue 7", 0, 7.0, M::hue, QStringLiteral("#3A7BD5 · 7° off")},
        {"past the end", 2, 1, M::close, std::nullopt},
        {"negative", -1, 1, M::close, std::nullopt},
    };
    for (const Row& row : rows)
        EXPECT_EQ(LibraryView::matchText(colours, {row.index, row.distance}, row.kind), row.text) << row.name;
}

TEST(LibraryView, TheStoredMatchSettingIsReadByItsExactName)
{
    EXPECT_EQ(LibraryView::colourMatch(QStringLiteral("exact")), LibraryView::ColourMatch::exact);
    EXPECT_EQ(LibraryView::colourMatch(QStringLiteral("close")), LibraryView::ColourMatch::close);
    EXPECT_EQ(LibraryView::colourMatch(QStringLiteral("hue")), LibraryView::ColourMatch::hue);
    // Case counts, so a caller has to be ready for a stored value that gives no setting.
    EXPECT_EQ(LibraryView::colourMatch(QStringLiteral("Close")), std::nullopt);
    EXPECT_EQ(LibraryView::colourMatch(QString()), std::nullopt);
}

TEST(LibraryView, DroppedTextBecomesOneLine)
{
    EXPECT_EQ(LibraryView::oneLine(QStringLiteral("  #FF0000\nteal \n")), QStringLiteral("#FF0000 teal"));
    EXPECT_EQ(LibraryView::oneLine(QStringLiteral("\t sea green \t")), QStringLiteral("sea green"));
    // A whole run of line breaks becomes one space, and the Unicode line separator U+2028 counts
    // as a break too.
    EXPECT_EQ(LibraryView::oneLine(QStringLiteral("a\r\n\r\nb\u2028c")), QStringLiteral("a b c"));
    // Qt compares a null and an empty string as equal, so either result passes here.
    EXPECT_EQ(LibraryView::oneLine(QStringLiteral("\n\n")), QString());
}

TEST(Ribbon, LongPalettesAreSampledTo256)
{
    // Each place in the ramp has its own red, i / 1024, so a sampled colour tells which index it
    // was taken from.
    const auto ramp = [](int n) {
        QList<TvColor> out;
        for (int i = 0; i < n; ++i)
            out << TvColor(i / 1024.0, 0, 0);
        return out;
    };
    EXPECT_EQ(Ribbon::sampled(ramp(256)), ramp(256));
    const QList<TvColor> twice = Ribbon::sampled(ramp(512));
    ASSERT_EQ(twice.size(), 256);
    // With 512 colours the step is 2, so place 1 takes index 2.
    EXPECT_EQ(twice[1], ramp(512)[2]);
    const QList<TvColor> odd = Ribbon::sampled(ramp(257));
    ASSERT_EQ(odd.size(), 256);
    // The step is 257 / 256 here: place 255 falls at 255.996 and is rounded down to 255, which
    // leaves index 256 out.
    EXPECT_EQ(odd.back(), ramp(257)[255]) << "the last colour may be left out";
    EXPECT_TRUE(Ribbon::sampled({}).isEmpty());
}

TEST(FixedWidthWindow, ThePinHoldsTheMinimumWidthOnly)
{
    QWidget window;
    window.resize(300, 400);
    // With no minimum width to copy, the pin must leave the maximum at Qt's own limit.
    FixedWidthWindow::Pin::pin(&window);
    EXPECT_EQ(window.maximumWidth(), QWIDGETSIZE_MAX) << "no width set yet";

    window.setMinimumWidth(FixedWidthWindow::libraryWidth);
    FixedWidthWindow::Pin::pin(&window);
    EXPECT_EQ(window.maximumWidth(), FixedWidthWindow::libraryWidth);
    EXPECT_EQ(window.maximumHeight(), QWIDGETSIZE_MAX);
    // Posted events run before the size is read, so whatever still waits in the queue has taken
    // effect.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(window.width(), FixedWidthWindow::libraryWidth);
    EXPECT_EQ(window.height(), 400);
}

TEST(LibraryKeys, TheSearchFieldPassesDropsOn)
{
    QLineEdit field;
    ASSERT_TRUE(field.acceptDrops());
    LibraryKeys::Catcher::refuseDrops(&field);
    EXPECT_FALSE(field.acceptDrops());
    // Turning drops on again stands for anything that does so later; the refusal has to come back
    // once posted events have run.
    field.setAcceptDrops(true);
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(field.acceptDrops()) << "renewed after the event";
    QWidget other;
    other.setAcceptDrops(true);
    LibraryKeys::Catcher::refuseDrops(&other);
    EXPECT_TRUE(other.acceptDrops()) << "only text fields";
    LibraryKeys::Catcher::refuseDrops(nullptr);
}

namespace {

class LibraryLoad : public WindowFixture {
protected:
    QTemporaryDir dir;
    // Ids in the order the windows were asked for; TearDown closes each of these workspaces.
    std::vector<QUuid> opened;

    void SetUp() override
    {
        WindowFixture::SetUp();
        // The hook only notes the id, so no real window opens. It captures this fixture, so it
        // must not outlive it.
        Preferences::shared().openMainWindow = [this](const QUuid& id) { opened.push_back(id); };
    }

    void TearDown() override
    {
        // Cleared first, as the shared preferences live on after the fixture that the hook points
        // to.
        Preferences::shared().openMainWindow = {};
        for (const QUuid& id : opened)
            Workspaces::shared().close(id);
        WindowFixture::TearDown();
    }

    PaletteStore::Entry reef()
    {
        const QString path = dir.path() + QStringLiteral("/Reef.gpl");
        // The file is flushed and closed when this local goes out of scope, before the caller
        // hands the entry to load.
        QFile out(path);
        // EXPECT, since gtest's ASSERT macros can't be used in a function that returns a value.
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(*PaletteExport::data(ExportFormat::gpl, {red, blue}, {}, QStringLiteral("Reef"), {}));
        return {QStringLiteral("Reef"), std::nullopt, path, std::nullopt};
    }
};

} // namespace

TEST_F(LibraryLoad, AWorkspaceWithoutAWindowLoadsIntoANewOne)
{
    AppState& state = builder(1);
    LibraryRow::load(reef(), state);
    // ASSERT, as opened[0] is read below.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(state.customPalette().size(), 1u) << "the windowless workspace is left as it was";
    AppState* fresh = Workspaces::shared().existing(opened[0]);
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->currentPaletteName(), QStringLiteral("Reef"));
    EXPECT_EQ(fresh->mode(), HarmonyMode::paletteBuilder);
}

TEST_F(LibraryLoad, AWorkspaceWithAWindowLoadsInPlace)
{
    AppState& state = make();
    state.setMode(HarmonyMode::paletteBuilder);
    // This entry is what gives the workspace a window; without one, load would ask for a new
    // window as in the test above.
    windows[&state] = 3;
    LibraryRow::load(reef(), state);
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(state.currentPaletteName(), QStringLiteral("Reef"));
}
