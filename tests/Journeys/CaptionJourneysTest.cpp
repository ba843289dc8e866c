// Captions, names and menus as the running program shows them: the footers
// keep their counts readable in windows opened on a 1920 × 1200 and a
// 1366 × 768 screen, at the default and the largest type; stylesheet names
// read alike in every script; the picture window tells its own pins' limit
// and a right-click takes a pin away; the Bench moves from its title word
// without a window manager; and every colour menu holds the Contrast items
// in one form.
//
// The caption journeys need the two screens of tests/data/screens/two-screens.json
// (ctest runs them so); on any other screens they are skipped.
#include "LayoutJourney.h"

#include "Bench/Bench.h"
#include "Model/HarmonyMode.h"
#include "Model/TypeSize.h"
#include "Services/Vision.h"
#include "Views/Bench/BenchColumnView.h"
#include "Views/Bench/BenchFooter.h"
#include "Views/Bench/BenchHeader.h"
#include "Views/Cards/ColourCard.h"
#include "Views/Contrast/ContrastFooter.h"
#include "Views/Kit/Controls/VisionChip.h"
#include "Views/Kit/Seams/TearOff.h"
#include "Views/Kit/Text/TextLine.h"
#include "Views/Kit/Windows/WindowNumber.h"
#include "Views/Menus/PasteColoursDialog.h"
#include "Views/Pictures/PicturePins.h"
#include "Views/Pictures/PictureWindow.h"
#include "Views/Workspace/Bands/BandRow.h"
#include "Views/Workspace/Frame/Footer.h"
#include "Views/Workspace/Palette/PaletteRow.h"
#include "Views/Workspace/Palette/TileSurface.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QFile>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>

// Named: the journeys compile in batches, beside files with helpers of the same names.
namespace CaptionJourneys {

using namespace TwoScreenLayouts;

// A picture holds this many pins at most.
constexpr qint64 maxPins = 32;

QString lastNotice()
{
    const auto& current = Toasts::shared().current();
    return current ? current->message : QString();
}

// `shown` is `whole`, or its first words followed by " …", the first (the count) among them.
::testing::AssertionResult keepsItsCount(const QString& shown, const QString& whole)
{
    if (shown == whole)
        return ::testing::AssertionSuccess();
    const QString count = whole.section(u' ', 0, 0);
    if (!shown.endsWith(QStringLiteral(" …")))
        return ::testing::AssertionFailure() << '"' << shown.toStdString() << "\" is cut inside a word";
    const QString head = shown.chopped(2);
    if (!(whole.startsWith(head + u' ')) || !(head == count || head.startsWith(count + u' ')))
        return ::testing::AssertionFailure() << '"' << shown.toStdString() << "\" does not keep the words of \""
                                             << whole.toStdString() << "\" from its count on";
    return ::testing::AssertionSuccess();
}

// The whole of `part` shows in its window.
::testing::AssertionResult showsWhole(const QWidget* part)
{
    const QRect shown = shownPart(part, part->rect());
    if (part->isVisible() && shown.size() == part->size())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "shows " << text(shown) << " of " << part->width() << " x "
                                         << part->height();
}

std::vector<TvColor> colours(int count)
{
    std::vector<TvColor> out;
    for (int i = 0; i < count; ++i)
        out.push_back(TvColor::fromHex(swatchColour(i).name()).value());
    return out;
}

class CaptionJourney : public LayoutJourney {
protected:
    void SetUp() override
    {
        LayoutJourney::SetUp();
        if (started())
            lookAtLayout();
    }

    void TearDown() override
    {
        if (started()) {
            Bench::shared().restoreColumnsAndWells({}, {});
            ContrastBoard::shared().clear();
        }
        LayoutJourney::TearDown();
    }

