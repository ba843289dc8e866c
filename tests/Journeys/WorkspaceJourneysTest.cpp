// The workspace window under real input: a harmony's seed band edited in the
// band editor by typing, dragging and keys; a hand-built palette made swatch
// by swatch, named, reordered (and the move undone and redone), saved and
// opened again; a colour torn off into a card.
#include "JourneyFixture.h"
#include "WindowSystemDrag.h"

#include "Model/Appearance.h"
#include "Services/Palette.h"
#include "Services/PaletteStore.h"
#include "Services/Toasts.h"
#include "Views/Kit/Controls/GradientSlider.h"
#include "Views/Kit/Swatches/SwatchDrag.h"
#include "Views/Kit/Controls/ValueField.h"
#include "Views/Workspace/Bands/BandDetail.h"
#include "Views/Workspace/Bands/BandEditor.h"
#include "Views/Workspace/Bands/BandRow.h"
#include "Views/Workspace/Bands/DetailStop.h"
#include "Views/Workspace/Frame/ModeMenu.h"
#include "Views/Workspace/Frame/ViewToggle.h"
#include "Views/Kit/Controls/GlyphButton.h"
#include "Views/Kit/Windows/ViewEnvironment.h"
#include "Views/Kit/Text/TextLine.h"
#include "Views/Workspace/Palette/PaddedTiles.h"
#include "Views/Workspace/Palette/SelectionBar.h"
#include "Views/Workspace/Palette/PaletteRow.h"

#include <QAbstractScrollArea>
#include <QDragEnterEvent>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QMimeData>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <functional>
#include <tuple>
#include <map>
#include <memory>

