// Keys and commands act on what the user sees: the open palette row after a
// removal, the pins of a new picture, undo with a value field focused, the
// commands under a question, a question over a window kept above, and the
// hover of a window that opens under a resting pointer.
#include "JourneyFixture.h"

#include "Bench/Bench.h"
#include "Views/Bench/BenchSliderRow.h"
#include "Views/Bench/BenchWellEditor.h"
#include "Views/Pictures/PicturePins.h"
#include "Views/Workspace/Bands/BandRow.h"
#include "Views/Workspace/Palette/PaletteRow.h"

#include <QAbstractButton>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QWindow>

#include <functional>
#include <memory>
#include <optional>

namespace seenTargets {

// Runs `act` once the next question shows, with the question; the question is
// then answered with the button titled `answer`. The watch ends at the
// first question, or when the returned handle goes.
std::unique_ptr<QObject> whenAsked(std::function<void(QMessageBox*)> act, const QString& answer)
{
    auto watch = std::make_unique<QObject>();
    auto* timer = new QTimer(watch.get());
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act = std::move(act), answer] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        timer->stop();
        act(box);
        for (QAbstractButton* button : box->buttons())
            if (button->text() == answer)
                button->click();
    });
    timer->start();
    return watch;
}

class SeenTargetJourney : public Journey {
protected:
    // A palette of `count` swatches in the front window, shown as a list.
    void makePalette(int count)
    {
        Toasts::shared().dismiss();
        ShellWindow* window = frontWindow();
        press(window, Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
        ASSERT_EQ(front().mode(), HarmonyMode::paletteBuilder);
        std::vector<TvColor> colours;
        for (int i = 0; i < count; ++i)
            colours.push_back(TvColor((i % 16) / 15.0, (i / 16) / 15.0, 0.5, 1));
        front().replacePalette(colours, std::vector<std::optional<QString>>(colours.size()));
        front().setPaletteDisplay(AppState::PaletteDisplay::columns);
        settle();
        ASSERT_EQ(front().customPalette().size(), size_t(count));
    }

    static PaletteRow* rowOf(qint64 index)
    {
        for (PaletteRow* row : visibleIn<PaletteRow>(frontWindow()))
            if (row->index() == index)
                return row;
        return nullptr;
    }

    // The rows drawn open (with their inspector), by index.
    static std::vector<qint64> openRows()
    {
        std::vector<qint64> out;
        for (PaletteRow* row : visibleIn<PaletteRow>(frontWindow()))
            if (row->detail() && row->detail()->isVisible())
                out.push_back(row->index());
        std::sort(out.begin(), out.end());
        return out;
    }

    // Whether the row lies whole inside its list's visible part.
    static bool inView(QWidget* row)
    {
        for (QWidget* up = row->parentWidget(); up; up = up->parentWidget()) {
            if (auto* area = qobject_cast<QScrollArea*>(up)) {
                const QRect seen(QPoint(0, 0), area->viewport()->size());
                const QRect at(row->mapTo(area->viewport(), QPoint(0, 0)), row->size());
                return seen.intersects(at) && at.top() >= seen.top() - 1 &&
                       std::min(at.bottom(), at.top() + 60) <= seen.bottom() + 1;
            }
        }
        return false;
    }

    // The motions of the list end.
    static void letMotionsEnd()
    {
        (void)QTest::qWaitFor([] { return false; }, 500);
        settle();
    }

    // Clicks a row's margin, as a user opens or closes it.
    static void clickMargin(PaletteRow* row)
    {
        RealInput::reveal(row);
        RealInput::click(row, QPointF(row->width() - 30, 20));
        settle();
    }

    // The row's own menu, opened with a right click, chooses `title`.
    static void chooseFromRowMenu(PaletteRow* row, const QString& title)
    {
        const bool chosen = RealInput::chooseFromContextMenu(row, QPoint(row->width() - 30, 20), title);
        settle();
        ASSERT_TRUE(chosen) << title.toStdString();
    }

    // One open row, the selected one, in view, showing the selected swatch.
    void expectOneOpenRowOnTheSelection()
    {
        const auto selected = front().selectedSwatch();
        ASSERT_TRUE(selected);
        EXPECT_EQ(openRows(), std::vector<qint64>{*selected});
        PaletteRow* row = rowOf(*selected);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->color(), front().customPalette()[size_t(*selected)]);
        EXPECT_TRUE(inView(row)) << "row " << *selected << " is out of view";
    }
};