    // The window of `scene` once it is open and still.
    QWidget* opened(const QString& scene)
    {
        QWidget* window = nullptr;
        (void)QTest::qWaitFor(
            [&] {
                settle();
                window = WindowRegistry::shared().find(scene);
                return window && window->isVisible();
            },
            3000);
        QTest::qWait(100);
        settle();
        return window;
    }

private:
};

// A workspace's 256 colours in tiles beside the longest vision chip, the
// Bench's loose colours beside its counts and blend word, the Contrast
// matrix of 32 colours at its opening width: each window as it opens, the
// count of every caption reads whole.
TEST_P(CaptionJourney, EveryFooterKeepsItsCountInTheWindowAsItOpens)
{
    {
        SCOPED_TRACE("workspace");
        const QUuid id = QUuid::createUuid();
        AppState& state = Workspaces::shared().stateFor(id);
        state.setMode(HarmonyMode::paletteBuilder);
        state.setCustomPalette(colours(256));
        state.setPaletteDisplay(AppState::PaletteDisplay::tiles);
        state.setVision(Vision::achromatopsia);
        QWidget* window = app->openWindow(Scenes::main, id);
        window->show();
        activate(window);
        QTest::qWait(200);
        settle();
        Footer* footer = nullptr;
        for (Footer* f : visibleIn<Footer>(window))
            footer = f;
        ASSERT_NE(footer, nullptr);
        const TextLine* caption = footer->caption();
        // The longest names of a mode: each reads whole beside the count,
        // which reads shorter first when the row is short of room.
        for (const Vision vision : {Vision::achromatopsia, Vision::deuteranopia, Vision::tritanopia}) {
            state.setVision(vision);
            settle();
            SCOPED_TRACE(footer->visionChip()->shownTitle().toStdString());
            const QString shown = caption->shownText();
            EXPECT_TRUE(shown == QStringLiteral("TILES · 256 COLOURS") || shown == QStringLiteral("256 COLOURS") ||
                        shown == QStringLiteral("256"))
                << shown.toStdString();
            EXPECT_GE(caption->width() + 0.5, caption->naturalWidth()) << "the caption is drawn cut";
            EXPECT_TRUE(showsWhole(caption));
            EXPECT_TRUE(showsWhole(footer->visionChip())) << "the chip gives way within the row";
            EXPECT_EQ(footer->visionChip()->drawnTitle(), footer->visionChip()->shownTitle())
                << "the name of the mode is cut";
        }
        state.setPaletteIsDirty(false);
        window->close();
        settle();
    }
    {
        SCOPED_TRACE("Bench");
        Bench& bench = Bench::shared();
        bench.restoreColumnsAndWells({}, {});
        bench.addStagedToBench(TvColor::fromHex(QStringLiteral("#C83232")).value());
        bench.addStagedToBench(TvColor::fromHex(QStringLiteral("#3264C8")).value());
        bench.toggleWell(bench.benchColumns()[0].id, bench.benchColumns()[1].id);
        ASSERT_TRUE(Preferences::shared().openBenchWindow);
        Preferences::shared().openBenchWindow();
        QWidget* window = opened(Scenes::bench);
        ASSERT_NE(window, nullptr);
        auto* footer = window->findChild<BenchFooter*>();
        ASSERT_NE(footer, nullptr);
        EXPECT_EQ(footer->counting()->shownText(), QStringLiteral("BENCH · 2 COLOURS, 1 WELL"));
        EXPECT_TRUE(showsWhole(footer->counting()));
        ASSERT_FALSE(footer->looseTag()->isHidden());
        const QString tag = footer->looseTag()->text();
        EXPECT_TRUE(tag.startsWith(QStringLiteral("3 "))) << tag.toStdString();
        EXPECT_TRUE(keepsItsCount(footer->shownLooseText(), tag));
        EXPECT_TRUE(showsWhole(footer->looseTag()));
        EXPECT_TRUE(showsWhole(footer->clearButton()));
        window->close();
        settle();
    }
    {
        SCOPED_TRACE("Contrast");
        ContrastBoard& board = ContrastBoard::shared();
        board.clear();
        for (int i = 0; i < 32; ++i)
            board.hold(TvColor::fromHex(swatchColour(i).name()).value());
        board.setMode(ContrastBoard::Mode::matrix);
        ASSERT_TRUE(Preferences::shared().openContrastWindow);
        Preferences::shared().openContrastWindow();
        QWidget* window = opened(Scenes::contrast);
        ASSERT_NE(window, nullptr);
        ContrastFooter* footer = nullptr;
        for (ContrastFooter* f : visibleIn<ContrastFooter>(window))
            footer = f;
        ASSERT_NE(footer, nullptr);
        const QStringList shown = footer->shownTexts();
        ASSERT_EQ(shown.size(), 2);
        EXPECT_EQ(shown[0], QStringLiteral("MATRIX · 90 PAIRS · WCAG"));
        // Short of room the strip wraps and the window grows by its lines;
        // only a window its screen holds at full height keeps the strip on
        // one line, the clause giving way to "…" after its numbers.
        const bool held = window->height() >= window->screen()->availableGeometry().height();
        SCOPED_TRACE(held ? "the window as tall as its screen" : "the window shorter than its screen");
        if (!held || footer->height() > 40) {
            EXPECT_EQ(shown[1], QStringLiteral("10 OF 32 · THE REST IN THE LADDER"));
            EXPECT_EQ(footer->looseShown(), QStringLiteral("32 NOT IN ANY OPEN PALETTE"));
            for (auto* part : footer->findChildren<TextLine*>()) {
                if (part->isVisible()) {
                    EXPECT_GE(part->width() + 0.5, part->naturalWidth()) << part->text().toStdString() << " is cut";
                }
            }
        } else {
            EXPECT_EQ(shown[1], QStringLiteral("10 OF 32 · …"));
            EXPECT_TRUE(keepsItsCount(footer->looseShown(), QStringLiteral("32 NOT IN ANY OPEN PALETTE")));
        }
        EXPECT_TRUE(showsWhole(footer->looseButton()));
        EXPECT_TRUE(showsWhole(footer->clearButton()));
        window->close();
        settle();
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, CaptionJourney, ::testing::ValuesIn(layouts), layoutName);

class NamesAndPinsJourney : public Journey {
protected:
    void TearDown() override
    {
        Bench::shared().restoreColumnsAndWells({}, {});
        ContrastBoard::shared().clear();
        Journey::TearDown();
    }

    // The titles of the menu a secondary click on `widget` at `at` opens, as
    // they stand in the menu: "-" for a divider, a submenu's title with " ▸".
    static QStringList menuTitles(QWidget* widget, QPoint at)
    {
        QStringList titles;
        QTimer::singleShot(50, [&titles] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                for (QAction* action : menu->actions()) {
                    if (!action->isVisible())
                        continue;
                    titles.append(action->isSeparator() ? QStringLiteral("-")
                                  : action->menu()      ? action->text() + QStringLiteral(" ▸")
                                                        : action->text());
                }
                menu->close();
            }
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
        QApplication::sendEvent(widget, &event);
        QTest::qWait(100);
        settle();
        return titles;
    }
};

// Every colour menu, made by whichever window: the palette's rows and tiles,
// the band rows, a colour card and a Bench column hold "Send to Contrast", a
// divider, "Use as the Text" and "Use as the Ground" in the menu itself,
// and no "Contrast" submenu.
TEST_F(NamesAndPinsJourney, EveryColourMenuHoldsTheContrastItemsInOneForm)
{
    const QStringList contrast{QStringLiteral("Send to Contrast"), QStringLiteral("-"),
                               QStringLiteral("Use as the Text"), QStringLiteral("Use as the Ground")};
    const auto holdsThem = [&contrast](const QStringList& titles) -> ::testing::AssertionResult {
        const qsizetype at = titles.indexOf(contrast.first());
        if (at < 0 || titles.mid(at, contrast.size()) != contrast || titles.contains(QStringLiteral("Contrast ▸")))
            return ::testing::AssertionFailure() << titles.join(QStringLiteral(" | ")).toStdString();
        return ::testing::AssertionSuccess();
    };
    ShellWindow* window = frontWindow();
    ASSERT_NE(window, nullptr);
    AppState& state = front();
    window->resize(464, 760);
    state.setMode(HarmonyMode::paletteBuilder);
    state.setCustomPalette(colours(4));
    state.setPaletteDisplay(AppState::PaletteDisplay::columns);
    activate(window);
    settle();
    {
        SCOPED_TRACE("palette row");
        PaletteRow* row = nullptr;
        for (PaletteRow* r : visibleIn<PaletteRow>(window))
            if (r->index() == 1)
                row = r;
        ASSERT_NE(row, nullptr);
        EXPECT_TRUE(holdsThem(menuTitles(row, QPoint(int(row->colourWidth()) + 40, 10))));
    }
    {
        SCOPED_TRACE("tile");
        state.setPaletteDisplay(AppState::PaletteDisplay::tiles);
        settle();
        const auto surfaces = visibleIn<TileSurface>(window);
        ASSERT_FALSE(surfaces.isEmpty());
        TileSurface* tiles = surfaces.first();
        EXPECT_TRUE(holdsThem(menuTitles(tiles, tiles->tileRect(1).center().toPoint())));
        state.setPaletteDisplay(AppState::PaletteDisplay::columns);
        settle();
    }
    {
        SCOPED_TRACE("band row");
        state.setMode(HarmonyMode::ramp);
        state.setFirst(TvColor::fromHex(QStringLiteral("#1E5AA8")).value());
        state.setLast(TvColor::fromHex(QStringLiteral("#E363B8")).value());
        settle();
        const auto rows = visibleIn<BandRow>(window);
        ASSERT_FALSE(rows.isEmpty());
        EXPECT_TRUE(holdsThem(menuTitles(rows.first(), QPoint(rows.first()->width() / 2, 8))));
    }
    {
        SCOPED_TRACE("colour card");
        TearOff::open()(TearOff::Request{TvColor::fromHex(QStringLiteral("#3366CC")).value(), state.id(), {}, {}});
        settle();
        ColourCard* card = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* found = top->findChild<ColourCard*>(); found && found->isVisible())
                    card = found;
            return card != nullptr;
        }, 3000));
        EXPECT_TRUE(holdsThem(menuTitles(card, QPoint(card->QWidget::width() / 2, card->height() / 2))));
        card->window()->close();
        settle();
    }
    {
        SCOPED_TRACE("Bench column");
        Bench::shared().addStagedToBench(TvColor::fromHex(QStringLiteral("#C83232")).value());
        Preferences::shared().openBenchWindow();
        settle();
        QWidget* bench = WindowRegistry::shared().find(Scenes::bench);
        ASSERT_NE(bench, nullptr);
        const auto columns = visibleIn<BenchColumnView>(bench);
        ASSERT_FALSE(columns.isEmpty());
        activate(bench);
        EXPECT_TRUE(holdsThem(menuTitles(columns.first(), QPoint(columns.first()->width() / 2, 20))));
        bench->close();
        settle();
    }
    state.setPaletteIsDirty(false);
}

