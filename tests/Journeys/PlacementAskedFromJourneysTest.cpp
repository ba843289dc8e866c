// Windows opened from the window the user asked in, as a user opens them (a
// click in that window, then its keys or its button): Settings on each tab,
// Keyboard Shortcuts from the Library, Contrast and Settings, About, "Type or
// paste values" from an empty, a List and a harmony window, and Settings and
// the system colour panel with cards open. Each opens whole at the size it
// measured, from its first frame, inside the screen, hiding none of the
// asking window's controls, and over the cards when it takes input.
#include "PlacementJourney.h"

#include "Contrast/ContrastBoard.h"
#include "Platform/WindowFrameExtents.h"
#include "Settings/SettingsTab.h"
#include "Views/Contrast/ContrastReplacements.h"
#include "Views/Contrast/ContrastView.h"
#include "Views/Menus/AddToPaletteMenu.h"
#include "Views/Settings/SettingsView.h"
#include "Views/Cards/ColourCard.h"
#include "Views/Workspace/Empty/EmptyState.h"
#include "Views/Workspace/Empty/StarterRow.h"
#include "Platform/UserDefaults.h"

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

// With Settings open beside a workspace: "Type or paste values" from the
// workspace as a ramp, and the save question of its list, at the default
// type size and the largest, open over it or on the bare screen, clear of
// the workspace's controls and of Settings'; from a window in the middle
// with Settings on its right, and from one low on the screen, little more
// than its title row showing, with Settings above it.
TEST_F(PlacementAskedJourney, AQuestionKeepsClearOfTheControlsOfOurOtherWindows)
{
    ShellWindow* window = frontWindow();
    AppState& state = front();
    struct Question {
        const char* name;
        std::function<void(AppState&)> set;
        std::function<void()> ask;
    };
    const Question questions[] = {
        {"Type or paste values",
         [](AppState& s) {
             s.setMode(HarmonyMode::ramp);
             s.setFirst(TvColor(1, 0, 0));
             s.setLast(TvColor(0, 0, 1));
         },
         [&] {
             QAbstractButton* hash = buttonNamed(window, QStringLiteral("Type or paste values"));
             ASSERT_NE(hash, nullptr) << "the \"#\" button";
             RealInput::click(hash, QRectF(hash->rect()).center());
         }},
        {"the save question",
         [](AppState& s) {
             s.setMode(HarmonyMode::paletteBuilder);
             s.setCustomPalette({TvColor(0.2, 0.3, 0.4), TvColor(0.8, 0.4, 0.1), TvColor(0.1, 0.7, 0.5)});
             s.setPaletteIsDirty(true);
         },
         [&] { press(window, Qt::Key_W, Qt::ControlModifier); }},
    };
    for (const ScreenCase& c : screens()) {
        const QRect area = lookAt(c);
        struct Places {
            const char* name;
            QRect window;
            QPoint settings;
        };
        const Places places[] = {
            {"in the middle, Settings on its right",
             QRect(area.topLeft() + QPoint(451, std::min(153, area.height() - 615)), QSize(464, 615)),
             area.topLeft() + QPoint(451 + 464, 0)},
            {"low on the screen, Settings above it",
             QRect(area.topLeft() + QPoint(area.width() - 600, area.height() - 120), QSize(464, 615)),
             area.topLeft() + QPoint(area.width() - 700, 0)},
        };
        for (const TypeSize size : {TypeSize::regular, TypeSize::largest}) {
            Preferences::shared().setTypeSize(size);
            settle(8);
            for (const Places& p : places) {
                SCOPED_TRACE(c.name);
                SCOPED_TRACE(tabName(size).toStdString());
                SCOPED_TRACE(p.name);
                openScene(Scenes::settings);
                ASSERT_TRUE(QTest::qWaitFor(
                    [] { return shellOf(Scenes::settings) && shellOf(Scenes::settings)->isVisible(); }, 5000));
                ShellWindow* settings = shellOf(Scenes::settings);
                (void)settledFrame(settings);
                putAt(settings, p.settings);
                for (const Question& q : questions) {
                    SCOPED_TRACE(q.name);
                    q.set(state);
                    settle(8);
                    putAt(window, p.window);
                    settle(8);
                    clickIn(window);
                    const QRect at = settledFrame(window);
                    const QRect asked = questionFrame(q.ask);
                    state.setPaletteIsDirty(false);
                    ASSERT_FALSE(asked.isNull()) << q.name << " showed";
                    ASSERT_TRUE(window->isVisible()) << "the question's cancel keeps the window";
                    expectOverAndClear(asked, at, area, windowControls(window), controlsShownIn(window), q.name);
                    settle();
                }
                settings->close();
                // A window mostly off its screen is brought back on it half a second later.
                QTest::qWait(700);
                settle();
            }
        }
    }
    Preferences::shared().setTypeSize(TypeSize::regular);
}