// A removal by the row menu of another swatch than the open one: the open
// row is the new selection, and Delete removes what it shows.
TEST_F(SeenTargetJourney, TheOpenRowFollowsARemovalFromTheRowMenu)
{
    // Rows open and close in motion, as on a desktop that animates.
    hints.setValues({.reduceMotion = false});
    makePalette(40);
    if (HasFatalFailure())
        return;
    PaletteRow* sixth = rowOf(6);
    ASSERT_NE(sixth, nullptr);
    clickMargin(sixth);
    letMotionsEnd();
    ASSERT_EQ(front().selectedSwatch(), std::optional<qint64>(6));
    ASSERT_EQ(openRows(), std::vector<qint64>{6});

    const TvColor third = front().customPalette()[2];
    const TvColor fourth = front().customPalette()[3];
    chooseFromRowMenu(rowOf(2), QStringLiteral("Remove from Palette"));
    if (HasFatalFailure())
        return;
    letMotionsEnd();
    ASSERT_EQ(front().customPalette().size(), 39u);
    EXPECT_NE(front().customPalette()[2], third);
    expectOneOpenRowOnTheSelection();

    // Delete removes the swatch the open row shows.
    const auto selected = front().selectedSwatch();
    ASSERT_TRUE(selected);
    const TvColor shown = front().customPalette()[size_t(*selected)];
    EXPECT_EQ(shown, fourth);
    press(frontWindow(), Qt::Key_Delete);
    letMotionsEnd();
    ASSERT_EQ(front().customPalette().size(), 38u);
    EXPECT_EQ(std::count(front().customPalette().begin(), front().customPalette().end(), shown), 0);
    expectOneOpenRowOnTheSelection();
}

// Walking far down a long list and deleting keeps the list where it was,
// the next swatch open in view.
TEST_F(SeenTargetJourney, DeletingFarDownALongListKeepsTheNewSelectionOpenInView)
{
    makePalette(256);
    if (HasFatalFailure())
        return;
    ShellWindow* window = frontWindow();
    for (int i = 0; i < 24; ++i)
        press(window, Qt::Key_Down);
    letMotionsEnd();
    ASSERT_EQ(front().selectedSwatch(), std::optional<qint64>(23));
    expectOneOpenRowOnTheSelection();

    press(window, Qt::Key_Delete);
    letMotionsEnd();
    ASSERT_EQ(front().customPalette().size(), 255u);
    EXPECT_EQ(front().selectedSwatch(), std::optional<qint64>(23));
    expectOneOpenRowOnTheSelection();
}

// A click on a row makes it the one the Palette menu's removal acts on.
TEST_F(SeenTargetJourney, AClickedSwatchCanBeRemovedFromThePaletteMenu)
{
    makePalette(6);
    if (HasFatalFailure())
        return;
    QAction* remove = command(QStringLiteral("palette.removeSelected"));
    ASSERT_NE(remove, nullptr);
    PaletteRow* row = rowOf(4);
    ASSERT_NE(row, nullptr);
    const TvColor clicked = row->color();
    clickMargin(row);
    ASSERT_EQ(front().selectedSwatch(), std::optional<qint64>(4));
    EXPECT_TRUE(remove->isEnabled());
    remove->trigger();
    settle();
    ASSERT_EQ(front().customPalette().size(), 5u);
    EXPECT_EQ(std::count(front().customPalette().begin(), front().customPalette().end(), clicked), 0);
}

