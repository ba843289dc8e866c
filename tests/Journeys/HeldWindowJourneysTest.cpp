// Windows held within a 1366 × 768 screen, at the regular and the largest
// type: whatever they hold that is taller than the room scrolls (the wheel,
// Page Down, End), the selection is scrolled into view, the last item can be
// reached, and no line of text is cut without "…".
//
// Runs with the screen journeys, on the two screens of
// tests/data/screens/two-screens.json; skipped on any other screens.
#include "LayoutJourney.h"

#include "EveryWindow.h"

#include "App/MenuBarPanel.h"
#include "App/TrayPanel.h"
#include "Model/TypeSize.h"
#include "Views/Cards/ColourCard.h"
#include "Views/Bench/BenchColumnView.h"
#include "Views/Bench/BenchView.h"
#include "Views/Contrast/ContrastLadder.h"
#include "Views/Contrast/ContrastMatrix.h"
#include "Views/Kit/Controls/CloseDot.h"
#include "Views/Kit/Controls/GlyphButton.h"
#include "Views/Kit/Motion/ListTimeline.h"
#include "Views/Kit/Seams/TearOff.h"
#include "Views/Kit/Text/SelectableText.h"
#include "Views/Kit/Text/TextLine.h"
#include "Views/Settings/SettingsView.h"
#include "Views/Shell/WindowDragHandle.h"
#include "Views/Workspace/Frame/TitleRow.h"
#include "Views/Workspace/Bands/BandRow.h"
#include "Views/Workspace/Frame/ViewToggle.h"
#include "Views/Workspace/Palette/PaletteColumns.h"
#include "Views/Workspace/Palette/PaletteRow.h"
#include "Views/Workspace/Palette/RowList.h"
#include "Views/Workspace/Palette/PaletteTiles.h"
#include "Views/Workspace/Palette/TileGrid.h"
#include "Views/Workspace/Palette/TileReadout.h"

#include "support/TestSupport.h"

#include <QClipboard>
#include <QCursor>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QUrl>
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QLabel>
#include <QLineEdit>
#include <QLineF>
#include <QLayout>
#include <QScrollBar>
#include <QWheelEvent>

#include <functional>