// The Contrast window, first opened with no frame of its own from a card's
// footer (its Contrast button), opens clear of the card's controls and of
// the workspace's where there is room for it.
TEST_F(PlacementAskedJourney, TheFirstContrastWindowOpensClearOfTheCardItIsAskedFrom)
{
    ShellWindow* window = homeWith(QPoint(0, 0));
    AppState& state = front();
    for (const ScreenCase& c : screens()) {
        SCOPED_TRACE(c.name);
        const QRect area = lookAt(c);
        UserDefaults::shared().remove(QStringLiteral("NSWindow Frame contrast"));
        ContrastBoard::shared().clear();
        putAt(window, area.topLeft() + QPoint(20, 20));
        settle(8);
        QWidget* card = cardTornOff(window, state, "#3366CC", 0);
        ASSERT_NE(card, nullptr);
        // The card in the middle of the screen, room on its left and right.
        putAt(card, QPoint(area.center().x() - card->width() / 2, area.top() + 60));
        clickIn(card);
        const QRect cardFrame = settledFrame(card);
        auto* colourCard = card->findChild<ColourCard*>();
        ASSERT_NE(colourCard, nullptr);
        QAbstractButton* button = colourCard->contrastButton();
        ASSERT_TRUE(button && button->isVisible()) << "the card's Contrast button";
        const QList<QRect> keep = windowControls(card);
        RealInput::click(button, QRectF(button->rect()).center());
        ASSERT_TRUE(QTest::qWaitFor(
            [] { return shellOf(Scenes::contrast) && shellOf(Scenes::contrast)->isVisible(); }, 5000));
        ShellWindow* contrast = shellOf(Scenes::contrast);
        const QRect shown = settledFrame(contrast);
        EXPECT_EQ(settledFrame(card), cardFrame) << "the card stays where it was";
        expectHidesTheLeast(shown, cardFrame, area, keep, "the Contrast window");
        contrast->close();
        closeCards();
    }
}