// A new picture starts with no pin selected: a click on it and Delete
// remove nothing the user did not choose.
TEST_F(SeenTargetJourney, ANewPictureStartsWithNoPinSelected)
{
    QTemporaryDir folder;
    const auto picture = [&folder](const QString& name, QColor left, QColor right) {
        QImage image(240, 160, QImage::Format_RGB32);
        QPainter p(&image);
        p.fillRect(0, 0, 120, 160, left);
        p.fillRect(120, 0, 120, 160, right);
        p.end();
        const QString file = folder.path() + u'/' + name;
        EXPECT_TRUE(image.save(file, "PNG"));
        return QUrl::fromLocalFile(file);
    };
    ShellWindow* window = frontWindow();
    press(window, Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
    AppState& state = front();
    state.loadImage(picture(QStringLiteral("harbour.png"), Qt::darkBlue, Qt::yellow));
    ASSERT_TRUE(QTest::qWaitFor([&] { return state.imageSource() && state.imageSource()->found.size() >= 2; }, 3000));
    PicturePins* pins = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        settle();
        const auto shown = visibleIn<PicturePins>(window);
        pins = shown.isEmpty() ? nullptr : shown.first();
        return pins && pins->width() > 40;
    }, 3000));

    // The second pin, chosen with a click.
    RealInput::reveal(pins);
    RealInput::click(pins, pins->pinCentre(1));
    ASSERT_EQ(pins->selected(), std::optional<qint64>(1));

    // Another picture in its place: asked, the user replaces the palette.
    const auto replace = whenAsked([](QMessageBox*) {}, QStringLiteral("Replace"));
    state.loadImage(picture(QStringLiteral("dusk.png"), Qt::darkRed, Qt::white));
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return state.imageSource() && state.imageSource()->name.contains(QStringLiteral("dusk"));
    }, 3000));
    settle();
    const auto shown = visibleIn<PicturePins>(window);
    ASSERT_FALSE(shown.isEmpty());
    pins = shown.first();
    EXPECT_EQ(pins->selected(), std::nullopt);

    // A click on the picture away from the pins pins a colour there.
    const QRectF area = pins->pictureArea();
    std::optional<QPointF> free;
    for (double fx = 0.1; fx < 1 && !free; fx += 0.1) {
        for (double fy = 0.1; fy < 1 && !free; fy += 0.1) {
            const QPointF at(area.left() + fx * area.width(), area.top() + fy * area.height());
            bool clear = true;
            for (qint64 i = 0; i < qint64(state.imageSource()->found.size()); ++i)
                clear &= QLineF(at, pins->pinCentre(i)).length() > 24;
            if (clear)
                free = at;
        }
    }
    ASSERT_TRUE(free);
    const size_t before = state.imageSource()->found.size();
    RealInput::click(pins, *free);
    ASSERT_EQ(state.imageSource()->found.size(), before + 1);
    const auto found = state.imageSource()->found;
    RealInput::keys(window, Qt::Key_Delete);
    settle();
    ASSERT_TRUE(state.imageSource());
    EXPECT_EQ(state.imageSource()->found.size(), found.size()) << "Delete took a pin nobody chose";
}

