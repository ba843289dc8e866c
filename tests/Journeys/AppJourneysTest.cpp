// The application as a whole: every window reached from the menus, a library
// palette opened in a window of its own, and the quit with unsaved work.
#include "JourneyFixture.h"

#include "Bench/Bench.h"
#include "Model/Appearance.h"
#include "Services/Palette.h"

#include "Platform/DesktopOpener.h"

#include "BuildInfo.h"
#include "Services/PaletteExport.h"
#include "Services/PaletteLocation.h"
#include "Platform/KeyText.h"
#include "Services/PaletteCache.h"
#include "Services/PaletteStore.h"
#include "Services/Toasts.h"
#include "Views/Library/LibraryList.h"
#include "Views/Library/LibraryTilePane.h"
#include "Views/Library/LibraryView.h"
#include "Views/Settings/SettingsPanes.h"
#include "Views/Shell/AppWindows.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QBackingStore>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

namespace {

// Answers the next question the program asks with the button titled `title`.
void answerNextQuestion(const QString& title, QString* asked = nullptr)
{
    // The question blocks its caller in a modal loop, so this must be called before the action
    // that asks. The timer looks every 10 ms from inside that loop. It belongs to the application
    // and deletes itself after its click, so the string behind asked must live until the question
    // has been answered.
    auto* timer = new QTimer(qApp);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, title, asked] {
        // No message box is open yet, or another kind of modal window is; the timer simply tries
        // again.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        if (asked)
            *asked = box->text() + u'\n' + box->informativeText();
        for (QAbstractButton* button : box->buttons()) {
            if (button->text() == title) {
                // Stopped before the click, because the click closes the box and can run code that
                // asks the next question, which this timer must not answer.
                timer->stop();
                timer->deleteLater();
                button->click();
                return;
            }
        }
    });
    timer->start();
}

TEST_F(Journey, TheApplicationFillsEverySeam)
{
    // Each missing() lists the seams that nothing has filled. Comparing with an empty list, and
    // not checking a flag, puts the names of the unfilled ones into the failure message.
    EXPECT_EQ(ShellSeams::shared().missing(), QStringList());
    EXPECT_EQ(MenuSeams::shared().missing(), QStringList());
    EXPECT_EQ(ColourMenuSeams::shared().missing(), QStringList());
    EXPECT_EQ(SwatchSeams::shared().missing(), QStringList());
    EXPECT_EQ(WindowParts::shared().missing(), QStringList());
    EXPECT_EQ(ColourParts::shared().missing(), QStringList());
    EXPECT_EQ(ContrastParts::shared().missing(), QStringList());
    EXPECT_EQ(BandDetailSeams::shared().missing(), QStringList());
}

// The first workspace window, when `handle` is its platform window.
QWidget* firstWindowOf(const QObject* handle)
{
    // A widget has no window handle until its platform window exists, so a window still being
    // built does not match the handle of a real event.
    const QList<QWidget*> windows = WindowRegistry::shared().windows(Scenes::main);
    return !windows.isEmpty() && windows.front()->windowHandle() == handle ? windows.front() : nullptr;
}

// Counts the paints each widget of `window` gets until the window's first
// exposure has been handled, and the paints that came with that exposure.
class FirstFramePaints final : public QObject {
public:
    QHash<const QObject*, int> before; // by widget, before the window was exposed
    int duringExposure = 0;
    bool exposed = false;
    bool done = false;

protected:
    // Installed on the application, this sees the events of every object before they are
    // delivered. It returns false on each path, so it counts without changing what happens.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (done)
            return false;
        // Qt also sends an expose event when a window is hidden, hence the isExposed check. Only
        // the first workspace window starts the count of paints during the exposure.
        if (event->type() == QEvent::Expose && qobject_cast<QWindow*>(watched) &&
            static_cast<QWindow*>(watched)->isExposed() && firstWindowOf(watched)) {
            exposed = true;
            // The exposure is handled once this event returns.
            QTimer::singleShot(0, this, [this] { done = true; });
        } else if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            if (exposed)
                ++duringExposure;
            else
                ++before[watched];
        }
        return false;
    }
};

