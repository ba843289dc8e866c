// The palette list under real input: rows and their inspectors on their own
// names, the keys back to the window after a click or a name typed, the
// hover tint following the pointer, and the spine a screen reader finds.
#include "WorkspaceInputFixture.h"

#include "Model/Appearance.h"
#include "Views/Kit/Text/SelectableText.h"
#include "Views/Kit/Windows/ViewEnvironment.h"
#include "Views/Workspace/Bands/BandRow.h"
#include "Views/Workspace/Bands/DetailStop.h"

#include "Workspace/RowHeights.h"

#include <QAccessible>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>

#include <functional>
#include <map>
#include <set>

TEST_F(WorkspaceInput, RemovingAndUndoingKeepsEveryRowAndTheInspectorOnTheirOwnNames)
{
    openNamedList();
    AppState& s = *opened.state;
    // A row below the one removed, within the window's opening rows.
    ASSERT_TRUE(clickRow(5));
    ASSERT_EQ(s.selectedSwatch(), std::optional<qint64>(5));

    // What the row's "Remove from Palette" does.
    s.setSelectedSwatch(2);
    s.removeSelectedSwatch();
    RealInput::pump();
    ASSERT_EQ(s.customPalette().size(), 7u);
    expectNamesMatch("after the removal");

    RealInput::keys(opened.window, Qt::Key_Z, 1, Qt::ControlModifier);
    ASSERT_EQ(s.customPalette().size(), 8u) << "Ctrl+Z restores the swatch";
    EXPECT_EQ(s.swatchName(2), QStringLiteral("Swatch 2"));
    expectNamesMatch("after the undo");
}

TEST_F(WorkspaceInput, AClickOnTheInspectorsNameLineLeavesItOpen)
{
    openNamedList();
    AppState& s = *opened.state;
    ASSERT_TRUE(clickRow(3));
    ASSERT_EQ(s.selectedSwatch(), std::optional<qint64>(3));
    auto* detail = qobject_cast<BandDetail*>(row(3)->detail());
    ASSERT_NE(detail, nullptr);
    QWidget* nameLine = nullptr;
    for (QWidget* w : detail->findChildren<QWidget*>())
        if (w->isVisible() && w->toolTip() == QStringLiteral("Double-click to name this swatch"))
            nameLine = w;
    ASSERT_NE(nameLine, nullptr);
    RealInput::click(nameLine, nameLine->rect().center());
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    RealInput::pump();
    EXPECT_EQ(s.selectedSwatch(), std::optional<qint64>(3));
}

// A value of the open inspector selected with the pointer is what the
// keyboard's Copy copies; once a click lets the selection go, Copy is the
// swatch's again.
TEST_F(WorkspaceInput, CopyTakesTheValueSelectedInTheInspector)
{
    openNamedList();
    ASSERT_TRUE(clickRow(3));
    QTest::qWait(400); // the row opens
    auto* detail = qobject_cast<BandDetail*>(row(3)->detail());
    ASSERT_NE(detail, nullptr);
    SelectableText* value = nullptr;
    for (SelectableText* v : detail->findChildren<SelectableText*>())
        if (v->isVisible() && v->text() == detail->shownValues().value(1))
            value = v;
    ASSERT_NE(value, nullptr);
    RealInput::reveal(value);
    const double middle = value->height() / 2.0;
    RealInput::drag(value, {1, middle}, {value->width() - 1.0, middle});
    ASSERT_EQ(value->selectedText(), value->text());
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    RealInput::keys(opened.window, Qt::Key_C, 1, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text(), value->text());

    RealInput::click(value, {1, middle});
    ASSERT_FALSE(value->hasSelectedText());
    RealInput::keys(opened.window, Qt::Key_C, 1, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text(), detail->copiesAsValue()->text());
    EXPECT_EQ(opened.state->selectedSwatch(), std::optional<qint64>(3));
}

