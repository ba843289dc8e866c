// Windows opened from the window the user asked in, as a user opens them (a
// click in that window, then its keys or its button): Settings on each tab,
// Keyboard Shortcuts from the Library, Contrast and Settings, About, "Type or
// paste values" from an empty, a List and a harmony window, and Settings and
// the system colour panel with cards open. Each opens whole at the size it
// measured, from its first frame, inside the screen, hiding none of the
// asking window's controls, and over the cards when it takes input.
#include "PlacementJourney.h"

#include "Settings/SettingsTab.h"
#include "Views/Settings/SettingsView.h"

#include <QScrollArea>
#include <QScrollBar>

namespace placement_journeys {

// The placement journeys of windows asked for from another, a program of their own.
class PlacementAskedJourney : public PlacementJourney {};

namespace {

// The client size `window` first shows at, and the frame it settles at.
struct Shown {
    QSize first;
    QRect settled;
};

// Opens a window by `ask` and watches the window `found` gives from its
// first exposed frame until it settles.
Shown watchOpening(const std::function<void()>& ask, const std::function<QWidget*()>& found)
{
    Shown shown;
    QTimer look;
    look.setInterval(1);
    QObject::connect(&look, &QTimer::timeout, [&] {
        QWidget* window = found();
        if (window && window->isVisible() && window->windowHandle() && window->windowHandle()->isExposed()) {
            shown.first = window->size();
            look.stop();
        }
    });
    look.start();
    ask();
    (void)QTest::qWaitFor([&] { return !look.isActive(); }, 5000);
    look.stop();
    if (QWidget* window = found())
        shown.settled = settledFrame(window);
    return shown;
}

QString tabName(TypeSize size)
{
    return size == TypeSize::regular  ? QStringLiteral("Default")
           : size == TypeSize::larger ? QStringLiteral("Larger")
                                      : QStringLiteral("Largest");
}

// `window` (at `frame`) is over every card: above it in the X server's stack.
void expectOverTheCards(QWidget* window, const char* what)
{
    for (QWidget* card : WindowRegistry::shared().windows(Scenes::card)) {
        if (!card->isVisible() || !frameOf(card).intersects(frameOf(window)))
            continue;
        const std::optional<bool> above =
            PrivateXServer::stackedAbove(window->windowHandle(), card->windowHandle());
        if (above) {
            EXPECT_TRUE(*above) << what << " at " << text(frameOf(window)) << " is under the card at "
                                << text(frameOf(card));
        }
    }
}

} // namespace

// Settings, left on each of its tabs, opened with Ctrl+, from a workspace:
// whole at its measured height from its first frame (its pane scrolls only
// when the screen is too short for it), on the screen, clear of the
// workspace's controls.
TEST_F(PlacementAskedJourney, SettingsOpensWholeAtItsMeasuredSizeOnEachTab)
{
    ShellWindow* window = homeWith(QPoint(0, 0));
    for (const ScreenCase& c : screens()) {
        // Centred windows open on the primary screen.
        if (c.geometry != QGuiApplication::primaryScreen()->geometry())
            continue;
        const QRect area = lookAt(c);
        putAt(window, area.topLeft() + QPoint(20, 20));
        for (const TypeSize size : {TypeSize::regular, TypeSize::largest}) {
            Preferences::shared().setTypeSize(size);
            settle(8);
            for (const auto& [tab, name] : EnumCases<SettingsTab>::cases) {
                SCOPED_TRACE(c.name);
                SCOPED_TRACE(tabName(size).toStdString());
                SCOPED_TRACE(std::string(name));
                Preferences::shared().setSettingsTab(tab);
                clickIn(window);
                const QRect at = settledFrame(window);
                const QList<QRect> keep = windowControls(window);
                const Shown shown = watchOpening([&] { press(window, Qt::Key_Comma, Qt::ControlModifier); },
                                                 [] { return shellOf(Scenes::settings); });
                ShellWindow* settings = shellOf(Scenes::settings);
                ASSERT_TRUE(settings && settings->isVisible()) << "Settings opened";
                EXPECT_EQ(shown.first, settings->size()) << "the size it first showed at";
                EXPECT_TRUE(area.contains(shown.settled)) << text(shown.settled) << " on " << text(area);
                auto* view = settings->findChild<SettingsView*>();
                ASSERT_NE(view, nullptr);
                if (shown.settled.height() < area.height() - 2) {
                    EXPECT_EQ(view->paneArea()->verticalScrollBar()->maximum(), 0)
                        << "a pane " << view->paneArea()->widget()->height()
                        << " px tall scrolls in a window " << settings->height() << " px tall";
                }
                expectHidesTheLeast(shown.settled, at, area, keep, "Settings");
                settings->close();
                settle();
            }
        }
    }
    Preferences::shared().setSettingsTab(SettingsTab::general);
    Preferences::shared().setTypeSize(TypeSize::regular);
}

// Keyboard Shortcuts asked for with Ctrl+/ after a click in the Contrast
// window and in Settings: clear of that window's controls (the Ground picker,
// the tabs), whole on the screen at the size it first showed at.
TEST_F(PlacementAskedJourney, KeyboardShortcutsKeepsTheControlsOfTheWindowItIsAskedFromClear)
{
    (void)ContrastBoard::shared().hold(TvColor::fromHex(QStringLiteral("#3A7BD5")).value());
    for (const ScreenCase& c : screens()) {
        // Centred windows open on the primary screen.
        if (c.geometry != QGuiApplication::primaryScreen()->geometry())
            continue;
        const QRect area = lookAt(c);
        for (const TypeSize size : {TypeSize::regular, TypeSize::larger, TypeSize::largest}) {
            Preferences::shared().setTypeSize(size);
            settle(8);
            for (const QString& scene : {Scenes::contrast, Scenes::settings}) {
                SCOPED_TRACE(c.name);
                SCOPED_TRACE(tabName(size).toStdString());
                SCOPED_TRACE(scene.toStdString());
                UserDefaults::shared().setString(
                    QStringLiteral("NSWindow Frame contrast"),
                    QStringLiteral("%1 %2 620 500").arg(area.x() + 300).arg(area.y() + 120));
                openScene(scene);
                ASSERT_TRUE(
                    QTest::qWaitFor([&] { return shellOf(scene) && shellOf(scene)->isVisible(); }, 5000));
                ShellWindow* asking = shellOf(scene);
                settledFrame(asking);
                clickIn(asking);
                const QRect at = settledFrame(asking);
                const QList<QRect> keep = windowControls(asking);
                const Shown shown = watchOpening([&] { press(asking, Qt::Key_Slash, Qt::ControlModifier); },
                                                 [] { return shellOf(Scenes::shortcuts); });
                ShellWindow* shortcuts = shellOf(Scenes::shortcuts);
                ASSERT_TRUE(shortcuts && shortcuts->isVisible()) << "Keyboard Shortcuts opened";
                EXPECT_EQ(shown.first, shortcuts->size()) << "the size it first showed at";
                EXPECT_EQ(frameOf(asking), at) << "the asking window stays where it was";
                expectHidesTheLeast(shown.settled, at, area, keep, "Keyboard Shortcuts");
                shortcuts->close();
                asking->close();
                settle();
            }
        }
    }
    Preferences::shared().setTypeSize(TypeSize::regular);
}

// About, chosen from the menu after a click in a tall workspace in the
// middle of the screen, keeps clear of its controls.
TEST_F(PlacementAskedJourney, AboutKeepsTheControlsOfTheWindowItIsAskedFromClear)
{
    ShellWindow* window = homeWith(QPoint(0, 0));
    for (const ScreenCase& c : screens()) {
        // Centred windows open on the primary screen.
        if (c.geometry != QGuiApplication::primaryScreen()->geometry())
            continue;
        SCOPED_TRACE(c.name);
        const QRect area = lookAt(c);
        putTallInMiddle(window, area);
        settle(8);
        clickIn(window);
        const QRect at = settledFrame(window);
        const QList<QRect> keep = windowControls(window);
        const Shown shown = watchOpening([] { command(QStringLiteral("app.about"))->trigger(); },
                                         [] { return shellOf(Scenes::about); });
        ShellWindow* about = shellOf(Scenes::about);
        ASSERT_TRUE(about && about->isVisible()) << "About opened";
        EXPECT_EQ(shown.first, about->size()) << "the size it first showed at";
        expectHidesTheLeast(shown.settled, at, area, keep, "About");
        about->close();
        settle();
    }
}

// "Type or paste values" from an empty window, a List and a harmony window,
// at the default type size and the largest, asked twice: over the window,
// hiding none of its header's and footer's controls (the palette field and
// the format menu too) and not hanging off it where it fits inside it.
TEST_F(PlacementAskedJourney, TypeOrPasteValuesOpensOverItsWindowClearOfItsControls)
{
    ShellWindow* window = frontWindow();
    AppState& state = front();
    struct Kind {
        const char* name;
        std::function<void(AppState&)> set;
    };
    const Kind kinds[] = {
        {"an empty window",
         [](AppState& s) {
             s.setMode(HarmonyMode::paletteBuilder);
             s.setCustomPalette({});
         }},
        {"a List",
         [](AppState& s) {
             s.setMode(HarmonyMode::paletteBuilder);
             s.setCustomPalette({TvColor(0.2, 0.3, 0.4), TvColor(0.8, 0.4, 0.1), TvColor(0.1, 0.7, 0.5)});
         }},
        {"a harmony window",
         [](AppState& s) {
             s.setMode(HarmonyMode::ramp);
             s.setFirst(TvColor(1, 0, 0));
             s.setLast(TvColor(0, 0, 1));
         }},
    };
    for (const ScreenCase& c : screens()) {
        const QRect area = lookAt(c);
        for (const TypeSize size : {TypeSize::regular, TypeSize::largest}) {
            Preferences::shared().setTypeSize(size);
            settle(8);
            for (const Kind& kind : kinds) {
                SCOPED_TRACE(c.name);
                SCOPED_TRACE(tabName(size).toStdString());
                SCOPED_TRACE(kind.name);
                kind.set(state);
                state.setPaletteIsDirty(false);
                settle(8);
                putAt(window, QRect(area.topLeft() + QPoint(451, std::min(153, area.height() - 615)),
                                    QSize(464, 615)));
                settle(8);
                clickIn(window);
                const QRect at = settledFrame(window);
                const QList<QRect> keep = windowControls(window);
                const QList<QRect> controls = controlsShownIn(window);
                for (int time = 0; time < 2; ++time) {
                    SCOPED_TRACE(time);
                    QAbstractButton* hash = buttonNamed(window, QStringLiteral("Type or paste values"));
                    ASSERT_NE(hash, nullptr) << "the \"#\" button";
                    const QRect paste =
                        questionFrame([&] { RealInput::click(hash, QRectF(hash->rect()).center()); });
                    ASSERT_FALSE(paste.isNull()) << "\"Type or paste values\" showed";
                    expectOverAndClear(paste, at, area, keep, controls, "Type or paste values");
                    settle();
                }
            }
        }
    }
    Preferences::shared().setTypeSize(TypeSize::regular);
}

// With cards open in front, Settings (Ctrl+,) and the system colour panel
// (a band editor's palette button) open over them, clear of the window they
// are asked from.
TEST_F(PlacementAskedJourney, WindowsThatTakeInputOpenOverTheCards)
{
    AppState& state = front();
    ShellWindow* window = frontWindow();
    state.setMode(HarmonyMode::ramp);
    state.setFirst(TvColor(1, 0, 0));
    state.setLast(TvColor(0, 0, 1));
    state.setExpandedBands({0});
    state.setEditingBands({0});
    for (const ScreenCase& c : screens()) {
        SCOPED_TRACE(c.name);
        const QRect area = lookAt(c);
        putAt(window, area.topLeft() + QPoint(100, 50));
        settle(8);
        BandDetail* detail = nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                settle();
                detail = window->findChild<BandDetail*>();
                return detail && detail->stop(BandDetail::EditorStop::panel) &&
                       detail->stop(BandDetail::EditorStop::panel)->isVisible();
            },
            5000));
        // Cards over the right of the workspace and beyond, where the panel goes.
        const QRect workspace = settledFrame(window);
        for (int i = 0; i < 3; ++i) {
            const QColor colour = QColor::fromHsv(i * 100, 200, 200);
            TearOff::open()(TearOff::Request{
                TvColor(colour.redF(), colour.greenF(), colour.blueF()), state.id(), 0,
                StoredFrame{double(workspace.right() - 40 + i * 250), double(area.top() + 36), 240, 420}});
        }
        settle(12);
        for (QWidget* card : WindowRegistry::shared().windows(Scenes::card))
            WindowRegistry::raise(card);
        settle(8);
        clickIn(window);
        (void)watchOpening([&] { press(window, Qt::Key_Comma, Qt::ControlModifier); },
                           [] { return shellOf(Scenes::settings); });
        ShellWindow* settings = shellOf(Scenes::settings);
        ASSERT_TRUE(settings && settings->isVisible());
        expectOverTheCards(settings, "Settings");
        settings->close();
        settle();

        clickIn(window);
        QWidget* button = detail->stop(BandDetail::EditorStop::panel);
        RealInput::reveal(button);
        RealInput::click(button, QRectF(button->rect()).center());
        QColorDialog* panel = nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                for (QWidget* top : QApplication::topLevelWidgets())
                    if (auto* dialog = qobject_cast<QColorDialog*>(top); dialog && dialog->isVisible())
                        panel = dialog;
                return panel != nullptr;
            },
            3000))
            << "the panel showed";
        const QRect shown = settledFrame(panel);
        EXPECT_TRUE(area.contains(shown)) << text(shown) << " on " << text(area);
        expectOverTheCards(panel, "the system colour panel");
        panel->hide();
        for (QWidget* card : WindowRegistry::shared().windows(Scenes::card))
            card->close();
        settle();
    }
}

} // namespace placement_journeys