// A stylesheet opened as a file: its custom properties name their swatches
// one way in every script. A translucent colour pasted as a seed is named
// with its alpha in the notice.
TEST_F(NamesAndPinsJourney, StylesheetNamesReadAlikeInEveryScriptAndASeedKeepsItsAlpha)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("names.css"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral(":root {\n  --glas-blau: #1E5AA8;\n  --ночная-роза: #E363B8;\n"
                                  "  --ωmega: #123456;\n  $straße-grün: #2E8B57;\n}\n")
                       .toUtf8());
    }
    stop();
    forgetLastSession();
    start({QUrl::fromLocalFile(path)});
    AppState* opened = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        settle();
        for (AppState* state : Workspaces::shared().registeredInOrder())
            if (state->customPalette().size() == 4)
                opened = state;
        return opened != nullptr;
    }, 3000));
    QStringList names;
    for (qint64 i = 0; i < 4; ++i)
        names.append(opened->ownName(i).value_or(QString()));
    EXPECT_EQ(names, (QStringList{QStringLiteral("Glas Blau"), QStringLiteral("Ночная Роза"), QStringLiteral("Ωmega"),
                                  QStringLiteral("Straße Grün")}));
    opened->setPaletteIsDirty(false);

    // "Type or paste values" in a ramp.
    AppState& ramp = front();
    ramp.setMode(HarmonyMode::ramp);
    settle();
    ASSERT_TRUE(WindowParts::shared().pasteColours);
    QTimer::singleShot(100, [] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<PasteColoursDialog*>(top); dialog && dialog->isVisible()) {
                dialog->field()->setPlainText(QStringLiteral("#E363B880"));
                dialog->addButton()->click();
            }
        }
    });
    WindowParts::shared().pasteColours(ramp);
    settle();
    EXPECT_TRUE(lastNotice().endsWith(QStringLiteral("seed #E363B880"))) << lastNotice().toStdString();
}