// Named: the journeys build as one unit with the other screen journeys.
namespace HeldWindowJourneys {

using TwoScreenLayouts::smallScreen;

bool showsWhole(const QWidget* part, const QRect& rect)
{
    return part->isVisible() && shownPart(part, rect).size() == rect.size();
}

// One notch of the wheel, down (or up), over `part`'s point `at`: handed
// from the widget under the pointer to its parents until one takes it, as
// the desktop's wheel is (a wheel event sent by hand goes no further).
void wheel(QWidget* part, QPoint at, bool down = true)
{
    const QPointF global = part->mapToGlobal(QPointF(at));
    for (QWidget* w = part; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        QWheelEvent event(w->mapFromGlobal(global), global, QPoint(), QPoint(0, down ? -120 : 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(w, &event);
        if (event.isAccepted())
            break;
    }
    RealInput::pump();
}

// Every line of text in `window` that is narrower than its text says "…".
void expectNoLineCut(const QWidget* window, const char* what)
{
    for (const TextLine* line : window->findChildren<TextLine*>()) {
        if (!line->isVisible() || line->text().isEmpty())
            continue;
        if (line->naturalWidth() <= line->width() + 0.5)
            continue;
        EXPECT_TRUE(line->shownText().contains(QChar(0x2026)))
            << what << ": \"" << line->text().toStdString() << "\" is cut at " << line->width() << " of "
            << line->naturalWidth();
    }
}

class HeldWindowJourney : public TwoScreenJourney {
protected:
    void SetUp() override
    {
        TwoScreenJourney::SetUp();
        m_screen = screenWith(smallScreen);
    }

    void TearDown() override
    {
        if (started())
            Preferences::shared().setRecents({});
        TwoScreenJourney::TearDown();
    }

    // The pointer on the small screen: new windows open there.
    QRect lookAtSmallScreen()
    {
        QCursor::setPos(m_screen->geometry().center());
        return m_screen->availableGeometry();
    }

    // A GIMP palette of `count` swatches with long and non-Latin names.
    QUrl paletteFile(int count)
    {
        const QString path = m_files.filePath(QStringLiteral("long-%1.gpl").arg(count));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        QByteArray body = "GIMP Palette\nName: Ærøskøbing harbour at dawn 日没の港\n#\n";
        for (int i = 0; i < count; ++i) {
            body += QByteArray::number(i * 6 % 256) + ' ' + QByteArray::number(i * 37 % 256) + ' ' +
                    QByteArray::number(255 - i * 5 % 256) + '\t';
            body += i % 3 == 0 ? QByteArray("Glas — ærø ✦ 日 ") : QByteArray("A rather long swatch name, number ");
            body += QByteArray::number(i + 1) + '\n';
        }
        file.write(body);
        return QUrl::fromLocalFile(path);
    }

    QScreen* m_screen = nullptr;

private:
    QTemporaryDir m_files;
};

const std::pair<TypeSize, const char*> typeSizes[] = {{TypeSize::regular, "regular type"},
                                                      {TypeSize::largest, "largest type"}};

// A 256-swatch palette in Tiles fills a window held to the small screen: the
// wheel and Page Down scroll the grid, End selects the last swatch and
// brings it into view, the readout strip under the grid can be reached.
TEST_F(HeldWindowJourney, APaletteOfManyTilesScrollsWithinTheScreenAndKeepsTheSelectionInView)
{
    for (const auto& [size, name] : typeSizes) {
        SCOPED_TRACE(name);
        const QRect area = lookAtSmallScreen();
        Preferences::shared().setTypeSize(size);
        ShellWindow* home = frontWindow();
        ASSERT_TRUE(newWindowFrom(home));
        ShellWindow* window = frontWindow();
        AppState& state = front();
        app->openFiles({paletteFile(256)});
        ASSERT_TRUE(QTest::qWaitFor([&state] { return state.customPalette().size() == 256u; }, 3000));
        settle(8);
        QTest::qWait(600); // the window eases to its size
        settle(8);
        EXPECT_TRUE(area.contains(window->frameGeometry()))
            << text(window->frameGeometry()) << " is not whole on " << text(area);
        auto* tiles = window->findChild<PaletteTiles*>();
        ASSERT_NE(tiles, nullptr);
        TileGrid* grid = tiles->grid();
        const QRect first = grid->tileRect(0).toAlignedRect();
        const QRect last = grid->tileRect(255).toAlignedRect().adjusted(1, 1, -1, -1);
        ASSERT_TRUE(showsWhole(grid, first.adjusted(1, 1, -1, -1))) << "the first tile shows";
        ASSERT_FALSE(showsWhole(grid, last)) << "a palette taller than the room";

        // The wheel over the grid scrolls it, down to the last tile and the readout.
        const QRect before = shownPart(grid, first);
        wheel(grid, shownPart(grid, first).center() - grid->mapTo(window, QPoint(0, 0)));
        EXPECT_NE(shownPart(grid, first), before) << "the wheel scrolls the tiles";
        for (int notch = 0; notch < 40 && !showsWhole(tiles->readout(), tiles->readout()->rect()); ++notch)
            wheel(grid, QPoint(grid->width() / 2, grid->mapFrom(window, QPoint(0, window->height() / 2)).y()));
        EXPECT_TRUE(showsWhole(grid, last)) << "the last tile is reached";
        EXPECT_TRUE(showsWhole(tiles->readout(), tiles->readout()->rect())) << "the readout is reached";

        // Back to the top, then Page Down from the keyboard.
        for (int notch = 0; notch < 40 && !showsWhole(grid, first); ++notch)
            wheel(grid, QPoint(grid->width() / 2, grid->mapFrom(window, QPoint(0, window->height() / 2)).y()),
                  false);
        ASSERT_TRUE(showsWhole(grid, first));
        activate(window);
        RealInput::keys(window, Qt::Key_PageDown);
        EXPECT_FALSE(showsWhole(grid, first)) << "Page Down scrolls";

        // End selects the last swatch and shows it; Home the first.
        RealInput::keys(window, Qt::Key_End);
        EXPECT_EQ(state.selectedSwatch(), std::optional<qint64>(255));
        EXPECT_TRUE(showsWhole(grid, last)) << "the selected swatch is scrolled into view";
        RealInput::keys(window, Qt::Key_Home);
        EXPECT_EQ(state.selectedSwatch(), std::optional<qint64>(0));
        EXPECT_TRUE(showsWhole(grid, first.adjusted(1, 1, -1, -1))) << "and the first again";
        // A key walk down from the top keeps the selection in view all the way.
        RealInput::keys(window, Qt::Key_Down, 40);
        ASSERT_TRUE(state.selectedSwatch());
        EXPECT_TRUE(showsWhole(grid, grid->tileRect(*state.selectedSwatch()).toAlignedRect().adjusted(1, 1, -1, -1)));
        expectNoLineCut(window, "the palette window");

        state.setPaletteIsDirty(false);
        window->close();
        settle();
    }
}

// The list settles: no row animator moves it, nor holds it where it put it.
bool listSettles(AppState& state)
{
    return QTest::qWaitFor(
        [&state] {
            auto* timeline = dynamic_cast<ListTimeline*>(state.listTimeline());
            return !timeline || (!timeline->isRunning() && !timeline->tracker()->motionOwnsOffset());
        },
        3000);
}

// Return names the selected swatch in a window held to the small screen at
// the largest type, where its open row is taller than the list: the name's
// field is scrolled into view as it opens and stays there while the row
// settles (the inline editor open, whose lower edge the list would show),
// and what is typed goes into it in sight.
TEST_F(HeldWindowJourney, AFieldOpenedForEditingShowsWholeAndTakesWhatIsTyped)
{
    struct Case {
        const char* name;
        AppState::PaletteDisplay display;
        bool editorOpen;
    };
    const Case cases[] = {
        {"the list, the swatch's editor open", AppState::PaletteDisplay::columns, true},
        {"the list", AppState::PaletteDisplay::columns, false},
        {"tiles, which give way to the list", AppState::PaletteDisplay::tiles, false},
    };
    lookAtSmallScreen();
    Preferences::shared().setTypeSize(TypeSize::largest);
    ShellWindow* home = frontWindow();
    ASSERT_TRUE(newWindowFrom(home));
    ShellWindow* window = frontWindow();
    AppState& state = front();
    app->openFiles({paletteFile(42)});
    ASSERT_TRUE(QTest::qWaitFor([&state] { return state.customPalette().size() == 42u; }, 3000));
    settle(8);
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 index = 20 + round;
        const QString typed = QStringLiteral("Meer%1").arg(++round);
        state.setSelectedSwatch(std::nullopt);
        state.setPaletteDisplay(c.display);
        settle(8);
        state.setSelectedSwatch(index);
        settle(8);
        activate(window);
        if (c.editorOpen) {
            RealInput::keys(window, Qt::Key_A);
            ASSERT_TRUE(state.editingBands().count(index));
            ASSERT_TRUE(listSettles(state));
            // A click on the title row's empty part: the keyboard goes back to the window.
            TitleRow* title = window->findChild<TitleRow*>();
            ASSERT_NE(title, nullptr);
            RealInput::click(title->dragHandle(), title->dragHandle()->rect().center());
            ASSERT_FALSE(qobject_cast<QLineEdit*>(QApplication::focusWidget()));
        }
        RealInput::keys(window, Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()); }, 2000))
            << "no field opened";
        ASSERT_TRUE(listSettles(state));
        settle(8);
        auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(field, nullptr);
        EXPECT_TRUE(showsWhole(field, field->rect()))
            << "the name's field " << text(QRect(field->mapTo(window, QPoint(0, 0)), field->size())) << " shows "
            << text(shownPart(field, field->rect()));
        RealInput::type(window, typed);
        EXPECT_EQ(field->text(), typed);
        EXPECT_TRUE(showsWhole(field, field->rect())) << "typed out of sight";
        RealInput::keys(window, Qt::Key_Return);
        EXPECT_EQ(state.ownName(index), std::optional<QString>(typed));
        if (c.editorOpen)
            RealInput::keys(window, Qt::Key_A);
    }
    state.setPaletteIsDirty(false);
    window->close();
    settle();
}