// The Palette Library, first opened with no frame of its own from an empty
// window in the middle of the screen ("Open from the Library"), at the
// default type size and the largest, keeps clear of that window's controls:
// its palette field, its format menu and its "#".
TEST_F(PlacementAskedJourney, TheFirstLibraryOpensClearOfTheEmptyWindowItIsAskedFrom)
{
    ShellWindow* window = frontWindow();
    AppState& state = front();
    state.setMode(HarmonyMode::paletteBuilder);
    state.setCustomPalette({});
    state.setPaletteIsDirty(false);
    for (const ScreenCase& c : screens()) {
        // A window opened in the middle of the screen takes the primary one.
        if (c.geometry != QGuiApplication::primaryScreen()->geometry())
            continue;
        const QRect area = lookAt(c);
        for (const TypeSize size : {TypeSize::regular, TypeSize::largest}) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(tabName(size).toStdString());
            Preferences::shared().setTypeSize(size);
            settle(8);
            UserDefaults::shared().remove(QStringLiteral("NSWindow Frame library"));
            putAt(window, QPoint(area.center().x() - window->width() / 2, area.top() + 40));
            settle(8);
            clickIn(window);
            const QRect at = settledFrame(window);
            const QList<QRect> keep = windowControls(window);
            auto* empty = window->findChild<EmptyState*>();
            ASSERT_TRUE(empty && empty->isVisible()) << "the window is empty";
            StarterRow* library = nullptr;
            for (StarterRow* row : empty->rows())
                if (row->starter().title == QStringLiteral("Open from the Library"))
                    library = row;
            ASSERT_NE(library, nullptr) << "\"Open from the Library\"";
            RealInput::reveal(library);
            RealInput::click(library, QRectF(library->rect()).center());
            ASSERT_TRUE(QTest::qWaitFor(
                [] { return shellOf(Scenes::library) && shellOf(Scenes::library)->isVisible(); }, 5000));
            ShellWindow* opened = shellOf(Scenes::library);
            const QRect shown = settledFrame(opened);
            EXPECT_EQ(settledFrame(window), at) << "the window stays where it was";
            expectHidesTheLeast(shown, at, area, keep, "the Palette Library");
            opened->close();
            settle();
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
    rampWithItsEditorOpen(state);
    for (const ScreenCase& c : screens()) {
        SCOPED_TRACE(c.name);
        const QRect area = lookAt(c);
        putAt(window, area.topLeft() + QPoint(100, 50));
        settle(8);
        ASSERT_NE(panelButton(window), nullptr) << "the editor shows";
        // Cards over the right of the workspace and beyond, where the panel goes.
        const QRect workspace = settledFrame(window);
        QList<TearOff::Request> cards;
        for (int i = 0; i < 3; ++i) {
            const QColor colour = QColor::fromHsv(i * 100, 200, 200);
            cards.append({TvColor(colour.redF(), colour.greenF(), colour.blueF()), state.id(), 0,
                          StoredFrame{double(workspace.right() - 40 + i * 250), double(area.top() + 36), 240, 420}});
        }
        cardsInFront(cards);
        clickIn(window);
        (void)watchOpening([&] { press(window, Qt::Key_Comma, Qt::ControlModifier); },
                           [] { return shellOf(Scenes::settings); });
        ShellWindow* settings = shellOf(Scenes::settings);
        ASSERT_TRUE(settings && settings->isVisible());
        expectOverTheCards(settings, "Settings");
        settings->close();
        settle();

        clickIn(window);
        QWidget* button = panelButton(window);
        ASSERT_NE(button, nullptr) << "the editor's panel button";
        QColorDialog* panel = systemColourPanel(button);
        ASSERT_NE(panel, nullptr) << "the panel showed";
        const QRect shown = settledFrame(panel);
        EXPECT_TRUE(area.contains(shown)) << text(shown) << " on " << text(area);
        expectOverTheCards(panel, "the system colour panel");
        panel->hide();
        closeCards();
    }
}

// The notices the strips of `window` show now.
QStringList noticesShownIn(const QWidget* window)
{
    QStringList out;
    for (const ToastStrip* strip : window->findChildren<ToastStrip*>())
        if (!strip->shownMessage().isEmpty())
            out.append(strip->shownMessage());
    return out;
}

// Opens a menu by `open` and clicks its row that starts with `row`, as a
// user does; false when no such row showed.
bool chooseFromMenu(const std::function<void()>& open, const QString& row)
{
    bool chosen = false;
    QTimer look;
    look.setInterval(10);
    QObject::connect(&look, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !menu->windowHandle() || !menu->windowHandle()->isExposed())
            return;
        look.stop();
        for (QAction* action : menu->actions()) {
            if (action->isVisible() && action->isEnabled() && action->text().startsWith(row)) {
                chosen = true;
                RealInput::click(menu, QRectF(menu->actionGeometry(action)).center());
                return;
            }
        }
        menu->close();
    });
    look.start();
    open();
    (void)QTest::qWaitFor([&] { return !look.isActive() && !QApplication::activePopupWidget(); }, 5000);
    return chosen;
}