// The picture window over its workspace: a click there past the 32 pins is
// told in the picture window, and a right-click on a pin takes it away with
// no menu to choose from.
TEST_F(NamesAndPinsJourney, ThePictureWindowTellsItsPinLimitAndARightClickTakesAPinAway)
{
    AppState& state = front();
    state.setMode(HarmonyMode::paletteBuilder);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_NO_FATAL_FAILURE(loadStripes(state, folder, QSize(640, 480)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state.imageSource()->found.empty(); }, 5000));
    for (int i = 0; qint64(state.imageSource()->found.size()) < maxPins && i < 64; ++i)
        state.addPin(QPointF(0.03 + (i % 8) * 0.12, 0.05 + (i / 8) * 0.12));
    ASSERT_EQ(qint64(state.imageSource()->found.size()), maxPins);
    Preferences::shared().openPictureWindow(state.id());
    settle();
    PictureWindow* picture = shownPictureWindow();
    ASSERT_NE(picture, nullptr);
    activate(picture->window());
    PicturePins* pins = picture->pins();
    RealInput::reveal(pins);
    // A bare spot of the picture.
    const QRectF area = pins->pictureArea();
    std::optional<QPointF> bare;
    for (double fy = 0.95; !bare && fy > 0.5; fy -= 0.05)
        for (double fx = 0.1; !bare && fx < 0.9; fx += 0.05) {
            const QPointF at(area.left() + fx * area.width(), area.top() + fy * area.height());
            if (!pins->pinAt(at))
                bare = at;
        }
    ASSERT_TRUE(bare);
    Toasts::shared().dismiss();
    RealInput::click(pins, *bare);
    const auto& notice = Toasts::shared().current();
    ASSERT_TRUE(notice.has_value()) << "no notice of the limit";
    EXPECT_TRUE(notice->message.startsWith(QStringLiteral("A picture holds 32 pins"))) << notice->message.toStdString();
    EXPECT_EQ(notice->windowNumber, std::optional<int>(WindowNumber::of(picture->window())))
        << "told in another window than the one clicked in";
    EXPECT_EQ(qint64(state.imageSource()->found.size()), maxPins);

    // The right button on the second pin.
    const QPoint on = RealInput::inWindow(pins, pins->pinCentre(1));
    QWindow* handle = picture->window()->windowHandle();
    bool menuShown = false;
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, [&menuShown] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            menuShown = true;
            popup->close();
        }
    });
    watch.start();
    QTest::mousePress(handle, Qt::RightButton, {}, on);
    settle();
    QTest::mouseRelease(handle, Qt::RightButton, {}, on);
    settle();
    watch.stop();
    EXPECT_FALSE(menuShown) << "a menu opened to remove one pin";
    EXPECT_EQ(qint64(state.imageSource()->found.size()), maxPins - 1);
    Preferences::shared().closePictureWindow(state.id());
    settle();
    state.setPaletteIsDirty(false);
}