namespace {

TvColor hex(const char* text)
{
    return TvColor::fromHex(QString::fromLatin1(text)).value();
}

QString nameAt(const AppState& state, size_t index)
{
    const auto names = state.paletteNameList();
    return index < names.size() ? names[index].value_or(QString()) : QString();
}

template <typename T> QList<T*> shown(QWidget* window)
{
    QList<T*> out;
    for (T* w : window->findChildren<T*>()) {
        if (w->isVisible())
            out.append(w);
    }
    return out;
}

// Replaces a field's text by typing, then Return, as a user does.
void typeInto(QWidget* field, const QString& text)
{
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

// A press, several moves and a release across `widget`, from `from` to `to`
// (fractions of its width and height), sent through its window once the user
// has scrolled it into view.
void drag(QWidget* widget, QPointF from, QPointF to, int moves = 5)
{
    RealInput::reveal(widget);
    const QSizeF size = widget->size();
    const auto at = [&](QPointF f) { return QPointF(f.x() * size.width(), f.y() * size.height()); };
    RealInput::drag(widget, at(from), at(to), moves);
}

class WorkspaceJourney : public Journey {
protected:
    // The open band's inspector in the front window.
    BandDetail* detail() const
    {
        const auto details = shown<BandDetail>(frontWindow());
        return details.isEmpty() ? nullptr : details.first();
    }
    BandEditor* editor() const
    {
        BandDetail* d = detail();
        return d ? d->editor() : nullptr;
    }

    // A harmony in the front window, its first seed band opened with its editor.
    void openSeedEditor()
    {
        ShellWindow* window = frontWindow();
        activate(window);
        ModeMenu* modes = window->findChild<ModeMenu*>();
        ASSERT_NE(modes, nullptr);
        modes->choose(HarmonyMode::triadic);
        settle();
        ASSERT_EQ(front().mode(), HarmonyMode::triadic);
        front().setFirst(hex("#4A7FB0"));
        settle();
        BandRow* seed = nullptr;
        for (BandRow* row : shown<BandRow>(window)) {
            if (row->isSeed() && (!seed || row->index() < seed->index()))
                seed = row;
        }
        ASSERT_NE(seed, nullptr);
        // Beside the colour block: a click on the block copies the colour.
        QTest::mouseClick(seed, Qt::LeftButton, {}, QPoint(seed->width() - 24, seed->height() / 2));
        settle();
        ASSERT_NE(detail(), nullptr);
        DetailStop* adjust = detail()->stop(BandDetail::EditorStop::adjust);
        ASSERT_NE(adjust, nullptr);
        QTest::mouseClick(adjust, Qt::LeftButton);
        settle();
        ASSERT_NE(editor(), nullptr);
    }

    // A palette of `count` swatches in the front window, in the palette builder.
    void makePalette(int count)
    {
        // A notice left by an earlier journey would lie over the rows.
        Toasts::shared().dismiss();
        ShellWindow* window = frontWindow();
        press(window, Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
        ASSERT_EQ(front().mode(), HarmonyMode::paletteBuilder);
        std::vector<TvColor> colours;
        for (int i = 0; i < count; ++i)
            colours.push_back(TvColor(0.1 + 0.8 * i / count, 0.3 + 0.2 * (i % 3), 0.9 - 0.7 * i / count, 1));
        front().replacePalette(colours, std::vector<std::optional<QString>>(colours.size()));
        settle();
        ASSERT_EQ(front().customPalette().size(), size_t(count));
    }

    // The palette row of a swatch shown in the front window.
    PaletteRow* rowOf(qint64 index) const
    {
        for (PaletteRow* row : shown<PaletteRow>(frontWindow())) {
            if (row->index() == index)
                return row;
        }
        return nullptr;
    }

    // A swatch with two rows on screen, if any.
    static std::optional<qint64> shownTwice()
    {
        std::map<qint64, int> seen;
        for (PaletteRow* row : shown<PaletteRow>(frontWindow())) {
            if (++seen[row->index()] > 1)
                return row->index();
        }
        return std::nullopt;
    }

    static int targetedRows()
    {
        int n = 0;
        for (PaletteRow* row : shown<PaletteRow>(frontWindow()))
            n += row->isDropTarget() ? 1 : 0;
        return n;
    }

    // Clicks the footer's List or Tiles segment.
    // In Tiles a click selects the tile at `index`; then back to List.
    void selectTileThenShowList(qint64 index)
    {
        showAs(true);
        PaddedTiles* tiles = frontWindow()->findChild<PaddedTiles*>();
        ASSERT_NE(tiles, nullptr);
        QTest::mouseClick(tiles, Qt::LeftButton, {}, tiles->tileRect(index).center().toPoint());
        settle();
        ASSERT_EQ(front().selectedSwatch(), std::optional<qint64>(index));
        showAs(false);
    }

    void showAs(bool tiles)
    {
        ViewToggle* toggle = frontWindow()->findChild<ViewToggle*>();
        ASSERT_NE(toggle, nullptr);
        QWidget* segment = tiles ? static_cast<QWidget*>(toggle->tilesSegment()) : toggle->listSegment();
        QTest::mouseClick(segment, Qt::LeftButton);
        settle();
    }
};

TEST_F(WorkspaceJourney, ASeedBandTakesTypedHexOfSixAndEightDigits)
{
    openSeedEditor();
    if (HasFatalFailure())
        return;
    typeInto(editor()->hexField(), QStringLiteral("3366CC"));
    settle();
    EXPECT_EQ(front().first(), hex("#3366CC"));

    // Return on eight digits used to end the program.
    ASSERT_NE(editor(), nullptr);
    typeInto(editor()->hexField(), QStringLiteral("FF00AA80"));
    settle();
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(front().first()->hexWithAlpha(), QStringLiteral("FF00AA80"));
}

TEST_F(WorkspaceJourney, DragsOnTheSliderAndPickerApplyEveryPoint)
{
    openSeedEditor();
    if (HasFatalFailure())
        return;
    QPointer<GradientSlider> slider = editor()->componentSliders().value(2);
    ASSERT_TRUE(slider);
    std::vector<TvColor> seen;
    const auto connection = QObject::connect(&front(), &AppState::firstChanged, [&] { seen.push_back(front().first().value_or(TvColor())); });
    drag(slider, {0.1, 0.5}, {0.9, 0.5});
    settle();
    EXPECT_GE(seen.size(), 4u) << "the drag stopped after its first point";
    ASSERT_TRUE(slider) << "the slider under the pointer was rebuilt";
    EXPECT_NEAR(slider->value(), slider->valueAt(0.9 * slider->width()), 0.05);

    seen.clear();
    QPointer<QWidget> picker = editor()->picker();
    ASSERT_TRUE(picker);
    drag(picker, {0.2, 0.3}, {0.8, 0.7});
    settle();
    EXPECT_GE(seen.size(), 4u) << "the picker drag stopped after its first point";
    EXPECT_TRUE(picker);
    QObject::disconnect(connection);
}

TEST_F(WorkspaceJourney, ArrowKeysOnAFocusedSliderStepFiveTimes)
{
    openSeedEditor();
    if (HasFatalFailure())
        return;
    QPointer<GradientSlider> slider = editor()->componentSliders().value(1);
    ASSERT_TRUE(slider);
    slider->setValue(0.5);
    slider->setFocus();
    const double start = slider->value();
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(slider) << "the slider was rebuilt after step " << i;
        QTest::keyClick(slider, Qt::Key_Right);
        settle(1);
    }
    settle();
    ASSERT_TRUE(slider);
    EXPECT_TRUE(slider->hasFocus());
    EXPECT_NEAR(slider->value(), start + 5 * slider->unit(), 1e-6);
}

TEST_F(WorkspaceJourney, FortySwatchesAreMadeNamedReorderedSavedAndReopened)
{
    ShellWindow* window = frontWindow();
    press(window, Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier); // the palette builder
    ASSERT_EQ(front().mode(), HarmonyMode::paletteBuilder);
    auto code = [](int i) {
        return QStringLiteral("%1%2%3").arg((i * 37) % 256, 2, 16, QChar(u'0')).arg((i * 91) % 256, 2, 16, QChar(u'0'))
            .arg((i * 53 + 40) % 256, 2, 16, QChar(u'0')).toUpper();
    };
    for (int i = 0; i < 40; ++i) {
        press(window, Qt::Key_N, Qt::ControlModifier | Qt::AltModifier);
        // The new swatch's hex field takes the keyboard once it shows.
        (void)QTest::qWaitFor([] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()) != nullptr; }, 500);
        QLineEdit* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        // Where the platform gave the keyboard elsewhere, the user clicks into the field.
        if (!field && editor())
            field = editor()->hexField();
        if (!field) {
            // Below the fold of a short screen: the user scrolls down to it.
            for (QAbstractScrollArea* area : window->findChildren<QAbstractScrollArea*>())
                area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
            settle();
            (void)QTest::qWaitFor([this] { return editor() != nullptr; }, 1000);
            if (editor())
                field = editor()->hexField();
        }
        ASSERT_NE(field, nullptr) << "swatch " << i;
        typeInto(field, code(i));
        settle();
    }
    ASSERT_EQ(front().customPalette().size(), 40u);
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(front().customPalette()[size_t(i)].hex(), u'#' + code(i)) << i;