TEST_F(Journey, TheFirstWindowIsDrawnOnceBeforeItIsShownAndNotAgainWhenShown)
{
    // The fixture's application is already running, so it is stopped and started again with the
    // filter in place; a filter added later would miss the paints that come before the window is
    // shown.
    stop();
    FirstFramePaints paints;
    qApp->installEventFilter(&paints);
    start();
    ShellWindow* window = frontWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // The flag is set by a timer that fires after the exposure event has returned, so being
    // exposed is not yet enough: paints caused by the exposure could still be uncounted.
    ASSERT_TRUE(QTest::qWaitFor([&paints] { return paints.done; }, 2000));
    qApp->removeEventFilter(&paints);
    // Painted ahead: every view at most once, and most of them there.
    int painted = 0;
    for (QWidget* view : window->findChildren<QWidget*>()) {
        // A view that was never painted is not in the hash and counts as 0, which is allowed;
        // hidden views are not painted.
        const int times = paints.before.value(view);
        painted += times > 0 ? 1 : 0;
        EXPECT_LE(times, 1) << view->metaObject()->className();
    }
    // Without this the test would also pass if nothing had been painted ahead, since no view would
    // then have been painted twice.
    EXPECT_GT(painted, 20);
    EXPECT_EQ(paints.duringExposure, 0) << "the exposure puts the frame painted ahead on screen";
}

// The first window's surface as its first exposure finds it, beside the
// window drawn afresh at that moment.
class SurfaceAtExposure final : public QObject {
public:
    QImage surface;
    QImage fresh;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A filled fresh image also marks the work as done, so later exposures are ignored and
        // both images come from the same moment.
        if (!fresh.isNull() || event->type() != QEvent::Expose)
            return false;
        const auto* handle = qobject_cast<QWindow*>(watched);
        QWidget* window = handle && handle->isExposed() ? firstWindowOf(handle) : nullptr;
        if (!window)
            return false;
        // The cast is valid only when the backing store paints into a QImage, which devType tells.
        // On any other kind the surface stays null and the size comparison in the test fails.
        if (QPaintDevice* device = window->backingStore()->paintDevice(); device && device->devType() == QInternal::Image)
            surface = static_cast<const QImage*>(device)->convertToFormat(QImage::Format_ARGB32);
        // The filter runs before the window handles the exposure, so the surface has been read as
        // it was painted ahead. Both images are brought to the same format, because they are
        // compared pixel by pixel.
        fresh = window->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        return false;
    }
};

TEST_F(Journey, TheSurfacePaintedAheadHoldsTheWholeFirstWindow)
{
    stop();
    SurfaceAtExposure seen;
    qApp->installEventFilter(&seen);
    start();
    ShellWindow* window = frontWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    qApp->removeEventFilter(&seen);
    ASSERT_FALSE(seen.fresh.isNull());
    // Checked first, so that a wrong or missing surface is reported by its size and not merely as
    // unequal images.
    ASSERT_EQ(seen.surface.size(), seen.fresh.size());
    // Every pixel is the window's own, none left as the new surface held it.
    EXPECT_TRUE(seen.surface == seen.fresh);
}

TEST_F(Journey, TheFirstWindowReadsTheLibraryAheadOnceItIsShown)
{
    QTemporaryDir folder;
    const QList<TvColor> colours{TvColor::fromHex(QStringLiteral("#a1b2c3")).value()};
    // Three small files, each with a single unnamed colour, are written before the application
    // starts, so that its scan of the folder finds them.
    for (const QString& name : {QStringLiteral("Quay"), QStringLiteral("Tide"), QStringLiteral("Harbour")}) {
        QFile out(folder.filePath(name + QStringLiteral(".gpl")));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(*PaletteExport::data(ExportFormat::gpl, colours, {std::nullopt}, name, {}));
    }
    PaletteLocation location;
    location.nickname = QStringLiteral("Harbour");
    location.path = folder.path();
    stop();
    // Emptied between stop and start, so that an entry found in the cache later was read by this
    // run.
    PaletteCache::shared().clear();
    // The library is listed before the first window is on screen.
    start({}, [&location] { Preferences::shared().setPaletteLocations({location}); });
    ShellWindow* window = frontWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // The folder may be scanned in the background, so the test waits for the list. It asks for at
    // least three, because other locations may add palettes of their own.
    ASSERT_TRUE(QTest::qWaitFor([] { return Preferences::shared().availablePalettes().size() >= 3; }, 5000));
    // Painted ahead and then only exposed, the window still reads the library ahead.
    const QList<PaletteStore::Entry> entries = Preferences::shared().availablePalettes();
    // Nothing here opens the Library or asks for a palette's colours, so an entry reaches the
    // cache only when the application reads it on its own.
    EXPECT_TRUE(QTest::qWaitFor([&entries] {
        for (const auto& entry : entries) {
            if (!PaletteCache::shared().contains(entry))
                return false;
        }
        return true;
    }, 5000));
    // Preferences are shared by the whole process, so the temporary folder must not stay listed
    // for the journeys that follow.
    Preferences::shared().setPaletteLocations({});
}