// A palette of every length shown in Tiles in a window held to the small
// screen, its last swatch selected by End, then shown as the list by A (its
// editor opens), by Return (its name's field opens) or by the List toggle:
// the list shows the selected row as far as the view holds it, the field is
// whole and takes what is typed, and the keys then walk the list again.
TEST_F(HeldWindowJourney, ASwitchToTheListShowsTheSelectionAtEveryLength)
{
    enum class Way { editorKey, renameKey, toggle };
    const std::pair<Way, const char*> ways[] = {
        {Way::editorKey, "A"}, {Way::renameKey, "Return"}, {Way::toggle, "the List toggle"}};
    // A copy: the rename is never saved, but the file stays out of reach all the same.
    QTemporaryDir copies;
    const QString shipped = copies.filePath(QStringLiteral("inkscape_palettes_svg.gpl"));
    ASSERT_TRUE(QFile::copy(TestSupport::dataPath(QStringLiteral("shipped/inkscape_palettes_svg.gpl")), shipped));
    const std::pair<QUrl, int> palettes[] = {
        {paletteFile(13), 13}, {QUrl::fromLocalFile(shipped), 139}, {paletteFile(256), 256}};
    lookAtSmallScreen();
    for (const auto& [url, count] : palettes) {
        SCOPED_TRACE(count);
        ShellWindow* home = frontWindow();
        ASSERT_TRUE(newWindowFrom(home));
        ShellWindow* window = frontWindow();
        AppState& state = front();
        app->openFiles({url});
        ASSERT_TRUE(QTest::qWaitFor([&state, n = count] { return state.customPalette().size() == std::size_t(n); },
                                    3000));
        settle(8);
        const qint64 last = count - 1;
        int round = 0;
        for (const auto& [way, name] : ways) {
            SCOPED_TRACE(name);
            state.setSelectedSwatch(std::nullopt);
            state.setPaletteDisplay(AppState::PaletteDisplay::tiles);
            settle(8);
            activate(window);
            RealInput::keys(window, Qt::Key_End);
            ASSERT_EQ(state.selectedSwatch(), std::optional<qint64>(last));
            switch (way) {
            case Way::editorKey:
                RealInput::keys(window, Qt::Key_A);
                ASSERT_TRUE(state.editingBands().count(last));
                break;
            case Way::renameKey:
                RealInput::keys(window, Qt::Key_Return);
                break;
            case Way::toggle: {
                auto* toggle = window->findChild<ViewToggle*>();
                ASSERT_NE(toggle, nullptr);
                RealInput::click(toggle->listSegment(), toggle->listSegment()->rect().center());
                break;
            }
            }
            ASSERT_EQ(state.paletteDisplay(), AppState::PaletteDisplay::columns);
            ASSERT_TRUE(listSettles(state));
            settle(8);
            auto* columns = window->findChild<PaletteColumns*>();
            ASSERT_NE(columns, nullptr);
            RowList* list = columns->list(0);
            ASSERT_NE(list, nullptr);
            QWidget* row = list->row(last - list->first());
            ASSERT_NE(row, nullptr) << "the selected row is not built";
            const QRect view = shownPart(columns->columnArea(0)->viewport(), columns->columnArea(0)->viewport()->rect());
            const QRect shown = shownPart(row, row->rect());
            EXPECT_GE(shown.height(), std::min(row->height(), view.height()) - 1)
                << "the selected row " << text(QRect(row->mapTo(window, QPoint(0, 0)), row->size())) << " shows as "
                << text(shown) << " in " << text(view);
            if (way == Way::renameKey) {
                auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
                ASSERT_NE(field, nullptr) << "the name's field has not the keyboard";
                EXPECT_TRUE(showsWhole(field, field->rect()))
                    << "the name's field " << text(QRect(field->mapTo(window, QPoint(0, 0)), field->size()))
                    << " shows " << text(shownPart(field, field->rect()));
                const QString typed = QStringLiteral("Neu%1").arg(++round);
                RealInput::type(window, typed);
                RealInput::keys(window, Qt::Key_Return);
                EXPECT_EQ(state.ownName(last), std::optional<QString>(typed));
            }
            if (way == Way::editorKey)
                RealInput::keys(window, Qt::Key_A);
            // The keys walk the list from the selection.
            RealInput::keys(window, Qt::Key_Up);
            EXPECT_EQ(state.selectedSwatch(), std::optional<qint64>(last - 1));
        }
        state.setPaletteIsDirty(false);
        window->close();
        settle();
    }
}

// With twelve recent colours the tray panel fits the small screen beside
// the pointer that opened it, never under it; its list scrolls to the last
// row.
TEST_F(HeldWindowJourney, TheTrayPanelFitsTheScreenBesideThePointerAndScrollsToItsLastRow)
{
    QList<TvColor> recents;
    for (int i = 0; i < 12; ++i)
        recents.append(TvColor(0.08 * i, 0.5, 1 - 0.07 * i, 1));
    Preferences::shared().setRecents(recents);
    for (const auto& [size, name] : typeSizes) {
        SCOPED_TRACE(name);
        Preferences::shared().setTypeSize(size);
        settle();
        const QRect area = m_screen->availableGeometry();
        // Clicked near the screen's top, where a tray stands.
        for (const QPoint pointer : {area.topLeft() + QPoint(900, 10), area.bottomLeft() + QPoint(900, -10)}) {
            SCOPED_TRACE(pointer.y());
            QCursor::setPos(pointer);
            TrayPanel tray;
            tray.toggle();
            settle(8);
            QWidget* popup = tray.popup();
            ASSERT_TRUE(popup->isVisible());
            EXPECT_TRUE(area.contains(popup->frameGeometry()))
                << text(popup->frameGeometry()) << " is not whole on " << text(area);
            EXPECT_FALSE(popup->frameGeometry().contains(pointer)) << "the release would land on a row";
            MenuBarPanel* panel = tray.panel();
            QWidget* pick = panel->row(QStringLiteral("pick"));
            QWidget* quit = panel->row(QStringLiteral("quit"));
            ASSERT_NE(pick, nullptr);
            ASSERT_NE(quit, nullptr);
            EXPECT_TRUE(showsWhole(pick, pick->rect()))
                << "the first row shows: " << text(shownPart(pick, pick->rect())) << " of "
                << text(QRect(pick->mapTo(popup, QPoint(0, 0)), pick->size())) << " in " << text(popup->geometry());
            for (int notch = 0; notch < 40 && !showsWhole(quit, quit->rect()); ++notch)
                wheel(pick, pick->rect().center());
            EXPECT_TRUE(showsWhole(quit, quit->rect()))
                << "Quit is reached: " << text(shownPart(quit, quit->rect())) << " of "
                << text(QRect(quit->mapTo(popup, QPoint(0, 0)), quit->size())) << " in " << text(popup->geometry());
            expectNoLineCut(popup, "the tray panel");
            tray.closePanel();
            settle();
        }
    }
}

// A compacted card dragged low on the small screen and expanded again moves
// up to stay whole, as it does anywhere else on the screen.
TEST_F(HeldWindowJourney, ACompactCardExpandedLowOnTheScreenMovesUpToStayWhole)
{
    const QRect area = lookAtSmallScreen();
    for (const auto& [size, name] : typeSizes) {
        SCOPED_TRACE(name);
        Preferences::shared().setTypeSize(size);
        TearOff::open()(TearOff::Request{TvColor::fromHex(QStringLiteral("#3366CC")).value(), {}, {}, {}});
        settle(8);
        QWidget* window = WindowRegistry::shared().windows(Scenes::card).value(0);
        ASSERT_NE(window, nullptr);
        auto* card = window->findChild<ColourCard*>();
        ASSERT_NE(card, nullptr);
        const int full = window->height();
        RealInput::click(card->compactButton(), card->compactButton()->rect().center());
        ASSERT_TRUE(QTest::qWaitFor([window] { return window->height() < 200; }, 2000));
        settle();
        for (const QPoint at : {QPoint(983, 589), QPoint(200, 100)}) {
            SCOPED_TRACE(at.y());
            window->move(area.topLeft() + at);
            settle();
            if (!card->expandButton()->isVisible()) {
                RealInput::click(card->compactButton(), card->compactButton()->rect().center());
                ASSERT_TRUE(QTest::qWaitFor([window] { return window->height() < 200; }, 2000));
                window->move(area.topLeft() + at);
                settle();
            }
            RealInput::click(card->expandButton(), card->expandButton()->rect().center());
            ASSERT_TRUE(QTest::qWaitFor([window, full] { return window->height() == full; }, 2000));
            QTest::qWait(100);
            settle();
            EXPECT_TRUE(area.contains(window->frameGeometry()))
                << text(window->frameGeometry()) << " is not whole on " << text(area);
        }
        window->close();
        settle();
    }
}

