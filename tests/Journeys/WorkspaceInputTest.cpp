// The workspace window under real input: presses, drags, keys and typing sent
// through the window to the band rows, inspector and editor.
#include "JourneyFixture.h"

#include "Settings/Preferences.h"
#include "Views/Kit/Controls/GlyphButton.h"
#include "Views/Kit/Windows/ViewEnvironment.h"
#include "Views/Cards/ColourCard.h"
#include "Views/Kit/Controls/ColorWheel.h"
#include "Views/Kit/Controls/GradientSlider.h"
#include "Views/Kit/Controls/SpectrumField.h"
#include "Views/Kit/Controls/ValueField.h"
#include "Views/Workspace/Bands/BandDetail.h"
#include "Views/Workspace/Bands/BandEditor.h"
#include "Views/Workspace/Bands/BandRow.h"
#include "Views/Workspace/Bands/DetailStop.h"
#include "Views/Workspace/Frame/MainView.h"
#include "Views/Workspace/Frame/PaletteField.h"
#include "Views/Workspace/Palette/PaletteRow.h"
#include "Model/Appearance.h"
#include "Services/PaletteStore.h"
#include "Views/Library/LibraryRow.h"

#include <QScreen>

#include <QAccessible>
#include <QApplication>
#include <QRegularExpression>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QContextMenuEvent>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

class WorkspaceInput : public Journey {
protected:
    void SetUp() override
    {
        Journey::SetUp();
        auto& p = Preferences::shared();
        savedSpace = p.editorSpace();
        savedPicker = p.editorPicker();
        p.setEditorSpace(EditorSpace::hsb);
        p.setEditorPicker(EditorPicker::plane);
    }

    void TearDown() override
    {
        auto& p = Preferences::shared();
        p.setEditorSpace(savedSpace);
        p.setEditorPicker(savedPicker);
        Journey::TearDown();
    }

    // A ramp from red to blue with the first band open and its editor showing.
    BandEditor* openRampEditor()
    {
        opened = openWorkspace([](AppState& s) {
            s.setMode(HarmonyMode::ramp);
            s.setFirst(TvColor(1, 0, 0));
            s.setLast(TvColor(0, 0, 1));
        });
        opened.state->setExpandedBands({0});
        opened.state->setEditingBands({0});
        QTest::qWait(500); // the row grows to its inspector and editor
        RealInput::pump();
        auto* editor = find<BandEditor>(opened.window);
        EXPECT_NE(editor, nullptr);
        return editor;
    }

    TvColor first() const { return opened.state->first().value_or(TvColor(0, 0, 0, 0)); }

    // A hand-built palette of eight named swatches shown as a list.
    void openNamedList()
    {
        opened = openWorkspace([](AppState& s) {
            std::vector<TvColor> colours;
            for (int i = 0; i < 8; ++i)
                colours.emplace_back(i / 8.0, 1 - i / 8.0, 0.5);
            s.setCustomPalette(colours);
            s.resetPaletteSwatchIDs();
            s.setMode(HarmonyMode::paletteBuilder);
            s.setPaletteDisplay(AppState::PaletteDisplay::columns);
            for (int i = 0; i < 8; ++i)
                s.renameSwatch(i, QStringLiteral("Swatch %1").arg(i));
        });
    }

    std::vector<PaletteRow*> rows() const
    {
        RealInput::pump();
        std::vector<PaletteRow*> out;
        for (PaletteRow* row : opened.window->findChildren<PaletteRow*>())
            if (row->isVisible())
                out.push_back(row);
        std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->index() < b->index(); });
        return out;
    }

    PaletteRow* row(qint64 index) const
    {
        for (PaletteRow* r : rows())
            if (r->index() == index)
                return r;
        return nullptr;
    }

    // Every row and every open inspector names the swatch it stands for now.
    void expectNamesMatch(const char* when) const
    {
        const AppState& s = *opened.state;
        for (PaletteRow* r : rows()) {
            EXPECT_EQ(r->accessibleName(), s.swatchName(r->index()) + QStringLiteral(", ") + r->codeText())
                << when << ": row " << r->index();
            if (auto* detail = qobject_cast<BandDetail*>(r->detail()); detail && detail->isVisible()) {
                EXPECT_EQ(detail->name(), s.swatchName(r->index())) << when << ": inspector of row " << r->index();
            }
        }
    }

    QWidget* focus() const { return QApplication::focusWidget(); }
    // The window's own swatch keys have the keyboard: nothing, the window or its main view holds it.
    bool windowHasKeys() const
    {
        return focus() == nullptr || focus() == opened.window || qobject_cast<MainView*>(focus()) != nullptr;
    }
    static std::string describe(const QWidget* w)
    {
        if (!w)
            return "nothing";
        return (QString::fromLatin1(w->metaObject()->className()) + QStringLiteral(" \"") + w->accessibleName() +
                QStringLiteral("\" in ") + QString::fromLatin1(w->parentWidget() ? w->parentWidget()->metaObject()->className() : "-"))
            .toStdString();
    }

    Opened opened;
    EditorSpace savedSpace{};
    EditorPicker savedPicker{};
};