// Walking the list by key, each row opens on an inspector of its own swatch;
// the one a closed row lets go of is made over for a later row, not deleted.
TEST_F(WorkspaceInput, EachRowWalkedToOpensOnItsOwnInspector)
{
    openNamedList();
    AppState& s = *opened.state;
    ASSERT_TRUE(clickRow(1));
    QTest::qWait(400); // the row opens
    // The inspector each row opened on, by row.
    std::map<qint64, QPointer<BandDetail>> shown;
    for (qint64 at = 1; at <= 6; ++at) {
        SCOPED_TRACE(at);
        ASSERT_EQ(s.selectedSwatch(), std::optional<qint64>(at));
        PaletteRow* open = row(at);
        ASSERT_NE(open, nullptr);
        auto* detail = qobject_cast<BandDetail*>(open->detail());
        ASSERT_NE(detail, nullptr);
        EXPECT_TRUE(detail->isVisible());
        EXPECT_EQ(detail->index(), std::optional<qint64>(at));
        EXPECT_EQ(QStringLiteral("#") + detail->hexText().remove(QLatin1Char('#')), open->codeText());
        EXPECT_EQ(detail->name(), s.swatchName(at));
        shown[at] = detail;
        // The row two back closed and let its inspector go while this one waited for the key.
        if (at >= 3) {
            EXPECT_EQ(shown[at - 2].data(), detail) << "made over, not made anew";
        }
        expectNamesMatch("walking");
        if (at < 6) {
            RealInput::keys(opened.window, Qt::Key_Down, 1);
            // The last row closes, the next opens.
            QDeadlineTimer deadline(5000);
            do
                QTest::qWait(50);
            while (!s.closingSwatches().empty() && !deadline.hasExpired());
            QTest::qWait(50);
        }
    }
}

// After naming a swatch the keyboard is the window's again: Escape clears the
// selection and Space brings it back.
TEST_F(WorkspaceInput, NamingASwatchFromTheKeyboardGivesTheKeysBackToTheWindow)
{
    for (const auto display : {AppState::PaletteDisplay::columns, AppState::PaletteDisplay::tiles}) {
        SCOPED_TRACE(display == AppState::PaletteDisplay::tiles ? "tiles" : "list");
        openNamedList();
        AppState& s = *opened.state;
        s.setPaletteDisplay(display);
        s.setSelectedSwatch(4);
        RealInput::pump();
        EXPECT_TRUE(windowHasKeys()) << "at the start: " << describe(focus());
        RealInput::keys(opened.window, Qt::Key_Return);
        EXPECT_EQ(s.paletteDisplay(), AppState::PaletteDisplay::columns);
        auto* field = qobject_cast<QLineEdit*>(focus());
        ASSERT_NE(field, nullptr) << "a name field takes the keyboard, not " << describe(focus());
        ASSERT_TRUE(field->isVisible());
        EXPECT_EQ(field->accessibleName(), QStringLiteral("The swatch\u2019s name. Empty, the nearest name from the list stands in"))
            << describe(field);
        RealInput::keys(opened.window, Qt::Key_A, 1, Qt::ControlModifier);
        RealInput::type(opened.window, QStringLiteral("Sea"));
        RealInput::keys(opened.window, Qt::Key_Return);
        EXPECT_EQ(s.swatchName(4), QStringLiteral("Sea"));
        EXPECT_TRUE(windowHasKeys()) << "focus went to " << describe(focus());

        RealInput::keys(opened.window, Qt::Key_Escape);
        EXPECT_EQ(s.selectedSwatch(), std::nullopt);
        RealInput::keys(opened.window, Qt::Key_Space);
        EXPECT_EQ(s.selectedSwatch(), std::optional<qint64>(4));
        // Closed without the unsaved-palette question.
        s.setPaletteIsDirty(false);
        opened.window->close();
        RealInput::pump();
    }
}

TEST_F(WorkspaceInput, AClickInTheBandListLeavesEscapeAndSpaceWorking)
{
    opened = openWorkspace([](AppState& s) {
        s.setMode(HarmonyMode::ramp);
        s.setFirst(TvColor(1, 0, 0));
        s.setLast(TvColor(0, 0, 1));
    });
    AppState& s = *opened.state;
    BandRow* band = nullptr;
    for (BandRow* r : opened.window->findChildren<BandRow*>())
        if (r->index() == 1)
            band = r;
    ASSERT_NE(band, nullptr);
    RealInput::click(band, {band->colourWidth() + 40, band->height() / 2.0});
    ASSERT_EQ(s.expandedBands(), std::set<qint64>{1});
    RealInput::keys(opened.window, Qt::Key_Escape);
    EXPECT_TRUE(s.expandedBands().empty());
    RealInput::keys(opened.window, Qt::Key_Space);
    EXPECT_EQ(s.expandedBands(), std::set<qint64>{1});
}