// The General pane of Settings scrolls as far as its last control and no
// further, on the large screen where it fits and on the small one at the
// largest type where it does not.
TEST_F(HeldWindowJourney, TheSettingsPaneScrollsToItsEndAndNoFurther)
{
    for (const QRect& screen : {QRect(0, 0, 1920, 1200), smallScreen}) {
        SCOPED_TRACE(text(screen));
        QCursor::setPos(screen.center());
        for (const auto& [size, name] : typeSizes) {
            SCOPED_TRACE(name);
            Preferences::shared().setTypeSize(size);
            Preferences::shared().setSettingsTab(SettingsTab::general);
            ASSERT_TRUE(Preferences::shared().openSettingsWindow);
            Preferences::shared().openSettingsWindow();
            settle(8);
            QTest::qWait(300);
            settle(8);
            QWidget* window = WindowRegistry::shared().find(Scenes::settings);
            ASSERT_NE(window, nullptr);
            auto* view = window->findChild<SettingsView*>();
            ASSERT_NE(view, nullptr);
            QWidget* host = view->pane();
            ASSERT_NE(host, nullptr);
            ASSERT_GT(host->layout()->count(), 0);
            QWidget* content = host->layout()->itemAt(0)->widget();
            ASSERT_NE(content, nullptr);
            QScrollArea* area = view->paneArea();
            // The pane's end: its last control and the margin under it.
            const int end = content->geometry().bottom() + 1 + host->layout()->contentsMargins().bottom();
            const int most = std::max(0, end - area->viewport()->height());
            EXPECT_LE(area->verticalScrollBar()->maximum(), most + 1)
                << "the page is " << host->height() << " tall for a pane ending at " << end;
            // The wheel reaches that end.
            for (int notch = 0; notch < 60; ++notch)
                wheel(content, QPoint(10, 10));
            EXPECT_EQ(area->verticalScrollBar()->value(), area->verticalScrollBar()->maximum());
            EXPECT_TRUE(showsWhole(content, QRect(0, content->height() - 8, content->width(), 8)))
                << "the pane's last control is reached";
            window->close();
            settle();
        }
    }
}

// Whether `part` can be brought into view: each widget around it holds it
// whole, except that a scroll area's page may be taller (or wider) than the
// area where the area scrolls that way.
bool reachable(const QWidget* part, const QWidget* window, QString* where = nullptr)
{
    // A close dot's hit area reaches past its face, out of its row on purpose.
    const int margin = qobject_cast<const CloseDot*>(part) ? int(CloseDot::hitMargin) : 0;
    QRect r = part->rect().adjusted(margin, margin, -margin, -margin);
    const QWidget* at = part;
    while (at != window) {
        const QWidget* parent = at->parentWidget();
        if (!parent)
            return false;
        r.translate(at->pos());
        auto* area = qobject_cast<const QAbstractScrollArea*>(parent->parentWidget());
        if (area && parent == area->viewport()) {
            // `at` is the page: any part of it scrolls into view, along the
            // sides that scroll.
            const QRect view = parent->rect();
            // Sideways only where a bar shows the way: the wheel goes up and down.
            const bool sideways = area->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff &&
                                  area->horizontalScrollBar()->maximum() > area->horizontalScrollBar()->minimum();
            if (!sideways && (r.left() < view.left() || r.right() > view.right())) {
                if (where)
                    *where = QStringLiteral("out of the side of a %1 that does not scroll sideways")
                                 .arg(QString::fromLatin1(area->metaObject()->className()));
                return false;
            }
            if (area->verticalScrollBar()->maximum() <= area->verticalScrollBar()->minimum() &&
                (r.top() < view.top() || r.bottom() > view.bottom()))
                return false;
            // A scroll bar stands beside what it scrolls, never over it.
            const int left = r.left() + parent->x();
            const int right = r.right() + parent->x();
            for (const QScrollBar* bar : area->findChildren<QScrollBar*>()) {
                if (bar->orientation() != Qt::Vertical || !bar->isVisibleTo(area))
                    continue;
                const QWidget* owner = bar->parentWidget();
                while (owner && !qobject_cast<const QAbstractScrollArea*>(owner))
                    owner = owner->parentWidget();
                if (owner != area)
                    continue; // a bar of a scroll area inside the page
                const QRect barAt(bar->mapTo(area, QPoint(0, 0)), bar->size());
                if (barAt.left() <= right && barAt.right() >= left &&
                    barAt.top() <= parent->geometry().bottom() && barAt.bottom() >= parent->geometry().top()) {
                    if (where)
                        *where = QStringLiteral("under the scroll bar of a %1")
                                     .arg(QString::fromLatin1(area->metaObject()->className()));
                    return false;
                }
            }
            r = parent->geometry();
            at = area;
            continue;
        }
        if (!QRect(QPoint(0, 0), parent->size()).contains(r)) {
            if (where)
                *where = QStringLiteral("%1 (%2, %3, %4 x %5) out of %6 %7 x %8")
                             .arg(QString::fromLatin1(at->metaObject()->className()))
                             .arg(r.x())
                             .arg(r.y())
                             .arg(r.width())
                             .arg(r.height())
                             .arg(QString::fromLatin1(parent->metaObject()->className()))
                             .arg(parent->width())
                             .arg(parent->height());
            return false;
        }
        at = parent;
    }
    return true;
}