// Undo with a well's value field focused: the field has nothing of its own
// to undo after Return, so the key and the menu undo the Bench's change.
TEST_F(SeenTargetJourney, UndoWithAFocusedValueFieldGoesToTheHistoryOnceTheFieldHasNothingToUndo)
{
    Bench& bench = Bench::shared();
    bench.addStagedToBench(TvColor::fromHex(QStringLiteral("#C83232")).value());
    bench.addStagedToBench(TvColor::fromHex(QStringLiteral("#3232C8")).value());
    const auto columns = bench.benchColumns();
    ASSERT_EQ(columns.size(), 2u);
    bench.toggleWell(columns[0].id, columns[1].id);
    ASSERT_EQ(bench.benchWells().size(), 1u);
    const QUuid well = bench.benchWells().front().id;
    press(frontWindow(), Qt::Key_B, Qt::ControlModifier);
    QWidget* window = WindowRegistry::shared().find(Scenes::bench);
    ASSERT_NE(window, nullptr);
    activate(window);
    const auto ratio = [&] {
        for (const BenchWell& w : bench.benchWells())
            if (w.id == well)
                return w.ratio;
        return -1.0;
    };

    struct Case {
        const char* how;
        std::function<void()> undo;
    };
    const Case cases[] = {
        {"Ctrl+Z", [&] { RealInput::keys(window, Qt::Key_Z, 1, Qt::ControlModifier); }},
        {"Edit menu", [] {
             MenuCommands::instance()->refresh();
             QAction* undo = command(QStringLiteral("edit.undo"));
             ASSERT_NE(undo, nullptr);
             EXPECT_TRUE(undo->isEnabled());
             undo->trigger();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        bench.setBenchActive(BenchSelection::well(well));
        settle();
        auto editors = visibleIn<BenchWellEditor>(window);
        ASSERT_FALSE(editors.isEmpty());
        auto* field = qobject_cast<QLineEdit*>(editors.first()->ratioRow()->field());
        ASSERT_NE(field, nullptr);
        RealInput::reveal(field);
        RealInput::click(field, QPointF(field->width() / 2.0, field->height() / 2.0));
        ASSERT_TRUE(field->hasFocus());
        const double before = ratio();
        field->selectAll(); // the user selects what the field shows
        RealInput::type(window, QStringLiteral("70"));
        RealInput::keys(window, Qt::Key_Return);
        ASSERT_NEAR(ratio(), 0.7, 1e-9);
        ASSERT_TRUE(field->hasFocus());
        c.undo();
        settle();
        EXPECT_NEAR(ratio(), before, 1e-9);
    }
}

// While a question is open nothing acts on the window it blocks: neither a
// key nor a menu command undoes the palette the question is about.
TEST_F(SeenTargetJourney, NoKeyOrCommandActsUnderAQuestion)
{
    makePalette(3);
    if (HasFatalFailure())
        return;
    AppState& state = front();
    ShellWindow* window = frontWindow();
    press(window, Qt::Key_N, Qt::ControlModifier | Qt::AltModifier); // a fourth swatch: an undo step
    press(window, Qt::Key_Escape);
    ASSERT_EQ(state.customPalette().size(), 4u);
    ASSERT_TRUE(state.paletteIsDirty());

    struct Case {
        const char* how;
        std::function<void(QMessageBox*)> act;
    };
    const Case cases[] = {
        {"Ctrl+Z", [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier); }},
        {"Ctrl+Alt+N", [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_N, Qt::ControlModifier | Qt::AltModifier); }},
        {"Edit menu", [](QMessageBox*) { command(QStringLiteral("edit.undo"))->trigger(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        const std::vector<TvColor> before = state.customPalette();
        bool asked = false;
        size_t during = 0;
        const auto watch = whenAsked([&](QMessageBox* box) {
            asked = true;
            c.act(box);
            RealInput::pump();
            during = state.customPalette().size();
        }, QStringLiteral("Cancel"));
        activate(window);
        command(QStringLiteral("palette.clear"))->trigger();
        ASSERT_TRUE(QTest::qWaitFor([&] { return asked; }, 3000));
        settle();
        EXPECT_EQ(during, before.size());
        EXPECT_EQ(state.customPalette(), before);
        EXPECT_TRUE(state.paletteIsDirty());
    }
}

// With a window kept above other applications, a question comes above it too.
TEST_F(SeenTargetJourney, TheResetQuestionShowsAboveAWindowKeptAbove)
{
    ShellWindow* window = frontWindow();
    front().setAlwaysOnTop(true);
    settle();
    ASSERT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    press(window, Qt::Key_Comma, Qt::ControlModifier);
    QWidget* settings = WindowRegistry::shared().find(Scenes::settings);
    ASSERT_NE(settings, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([settings] { return settings->isVisible(); }, 2000));
    QAbstractButton* reset = nullptr;
    for (QAbstractButton* button : settings->findChildren<QAbstractButton*>())
        if (button->text() == QStringLiteral("Reset Settings"))
            reset = button;
    ASSERT_NE(reset, nullptr);

    bool asked = false;
    bool above = false;
    bool windowAbove = false;
    const auto watch = whenAsked([&](QMessageBox* box) {
        asked = true;
        above = box->windowHandle() && box->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint);
        windowAbove = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    }, QStringLiteral("Cancel"));
    RealInput::reveal(reset);
    RealInput::click(reset, QPointF(reset->width() / 2.0, reset->height() / 2.0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return asked; }, 3000));
    EXPECT_TRUE(above);
    EXPECT_TRUE(windowAbove);
    // Cancelled: the setting stays.
    EXPECT_TRUE(Preferences::shared().alwaysOnTop());
    front().setAlwaysOnTop(false);
}

// A question a workspace asks opens over that workspace's window, not over
// the window active at the time (without a window manager, the one opened
// last): here the Bench, opened after it, while a picture comes to the
// workspace's palette.
TEST_F(SeenTargetJourney, TheWorkspacesQuestionOpensOverItsOwnWindow)
{
    makePalette(3);
    ShellWindow* window = frontWindow();
    AppState& state = front();
    ASSERT_TRUE(Preferences::shared().openBenchWindow);
    Preferences::shared().openBenchWindow();
    settle();
    QWidget* bench = WindowRegistry::shared().find(Scenes::bench);
    ASSERT_TRUE(bench && bench->isVisible());
    QApplication::setActiveWindow(bench);
    settle();
    ASSERT_EQ(QApplication::activeWindow(), bench);

    QTemporaryDir folder;
    QImage image(240, 160, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QPainter(&image).fillRect(0, 0, 120, 160, Qt::yellow);
    const QString file = folder.filePath(QStringLiteral("harbour.png"));
    ASSERT_TRUE(image.save(file, "PNG"));

    QString question;
    QWidget* over = nullptr;
    QPoint centre;
    const auto watch = whenAsked(
        [&](QMessageBox* box) {
            question = box->text();
            over = box->parentWidget() ? box->parentWidget()->window() : nullptr;
            centre = box->frameGeometry().center();
        },
        QStringLiteral("Cancel"));
    state.loadImage(QUrl::fromLocalFile(file));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !question.isEmpty(); }, 3000));
    EXPECT_EQ(question, QStringLiteral("Add harbour.png to this palette?"));
    EXPECT_EQ(over, window) << "the question is the workspace's";
    EXPECT_TRUE(window->frameGeometry().contains(centre))
        << text(centre) << " outside " << text(window->frameGeometry());
    EXPECT_FALSE(state.imageSource()) << "cancelled";
    bench->close();
}