// A window that opens with a swatch already open gives its keys to the
// window's own swatch keys, not to the first button of the open inspector:
// Escape closes the swatch and Space opens it again.
TEST_F(WorkspaceInput, AWindowOpeningOnAnOpenSwatchKeepsItsKeysForTheSwatches)
{
    opened = openWorkspace([](AppState& s) {
        std::vector<TvColor> colours;
        for (int i = 0; i < 4; ++i)
            colours.emplace_back(i / 4.0, 0.4, 1 - i / 4.0);
        s.setCustomPalette(colours);
        s.resetPaletteSwatchIDs();
        s.setMode(HarmonyMode::paletteBuilder);
        s.setPaletteDisplay(AppState::PaletteDisplay::columns);
        s.setSelectedSwatch(1);
    });
    AppState& s = *opened.state;
    // The user brings another window forward and comes back to this one.
    activate(frontWindow() == opened.window ? workspaceWindows().first() : frontWindow());
    activate(opened.window);
    EXPECT_TRUE(windowHasKeys())
        << "the keyboard went to " << describe(focus());
    RealInput::keys(opened.window, Qt::Key_Escape);
    EXPECT_EQ(s.selectedSwatch(), std::nullopt);
    RealInput::keys(opened.window, Qt::Key_Space);
    EXPECT_EQ(s.selectedSwatch(), std::optional<qint64>(1));
    s.setPaletteIsDirty(false);
}

// The open row takes its inspector's whole height, however the list came on
// screen, so its actions stay within reach.
TEST_F(WorkspaceInput, ASwatchSelectedInTilesOpensWholeInTheList)
{
    openNamedList();
    AppState& s = *opened.state;
    s.setPaletteDisplay(AppState::PaletteDisplay::tiles);
    s.setSelectedSwatch(0);
    RealInput::pump();
    s.setPaletteDisplay(AppState::PaletteDisplay::columns);
    RealInput::pump();
    QTest::qWait(400); // any easing of the heights
    RealInput::pump();
    PaletteRow* open = row(0);
    ASSERT_NE(open, nullptr);
    auto* detail = qobject_cast<BandDetail*>(open->detail());
    ASSERT_NE(detail, nullptr);
    EXPECT_GE(open->height(), detail->height() - 1);
    QWidget* copyAs = detail->stop(BandDetail::EditorStop::copy);
    ASSERT_NE(copyAs, nullptr);
    EXPECT_EQ(copyAs->visibleRegion().boundingRect().size(), copyAs->size()) << "the Copy As stop shows whole";
}

// A swatch chosen in the tiles and looked at a moment stands open at its
// inspector's whole height from the list's first frame, in the inspector
// made while the tiles showed: the row neither grows nor makes it again.
TEST_F(WorkspaceInput, ASwatchChosenInTilesStandsWholeFromTheListsFirstFrame)
{
    opened = openWorkspace([](AppState& s) {
        std::vector<TvColor> colours;
        for (int i = 0; i < 64; ++i) // past the padded tiles
            colours.emplace_back((i % 8) / 8.0, (i / 8) / 8.0, 0.5);
        s.setCustomPalette(colours);
        s.resetPaletteSwatchIDs();
        s.setMode(HarmonyMode::paletteBuilder);
        s.setPaletteDisplay(AppState::PaletteDisplay::tiles);
    });
    AppState& s = *opened.state;
    constexpr qint64 chosen = 2;
    s.setSelectedSwatch(chosen);
    QTest::qWait(400); // a still moment over the tiles
    RealInput::pump();
    const QPointer<BandDetail> ahead = opened.window->findChild<BandDetail*>();
    ASSERT_TRUE(ahead) << "the inspector is made while the tiles show";
    RowHeightCell& cell = s.displayedRowHeights().cell(chosen);
    std::vector<double> taken;
    if (cell.height())
        taken.push_back(*cell.height());
    QObject::connect(&cell, &RowHeightCell::heightChanged, opened.window, [&] {
        if (cell.height())
            taken.push_back(*cell.height());
    });
    s.setPaletteDisplay(AppState::PaletteDisplay::columns);
    QTest::qWait(400); // any easing of the heights
    RealInput::pump();
    PaletteRow* open = row(chosen);
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->detail(), ahead.data()) << "the list takes the inspector made ahead";
    ASSERT_TRUE(ahead);
    EXPECT_EQ(open->height(), ahead->height());
    ASSERT_FALSE(taken.empty());
    for (const double height : taken)
        EXPECT_EQ(height, double(ahead->height())) << "every height the row was given is the whole one";
}