// Every text and control in `window` that cannot be brought into view, or
// whose line of text is cut without "…".
QStringList faults(const QWidget* window)
{
    QStringList out;
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        if (w->window() != window || !w->isVisibleTo(window) || w->width() <= 0 || w->height() <= 0)
            continue;
        // Inside a holder folded to nothing (a row's controls that show on
        // hover), it is not shown at all.
        bool folded = false;
        for (const QWidget* up = w->parentWidget(); up && up != window; up = up->parentWidget())
            folded = folded || up->width() <= 0 || up->height() <= 0;
        if (folded)
            continue;
        const auto* line = qobject_cast<const TextLine*>(w);
        const auto* label = qobject_cast<const QLabel*>(w);
        const auto* selectable = qobject_cast<const SelectableText*>(w);
        const bool item = line || label || selectable || qobject_cast<const QAbstractButton*>(w) ||
                          qobject_cast<const PaletteTiles*>(w) || qobject_cast<const QLineEdit*>(w);
        if (!item)
            continue;
        QString name = QString::fromLatin1(w->metaObject()->className());
        if (line)
            name += QStringLiteral(" \"") + line->text() + u'"';
        else if (label)
            name += QStringLiteral(" \"") + label->text().left(40) + u'"';
        else if (selectable)
            name += QStringLiteral(" \"") + selectable->text().left(40) + u'"';
        if (QString where; !reachable(w, window, &where))
            out << name + QStringLiteral(" cannot be reached: ") + where;
        if (line && !line->text().isEmpty() && line->naturalWidth() > line->width() + 0.5 &&
            !line->shownText().contains(QChar(0x2026)))
            out << name + QStringLiteral(" is cut without \"…\"");
        if (label && !label->wordWrap() && label->pixmap().isNull() && label->textFormat() == Qt::PlainText &&
            QFontMetricsF(label->font()).horizontalAdvance(label->text()) > label->contentsRect().width() + 0.5)
            out << name + QStringLiteral(" is cut");
        if (selectable && !selectable->hasHeightForWidth() &&
            selectable->sizeHint().width() > selectable->width())
            out << name + QStringLiteral(" is cut");
    }
    return out;
}

// Every kind of window, full (256 swatches, 12 recents, long and non-Latin
// names, every licence), open on the small screen at the regular and the
// largest type: each is whole on the screen, everything in it can be
// scrolled to, and no line of text is cut without "…".
TEST_F(HeldWindowJourney, EveryWindowFullOnTheSmallScreenIsWholeReachableAndUncut)
{
    const QRect area = lookAtSmallScreen();
    for (const auto& [size, name] : typeSizes) {
        SCOPED_TRACE(name);
        Preferences::shared().setTypeSize(size);
        settle();
        EveryWindow::Options options;
        options.swatches = 256;
        options.recents = 12;
        options.workspaceSize = QSize(464, 760);
        EveryWindow::Windows windows = EveryWindow::open(*app, options);
        // A colour-vision simulation puts its chip in the palette's footer.
        if (windows.palette)
            windows.palette->setVision(Vision::deuteranopia);
        QTest::qWait(700); // windows ease to their sizes
        settle(8);
        for (const EveryWindow::Kind kind : EveryWindow::allKinds()) {
            SCOPED_TRACE(EveryWindow::nameOf(kind));
            QWidget* window = windows.window(kind);
            if (!window) {
                ADD_FAILURE() << "not opened";
                continue;
            }
            if (!window->isVisible() && kind == EveryWindow::Kind::tray)
                continue; // a popup closes when another window comes forward
            // Where a window opened on the large screen, it is brought here.
            if (!area.intersects(window->frameGeometry())) {
                window->move(area.topLeft() + QPoint(60, 40));
                settle(8);
            }
            EXPECT_TRUE(area.contains(window->frameGeometry()))
                << text(window->frameGeometry()) << " is not whole on " << text(area);
            const QStringList found = faults(window);
            EXPECT_TRUE(found.isEmpty()) << found.join(u'\n').toStdString();
        }
        for (AppState* state : {windows.palette, windows.tiles, windows.harmony, windows.pictured}) {
            if (state)
                state->setPaletteIsDirty(false);
        }
        for (QWidget* window : windows.byKind) {
            if (window && window != windows.window(EveryWindow::Kind::tray))
                window->close();
        }
        settle();
    }
}

// A list of some kind with the pointer resting on one of its items: what
// shows hover, what lies under the pointer, a change that moves what lies
// there, and how a key or click is seen to act on an item.
struct Resting {
    QWidget* window = nullptr;
    QPoint rest; // global
    std::function<QStringList()> hovered;
    std::function<QString()> under;
    std::function<void()> change;
    // Acts on the item under the pointer by a key or a click, and checks
    // that it was `target` that was acted on.
    std::function<void(const QString& target)> acts;
};

// The widget of type T at a point of the screen in `window`, whatever lies above it.
template <typename T> T* ofTypeAt(QWidget* window, QPoint global)
{
    for (QWidget* w = window->childAt(window->mapFromGlobal(global)); w; w = w->isWindow() ? nullptr : w->parentWidget())
        if (auto* found = qobject_cast<T*>(w))
            return found;
    return nullptr;
}

QScrollArea* scrollAround(QWidget* part)
{
    for (QWidget* w = part->parentWidget(); w; w = w->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(w))
            return area;
    return nullptr;
}

// The desktop tells `window` that the pointer has come into it at `global`
// (over its edge, or as a window above it closed), and every other window
// that it is not there; a move sent by hand to a window the pointer was
// never in tells none of them.
void pointerEnters(QWindow* window, QPoint global)
{
    for (QWindow* other : QGuiApplication::topLevelWindows()) {
        if (other != window && other->isVisible()) {
            QEvent leave(QEvent::Leave);
            QCoreApplication::sendEvent(other, &leave);
        }
    }
    const QPointF local = window->mapFromGlobal(QPointF(global));
    QEnterEvent enter(local, local, QPointF(global));
    QCoreApplication::sendEvent(window, &enter);
    RealInput::pump();
}

// C sends the colour under the pointer to Contrast, none other.
void expectCSends(QWidget* window, const TvColor& colour)
{
    ContrastBoard::shared().clear();
    RealInput::keys(window, Qt::Key_C);
    EXPECT_EQ(ContrastBoard::shared().heldHexes(), QSet<QString>{colour.hexWithAlpha().toLower()})
        << "C sent another colour than the one under the pointer";
    ContrastBoard::shared().clear();
}