    // Named by a double click on its row's name, back at the top of the list
    // once the last row has closed: Escape leaves its hex field, then its
    // editor, then the row, which the list would otherwise keep in view.
    for (int i = 0; i < 3 && front().selectedSwatch(); ++i)
        press(window, Qt::Key_Escape);
    ASSERT_EQ(front().selectedSwatch(), std::nullopt);
    (void)QTest::qWaitFor([] { return false; }, 700);
    for (QAbstractScrollArea* area : window->findChildren<QAbstractScrollArea*>())
        area->verticalScrollBar()->setValue(0);
    settle();
    PaletteRow* first = nullptr;
    for (PaletteRow* row : shown<PaletteRow>(window)) {
        if (row->index() == 0)
            first = row;
    }
    ASSERT_NE(first, nullptr);
    QTest::mouseDClick(first, Qt::LeftButton, {}, first->nameRect().center().toPoint());
    settle();
    ASSERT_NE(first->nameField(), nullptr);
    typeInto(first->nameField(), QStringLiteral("Harbour"));
    settle();
    EXPECT_EQ(nameAt(front(), 0), QStringLiteral("Harbour"));

    // Dragged by its row onto the sixth row, and let go there.
    const TvColor moved = front().customPalette()[0];
    PaletteRow* sixth = nullptr;
    for (PaletteRow* row : shown<PaletteRow>(window)) {
        if (row->index() == 5)
            sixth = row;
    }
    ASSERT_NE(sixth, nullptr);
    EXPECT_TRUE(dragRow(first, [&](WindowSystemDrag& drag) {
        for (PaletteRow* row : shown<PaletteRow>(window)) {
            if (row->index() > 0 && row->index() < 5)
                drag.moveTo(window, middleOf(row));
        }
        EXPECT_TRUE(drag.moveTo(window, middleOf(sixth)));
    }));
    settle();
    EXPECT_EQ(front().customPalette()[5], moved);
    press(window, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(front().customPalette()[0], moved);
    press(window, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(front().customPalette()[5], moved);

    // Saved under a name of its own.
    QTimer::singleShot(50, [] {
        QWidget* prompt = QApplication::activeModalWidget();
        if (!prompt)
            return;
        if (auto* field = prompt->findChild<QLineEdit*>())
            typeInto(field, QStringLiteral("Forty"));
    });
    press(window, Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([] { return front().currentPaletteName() == QStringLiteral("Forty"); }, 3000));
    EXPECT_FALSE(front().paletteIsDirty());
    const std::vector<TvColor> saved = front().customPalette();

    // Opened again in a new window.
    Preferences::shared().rescanPalettes();
    ASSERT_TRUE(QTest::qWaitFor([] {
        const auto entries = Preferences::shared().availablePalettes();
        return std::any_of(entries.begin(), entries.end(),
                           [](const PaletteStore::Entry& e) { return e.name == QStringLiteral("Forty"); });
    }, 3000));
    const std::vector<AppState*> before = Workspaces::shared().registeredInOrder();
    for (const auto& entry : Preferences::shared().availablePalettes()) {
        if (entry.name == QStringLiteral("Forty"))
            ColourMenuSeams::shared().openInNewWindow(entry);
    }
    settle();
    AppState* reopened = nullptr;
    for (AppState* state : Workspaces::shared().registeredInOrder()) {
        if (std::find(before.begin(), before.end(), state) == before.end())
            reopened = state;
    }
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->customPalette(), saved);
    EXPECT_EQ(nameAt(*reopened, 5), QStringLiteral("Harbour"));
}

TEST_F(WorkspaceJourney, ARowDraggedOntoTheSixthRowLandsThereUnderOneMark)
{
    makePalette(12);
    if (HasFatalFailure())
        return;
    ShellWindow* window = frontWindow();
    // Tiles with a tile selected, back to List, nothing selected.
    selectTileThenShowList(2);
    if (HasFatalFailure())
        return;
    press(window, Qt::Key_Escape);
    ASSERT_EQ(front().selectedSwatch(), std::nullopt);
    (void)QTest::qWaitFor([] { return false; }, 400);
    settle();

    const std::vector<TvColor> before = front().customPalette();
    QPointer<PaletteRow> source = rowOf(0);
    PaletteRow* target = rowOf(5);
    ASSERT_TRUE(source);
    ASSERT_NE(target, nullptr);
    for (qint64 i = 0; i < 8; ++i)
        ASSERT_NE(rowOf(i), nullptr) << i;
    EXPECT_EQ(shownTwice(), std::nullopt);
    // Rows stand one under the other at the closed height, none over another.
    for (qint64 i = 1; i < 8; ++i)
        EXPECT_EQ(rowOf(i)->geometry().top(), rowOf(i - 1)->geometry().bottom() + 1) << i;

    // The press and the first moves start the row's drag; the system's loop
    // then carries it over the window to the sixth row and lets go there.
    EXPECT_TRUE(dragRow(source, [&](WindowSystemDrag& over) {
        const QPoint from = middleOf(rowOf(0));
        const QPoint to = middleOf(rowOf(5));
        for (int i = 0; i <= 12; ++i) {
            over.moveTo(window, from + (to - from) * i / 12);
            EXPECT_LE(targetedRows(), 1) << "step " << i;
        }
        EXPECT_TRUE(rowOf(5)->isDropTarget());
    }));
    settle();
    EXPECT_EQ(targetedRows(), 0);

    ASSERT_EQ(front().customPalette().size(), before.size());
    EXPECT_EQ(front().customPalette()[5], before[0]);
    EXPECT_EQ(front().customPalette()[0], before[1]);
    // Every row shows its own swatch at the closed height, one under the other.
    for (qint64 i = 0; i < 8; ++i) {
        PaletteRow* row = rowOf(i);
        ASSERT_NE(row, nullptr) << i;
        EXPECT_EQ(row->color(), front().customPalette()[size_t(i)]) << i;
        EXPECT_EQ(row->height(), 60) << i;
        if (i > 0) {
            EXPECT_EQ(row->geometry().top(), rowOf(i - 1)->geometry().bottom() + 1) << i;
        }
    }
    // Beside the codes the window's ground shows, not what was drawn there before.
    const QImage shot = window->grab().toImage();
    const QColor ground = ViewEnvironment::palette(window).ground;
    for (qint64 i : {0, 2, 5}) {
        PaletteRow* row = rowOf(i);
        const QPoint beside = row->mapTo(window, QPoint(row->width() - 90, row->height() - 6));
        const QColor seen = shot.pixelColor(beside * shot.devicePixelRatio());
        EXPECT_LT(std::abs(seen.lightness() - ground.lightness()), 24) << "row " << i << " " << seen.name().toStdString();
    }
}

TEST_F(WorkspaceJourney, TheWindowsGroundShowsBehindTheBandList)
{
    ShellWindow* window = frontWindow();
    activate(window);
    ModeMenu* modes = window->findChild<ModeMenu*>();
    ASSERT_NE(modes, nullptr);
    modes->choose(HarmonyMode::triadic);
    settle();
    front().setFirst(hex("#4A7FB0"));
    settle();
    const QList<BandRow*> rows = shown<BandRow>(window);
    ASSERT_FALSE(rows.isEmpty());
    const QImage shot = window->grab().toImage();
    const QColor ground = ViewEnvironment::palette(window).ground;
    for (BandRow* row : rows) {
        const QPoint beside = row->mapTo(window, QPoint(row->width() - 90, row->height() - 6));
        if (!window->rect().contains(beside))
            continue;
        const QColor seen = shot.pixelColor(beside * shot.devicePixelRatio());
        EXPECT_LT(std::abs(seen.lightness() - ground.lightness()), 24)
            << "band " << row->index() << " " << seen.name().toStdString();
    }
}

TEST_F(WorkspaceJourney, ATileSelectedBeforeListOpensItsRowWithReachableActions)
{
    makePalette(12);
    if (HasFatalFailure())
        return;
    ShellWindow* window = frontWindow();
    selectTileThenShowList(2);
    if (HasFatalFailure())
        return;
    (void)QTest::qWaitFor([] { return false; }, 400);
    settle();

    EXPECT_EQ(shownTwice(), std::nullopt);
    PaletteRow* row = rowOf(2);
    ASSERT_NE(row, nullptr);
    auto* inspector = qobject_cast<BandDetail*>(row->detail());
    ASSERT_NE(inspector, nullptr);
    // The row is as tall as its inspector, and the rows after it follow it.
    EXPECT_EQ(row->height(), inspector->height());
    EXPECT_EQ(rowOf(3)->geometry().top(), row->geometry().bottom() + 1);
    for (auto which : {BandDetail::EditorStop::copy, BandDetail::EditorStop::tearOff, BandDetail::EditorStop::adjust}) {
        DetailStop* action = inspector->stop(which);
        ASSERT_NE(action, nullptr);
        ASSERT_TRUE(action->isVisible()) << int(which);
        // Scrolled into view, as the wheel would.
        for (QWidget* up = action->parentWidget(); up; up = up->parentWidget()) {
            if (auto* area = qobject_cast<QScrollArea*>(up))
                area->ensureWidgetVisible(action, 0, 0);
        }
        settle();
        const QPoint centre = action->mapTo(window, action->rect().center());
        QWidget* hit = window->childAt(centre);
        EXPECT_TRUE(hit == action || action->isAncestorOf(hit))
            << int(which) << " lies under " << (hit ? hit->metaObject()->className() : "nothing");
    }
}

TEST_F(WorkspaceJourney, TheOpenRowLinesUpWithTheClosedRowsAsTheWindowGrowsAndShrinks)
{
    makePalette(6);
    if (HasFatalFailure())
        return;
    ShellWindow* window = frontWindow();
    PaletteRow* row = rowOf(1);
    ASSERT_NE(row, nullptr);
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(row->width() - 30, 20));
    settle();
    // Short, the open row makes the list scroll; tall, it fits; short again.
    for (int height : {400, 900, 400}) {
        window->resize(window->width(), height);
        (void)QTest::qWaitFor([] { return false; }, 200);
        settle();
        row = rowOf(1);
        ASSERT_NE(row, nullptr);
        auto* inspector = qobject_cast<BandDetail*>(row->detail());
        ASSERT_NE(inspector, nullptr);
        const PaletteRow* closed = rowOf(0);
        ASSERT_NE(closed, nullptr);
        SCOPED_TRACE(height);
        EXPECT_EQ(row->width(), closed->width());
        EXPECT_EQ(inspector->colourBlock()->width(), int(closed->colourWidth()));
        EXPECT_EQ(closed->width(), int(closed->colourWidth() + front().valuesAreaWidth()));
    }
}