// A long palette switched from the tiles to the list with a row open makes
// the rows the window shows and a few beside them, not a screenful past its
// bottom: the rows shown run in order from the top, the chosen one open.
TEST_F(WorkspaceInput, ALongListShownInPlaceOfTheTilesMakesOnlyTheRowsTheWindowShows)
{
    constexpr int count = 256;
    opened = openWorkspace([](AppState& s) {
        std::vector<TvColor> colours;
        for (int i = 0; i < count; ++i)
            colours.emplace_back((i % 16) / 15.0, (i / 16) / 15.0, 0.5);
        s.setCustomPalette(colours);
        s.resetPaletteSwatchIDs();
        s.setMode(HarmonyMode::paletteBuilder);
        s.setPaletteDisplay(AppState::PaletteDisplay::tiles);
    });
    AppState& s = *opened.state;
    constexpr qint64 chosen = 3;
    s.setSelectedSwatch(chosen);
    QTest::qWait(400); // a still moment over the tiles
    RealInput::pump();
    s.setPaletteDisplay(AppState::PaletteDisplay::columns);
    RealInput::pump(); // the list's first frame
    const int madeFirst = int(opened.window->findChildren<PaletteRow*>().size());
    QTest::qWait(400); // the window's ease and any later pass
    const std::vector<PaletteRow*> shown = rows();
    const int made = int(opened.window->findChildren<PaletteRow*>().size());
    const int fit = opened.window->height() / 60 + 1;
    EXPECT_LE(madeFirst, fit + 6) << "a window " << opened.window->height() << " tall";
    EXPECT_LE(made, fit + 6) << "a window " << opened.window->height() << " tall";
    ASSERT_FALSE(shown.empty());
    for (std::size_t i = 0; i < shown.size(); ++i)
        EXPECT_EQ(shown[i]->index(), qint64(i)) << "the rows in order from the top";
    PaletteRow* open = row(chosen);
    ASSERT_NE(open, nullptr);
    EXPECT_TRUE(open->isOpen());
    ASSERT_NE(open->detail(), nullptr);
    EXPECT_EQ(open->height(), open->detail()->height()) << "the open row stands whole";
}

// A swatch of the window's own ground gets its ink edge down the trailing
// side of its block, and across the top and bottom at the list's ends.
TEST_F(WorkspaceInput, ARowAsPaleAsTheGroundGetsItsEdge)
{
    openNamedList();
    AppState& s = *opened.state;
    PaletteRow* first = row(0);
    ASSERT_NE(first, nullptr);
    const TvColor ground = ViewEnvironment::palette(first).groundValue();
    auto colours = s.customPalette();
    colours[0] = ground;
    s.setCustomPalette(colours);
    RealInput::pump();
    first = row(0);
    ASSERT_NE(first, nullptr);
    const QImage image = first->grab().toImage();
    const int w = int(first->colourWidth());
    const int mid = image.height() / 2;
    const QColor inside = image.pixelColor(w / 2, mid);
    EXPECT_NE(image.pixelColor(w - 1, mid), inside) << "the trailing side";
    EXPECT_NE(image.pixelColor(w / 2, 0), inside) << "the top of the first row";
    EXPECT_EQ(image.pixelColor(w / 2, image.height() - 1), inside) << "no bottom: not the last row";
}