TEST_F(WorkspaceInput, ReturnOnAnEightDigitHexKeepsTheWindowAndTheKeyboard)
{
    QPointer<BandEditor> editor = openRampEditor();
    ASSERT_TRUE(editor);
    QPointer<ValueField> hex = editor->hexField();
    RealInput::reveal(hex);
    RealInput::click(hex, hex->rect().center());
    ASSERT_TRUE(hex->hasFocus());
    RealInput::keys(opened.window, Qt::Key_A, 1, Qt::ControlModifier);
    RealInput::type(opened.window, QStringLiteral("FF00AA80"));
    RealInput::keys(opened.window, Qt::Key_Return);

    EXPECT_EQ(first().hexWithAlpha().toUpper(), QStringLiteral("FF00AA80"));
    ASSERT_TRUE(editor);
    ValueField* now = editor->hexField();
    ASSERT_NE(now, nullptr);
    EXPECT_TRUE(now->hasFocus()) << "the keyboard stays in the hex field";
    EXPECT_EQ(now->text().toUpper(), QStringLiteral("FF00AA80"));

    // Back to six digits the same way.
    RealInput::type(opened.window, QStringLiteral("00FF00"));
    RealInput::keys(opened.window, Qt::Key_Return);
    EXPECT_EQ(first().hexWithAlpha().toUpper(), QStringLiteral("00FF00FF"));
    ASSERT_TRUE(editor);
    EXPECT_TRUE(editor->hexField()->hasFocus());
}

// Every point of a drag and every key press reaches the seed: the open
// inspector and editor follow the colour where they are.
TEST_F(WorkspaceInput, DragsAndArrowKeysOnASeedsEditorKeepGoingToTheEnd)
{
    QPointer<BandEditor> editor = openRampEditor();
    ASSERT_TRUE(editor);
    QPointer<BandDetail> detail = find<BandDetail>(opened.window);
    ASSERT_TRUE(detail);

    // Saturation slider: the last point of the drag is the value.
    QPointer<GradientSlider> saturation = editor->componentSliders().value(1);
    ASSERT_TRUE(saturation);
    RealInput::reveal(saturation);
    const double y = saturation->rect().height() / 2.0;
    const double endX = saturation->width() * 0.3;
    const double wanted = std::round(saturation->valueAt(endX) * 100) / 100;
    RealInput::drag(saturation, {saturation->width() * 0.9, y}, {endX, y});
    EXPECT_NEAR(first().hsb().s, wanted, 0.006);
    EXPECT_TRUE(saturation) << "the slider under the pointer stayed";

    // The spectrum plane: saturation across, brightness down.
    QPointer<SpectrumField> spectrum = find<SpectrumField>(opened.window);
    ASSERT_TRUE(spectrum);
    RealInput::reveal(spectrum);
    const QRectF plane = spectrum->planeRect();
    const QPointF planeEnd = plane.topLeft() + QPointF(plane.width() * 0.7, plane.height() * 0.4);
    RealInput::drag(spectrum, plane.topLeft() + QPointF(plane.width() * 0.2, plane.height() * 0.8), planeEnd);
    EXPECT_NEAR(first().hsb().s, 0.7, 0.02);
    EXPECT_NEAR(first().hsb().b, 0.6, 0.02);

    // The hue strip, top to a third of the way down: 120 degrees.
    ASSERT_TRUE(spectrum);
    const QRectF strip = spectrum->stripRect();
    RealInput::drag(spectrum, {strip.center().x(), strip.top() + 2},
                    {strip.center().x(), strip.top() + strip.height() / 3});
    EXPECT_NEAR(first().hsb().h * 360, 120, 1.5);

    // Five presses of → on the focused hue slider: five degrees.
    ASSERT_TRUE(editor);
    QPointer<GradientSlider> hue = editor->componentSliders().value(0);
    ASSERT_TRUE(hue);
    hue->setFocus(Qt::TabFocusReason);
    RealInput::pump();
    const double before = first().hsb().h * 360;
    RealInput::keys(opened.window, Qt::Key_Right, 5);
    EXPECT_NEAR(first().hsb().h * 360, before + 5, 0.6);
    EXPECT_TRUE(hue && hue->hasFocus()) << "the slider keeps the keyboard";
    EXPECT_TRUE(detail) << "the inspector was followed, not made anew";
}