// Lists of every kind on the small screen, the pointer resting on an item
// while something moves what lies under it: the list's scroll bar, the
// wheel, or Page Down scrolling the page of a window held within the
// screen. The item then under the pointer is the one hovered, no other,
// and a key or a click acts on it.
TEST_F(HeldWindowJourney, TheItemUnderAStillPointerIsTheHoveredOneWhateverMovedUnderIt)
{
    lookAtSmallScreen();
    const auto colours = [](int count) {
        std::vector<TvColor> out;
        for (int i = 0; i < count; ++i)
            out.push_back(TvColor((i % 16) / 15.0, (i / 16) / 15.0, 0.5, 1));
        return out;
    };
    QTemporaryDir shelf;
    ASSERT_TRUE(shelf.isValid());
    const auto workspace = [&](int swatches, AppState::PaletteDisplay display) {
        ShellWindow* window = frontWindow();
        AppState& state = front();
        state.setMode(HarmonyMode::paletteBuilder);
        state.replacePalette(colours(swatches), std::vector<std::optional<QString>>(std::size_t(swatches)));
        state.setPaletteDisplay(display);
        state.setSelectedSwatch(std::nullopt);
        window->resize(464, 600);
        activate(window);
        settle();
        return window;
    };
    // Enough palettes that the tiles too are taller than the window.
    static constexpr int palettes = 48;
    const auto library = [&](bool tiles) -> QWidget* {
        if (Preferences::shared().availablePalettes().size() < palettes) {
            PaletteLocation location;
            location.nickname = QStringLiteral("Shelf");
            location.path = shelf.path();
            for (int p = 0; p < palettes; ++p) {
                QList<QColor> swatches;
                for (int i = 0; i < 8; ++i)
                    swatches.append(QColor::fromHsv((p * 23 + i * 29) % 360, 180, 80 + i * 12));
                writePalette(shelf.filePath(QStringLiteral("P%1.gpl").arg(p + 10)), swatches);
            }
            Preferences::shared().setPaletteLocations({location});
            Preferences::shared().setLibraryExpanded({location.id.toString(QUuid::WithoutBraces).toUpper()});
            Preferences::shared().rescanPalettes();
            EXPECT_TRUE(QTest::qWaitFor(
                [] { return Preferences::shared().availablePalettes().size() == palettes; }, 5000));
        }
        Preferences::shared().setLibraryTiles(tiles);
        Preferences::shared().openLibraryWindow();
        settle();
        QWidget* window = WindowRegistry::shared().find(Scenes::library);
        if (window) {
            window->resize(window->width(), 520);
            activate(window);
        }
        return window;
    };
    const auto libraryResting = [&](bool tiles) {
        Resting r;
        r.window = library(tiles);
        if (!r.window)
            return r;
        LibraryList* list = r.window->findChild<LibraryView*>()->list();
        EXPECT_TRUE(QTest::qWaitFor([&] { return list->contentHeight() > list->viewport()->height() + 200; }, 3000));
        list->verticalScrollBar()->setValue(0);
        settle();
        // On the palette nearest the middle of the list, at its own middle
        // (tiles stand apart).
        const QPointF middle(list->viewport()->width() / 2.0, list->viewport()->height() / 2.0);
        QPointF rest = middle;
        for (const LibraryList::Item& item : list->items()) {
            if (item.kind != LibraryList::Item::Kind::row && item.kind != LibraryList::Item::Kind::tile)
                continue;
            const QPointF centre = item.rect.center() - QPointF(0, list->verticalScrollBar()->value());
            if (QLineF(centre, middle).length() < QLineF(rest, middle).length() || rest == middle)
                rest = centre;
        }
        r.rest = list->viewport()->mapToGlobal(rest.toPoint());
        const auto keyAt = [list](QPoint global) {
            const auto at = list->itemAt(list->viewport()->mapFromGlobal(global));
            return at ? list->keyOf(list->items()[*at]) : QString();
        };
        r.under = [keyAt, r] { return keyAt(r.rest); };
        r.hovered = [list] {
            const auto at = list->hovered();
            return at ? QStringList{list->keyOf(list->items()[*at])} : QStringList();
        };
        r.change = [list] { list->verticalScrollBar()->setValue(list->verticalScrollBar()->value() + 90); };
        r.acts = [list, r](const QString& target) {
            LibraryView& view = list->view();
            const auto at = list->itemAt(list->viewport()->mapFromGlobal(r.rest));
            ASSERT_TRUE(at.has_value());
            const QString id = list->entryOf(list->items()[*at]).id();
            EXPECT_EQ(list->keyOf(list->items()[*at]), target);
            QTest::mouseClick(r.window->windowHandle(), Qt::LeftButton, {}, r.window->mapFromGlobal(r.rest));
            settle();
            EXPECT_EQ(view.opened(), std::optional<QString>(id)) << "the click opened another palette";
            view.setOpened(std::nullopt);
        };
        return r;
    };

    struct Case {
        const char* name;
        std::function<Resting()> make;
    };
    const Case cases[] = {
        {"palette rows, scrolled by their bar",
         [&] {
             Resting r;
             r.window = workspace(60, AppState::PaletteDisplay::columns);
             QList<PaletteRow*> rows = visibleIn<PaletteRow>(r.window);
             PaletteRow* row = nullptr;
             for (PaletteRow* each : rows)
                 if (each->index() == 3)
                     row = each;
             if (!row)
                 return r;
             r.rest = row->mapToGlobal(QPoint(int(row->colourWidth()) + 40, row->height() / 2));
             QScrollArea* area = scrollAround(row);
             r.under = [r] {
                 PaletteRow* at = ofTypeAt<PaletteRow>(r.window, r.rest);
                 return at ? QString::number(at->index()) : QString();
             };
             r.hovered = [window = r.window] {
                 QStringList out;
                 for (PaletteRow* each : visibleIn<PaletteRow>(window))
                     if (each->isHovered())
                         out << QString::number(each->index());
                 return out;
             };
             r.change = [area, row] {
                 area->verticalScrollBar()->setValue(area->verticalScrollBar()->value() + 3 * row->height());
             };
             r.acts = [window = r.window](const QString& target) {
                 expectCSends(window, front().customPalette()[std::size_t(target.toLongLong())]);
             };
             return r;
         }},
        {"tiles, scrolled by their bar",
         [&] {
             Resting r;
             r.window = workspace(256, AppState::PaletteDisplay::tiles);
             auto* grid = r.window->findChild<TileGrid*>();
             if (!grid)
                 return r;
             r.rest = r.window->mapToGlobal(QPoint(r.window->width() / 2, r.window->height() / 2));
             QScrollArea* area = scrollAround(grid);
             r.under = [grid, r] {
                 const auto at = grid->tileAt(grid->mapFromGlobal(QPointF(r.rest)));
                 return at ? QString::number(*at) : QString();
             };
             r.hovered = [grid] {
                 return grid->pointerTile() ? QStringList{QString::number(*grid->pointerTile())} : QStringList();
             };
             r.change = [area] { area->verticalScrollBar()->setValue(area->verticalScrollBar()->value() + 130); };
             r.acts = [window = r.window](const QString& target) {
                 expectCSends(window, front().customPalette()[std::size_t(target.toLongLong())]);
             };
             return r;
         }},
        {"Library list, scrolled by its bar", [&] { return libraryResting(false); }},
        {"Library tiles, scrolled by their bar", [&] { return libraryResting(true); }},
        {"Bench cards, scrolled sideways by their bar",
         [&] {
             Resting r;
             EveryWindow::Options options;
             options.kinds = {EveryWindow::Kind::bench};
             options.benchCards = 20;
             EveryWindow::Windows windows = EveryWindow::open(*app, options);
             r.window = windows.window(EveryWindow::Kind::bench);
             if (!r.window)
                 return r;
             activate(r.window);
             settle(8);
             QScrollArea* row = r.window->findChild<BenchView*>()->row();
             // A card shown whole, the second from the left.
             QList<BenchColumnView*> shown;
             for (BenchColumnView* each : visibleIn<BenchColumnView>(r.window))
                 if (showsWhole(each, each->rect()))
                     shown.append(each);
             std::sort(shown.begin(), shown.end(), [](const QWidget* a, const QWidget* b) {
                 return a->mapToGlobal(QPoint(0, 0)).x() < b->mapToGlobal(QPoint(0, 0)).x();
             });
             if (shown.size() < 2)
                 return r;
             BenchColumnView* card = shown[1];
             r.rest = card->mapToGlobal(card->rect().center());
             r.under = [r] {
                 BenchColumnView* at = ofTypeAt<BenchColumnView>(r.window, r.rest);
                 return at ? at->column().id.toString() : QString();
             };
             r.hovered = [] {
                 const auto& hovered = Bench::shared().hoveredColumn();
                 return hovered ? QStringList{hovered->toString()} : QStringList();
             };
             r.change = [row, step = card->width() + 10] {
                 row->horizontalScrollBar()->setValue(row->horizontalScrollBar()->value() + step);
             };
             r.acts = [window = r.window](const QString& target) {
                 for (const BenchColumn& column : Bench::shared().benchColumns())
                     if (column.id.toString() == target)
                         expectCSends(window, Bench::shared().currentColor(column));
             };
             return r;
         }},
        {"tray panel, scrolled by the wheel",
         [&] {
             Resting r;
             Preferences::shared().setTypeSize(TypeSize::largest);
             QList<TvColor> recents;
             for (int i = 0; i < 12; ++i)
                 recents.append(TvColor(0.08 * i, 0.5, 1 - 0.07 * i, 1));
             Preferences::shared().setRecents(recents);
             settle();
             auto tray = std::make_shared<TrayPanel>();
             tray->toggle();
             settle(8);
             QWidget* popup = tray->popup();
             MenuBarPanel* panel = tray->panel();
             r.window = popup;
             // A recent row shown whole in the middle of the panel.
             QWidget* middle = nullptr;
             for (const QString& id : panel->rowIDs()) {
                 QWidget* row = panel->row(id);
                 if (!middle && id.startsWith(QStringLiteral("recent-")) && row && showsWhole(row, row->rect()) &&
                     row->mapTo(popup, QPoint(0, 0)).y() > popup->height() / 3)
                     middle = row;
             }
             if (!middle)
                 return r;
             r.rest = middle->mapToGlobal(middle->rect().center());
             r.under = [panel, r] {
                 for (const QString& id : panel->rowIDs())
                     if (QWidget* row = panel->row(id); row && row->rect().contains(row->mapFromGlobal(r.rest)))
                         return id;
                 return QString();
             };
             r.hovered = [panel] { return panel->hovered() ? QStringList{*panel->hovered()} : QStringList(); };
             r.change = [middle, tray] { wheel(middle, middle->rect().center()); };
             r.acts = [r, recents, tray](const QString& target) {
                 QGuiApplication::clipboard()->clear();
                 QTest::mouseClick(r.window->windowHandle(), Qt::LeftButton, {}, r.window->mapFromGlobal(r.rest));
                 settle();
                 const QString copied = QGuiApplication::clipboard()->text();
                 for (const TvColor& colour : recents) {
                     if (MenuBarPanel::recentID(colour) == target) {
                         EXPECT_TRUE(copied.contains(colour.hex().mid(1), Qt::CaseInsensitive))
                             << "the click copied " << copied.toStdString();
                     }
                 }
                 tray->closePanel();
             };
             return r;
         }},
        {"Contrast matrix, Page Down in a window held within the screen",
         [&] {
             Resting r;
             Preferences::shared().setTypeSize(TypeSize::largest);
             EveryWindow::Options options;
             options.kinds = {EveryWindow::Kind::contrast};
             options.contrastColours = 12;
             EveryWindow::Windows windows = EveryWindow::open(*app, options);
             EveryWindow::showContrast(ContrastBoard::Mode::matrix);
             r.window = windows.window(EveryWindow::Kind::contrast);
             if (!r.window)
                 return r;
             activate(r.window);
             settle(8);
             // A row label shown whole a little above the window's middle.
             MatrixRowLabel* label = nullptr;
             for (MatrixRowLabel* each : visibleIn<MatrixRowLabel>(r.window)) {
                 const QRect at(each->mapTo(r.window, QPoint(0, 0)), each->size());
                 if (!label && showsWhole(each, each->rect()) && at.top() > r.window->height() / 3)
                     label = each;
             }
             if (!label)
                 return r;
             r.rest = label->mapToGlobal(label->rect().center());
             r.under = [r] {
                 MatrixRowLabel* at = ofTypeAt<MatrixRowLabel>(r.window, r.rest);
                 return at ? at->entry().id.toString() : QString();
             };
             r.hovered = [window = r.window] {
                 QStringList out;
                 for (MatrixRowLabel* each : visibleIn<MatrixRowLabel>(window))
                     if (each->hover() > 0.5)
                         out << each->entry().id.toString();
                 return out;
             };
             r.change = [window = r.window] { RealInput::keys(window, Qt::Key_PageDown); };
             return r;
         }},
        {"Contrast ladder, scrolled by its bar",
         [&] {
             Resting r;
             Preferences::shared().setTypeSize(TypeSize::largest);
             EveryWindow::Options options;
             options.kinds = {EveryWindow::Kind::contrast};
             options.contrastColours = 16;
             EveryWindow::Windows windows = EveryWindow::open(*app, options);
             EveryWindow::showContrast(ContrastBoard::Mode::ladder);
             r.window = windows.window(EveryWindow::Kind::contrast);
             if (!r.window)
                 return r;
             activate(r.window);
             settle(8);
             ContrastLadder* ladder = nullptr;
             for (ContrastLadder* each : visibleIn<ContrastLadder>(r.window))
                 ladder = each;
             if (!ladder)
                 return r;
             // A rung shown whole a little above the middle of its list.
             const QWidget* view = ladder->list()->viewport();
             QAbstractButton* rung = nullptr;
             for (QAbstractButton* each : ladder->rungButtons()) {
                 const int y = each->mapTo(view, QPoint(0, 0)).y();
                 if (!rung && showsWhole(each, each->rect()) && y > view->height() / 4)
                     rung = each;
             }
             if (!rung)
                 return r;
             r.rest = rung->mapToGlobal(rung->rect().center());
             const auto rungAt = [ladder](QWidget* window, QPoint global) -> QAbstractButton* {
                 auto* at = ofTypeAt<QAbstractButton>(window, global);
                 return ladder->rungButtons().contains(at) ? at : nullptr;
             };
             r.under = [r, rungAt] {
                 QAbstractButton* at = rungAt(r.window, r.rest);
                 return at ? at->accessibleName() : QString();
             };
             r.hovered = [ladder] {
                 QStringList out;
                 for (QAbstractButton* each : ladder->rungButtons())
                     if (each->underMouse())
                         out << each->accessibleName();
                 return out;
             };
             QScrollArea* list = ladder->list();
             r.change = [list, step = rung->height() * 2 + 9] {
                 list->verticalScrollBar()->setValue(list->verticalScrollBar()->value() + step);
             };
             // A click opens the pair of the rung under the pointer.
             r.acts = [r](const QString& target) {
                 ContrastBoard& board = ContrastBoard::shared();
                 std::optional<std::pair<QUuid, QUuid>> pair;
                 for (const ContrastBoard::Entry& rung : ContrastLadder::rungs(board))
                     if (ContrastLadder::pairText(board, rung) == target) {
                         const auto [text, ground] = ContrastLadder::pairOf(board, rung);
                         pair = std::make_pair(text.id, ground.id);
                     }
                 ASSERT_TRUE(pair.has_value());
                 // A rung that came under the still pointer takes a click once the pointer moves onto it.
                 QWindow* handle = r.window->windowHandle();
                 const QPoint at = handle->mapFromGlobal(r.rest) + QPoint(1, 0);
                 QTest::mouseMove(handle, at);
                 settle();
                 QTest::mouseClick(handle, Qt::LeftButton, {}, at);
                 settle();
                 EXPECT_EQ(board.mode(), ContrastBoard::Mode::pair);
                 EXPECT_EQ(std::make_pair(board.textID(), board.groundID()),
                           std::make_pair(std::optional<QUuid>(pair->first), std::optional<QUuid>(pair->second)))
                     << "the click opened another pair";
             };
             return r;
         }},
        {"a compacted card closed over the band list",
         [&] {
             Resting r;
             ShellWindow* window = frontWindow();
             AppState& state = front();
             state.setMode(HarmonyMode::ramp);
             state.setStepCount(12);
             state.setFirst(TvColor(0.85, 0.3, 0.2));
             state.setLast(TvColor(0.15, 0.25, 0.7));
             state.setExpandedBands({});
             window->resize(464, 600);
             activate(window);
             settle(8);
             BandRow* band = nullptr;
             for (BandRow* each : visibleIn<BandRow>(window))
                 if (each->index() == 3 && showsWhole(each, each->rect()))
                     band = each;
             if (!band)
                 return r;
             TearOff::open()(TearOff::Request{TvColor::fromHex(QStringLiteral("#3366CC")).value(), {}, {}, {}});
             settle(8);
             QPointer<QWidget> cardWindow = WindowRegistry::shared().windows(Scenes::card).value(0);
             if (!cardWindow)
                 return r;
             auto* card = cardWindow->findChild<ColourCard*>();
             RealInput::click(card->compactButton(), card->compactButton()->rect().center());
             if (!QTest::qWaitFor([cardWindow] { return cardWindow->height() < 200; }, 2000))
                 return r;
             settle();
             // The card's close dot over the band, as a drag leaves it.
             r.rest = band->mapToGlobal(band->rect().center());
             CloseDot* dot = card->closeDot();
             cardWindow->move(cardWindow->pos() + r.rest - dot->mapToGlobal(dot->rect().center()));
             settle();
             activate(cardWindow);
             r.window = cardWindow;
             QPointer<CloseDot> guardedDot(dot);
             r.under = [window, cardWindow, guardedDot, rest = r.rest] {
                 if (cardWindow && cardWindow->isVisible())
                     return guardedDot && guardedDot->rect().contains(guardedDot->mapFromGlobal(rest))
                                ? QStringLiteral("close dot")
                                : QString();
                 BandRow* at = ofTypeAt<BandRow>(window, rest);
                 return at ? QString::number(at->index()) : QString();
             };
             r.hovered = [window, cardWindow, guardedDot] {
                 QStringList out;
                 if (cardWindow && cardWindow->isVisible() && guardedDot && guardedDot->underMouse())
                     out << QStringLiteral("close dot");
                 for (BandRow* each : visibleIn<BandRow>(window))
                     if (each->isHovered())
                         out << QString::number(each->index());
                 return out;
             };
             // The dot clicked, the card closes; the desktop tells the
             // window it uncovers that the pointer is over it now.
             r.change = [window, cardWindow, rest = r.rest] {
                 QWindow* handle = cardWindow->windowHandle();
                 QTest::mouseClick(handle, Qt::LeftButton, {}, handle->mapFromGlobal(rest));
                 settle();
                 ASSERT_TRUE(QTest::qWaitFor([cardWindow] { return !cardWindow || !cardWindow->isVisible(); }, 2000));
                 pointerEnters(window->windowHandle(), rest);
             };
             r.acts = [window](const QString& target) {
                 expectCSends(window, front().currentBands()->swatches[std::size_t(target.toLongLong())]);
             };
             return r;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Resting r = c.make();
        if (!r.window || !r.hovered || !r.under || !r.change) {
            ADD_FAILURE() << "not opened, or no item to rest on";
            continue;
        }
        // The pointer comes to rest on the item from elsewhere in the window.
        QWindow* handle = r.window->windowHandle();
        pointerEnters(handle, r.rest + QPoint(0, 7));
        QTest::mouseMove(handle, handle->mapFromGlobal(r.rest) + QPoint(0, 7));
        settle();
        QTest::mouseMove(handle, handle->mapFromGlobal(r.rest));
        settle();
        const QString before = r.under();
        EXPECT_FALSE(before.isEmpty()) << "nothing under the pointer";
        EXPECT_EQ(r.hovered(), QStringList{before});

        r.change();
        settle();
        QTest::qWait(50);
        settle();
        const QString now = r.under();
        EXPECT_NE(now, before) << "the change left the same item under the pointer";
        EXPECT_TRUE(QTest::qWaitFor([&] { return r.hovered() == QStringList{now}; }, 2000))
            << "hovered: " << r.hovered().join(u',').toStdString() << "; under the pointer: " << now.toStdString();
        if (r.acts && !now.isEmpty())
            r.acts(now);
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && top != frontWindow())
                top->close();
        Preferences::shared().setTypeSize(TypeSize::regular);
        front().setPaletteIsDirty(false);
        settle();
    }
}

} // namespace HeldWindowJourneys