TEST_F(WorkspaceJourney, AnOpenInspectorTakesANewTypeSizeAndLinesUpInTheBandList)
{
    makePalette(8);
    if (HasFatalFailure())
        return;
    ShellWindow* window = frontWindow();
    // The row, open, and the inspector in it, after the motion.
    using Open = std::function<std::pair<QWidget*, BandDetail*>()>;
    const auto grows = [&](const Open& open) {
        auto [row, inspector] = open();
        ASSERT_NE(inspector, nullptr);
        const int regular = inspector->height();
        for (TypeSize size : {TypeSize::largest, TypeSize::regular}) {
            Preferences::shared().setTypeSize(size);
            (void)QTest::qWaitFor([] { return false; }, 300);
            settle();
            std::tie(row, inspector) = open();
            ASSERT_NE(inspector, nullptr);
            SCOPED_TRACE(int(size));
            EXPECT_EQ(row->height(), inspector->height());
            // Larger text makes a taller inspector.
            if (size == TypeSize::largest) {
                EXPECT_GT(inspector->height(), regular);
            } else {
                EXPECT_EQ(inspector->height(), regular);
            }
        }
    };
    front().setSelectedSwatch(3);
    grows([this]() -> std::pair<QWidget*, BandDetail*> {
        PaletteRow* row = rowOf(3);
        return {row, row ? qobject_cast<BandDetail*>(row->detail()) : nullptr};
    });
    if (HasFatalFailure())
        return;

    // The band list: at the largest size the open band makes the list scroll,
    // and its inspector's colour block stays as wide as the closed bands'.
    window->findChild<ModeMenu*>()->choose(HarmonyMode::triadic);
    front().setFirst(hex("#4A7FB0"));
    settle();
    const auto band = [window]() -> std::pair<QWidget*, BandDetail*> {
        for (BandRow* row : shown<BandRow>(window)) {
            if (row->index() == 1)
                return {row, qobject_cast<BandDetail*>(row->detail())};
        }
        return {nullptr, nullptr};
    };
    BandRow* second = static_cast<BandRow*>(band().first);
    ASSERT_NE(second, nullptr);
    QTest::mouseClick(second, Qt::LeftButton, {}, QPoint(second->width() - 24, second->height() / 2));
    (void)QTest::qWaitFor([] { return false; }, 300);
    settle();
    grows(band);
    if (HasFatalFailure())
        return;
    Preferences::shared().setTypeSize(TypeSize::largest);
    (void)QTest::qWaitFor([] { return false; }, 300);
    settle();
    auto [row, inspector] = band();
    ASSERT_NE(inspector, nullptr);
    for (BandRow* other : shown<BandRow>(window)) {
        EXPECT_EQ(other->width(), row->width()) << other->index();
        if (other != row) {
            EXPECT_EQ(inspector->colourBlock()->width(), int(other->colourWidth())) << other->index();
        }
    }
    Preferences::shared().setTypeSize(TypeSize::regular);
}