TEST_F(WorkspaceInput, RemovingAndUndoingKeepsEveryRowAndTheInspectorOnTheirOwnNames)
{
    openNamedList();
    AppState& s = *opened.state;
    PaletteRow* sixth = row(6);
    ASSERT_NE(sixth, nullptr);
    RealInput::click(sixth, {sixth->colourWidth() + 40, 4});
    ASSERT_EQ(s.selectedSwatch(), std::optional<qint64>(6));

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
    PaletteRow* third = row(3);
    ASSERT_NE(third, nullptr);
    RealInput::click(third, {third->colourWidth() + 40, 4});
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

// A card torn off with "t" is a card face only: no menu bar above it.
TEST_F(WorkspaceInput, ATornOffCardHasNoMenuBar)
{
    openNamedList();
    opened.state->setSelectedSwatch(1);
    RealInput::pump();
    RealInput::keys(opened.window, Qt::Key_T);
    ColourCard* card = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* found = w->findChild<ColourCard*>(); found && w->isVisible())
                card = found;
        return card != nullptr;
    }));
    RealInput::pump();
    auto* shell = qobject_cast<ShellWindow*>(card->window());
    ASSERT_NE(shell, nullptr);
    EXPECT_TRUE(shell->menuBar() == nullptr || !shell->menuBar()->isVisible());
    EXPECT_EQ(card->mapTo(shell, QPoint(0, 0)).y(), 0) << "the face starts at the card's top";
    EXPECT_EQ(card->height(), shell->height());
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

// Folding fades the whole window: nothing inside may hold a fade of its own
// then, or Qt paints it with two painters at once and complains.
QStringList s_painterWarnings;

TEST_F(WorkspaceInput, FoldingPaintsWithOnePainterAtATime)
{
    opened = openWorkspace(
        [](AppState& s) {
            s.setMode(HarmonyMode::ramp);
            s.setFirst(TvColor(1, 0, 0));
            s.setLast(TvColor(0, 0, 1));
        },
        {464, 420});
    s_painterWarnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
        if (m.contains(QStringLiteral("QPainter")))
            s_painterWarnings.append(m);
    });
    opened.state->toggleCollapsed();
    for (int i = 0; i < 12; ++i) {
        QTest::qWait(25);
        (void)opened.window->grab();
    }
    RealInput::pump();
    qInstallMessageHandler(previous);
    EXPECT_TRUE(opened.state->isCollapsed());
    EXPECT_TRUE(s_painterWarnings.isEmpty()) << s_painterWarnings.join(QLatin1Char('\n')).toStdString();
}

TEST_F(WorkspaceInput, ASecondWindowOnTheSamePaletteCaptionsItsField)
{
    const auto same = [](AppState& s) {
        s.setCustomPalette({TvColor(1, 0, 0), TvColor(0, 1, 0)});
        s.setMode(HarmonyMode::paletteBuilder);
        s.setCurrentPaletteName(QStringLiteral("Harbour"));
    };
    const Opened first = openWorkspace(same);
    const Opened second = openWorkspace(same);
    auto* field = find<PaletteField>(second.window);
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->caption().startsWith(QStringLiteral("PALETTE · WINDOW "))) << field->caption().toStdString();
    EXPECT_NE(first.window, second.window);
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