TEST_F(Journey, EveryWindowOpensFromItsKeysAndCloses)
{
    ShellWindow* main = frontWindow();
    ASSERT_NE(main, nullptr);
    struct Case {
        const char* scene;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    // The scene is the name the window is registered under, and the keys are the ones that open it
    // from the main window.
    const Case cases[] = {
        {"bench", Qt::Key_B, Qt::ControlModifier},
        {"contrast", Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier},
        {"library", Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier},
        {"settings", Qt::Key_Comma, Qt::ControlModifier},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        const QString scene = QString::fromLatin1(c.scene);
        press(main, c.key, c.modifiers);
        QWidget* window = WindowRegistry::shared().find(scene);
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(QTest::qWaitFor([window] { return window->isVisible(); }, 2000));
        // Closed with the window's own key, as a user closes it.
        press(window, Qt::Key_W, Qt::ControlModifier);
        EXPECT_TRUE(QTest::qWaitFor([&] {
            QWidget* open = WindowRegistry::shared().find(scene);
            // A closed window may be taken out of the registry or merely hidden; either counts as
            // closed.
            return !open || !open->isVisible();
        }, 2000));
        // Ctrl+W must act on the window that has the keys and leave the workspace window open.
        EXPECT_TRUE(main->isVisible());
    }
}

// The menus are laid out when they first open, but their keys work from the
// first moment, and each menu shows the states of the moment it opens.
TEST_F(Journey, KeysWorkBeforeAnyMenuOpensAndEachMenuIsRightWhenItFirstOpens)
{
    ShellWindow* window = frontWindow();
    ASSERT_NE(window, nullptr);
    MenuCommands* commands = MenuCommands::instance();
    ASSERT_NE(commands, nullptr);
    // A menu counts once if it is marked as laid out or already has any actions. Testing both
    // catches a menu that was filled without being marked.
    const auto laidOut = [commands] {
        int count = 0;
        for (QMenu* menu : commands->menus())
            count += commands->isLaidOut(menu) || !menu->actions().isEmpty() ? 1 : 0;
        return count;
    };
    EXPECT_EQ(laidOut(), 0) << "nothing is laid out at the start";

    AppState& state = front();
    press(window, Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(state.mode(), HarmonyMode::paletteBuilder);
    // New Colour is live only in the builder: its state followed the key above.
    press(window, Qt::Key_N, Qt::ControlModifier | Qt::AltModifier);
    // The second press matters: with two colours, undo can go to one and redo back to two, so each
    // step shows in the size.
    press(window, Qt::Key_N, Qt::ControlModifier | Qt::AltModifier);
    ASSERT_EQ(state.customPalette().size(), 2u);
    // With the focus on the window itself, no text field can take Ctrl+Z as its own undo.
    window->setFocus();
    press(window, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(state.customPalette().size(), 1u);
    press(window, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(state.customPalette().size(), 2u);
    EXPECT_EQ(laidOut(), 0) << "keys lay out no menu";

    // Each menu opened from the bar, as a click opens it.
    QMenuBar* bar = window->menuBar();
    ASSERT_NE(bar, nullptr);
    // Clicks the title in the bar and returns the popup that came up, or null when no title
    // matches. The window is activated first, because an earlier step may have left another one in
    // front.
    const auto open = [&](const QString& title) -> QMenu* {
        activate(window);
        for (QAction* item : bar->actions()) {
            // The bar's titles underline their letter for Alt.
            if (QString(item->text()).remove(u'&') != title)
                continue;
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(item).center());
            settle();
            return qobject_cast<QMenu*>(QApplication::activePopupWidget());
        }
        return nullptr;
    };
    const auto entry = [](QMenu* menu, const QString& text) -> QAction* {
        for (QAction* item : menu->actions()) {
            // An entry's text may carry its key after a tab, so only the part before the tab is
            // compared.
            if (item->text().section(u'\t', 0, 0) == text)
                return item;
        }
        return nullptr;
    };

    QMenu* palette = open(QStringLiteral("Palette"));
    ASSERT_NE(palette, nullptr);
    EXPECT_TRUE(commands->isLaidOut(palette));
    QAction* newColour = entry(palette, QStringLiteral("New Colour"));
    ASSERT_NE(newColour, nullptr);
    EXPECT_TRUE(newColour->isEnabled());
    EXPECT_FALSE(newColour->icon().isNull());
    EXPECT_EQ(newColour->shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_N));
    // entry() returns null for a name that is not there, so each lookup is asserted before its
    // state is read.
    ASSERT_NE(entry(palette, QStringLiteral("Clear Palette")), nullptr);
    EXPECT_TRUE(entry(palette, QStringLiteral("Clear Palette"))->isEnabled());
    ASSERT_NE(entry(palette, QStringLiteral("Add Harmony to Palette")), nullptr);
    EXPECT_FALSE(entry(palette, QStringLiteral("Add Harmony to Palette"))->isEnabled()) << "not in the builder";
    QAction* space = entry(palette, QStringLiteral("Colour Space"));
    ASSERT_TRUE(space && space->menu());
    QAction* okLab = entry(space->menu(), QStringLiteral("OKLab (perceptual)"));
    ASSERT_NE(okLab, nullptr);
    // Compared with the state and not with a fixed answer, so the test holds whichever blend space
    // the workspace starts in.
    EXPECT_EQ(okLab->isChecked(), state.blendSpace() == BlendSpace::okLab);
    palette->close();
    settle();
    EXPECT_EQ(laidOut(), 1) << "only the menu that opened";

    QMenu* edit = open(QStringLiteral("Edit"));
    ASSERT_NE(edit, nullptr);
    ASSERT_FALSE(edit->actions().isEmpty());
    QAction* undo = edit->actions().front();
    // The title of the first entry names what would be undone, so it must be up to date when the
    // menu first opens, after edits made by keys alone.
    EXPECT_EQ(undo->text(), AppUndo::shared().title());
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_EQ(undo->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    // The redo above used up the one undone step, so the second entry is off while Undo is on.
    EXPECT_FALSE(edit->actions().at(1)->isEnabled()) << "nothing to redo";
    edit->close();
    settle();

    QMenu* view = open(QStringLiteral("View"));
    ASSERT_NE(view, nullptr);
    ASSERT_NE(entry(view, QStringLiteral("Tiles")), nullptr);
    EXPECT_TRUE(entry(view, QStringLiteral("Tiles"))->isEnabled()) << "the builder shows its palette either way";
    // Exactly one of the two may be checked; which one depends on the saved setting.
    EXPECT_NE(entry(view, QStringLiteral("List"))->isChecked(), entry(view, QStringLiteral("Tiles"))->isChecked());
    QAction* vision = entry(view, QStringLiteral("Vision"));
    ASSERT_TRUE(vision && vision->menu());
    EXPECT_FALSE(vision->menu()->actions().isEmpty());
    for (const QString& side : {QStringLiteral("view.left"), QStringLiteral("view.right")})
        EXPECT_FALSE(commands->action(side)->icon().isNull()) << side.toStdString();
    view->close();
    settle();

    // The keys still act once their menus are laid out.
    press(window, Qt::Key_N, Qt::ControlModifier | Qt::AltModifier);
    // Laying out the menus may not leave a key with two owners, which Qt would treat as ambiguous
    // and not act on. One press therefore has to take the palette from two colours to three.
    EXPECT_EQ(state.customPalette().size(), 3u);
}

TEST_F(Journey, ALibraryPaletteOpensInANewWindow)
{
    const QList<TvColor> colours{TvColor::fromHex(QStringLiteral("#112233")).value(),
                                 TvColor::fromHex(QStringLiteral("#445566")).value()};
    // save returns a failure, so an empty result means that the palette was written.
    ASSERT_FALSE(PaletteStore::save(colours, {QStringLiteral("Harbour"), QStringLiteral("Slate")},
                                    QStringLiteral("Dock")).has_value());
    Preferences::shared().rescanPalettes();
    // The rescan may finish later, and the Library can only open a palette that is already listed.
    ASSERT_TRUE(QTest::qWaitFor([] {
        const auto entries = Preferences::shared().availablePalettes();
        return std::any_of(entries.begin(), entries.end(),
                           [](const PaletteStore::Entry& e) { return e.name == QStringLiteral("Dock"); });
    }, 3000));
    ShellWindow* main = frontWindow();
    press(main, Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
    QWidget* library = WindowRegistry::shared().find(Scenes::library);
    ASSERT_NE(library, nullptr);
    // Down from the search opens the first palette.
    press(library, Qt::Key_Down);
    ASSERT_TRUE(QTest::qWaitFor([] { return MenuCommands::openedLibraryEntry().has_value(); }, 2000));

    // Counted before the key is pressed, since the fixture already has a window and the test
    // expects exactly one more.
    const qsizetype before = workspaceWindows().size();
    QAction* openNew = command(QStringLiteral("library.openNew"));
    ASSERT_NE(openNew, nullptr);
    // The enabled state of a command is brought up to date by refresh, so it is called before the
    // state is read.
    MenuCommands::instance()->refresh();
    EXPECT_TRUE(openNew->isEnabled());
    press(library, Qt::Key_Return, Qt::ShiftModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return workspaceWindows().size() == before + 1; }, 2000));
    bool found = false;
    // Every registered workspace is searched, because the order does not say which one is new.
    // Both the name and the two colours must match, so an empty window with the right title does
    // not count.
    for (AppState* state : Workspaces::shared().registeredInOrder())
        found |= state->currentPaletteName() == QStringLiteral("Dock") && state->customPalette().size() == 2;
    EXPECT_TRUE(found);
    // The list goes with the journey: later ones count what the library lists.
    EXPECT_EQ(PaletteStore::trash(QStringLiteral("Dock")).failure, PaletteStore::TrashResult::Failure::none);
    // The palette's file is in the trash, but the list still holds it until a new scan is done, so
    // the test waits until Dusk is gone.
    Preferences::shared().rescanPalettes();
    EXPECT_TRUE(QTest::qWaitFor([] {
        const auto entries = Preferences::shared().availablePalettes();
        return std::none_of(entries.begin(), entries.end(),
                            [](const PaletteStore::Entry& e) { return e.name == QStringLiteral("Dock"); });
    }, 3000));
}

TEST_F(Journey, QuittingWithUnsavedChangesAsksAndKeepsThemOnCancel)
{
    Preferences::shared().setOpensWith(QStringLiteral("clean"));
    AppState& state = front();
    // One colour marked as unsaved is enough to make the quit ask.
    state.setCustomPalette({TvColor::fromHex(QStringLiteral("#AA3300")).value()});
    state.setPaletteIsDirty(true);

    QString asked;
    // Set up before quit(), which does not return until the question has been answered.
    answerNextQuestion(QStringLiteral("Cancel"), &asked);
    // Cancel makes quit return false, and the palette, its unsaved mark and the window must all be
    // as they were.
    EXPECT_FALSE(app->quit());
    EXPECT_FALSE(asked.isEmpty());
    EXPECT_TRUE(state.paletteIsDirty());
    EXPECT_EQ(state.customPalette().size(), 1u);
    EXPECT_TRUE(frontWindow()->isVisible());

    // The first helper stopped after its one click, so the second question needs its own. This
    // time the changes may go, and quit reports that it went through.
    answerNextQuestion(QStringLiteral("Discard"));
    EXPECT_TRUE(app->quit());
    // The setting is shared and outlasts this journey, so it is set to resume for those that
    // follow.
    Preferences::shared().setOpensWith(QStringLiteral("resume"));
}

// The Clear questions of Contrast and the Bench, asked over their window in
// each appearance, are drawn in that window's theme: their ground, and what
// they show of it, is the window's.
TEST_F(Journey, AQuestionTakesTheAppearanceOfTheWindowItIsAskedOver)
{
    const TvColor loose = TvColor::fromHex(QStringLiteral("#3A7BD5")).value();
    // Each function gives its window something to clear, opens and activates it, and returns it. A
    // question about an empty board or bench would have nothing to ask.
    const std::pair<const char*, std::function<QWidget*()>> asks[] = {
        {"Contrast",
         [&] {
             (void)ContrastBoard::shared().hold(loose);
             Preferences::shared().openContrastWindow();
             QWidget* window = WindowRegistry::shared().find(Scenes::contrast);
             if (window)
                 activate(window);
             // Asking blocks until the box is answered, so it is queued and runs only once the
             // event loop turns. That lets this function return its window first.
             QTimer::singleShot(0, qApp, [] { ContrastBoard::shared().clearAsking(); });
             return window;
         }},
        {"Bench",
         [&] {
             Bench::shared().addStagedToBench(loose);
             Preferences::shared().openBenchWindow();
             QWidget* window = WindowRegistry::shared().find(Scenes::bench);
             if (window)
                 activate(window);
             // Queued for the same reason as the Contrast question: the caller needs the window
             // before the modal loop begins.
             QTimer::singleShot(0, qApp, [] { Bench::shared().clearBenchAsking(); });
             return window;
         }},
    };
    for (const Appearance appearance : {Appearance::dark, Appearance::light}) {
        // The appearance is set before the window opens and the question is asked, and settle()
        // lets the change reach the widgets.
        Preferences::shared().setAppearance(appearance);
        settle();
        const Palette& theme = Palette::forScheme(appearance == Appearance::dark ? ColorScheme::dark
                                                                                : ColorScheme::light);
        for (const auto& [name, ask] : asks) {
            SCOPED_TRACE(std::string(name) + (appearance == Appearance::dark ? ", dark" : ", light"));
            QColor ground, shown;
            bool asked = false;
            // Lives on the stack of one round, as do the variables its function refers to, so it
            // cannot fire into a later round.
            QTimer look;
            look.setInterval(10);
            QObject::connect(&look, &QTimer::timeout, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                // The box can already be the active modal widget before it is on screen, so the
                // look waits until it is visible.
                if (!box || !box->isVisible())
                    return;
                look.stop();
                asked = true;
                // Two separate readings: the colour the palette promises, and a pixel actually
                // drawn two in from the left edge at half height, where no text or button lies. A
                // style that ignores the palette would pass the first and fail the second.
                ground = box->palette().color(QPalette::Window);
                const QImage drawn = box->grab().toImage();
                shown = drawn.pixelColor(2, drawn.height() / 2);
                // Cancel closes the box and keeps the colours, so nothing is cleared until the end
                // of the test.
                for (QAbstractButton* button : box->buttons())
                    if (button->text() == QStringLiteral("Cancel"))
                        button->click();
            });
            look.start();
            QWidget* window = ask();
            ASSERT_NE(window, nullptr);
            EXPECT_TRUE(QTest::qWaitFor([&] { return asked; }, 3000));
            settle();
            EXPECT_EQ(ground, theme.ground);
            EXPECT_EQ(shown, theme.ground) << "a light question over a dark window, or the reverse";
            EXPECT_EQ(window->palette().color(QPalette::Window), theme.ground);
            window->close();
            settle();
        }
    }
    // The cancelled questions left the colours in place, and both objects are shared, so they are
    // emptied here and the appearance goes back to the system's.
    ContrastBoard::shared().clear();
    Bench::shared().clearBench();
    Preferences::shared().setAppearance(Appearance::system);
}

} // namespace