TEST_F(WorkspaceJourney, TheTilesSelectionBarShowsEveryValueWholeAtEachTypeSize)
{
    makePalette(8);
    if (HasFatalFailure())
        return;
    ShellWindow* window = frontWindow();
    front().setCustomPalette({hex("#664DA3"), hex("#FFFFFF80"), hex("#00FF00"), hex("#1A1A1A")});
    settle();
    showAs(true);
    struct Case {
        TypeSize size;
        bool oneRow;
    };
    for (const Case& c : {Case{TypeSize::regular, true}, Case{TypeSize::largest, false}}) {
        Preferences::shared().setTypeSize(c.size);
        settle();
        PaddedTiles* tiles = window->findChild<PaddedTiles*>();
        ASSERT_NE(tiles, nullptr);
        for (qint64 tile = 0; tile < 4; ++tile) {
            QTest::mouseClick(tiles, Qt::LeftButton, {}, tiles->tileRect(tile).center().toPoint());
            settle();
            ASSERT_EQ(front().selectedSwatch(), std::optional<qint64>(tile));
            SelectionBar* bar = tiles->bar();
            ASSERT_TRUE(bar->isVisible());
            SCOPED_TRACE(testing::Message() << "type size " << int(c.size) << ", tile " << tile);
            const int right = bar->width() - SelectionBar::outerMargins.right() - SelectionBar::inset;
            for (int column = 0; column < 4; ++column) {
                const TextLine* value = bar->value(column);
                const QRect at(value->mapTo(bar, QPoint(0, 0)), value->size());
                EXPECT_LE(at.right(), right) << value->text().toStdString();
                EXPECT_GE(value->width(), int(std::floor(value->naturalWidth()))) << value->text().toStdString();
                EXPECT_LE(at.bottom(), bar->height() - SelectionBar::outerMargins.bottom());
            }
            // Regular type keeps the one row; the widest values take two at the largest.
            if (c.oneRow || tile == 1) {
                EXPECT_EQ(bar->value(3)->y() == bar->value(0)->y(), c.oneRow);
            }
            QTest::mouseClick(tiles, Qt::LeftButton, {}, tiles->tileRect(tile).center().toPoint());
            settle();
        }
    }
    Preferences::shared().setTypeSize(TypeSize::regular);
}