// A palette opened, then opened again in a second window: both fields say
// which window they are, and both let it go when one moves to another
// palette, in either theme.
TEST_F(WorkspaceInput, TwoWindowsOnOnePaletteBothCaptionTheirFields)
{
    const QList<TvColor> colours{TvColor(0.1, 0.2, 0.3), TvColor(0.3, 0.4, 0.5)};
    for (const QString& name : {QStringLiteral("Dock"), QStringLiteral("Quay")})
        ASSERT_FALSE(PaletteStore::save(colours, {}, name).has_value());
    Preferences::shared().rescanPalettes();
    const auto entry = [](const QString& name) -> std::optional<PaletteStore::Entry> {
        for (const PaletteStore::Entry& e : Preferences::shared().availablePalettes())
            if (e.name == name)
                return e;
        return std::nullopt;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return entry(QStringLiteral("Dock")) && entry(QStringLiteral("Quay")); }, 3000));
    AppState& first = front();
    ShellWindow* firstWindow = frontWindow();
    LibraryRow::load(*entry(QStringLiteral("Dock")), first);
    RealInput::pump();
    auto* firstField = find<PaletteField>(firstWindow);
    ASSERT_NE(firstField, nullptr);
    EXPECT_EQ(firstField->caption(), QStringLiteral("PALETTE"));
    LibraryRow::openInNewWindow(*entry(QStringLiteral("Dock")));
    ASSERT_TRUE(QTest::qWaitFor([] { return workspaceWindows().size() == 2; }, 2000));
    RealInput::pump();
    AppState* second = nullptr;
    for (AppState* state : Workspaces::shared().registeredInOrder())
        if (state != &first)
            second = state;
    ASSERT_NE(second, nullptr);
    auto* secondField = find<PaletteField>(Scenes::windowOf(*second));
    ASSERT_NE(secondField, nullptr);
    for (const Appearance theme : {Appearance::dark, Appearance::light}) {
        SCOPED_TRACE(theme == Appearance::dark ? "dark" : "light");
        Preferences::shared().setAppearance(theme);
        LibraryRow::load(*entry(QStringLiteral("Dock")), *second);
        RealInput::pump();
        EXPECT_EQ(secondField->caption(), QStringLiteral("PALETTE · WINDOW 2"));
        EXPECT_EQ(firstField->caption(), QStringLiteral("PALETTE · WINDOW 1"));
        // A click on the first window changes nothing of it.
        RealInput::click(firstField, QPointF(firstField->width() - 2, 2));
        RealInput::keys(firstWindow, Qt::Key_Escape);
        EXPECT_EQ(firstField->caption(), QStringLiteral("PALETTE · WINDOW 1"));
        LibraryRow::load(*entry(QStringLiteral("Quay")), *second);
        RealInput::pump();
        EXPECT_EQ(secondField->caption(), QStringLiteral("PALETTE"));
        EXPECT_EQ(firstField->caption(), QStringLiteral("PALETTE"));
    }
    Preferences::shared().setAppearance(Appearance::system);
    for (AppState* state : Workspaces::shared().registeredInOrder())
        state->setPaletteIsDirty(false);
    for (const QString& name : {QStringLiteral("Dock"), QStringLiteral("Quay")})
        (void)PaletteStore::trash(name);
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
        const QImage image = opened.window->screen()->grabWindow(opened.window->winId()).toImage();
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

} // namespace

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