// The notice of an action taken in a window that is not a workspace's shows
// in that window, where the user is looking, not in the palette's window
// that may stand behind it: Replace in from the Contrast window, and the
// card footer's Add to Palette, its palette chosen from its menu.
TEST_F(PlacementAskedJourney, TheNoticeOfAnActionShowsInTheWindowItWasAskedIn)
{
    AppState& state = front();
    ShellWindow* window = frontWindow();
    const TvColor old = TvColor::fromHex(QStringLiteral("#3A7BD5")).value();
    state.setMode(HarmonyMode::paletteBuilder);
    state.setCustomPalette({old, TvColor::fromHex(QStringLiteral("#D5A03A")).value()});
    const QRect area = lookAt(screens().front());
    putAt(window, area.topLeft() + QPoint(80, 40));
    settle(8);

    (void)ContrastBoard::shared().hold(old);
    Preferences::shared().openContrastWindow();
    settle(8);
    QWidget* contrast = WindowRegistry::shared().find(Scenes::contrast);
    ASSERT_TRUE(contrast && contrast->isVisible());
    auto* view = contrast->findChild<ContrastView*>();
    ASSERT_NE(view, nullptr);
    // The user works in the Contrast window and picks the palette under
    // Replace in, from the menu its Add to Palette button opens there.
    clickIn(contrast);
    const TvColor replacement = TvColor::fromHex(QStringLiteral("#2A5B9D")).value();
    const auto choices = ContrastReplacements::choices(view->board(), view->state(), old, replacement);
    ASSERT_EQ(choices.size(), 1u) << "the palette holding the colour";
    auto* replaceIn = new AddToPaletteIcon(replacement, nullptr, view);
    replaceIn->setReplacements([choices] { return choices; });
    replaceIn->move(view->width() / 2, view->height() / 2);
    replaceIn->show();
    replaceIn->raise();
    settle();
    ASSERT_TRUE(chooseFromMenu([&] { RealInput::click(replaceIn, QRectF(replaceIn->rect()).center()); },
                               choices.front().label))
        << "the menu offers " << choices.front().label.toStdString();
    delete replaceIn;
    settle(4);
    ASSERT_EQ(state.customPalette().front().hex(), replacement.hex()) << "the colour was replaced";
    const QStringList inContrast = noticesShownIn(contrast);
    ASSERT_EQ(inContrast.size(), 1) << "the Contrast window shows the notice";
    EXPECT_TRUE(inContrast.front().startsWith(QStringLiteral("Replaced"))) << inContrast.front().toStdString();
    EXPECT_TRUE(noticesShownIn(window).isEmpty()) << "the palette's window behind shows none";
    // Its Undo, there too, puts the colour back.
    QAbstractButton* undo = nullptr;
    for (const ToastStrip* strip : contrast->findChildren<ToastStrip*>())
        if (!strip->shownMessage().isEmpty())
            undo = strip->actionButton();
    ASSERT_TRUE(undo && undo->isVisible()) << "the notice's Undo";
    RealInput::click(undo, QRectF(undo->rect()).center());
    settle(4);
    EXPECT_EQ(state.customPalette().front().hex(), old.hex()) << "Undo put the colour back";
    Toasts::shared().dismiss();
    contrast->close();
    settle();

    // A card torn off the workspace for a colour its palette holds: its
    // footer's Add to Palette, the palette chosen from the menu it opens,
    // tells so in the card.
    QWidget* card = cardTornOff(window, state, "#D5A03A", 1);
    ASSERT_NE(card, nullptr);
    auto* add = card->findChild<AddToPaletteIcon*>();
    ASSERT_TRUE(add && add->isVisible());
    clickIn(card);
    ASSERT_TRUE(chooseFromMenu([&] { RealInput::click(add, QRectF(add->rect()).center()); }, state.listName()))
        << "the menu offers " << state.listName().toStdString();
    settle(4);
    ASSERT_EQ(state.customPalette().size(), 2u) << "the colour was there already";
    const QStringList inCard = noticesShownIn(card);
    ASSERT_EQ(inCard.size(), 1) << "the card shows the notice";
    EXPECT_TRUE(inCard.front().endsWith(QStringLiteral("is already in this palette"))) << inCard.front().toStdString();
    EXPECT_TRUE(noticesShownIn(window).isEmpty()) << "the palette's window shows none";
    Toasts::shared().dismiss();
    card->close();
    settle();
}