// Tiles are sources only: a tile dragged over its own window is no reorder.
TEST_F(WorkspaceJourney, ATileDraggedOverItsOwnWindowMarksAndMovesNothing)
{
    makePalette(12);
    if (HasFatalFailure())
        return;
    ShellWindow* window = frontWindow();
    showAs(true);
    PaddedTiles* tiles = window->findChild<PaddedTiles*>();
    ASSERT_NE(tiles, nullptr);
    const std::vector<TvColor> before = front().customPalette();
    // The press and the moves start the tile's drag; the loop carries it on.
    const QPoint first = tiles->tileRect(0).center().toPoint();
    EXPECT_TRUE(dragOut(tiles, first, [&](WindowSystemDrag& over) {
        const QPoint from = tiles->mapTo(window, first);
        const QPoint to = tiles->mapTo(window, tiles->tileRect(5).center().toPoint());
        for (int i = 0; i <= 6; ++i) {
            over.moveTo(window, from + (to - from) * i / 6);
            EXPECT_FALSE(front().swatchIsOver()) << "step " << i;
        }
    }));
    settle();
    EXPECT_FALSE(front().swatchIsOver());
    EXPECT_EQ(front().customPalette(), before);
}

TEST_F(WorkspaceJourney, AColourIsTornOffIntoACard)
{
    openSeedEditor();
    if (HasFatalFailure())
        return;
    const qsizetype before = WindowRegistry::shared().windows(Scenes::card).size();
    DetailStop* tear = detail()->stop(BandDetail::EditorStop::tearOff);
    ASSERT_NE(tear, nullptr);
    QTest::mouseClick(tear, Qt::LeftButton);
    settle();
    ASSERT_TRUE(QTest::qWaitFor([&] { return WindowRegistry::shared().windows(Scenes::card).size() == before + 1; }, 2000));
    QWidget* card = WindowRegistry::shared().windows(Scenes::card).last();
    EXPECT_TRUE(card->isVisible());
}

} // namespace