// A seed's editor in HSB keeps the hue it shows: the end of the hue slider and
// the bottom of the hue strip read 360, and a grey typed in reads 0, in every
// blend space and on the seeds of harmonies too, as on a hand-built swatch.
TEST_F(WorkspaceInput, ASeedsHueHoldsAtTheEndOfTheScaleAndReadsZeroOnGreys)
{
    struct Case {
        const char* name;
        HarmonyMode mode;
        BlendSpace space;
    };
    const Case cases[] = {
        {"ramp in OKLab", HarmonyMode::ramp, BlendSpace::okLab},
        {"ramp in sRGB", HarmonyMode::ramp, BlendSpace::sRGB},
        {"triadic in OKLab", HarmonyMode::triadic, BlendSpace::okLab},
        {"triadic in sRGB", HarmonyMode::triadic, BlendSpace::sRGB},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        opened = openWorkspace([&c](AppState& s) {
            s.setMode(c.mode);
            s.setBlendSpace(c.space);
            s.setFirst(TvColor(0, 0.5, 1));
            s.setLast(TvColor(1, 1, 1));
        });
        AppState& s = *opened.state;
        const qint64 seed = *s.seedIndices().begin();
        s.setExpandedBands({seed});
        s.setEditingBands({seed});
        QTest::qWait(500);
        RealInput::pump();
        QPointer<BandEditor> editor = find<BandEditor>(opened.window);
        ASSERT_TRUE(editor);
        ASSERT_EQ(editor->band(), seed);

        // 00AA00, then the hue slider dragged past its right end.
        QPointer<ValueField> hex = editor->hexField();
        RealInput::reveal(hex);
        RealInput::click(hex, hex->rect().center());
        RealInput::keys(opened.window, Qt::Key_A, 1, Qt::ControlModifier);
        RealInput::type(opened.window, QStringLiteral("00AA00"));
        RealInput::keys(opened.window, Qt::Key_Return);
        ASSERT_TRUE(editor);
        QPointer<GradientSlider> hue = editor->componentSliders().value(0);
        ASSERT_TRUE(hue);
        RealInput::reveal(hue);
        const double y = hue->rect().height() / 2.0;
        RealInput::drag(hue, {hue->width() * 0.5, y}, {hue->width() + 20.0, y});
        ASSERT_TRUE(editor && hue);
        EXPECT_EQ(editor->componentFields().value(0)->text(), QStringLiteral("360")) << "after the slider";
        EXPECT_DOUBLE_EQ(hue->value(), 1.0);

        // Back to green, then the hue strip to its very bottom.
        RealInput::click(editor->hexField(), editor->hexField()->rect().center());
        RealInput::keys(opened.window, Qt::Key_A, 1, Qt::ControlModifier);
        RealInput::type(opened.window, QStringLiteral("00AA00"));
        RealInput::keys(opened.window, Qt::Key_Return);
        QPointer<SpectrumField> spectrum = find<SpectrumField>(opened.window);
        ASSERT_TRUE(spectrum && editor);
        RealInput::reveal(spectrum);
        const QRectF strip = spectrum->stripRect();
        RealInput::drag(spectrum, strip.center(), {strip.center().x(), strip.bottom() + 10});
        ASSERT_TRUE(editor && spectrum);
        EXPECT_EQ(editor->componentFields().value(0)->text(), QStringLiteral("360")) << "after the strip";
        EXPECT_DOUBLE_EQ(spectrum->hue(), 1.0);

        // Greys typed in read hue 0, and the saturation gradient and the plane show red.
        for (const QString& grey : {QStringLiteral("333333"), QStringLiteral("808080"), QStringLiteral("FFFFFF")}) {
            SCOPED_TRACE(grey.toStdString());
            RealInput::click(editor->hexField(), editor->hexField()->rect().center());
            RealInput::keys(opened.window, Qt::Key_A, 1, Qt::ControlModifier);
            RealInput::type(opened.window, grey);
            RealInput::keys(opened.window, Qt::Key_Return);
            ASSERT_TRUE(editor && spectrum);
            EXPECT_EQ(editor->componentFields().value(0)->text(), QStringLiteral("0"));
            EXPECT_EQ(spectrum->hue(), 0.0);
            const QColor fullSaturation = editor->componentSliders().value(1)->stops().last();
            EXPECT_EQ(fullSaturation.hue(), 0) << fullSaturation.name().toStdString();
        }
        opened.window->close();
        RealInput::pump();
    }
}