// Where the desktop has no program to open the help (the test platform opens
// nothing), Tavelo Help says so in the key window and names the file.
TEST_F(Journey, HelpThatNothingOpensSaysSoAndNamesTheFile)
{
    // With a help address the command has something other than the file to open, so this message
    // does not apply.
    if (!QString::fromUtf8(BuildInfo::helpUrl).isEmpty())
        GTEST_SKIP() << "this build's help is an address";
    ShellWindow* main = frontWindow();
    ASSERT_NE(main, nullptr);
    activate(main);
    // A message left by an earlier step would otherwise be taken for the answer to this click.
    Toasts::shared().dismiss();
    QAction* help = command(QStringLiteral("help.help"));
    ASSERT_NE(help, nullptr);
    help->trigger();
    settle();
    const auto& shown = Toasts::shared().current();
    ASSERT_TRUE(shown.has_value()) << "the click went unanswered";
    const QFileInfo readme(DesktopOpener::readmePath());
    // The message has to give both the file's name and its folder, the folder in the shortened
    // form that abbreviateTilde returns, so that the user can find the file by hand.
    EXPECT_TRUE(shown->message.contains(readme.fileName())) << shown->message.toStdString();
    EXPECT_TRUE(shown->message.contains(abbreviateTilde(readme.absolutePath()))) << shown->message.toStdString();
    // Without a window number the message belongs to whichever window has the keys, which is why
    // the main window was activated first.
    EXPECT_FALSE(shown->windowNumber.has_value()) << "the key window shows it";
    Toasts::shared().dismiss();
}