namespace {

bool near(QColor a, QColor b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

} // namespace

// The lists lay no colour of their own: beside the rows, in the colour
// spine's column, the window's ground shows, in either theme and after a
// switch while the window is open.
TEST_F(WorkspaceJourney, TheGroundShowsBesideTheRowsInEveryThemeAndForm)
{
    ShellWindow* window = frontWindow();
    press(window, Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
    for (const char* code : {"3A7BD5", "E94F37"}) {
        press(window, Qt::Key_N, Qt::ControlModifier | Qt::AltModifier);
        ASSERT_TRUE(QTest::qWaitFor([] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()) != nullptr; }, 1000));
        typeInto(QApplication::focusWidget(), QString::fromLatin1(code));
        settle();
    }
    struct Case {
        const char* name;
        Appearance appearance;
        std::optional<HarmonyMode> mode;
    };
    const Case cases[] = {
        {"palette, light", Appearance::light, std::nullopt},
        {"palette, dark", Appearance::dark, std::nullopt},
        {"triadic, dark", Appearance::dark, HarmonyMode::triadic},
        {"triadic, light", Appearance::light, HarmonyMode::triadic},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.mode) {
            window->findChild<ModeMenu*>()->choose(*c.mode);
            front().setFirst(hex("#4A7FB0"));
        }
        Preferences::shared().setAppearance(c.appearance);
        settle();
        QTest::qWait(100);
        const QImage face = window->grab().toImage();
        const QColor ground = Palette::current().ground;
        // Beside the rows: the spine's column, clear of the menu bar and header.
        const int x = face.width() - 8;
        for (int y = face.height() / 3; y < face.height() * 2 / 3; y += 20)
            EXPECT_TRUE(near(face.pixelColor(x, y), ground, 10) || face.pixelColor(x, y).saturation() > 40)
                << "at " << x << "," << y << ": " << face.pixelColor(x, y).name().toStdString();
    }
    Preferences::shared().setAppearance(Appearance::system);
}