// The row tint follows the pointer: after row 2 opened and closed under it,
// or after an item of its menu, one jump of the pointer off the list leaves
// no row tinted, and one jump to another row tints that row alone, in
// either theme.
TEST_F(WorkspaceInput, TheHoverTintFollowsThePointerAfterARowOpensClosesOrIsChangedFromItsMenu)
{
    openNamedList();
    QWindow* window = opened.window->windowHandle();
    // The tint shows in the values area, in a corner that holds no text.
    const auto shade = [this](qint64 index, int y = 3) {
        PaletteRow* r = row(index);
        const QImage image = RealInput::onScreen(opened.window);
        const double scale = double(image.width()) / opened.window->width();
        const QPoint at = r->mapTo(opened.window, QPoint(r->width() - 3, y));
        return image.pixelColor(int(at.x() * scale), int(at.y() * scale));
    };
    const auto tinted = [&] {
        QList<qint64> out;
        for (PaletteRow* r : rows())
            if (r->isHovered())
                out.append(r->index());
        return out;
    };
    const auto centreOf = [this](qint64 index) {
        PaletteRow* r = row(index);
        return RealInput::inWindow(r, QPointF(r->colourWidth() + 40, std::min(30, r->height() / 2)));
    };
    const auto clickValues = [&](qint64 index) {
        PaletteRow* r = row(index);
        RealInput::click(r, QPointF(r->colourWidth() + 40, 10));
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        RealInput::pump();
    };
    // The row's menu, opened as a secondary click does, with `item` chosen.
    const auto choose = [&](qint64 index, const QString& item) {
        QTimer::singleShot(50, [item] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                for (QAction* action : menu->actions())
                    if (action->text() == item)
                        action->trigger();
                menu->close();
            }
        });
        PaletteRow* r = row(index);
        const QPoint at(int(r->colourWidth()) + 40, 10);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, r->mapToGlobal(at));
        QApplication::sendEvent(r, &event);
        QTest::qWait(100);
        RealInput::pump();
    };
    struct Case {
        const char* name;
        std::function<void()> act;
    };
    const Case cases[] = {
        {"opened and closed by clicks", [&] {
             clickValues(2);
             EXPECT_EQ(opened.state->selectedSwatch(), std::optional<qint64>(2));
             clickValues(2);
             EXPECT_EQ(opened.state->selectedSwatch(), std::nullopt);
         }},
        {"Edit Swatch", [&] {
             choose(2, QStringLiteral("Edit Swatch"));
             EXPECT_EQ(opened.state->selectedSwatch(), std::optional<qint64>(2));
         }},
        {"Remove from Palette", [&] {
             const auto before = opened.state->customPalette().size();
             choose(2, QStringLiteral("Remove from Palette"));
             EXPECT_EQ(opened.state->customPalette().size(), before - 1);
         }},
    };
    const std::vector<TvColor> eight = opened.state->customPalette();
    const QPoint offTheList(opened.window->width() / 2, 4); // the window's title row
    for (const Appearance theme : {Appearance::dark, Appearance::light}) {
        Preferences::shared().setAppearance(theme);
        RealInput::pump();
        const QColor plain = shade(0);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(theme == Appearance::dark ? "dark, " : "light, ") + c.name);
            for (bool toRow : {false, true}) {
                QTest::mouseMove(window, centreOf(2));
                RealInput::pump();
                c.act();
                // One jump, off the list or to another row in sight.
                qint64 other = -1;
                QPoint there;
                int otherY = 0;
                for (PaletteRow* r : rows()) {
                    for (int y = 2; other < 0 && r->index() != 2 && y < r->height() - 2; y += 4) {
                        const QPoint p = RealInput::inWindow(r, QPointF(r->colourWidth() + 40, y));
                        QWidget* at = opened.window->childAt(p);
                        if (at && (at == r || r->isAncestorOf(at))) {
                            other = r->index();
                            there = p;
                            otherY = y;
                        }
                    }
                }
                // (An open inspector may fill the list: then only the jump off it.)
                const QColor before = other >= 0 ? shade(other, otherY) : QColor();
                QTest::mouseMove(window, toRow && other >= 0 ? there : offTheList);
                RealInput::pump();
                if (toRow && other < 0)
                    toRow = false;
                EXPECT_EQ(tinted(), toRow ? QList<qint64>{other} : QList<qint64>{});
                EXPECT_EQ(opened.state->hoveredSwatch(), toRow ? std::optional<qint64>(other) : std::nullopt);
                if (!row(2)->isOpen()) {
                    EXPECT_EQ(shade(2), plain) << "row 2";
                }
                if (toRow) {
                    EXPECT_NE(shade(other, otherY), before) << "row " << other;
                }
                QTest::mouseMove(window, offTheList);
                opened.state->setSelectedSwatch(std::nullopt);
                opened.state->setCustomPalette(eight);
                opened.state->resetPaletteSwatchIDs();
                QTest::qWait(50);
                RealInput::pump();
            }
        }
    }
    Preferences::shared().setAppearance(Appearance::system);
    opened.state->setPaletteIsDirty(false);
}