// Without a window manager nothing frames a question: a line around it keeps
// it apart from a window of the same ground beneath it, the save question
// over a workspace and the Clear question over the Contrast window.
TEST_F(PlacementAskedJourney, AQuestionWithoutAWindowManagerHasALineAroundIt)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb") || WindowFrameExtents::windowManagerRuns())
        GTEST_SKIP() << "needs an X server with no window manager";
    const QRect area = lookAt(screens().front());
    // With swatches unsaved, closing the window asks.
    ShellWindow* window = homeWith(area.topLeft() + QPoint(40, 40));
    AppState& state = front();
    (void)ContrastBoard::shared().hold(TvColor::fromHex(QStringLiteral("#3A7BD5")).value());
    QWidget* contrast = contrastAt(area.topLeft() + QPoint(600, 120));
    ASSERT_NE(contrast, nullptr);
    QAbstractButton* clearing = buttonNamed(contrast, QStringLiteral("Remove every colour from the contrast window"));
    ASSERT_NE(clearing, nullptr) << "the board's CLEAR";
    struct Case {
        const char* name;
        QWidget* under;
        std::function<void()> ask;
    };
    const Case cases[] = {
        {"the save question", window,
         [&] {
             state.setPaletteIsDirty(true);
             window->close();
         }},
        {"the Contrast board's clear question", contrast,
         [&] { RealInput::click(clearing, QRectF(clearing->rect()).center()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clickIn(c.under);
        QImage shown;
        QColor ground;
        const QRect frame = questionFrame(c.ask, [&](QDialog* question) {
            // As the X server shows it, the line drawn.
            shown = RealInput::onScreen(question);
            ground = question->palette().color(QPalette::Window);
        });
        state.setPaletteIsDirty(false);
        ASSERT_FALSE(frame.isNull()) << "the question showed";
        ASSERT_TRUE(c.under->isVisible()) << "its cancel keeps the window";
        ASSERT_GT(shown.width(), 40);
        ASSERT_GT(shown.height(), 40);
        EXPECT_EQ(c.under->palette().color(QPalette::Window).rgb(), ground.rgb()) << "the same ground beneath";
        const int w = shown.width();
        const int h = shown.height();
        // Each edge against the question's own ground three pixels in.
        struct Edge {
            QPoint at;
            QPoint inward;
        };
        const Edge edges[] = {{{0, h / 2}, {1, 0}}, {{w - 1, h / 2}, {-1, 0}}, {{w / 2, 0}, {0, 1}}, {{w / 2, h - 1}, {0, -1}}};
        for (const Edge& e : edges) {
            const QColor edge = shown.pixelColor(e.at);
            const QColor inside = shown.pixelColor(e.at + 3 * e.inward);
            EXPECT_EQ(inside.rgb(), ground.rgb()) << "the ground inside " << e.at.x() << "," << e.at.y();
            EXPECT_NE(edge.rgb(), inside.rgb()) << "no line at " << e.at.x() << "," << e.at.y();
        }
    }
    contrast->close();
    settle();
}

} // namespace placement_journeys