// A window that opens under a resting pointer, or rows laid out under it,
// get enters where the pointer may not be: only motion hovers a band. An
// enter the first band gets while the pointer rests over the fourth hovers
// nothing, and C sends the band the pointer is over, never the first.
TEST_F(SeenTargetJourney, AnEnterWithoutMotionHoversNoBand)
{
    AppState& state = front();
    state.setMode(HarmonyMode::ramp);
    state.setFirst(TvColor::fromHex(QStringLiteral("#203040")).value());
    state.setLast(TvColor::fromHex(QStringLiteral("#E0C080")).value());
    state.setStepCount(5);
    settle();
    ShellWindow* window = frontWindow();
    const auto bandAt = [window](qint64 index) -> BandRow* {
        for (BandRow* row : visibleIn<BandRow>(window))
            if (row->index() == index)
                return row;
        return nullptr;
    };
    BandRow* first = bandAt(0);
    BandRow* fourth = bandAt(3);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(fourth, nullptr);
    const TvColor firstColour = first->color();
    const TvColor fourthColour = fourth->color();

    // The pointer comes to rest over the fourth band: it is hovered.
    QCursor::setPos(fourth->mapToGlobal(QPoint(fourth->width() / 3, fourth->height() / 2)));
    settle();
    EXPECT_TRUE(fourth->isHovered());
    EXPECT_EQ(front().hoveredSwatch(), std::optional<qint64>(3));

    // An enter reaches the first band, as when the window or its rows were
    // laid out under the resting pointer; the pointer does not move.
    const QPointF inside(first->width() / 3.0, first->height() / 2.0);
    QEnterEvent enter(inside, first->mapTo(window, inside), first->mapToGlobal(inside));
    QApplication::sendEvent(first, &enter);
    settle();
    EXPECT_FALSE(first->isHovered()) << "the first band shows its hover";
    EXPECT_NE(front().hoveredSwatch(), std::optional<qint64>(0));
    RealInput::keys(window, Qt::Key_C);
    const auto& held = ContrastBoard::shared().heldHexes();
    EXPECT_FALSE(held.contains(firstColour.hexWithAlpha().toLower())) << "C sent a band the pointer is not over";
    EXPECT_TRUE(held.contains(fourthColour.hexWithAlpha().toLower()));
    ContrastBoard::shared().clear();
}

} // namespace seenTargets