// Where no window manager takes the move (the offscreen platform refuses it,
// as an X server without one does), a drag that starts on the Bench's title
// word moves the Bench with the pointer. (Across only: the Bench is taller
// than the offscreen screen, which keeps it in reach.)
TEST_F(NamesAndPinsJourney, ADragFromTheBenchsTitleWordMovesTheBench)
{
    Preferences::shared().openBenchWindow();
    settle();
    QWidget* bench = WindowRegistry::shared().find(Scenes::bench);
    ASSERT_NE(bench, nullptr);
    activate(bench);
    auto* header = bench->findChild<BenchHeader*>();
    ASSERT_NE(header, nullptr);
    TextLine* word = nullptr;
    for (TextLine* line : header->findChildren<TextLine*>())
        if (line->isVisible() && line->text() == BenchHeader::tr("DURIVID"))
            word = line;
    ASSERT_NE(word, nullptr) << "no title word";
    // Whole across on its screen, with room to move to the left.
    const QRect area = bench->screen()->availableGeometry();
    bench->resize(std::min(bench->width(), area.width() - 120), bench->height());
    bench->move(area.left() + 60, bench->y());
    settle();
    ASSERT_LE(bench->geometry().right(), area.right());
    const QPoint start = bench->pos();
    const QPoint pressed = word->mapToGlobal(word->rect().center());
    QWindow* native = bench->windowHandle();
    ASSERT_EQ(QApplication::widgetAt(pressed), word) << "the press would not land on the word";
    QTest::mousePress(native, Qt::LeftButton, {}, native->mapFromGlobal(pressed));
    RealInput::pump();
    for (int step = 1; step <= 6; ++step) {
        QTest::mouseMove(native, native->mapFromGlobal(pressed + QPoint(-8, 0) * step));
        RealInput::pump();
    }
    EXPECT_EQ(bench->x(), start.x() - 48) << "the Bench does not follow the pointer";
    QTest::mouseRelease(native, Qt::LeftButton, {}, native->mapFromGlobal(pressed + QPoint(-48, 0)));
    settle();
    EXPECT_EQ(bench->x(), start.x() - 48) << "the Bench moved after the button was let go";
    bench->close();
    settle();
}

} // namespace CaptionJourneys