// A click on a picking surface gives that part the keyboard: its focus ring
// shows and the arrow keys step what was clicked, as after Tab.
TEST_F(WorkspaceInput, AClickOnAPickingSurfaceGivesItTheArrowKeys)
{
    QPointer<BandEditor> editor = openRampEditor();
    ASSERT_TRUE(editor);
    struct Part {
        const char* name;
        EditorPicker picker;
        std::function<QPointF(QWidget*)> at;   // where the click lands
        std::function<QWidget*(QWidget*)> stop; // the part that should take the keys
        Qt::Key key;
        int hueSteps;        // degrees one press adds
        double saturationStep;
    };
    const Part parts[] = {
        {"plane", EditorPicker::plane,
         [](QWidget* w) { return static_cast<SpectrumField*>(w)->planeRect().center(); },
         [](QWidget* w) { return static_cast<SpectrumField*>(w)->planeStop(); }, Qt::Key_Right, 0, 0.01},
        {"hue strip", EditorPicker::plane,
         [](QWidget* w) { return static_cast<SpectrumField*>(w)->stripRect().center(); },
         [](QWidget* w) { return static_cast<SpectrumField*>(w)->stripStop(); }, Qt::Key_Down, 1, 0},
        {"ring", EditorPicker::wheel,
         [](QWidget* w) {
             const auto g = static_cast<ColorWheel*>(w)->geometry();
             return g.centre + QPointF(0, (g.outer + g.inner) / 2);
         },
         [](QWidget* w) { return static_cast<ColorWheel*>(w)->ringStop(); }, Qt::Key_Right, 1, 0},
        {"triangle", EditorPicker::wheel,
         [](QWidget* w) { return static_cast<ColorWheel*>(w)->geometry().centre; },
         [](QWidget* w) { return static_cast<ColorWheel*>(w)->triangleStop(); }, Qt::Key_Right, 0, 0.01},
    };
    for (const Part& part : parts) {
        SCOPED_TRACE(part.name);
        Preferences::shared().setEditorPicker(part.picker);
        RealInput::pump();
        ASSERT_TRUE(editor);
        QPointer<QWidget> picker = editor->picker();
        ASSERT_TRUE(picker);
        // The keyboard starts elsewhere: in the hex field.
        RealInput::reveal(picker);
        editor->hexField()->setFocus(Qt::TabFocusReason);
        RealInput::pump();
        RealInput::click(picker, part.at(picker));
        ASSERT_TRUE(picker);
        EXPECT_EQ(QApplication::focusWidget(), part.stop(picker)) << "focus is on " << describe(focus());
        const TvColor::HSB before = first().hsb();
        RealInput::keys(opened.window, part.key);
        const TvColor::HSB after = first().hsb();
        EXPECT_NEAR((after.h - before.h) * 360, part.hueSteps, 0.6);
        EXPECT_NEAR(after.s - before.s, part.saturationStep, 0.002);
    }
}

// Tab runs through the open inspector as it reads on the screen: the controls
// row, then the editor's left column top to bottom, then its picker.
TEST_F(WorkspaceInput, TabFollowsTheInspectorsOrderOnTheScreen)
{
    for (EditorSpace space : {EditorSpace::hsb, EditorSpace::cmyk}) {
        SCOPED_TRACE(int(space));
        Preferences::shared().setEditorSpace(space);
        QPointer<BandEditor> editor = openRampEditor();
        ASSERT_TRUE(editor);
        QPointer<BandDetail> detail = find<BandDetail>(opened.window);
        ASSERT_TRUE(detail);
        // A translucent colour remakes the hex field; the order holds.
        opened.state->setFirst(TvColor(1, 0, 0, 0.5));
        RealInput::pump();

        using Stop = BandDetail::EditorStop;
        std::vector<QWidget*> wanted;
        for (Stop s : {Stop::space, Stop::picker, Stop::panel, Stop::copy, Stop::tearOff, Stop::adjust, Stop::bench,
                       Stop::contrast})
            if (detail->stop(s) && detail->stop(s)->isVisible())
                wanted.push_back(detail->stop(s));
        wanted.push_back(editor->hexField());
        // The eyedropper beside it takes the keyboard too.
        wanted.push_back(editor->eyedropper());
        const auto sliders = editor->componentSliders();
        const auto fields = editor->componentFields();
        for (int i = 0; i < sliders.size(); ++i) {
            wanted.push_back(sliders[i]);
            wanted.push_back(fields[i]);
        }
        wanted.push_back(editor->opacitySlider());
        wanted.push_back(editor->opacityField());
        auto* spectrum = qobject_cast<SpectrumField*>(editor->picker());
        ASSERT_NE(spectrum, nullptr);
        wanted.push_back(spectrum->planeStop());
        wanted.push_back(spectrum->stripStop());

        wanted.front()->setFocus(Qt::TabFocusReason);
        RealInput::pump();
        std::vector<QWidget*> walked{focus()};
        for (size_t i = 1; i < wanted.size(); ++i) {
            RealInput::keys(opened.window, Qt::Key_Tab);
            walked.push_back(focus());
        }
        for (size_t i = 0; i < wanted.size(); ++i)
            EXPECT_EQ(walked[i], wanted[i]) << "stop " << i << ": wanted " << describe(wanted[i]) << ", got "
                                            << describe(walked[i]);
        // And back again with Shift+Tab.
        for (size_t i = wanted.size() - 1; i > 0; --i) {
            RealInput::keys(opened.window, Qt::Key_Backtab, 1, Qt::ShiftModifier);
            EXPECT_EQ(focus(), wanted[i - 1]) << "back to " << describe(wanted[i - 1]);
        }
        opened.window->close();
        RealInput::pump();
    }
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