namespace {

void collectAccessible(QAccessibleInterface* face, QList<QAccessibleInterface*>& out, int depth = 0)
{
    if (!face || !face->isValid() || depth > 40)
        return;
    out.append(face);
    for (int i = 0; i < face->childCount(); ++i)
        collectAccessible(face->child(i), out, depth + 1);
}

// The spine's "Colour N, …" buttons a screen reader finds in `window`.
QList<QAccessibleInterface*> spineButtons(QWidget* window)
{
    QList<QAccessibleInterface*> all, found;
    collectAccessible(QAccessible::queryAccessibleInterface(window), all);
    static const QRegularExpression colourN(QStringLiteral("^Colour \\d+, "));
    for (QAccessibleInterface* face : all)
        if (colourN.match(face->text(QAccessible::Name)).hasMatch())
            found.append(face);
    return found;
}

} // namespace

// A screen reader meets the spine's buttons only while the spine is drawn,
// each where it is drawn: not once the list has grown too short to have one,
// not in a folded window.
TEST_F(WorkspaceInput, TheSpinesButtonsAreOfferedOnlyWhereItIsDrawn)
{
    const auto palette = [](int count) {
        std::vector<TvColor> colours;
        for (int i = 0; i < count; ++i)
            colours.emplace_back(i / double(count), 1 - i / double(count), 0.5);
        return colours;
    };
    opened = openWorkspace([&](AppState& s) {
        s.setCustomPalette(palette(24));
        s.resetPaletteSwatchIDs();
        s.setMode(HarmonyMode::paletteBuilder);
        s.setPaletteDisplay(AppState::PaletteDisplay::columns);
    });
    AppState& s = *opened.state;
    const auto settleList = [] {
        QTest::qWait(600);
        RealInput::pump();
    };
    settleList();
    const QRect window(opened.window->mapToGlobal(QPoint()), opened.window->size());
    const auto buttons = spineButtons(opened.window);
    EXPECT_EQ(buttons.size(), 24);
    for (QAccessibleInterface* b : buttons) {
        EXPECT_FALSE(b->state().invisible) << b->text(QAccessible::Name).toStdString();
        EXPECT_TRUE(window.contains(b->rect())) << b->text(QAccessible::Name).toStdString();
    }

    // Four swatches fit the window: the spine goes, and its buttons with it.
    s.setCustomPalette(palette(4));
    settleList();
    for (QAccessibleInterface* b : spineButtons(opened.window))
        ADD_FAILURE() << "offered with no spine: " << b->text(QAccessible::Name).toStdString();

    // Folded to its strip: no list, no spine.
    s.setCustomPalette(palette(24));
    settleList();
    EXPECT_EQ(spineButtons(opened.window).size(), 24);
    s.toggleCollapsed();
    settleList();
    ASSERT_TRUE(s.isCollapsed());
    for (QAccessibleInterface* b : spineButtons(opened.window))
        ADD_FAILURE() << "offered while folded: " << b->text(QAccessible::Name).toStdString() << " at "
                      << b->rect().y() << " in a window " << opened.window->height() << " tall";
    s.setPaletteIsDirty(false);
}