// A build without an update address never looks: Check for Updates states
// that as Settings does, as a fact, not as a check that failed.
TEST_F(Journey, CheckForUpdatesInABuildWithoutAnAddressStatesItAsSettingsDoes)
{
    if (!QString::fromUtf8(BuildInfo::updateFeedUrl).isEmpty())
        GTEST_SKIP() << "this build has an update address";
    ShellWindow* main = frontWindow();
    ASSERT_NE(main, nullptr);
    activate(main);
    QAction* check = command(QStringLiteral("app.updates"));
    ASSERT_NE(check, nullptr);
    // Also serves as the sign that the box has been seen, so the wait below ends once it is
    // filled.
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QTimer answer;
    answer.setInterval(10);
    QObject::connect(&answer, &QTimer::timeout, &answer, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            answer.stop();
            text = box->text();
            icon = box->icon();
            // Closes the box, which lets a trigger() that is blocked in it return.
            box->accept();
        }
    });
    answer.start();
    check->trigger();
    (void)QTest::qWaitFor([&] { return !text.isEmpty(); }, 3000);
    // If no box ever came the timer is still running, and it must not answer a box that belongs to
    // a later step.
    answer.stop();
    settle();
    // The same sentence as in Settings with a full stop added, so the two places cannot drift
    // apart in wording.
    EXPECT_EQ(text, GeneralPane::updateNote() + u'.');
    // Either icon would present a build without updates as a failure.
    EXPECT_NE(icon, QMessageBox::Warning);
    EXPECT_NE(icon, QMessageBox::Critical);
}

// A screen reader meets the Library's pieces, in rows and in tiles: the
// heading folds its group, each palette is a selectable item named with its
// size (and kind, in a row) that opens on a press and loads on "Load", and
// the tile pane names the opened palette.
TEST_F(Journey, TheLibrarysHeadingsRowsAndTilesReachAScreenReader)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    PaletteLocation folder;
    folder.nickname = QStringLiteral("Studio");
    folder.path = dir.path();
    // One, two and ten colours: 1 needs the singular "1 colour", and 10 gives a palette longer
    // than a handful.
    const std::pair<const char*, int> palettes[] = {{"Reef", 2}, {"Moss", 1}, {"Dusk", 10}};
    QList<PaletteStore::Entry> entries;
    for (const auto& [name, count] : palettes) {
        const QString path = dir.filePath(QString::fromLatin1(name) + QStringLiteral(".gpl"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The least a GIMP palette needs: its header, then one line of red, green, blue and a name
        // for each colour. Red grows by 20 a line, so the ten colours of Dusk, 0 to 180, all
        // differ.
        file.write("GIMP Palette\nName: x\n#\n");
        for (int i = 0; i < count; ++i)
            file.write(QByteArray::number(i * 20) + " 40 90 c\n");
        file.close();
        // The order is relied on below: entries[0] is Reef, which gets opened, and entries[2] is
        // Dusk, whose colours are waited for.
        entries.append({QString::fromLatin1(name), folder.id, path, std::nullopt});
    }
    Preferences::shared().setPaletteLocations({folder});
    Preferences::shared().setAvailablePalettes(entries);
    // Kept so that the user's choice of tiles or rows can be put back after both rounds.
    const bool tilesBefore = Preferences::shared().libraryTiles();

    for (const bool tiles : {false, true}) {
        SCOPED_TRACE(tiles ? "tiles" : "rows");
        Preferences::shared().setLibraryTiles(tiles);
        Preferences::shared().openLibraryWindow();
        settle();
        QWidget* window = WindowRegistry::shared().find(Scenes::library);
        ASSERT_NE(window, nullptr);
        activate(window);
        auto* view = window->findChild<LibraryView*>();
        ASSERT_NE(view, nullptr);
        LibraryList* list = view->list();
        // The spoken names include the number of colours, which is known only once a file has been
        // read, so the test waits for the last and longest palette before it looks at any name.
        ASSERT_TRUE(QTest::qWaitFor([&] { return PaletteCache::shared().colors(entries[2]).size() == 10; }, 3000));
        list->viewport()->update();
        settle();

        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(list);
        ASSERT_NE(face, nullptr);
        EXPECT_FALSE(face->text(QAccessible::Name).isEmpty());
        // Lists the children afresh at each call, leaving out the viewport and the scroll bars
        // that Qt adds to a scroll area. Opening, folding and redrawing can replace the pieces, so
        // a pointer from before such a step should be looked up again.
        const auto pieces = [&] {
            QList<QAccessibleInterface*> out;
            for (int i = 0; i < face->childCount(); ++i)
                if (QAccessibleInterface* c = face->child(i); c && c->role() != QAccessible::Client &&
                                                              c->role() != QAccessible::ScrollBar)
                    out.append(c);
            return out;
        };
        const auto named = [&](const QString& start) -> QAccessibleInterface* {
            for (QAccessibleInterface* c : pieces())
                if (c->text(QAccessible::Name).startsWith(start))
                    return c;
            return nullptr;
        };

        QAccessibleInterface* heading = named(QStringLiteral("Fold this folder shut"));
        ASSERT_NE(heading, nullptr);
        // The heading's name says what a press does, so the folder it belongs to is given in the
        // description. Case is ignored, because the heading may show the name in capitals.
        EXPECT_TRUE(heading->text(QAccessible::Description).contains(QStringLiteral("STUDIO"), Qt::CaseInsensitive));
        const QStringList wanted = tiles ? QStringList{QStringLiteral("Reef, 2 colours"), QStringLiteral("Moss, 1 colour"),
                                                       QStringLiteral("Dusk, 10 colours")}
                                         : QStringList{QStringLiteral("Reef, 2 colours, GPL"),
                                                       QStringLiteral("Moss, 1 colour, GPL"),
                                                       QStringLiteral("Dusk, 10 colours, GPL")};
        QStringList items;
        // Accessible rectangles are in screen coordinates, so the viewport is mapped to the screen
        // before the two are compared.
        const QRect port(list->viewport()->mapToGlobal(QPoint()), list->viewport()->size());
        for (QAccessibleInterface* c : pieces()) {
            if (c->role() != QAccessible::ListItem)
                continue;
            items.append(c->text(QAccessible::Name));
            EXPECT_TRUE(c->state().selectable);
            EXPECT_FALSE(c->state().selected);
            // An item placed outside the visible list would send a screen reader's pointer to the
            // wrong spot.
            EXPECT_TRUE(port.contains(c->rect())) << c->text(QAccessible::Name).toStdString();
        }
        // Both lists are sorted, since this test is about which items there are and not about the
        // order of the list.
        std::sort(items.begin(), items.end());
        QStringList sortedWanted = wanted;
        std::sort(sortedWanted.begin(), sortedWanted.end());
        EXPECT_EQ(items, sortedWanted);

        // A press opens Reef: selected, and in tiles the pane names it.
        QAccessibleInterface* reef = named(QStringLiteral("Reef, "));
        ASSERT_NE(reef, nullptr);
        ASSERT_NE(reef->actionInterface(), nullptr);
        reef->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        settle();
        EXPECT_EQ(view->opened(), std::optional<QString>(entries[0].id()));
        // Looked up again, because opening the palette may have rebuilt the items.
        reef = named(QStringLiteral("Reef, "));
        ASSERT_NE(reef, nullptr);
        EXPECT_TRUE(reef->state().selected);
        if (tiles) {
            ASSERT_NE(view->tilePane(), nullptr);
            QAccessibleInterface* pane = QAccessible::queryAccessibleInterface(view->tilePane());
            EXPECT_EQ(pane->text(QAccessible::Name), QStringLiteral("Reef, 2 colours, GPL"));
            // Passed through the same key text function as the program uses, so that the expected
            // hint has the form in which keys are written here.
            EXPECT_EQ(reef->text(QAccessible::Description),
                      KeyText::fromGlyphs(QStringLiteral("Open; double-click or ⏎ loads it")));
        }

        // "Load" loads it into a workspace.
        reef->actionInterface()->doAction(QStringLiteral("Load"));
        settle();
        const auto workspaces = Workspaces::shared().registeredInOrder();
        // Any workspace will do: the palette may load into the one in front or into another.
        EXPECT_TRUE(std::any_of(workspaces.begin(), workspaces.end(), [](AppState* s) {
            return s->currentPaletteName() == QStringLiteral("Reef");
        }));

        // The heading folds the group: its palettes leave the list.
        activate(window);
        // Loading may have brought a workspace forward and redrawn the list, so the heading too is
        // found anew.
        heading = named(QStringLiteral("Fold this folder shut"));
        ASSERT_NE(heading, nullptr);
        heading->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        settle();
        // The name changes with the state, from the offer to fold to the offer to show, and the
        // palettes below are no longer among the list's children.
        EXPECT_NE(named(QStringLiteral("Show this folder’s palettes")), nullptr);
        EXPECT_EQ(named(QStringLiteral("Reef, ")), nullptr);
        // Unfolded again for the next round.
        named(QStringLiteral("Show this folder’s palettes"))
            ->actionInterface()
            ->doAction(QAccessibleActionInterface::pressAction());
        // Cleared so that the next round starts with no palette opened; its first check expects
        // every item to be unselected.
        view->setOpened(std::nullopt);
        window->close();
        settle();
    }
    Preferences::shared().setLibraryTiles(tilesBefore);
    Preferences::shared().setPaletteLocations({});
    Preferences::shared().setAvailablePalettes({});
    // Unsaved changes make a quit ask, and a question with nobody to answer it would hold up the
    // end of the journey, so each workspace is marked as saved.
    for (AppState* state : Workspaces::shared().registeredInOrder())
        state->setPaletteIsDirty(false);
}
