// Where windows and menus open: Keyboard Shortcuts from the Library, the
// picture window, questions and cards from a workspace, palettes handed over
// together, files given at a start, a menu taller than its screen, the
// Bench's question and the system colour panel (the fixture and its helpers:
// PlacementJourney.h).
#include "PlacementJourney.h"

#include "Views/Workspace/Palette/PaletteRow.h"

#include <QContextMenuEvent>

namespace placement_journeys {

// Keyboard Shortcuts asked for with Ctrl+/ after a click in the Library, where
// the Library opens, in the middle of the primary screen and lower, at each
// type size, opens on the Library's tab and is placed at the size it shows at, clear of the Library's menu
// bar, close dot and footer controls (rescan, reveal, manage, List and
// Tiles), where it hides the least of the Library.
TEST_F(PlacementJourney, KeyboardShortcutsFromTheLibraryKeepsItsControlsClear)
{
    // Centred windows open on the primary screen.
    for (const ScreenCase& c : screens()) {
        if (c.geometry != QGuiApplication::primaryScreen()->geometry())
            continue;
        for (const TypeSize size : {TypeSize::regular, TypeSize::larger, TypeSize::largest}) {
            // From the centre of the screen; none: where it opens.
            const std::optional<QPoint> offsets[] = {std::nullopt, QPoint(0, 0), QPoint(0, 250),
                                                     QPoint(-300, 150)};
            for (const std::optional<QPoint>& offset : offsets) {
                SCOPED_TRACE(c.name);
                SCOPED_TRACE(size == TypeSize::regular ? "Default" : size == TypeSize::larger ? "Larger" : "Largest");
                SCOPED_TRACE(offset ? text(*offset) : std::string("where it opens"));
                Preferences::shared().setTypeSize(size);
                const QRect area = lookAt(c);
                openScene(Scenes::library);
                ASSERT_TRUE(QTest::qWaitFor(
                    [] { return shellOf(Scenes::library) && shellOf(Scenes::library)->isVisible(); }, 5000));
                ShellWindow* library = shellOf(Scenes::library);
                QRect frame = settledFrame(library);
                if (offset) {
                    frame.moveCenter(area.center() + *offset);
                    frame.moveTop(std::clamp(frame.top(), area.top(),
                                             std::max(area.top(), area.bottom() + 1 - frame.height())));
                    moveFrame(library, frame.topLeft());
                    (void)QTest::qWaitFor([&] { return frameOf(library).topLeft() == frame.topLeft(); },
                                          2000);
                }
                // As a user asks: a click in the Library, then its keys.
                clickIn(library);
                const QRect libraryFrame = settledFrame(library);
                const QList<QRect> keep = windowControls(library);
                ASSERT_GE(keep.size(), 6) << "the menu bar, the close dot and the footer's controls";
                press(library, Qt::Key_Slash, Qt::ControlModifier);
                ASSERT_TRUE(QTest::qWaitFor(
                    [] { return shellOf(Scenes::shortcuts) && shellOf(Scenes::shortcuts)->isVisible(); },
                    5000));
                ShellWindow* shortcuts = shellOf(Scenes::shortcuts);
                const QRect shown = settledFrame(shortcuts);
                EXPECT_EQ(frameOf(library), libraryFrame) << "the Library stays where it was";
                expectHidesTheLeast(shown, libraryFrame, area, keep, "Keyboard Shortcuts");
                shortcuts->close();
                library->close();
                settle();
            }
        }
    }
    Preferences::shared().setTypeSize(TypeSize::regular);
}

// The picture window, from a tall workspace in the middle of the screen,
// keeps clear of its menu bar and window buttons as well as of "Done".
TEST_F(PlacementJourney, ThePictureWindowKeepsItsWorkspacesMenuBarAndButtonsClear)
{
    QImage image(300, 200, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(0, 0, 150, 200, Qt::darkBlue);
    painter.fillRect(150, 0, 150, 200, Qt::yellow);
    painter.end();
    const QString file = m_files.filePath(QStringLiteral("harbour.png"));
    ASSERT_TRUE(image.save(file, "PNG"));
    ShellWindow* window = frontWindow();
    AppState& state = front();
    state.loadImage(QUrl::fromLocalFile(file));
    ASSERT_TRUE(QTest::qWaitFor([&] { return state.imageSource().has_value(); }, 3000));
    settle();
    for (const ScreenCase& c : screens()) {
        SCOPED_TRACE(c.name);
        const QRect area = lookAt(c);
        putTallInMiddle(window, area);
        settle(8);
        // Once the window manager has it there: under load it can take longer than the turns above.
        const QRect at = settledFrame(window);
        ASSERT_GE(windowControls(window).size(), 3) << "the menu bar, the close dot and the fold button";
        // The picture panel's "Show here" to "Done", from the panel's top
        // where they go once the picture leaves it, close the picture window.
        QList<QRect> closing;
        if (const auto* panel = window->findChild<ImageSourceView*>(); panel && panel->isVisible()) {
            const QWidget* first = panel->shareMenu()->isVisible() ? static_cast<QWidget*>(panel->shareMenu())
                                                                   : static_cast<QWidget*>(panel->enlarge());
            const QPoint end =
                panel->done()->mapToGlobal(QPoint(panel->done()->width(), panel->done()->height()));
            closing.append(
                QRect(QPoint(first->mapToGlobal(QPoint(0, 0)).x(), panel->mapToGlobal(QPoint(0, 0)).y()),
                      QPoint(end.x() - 1, end.y() - 1)));
        }
        Preferences::shared().openPictureWindow(state.id());
        settle(12);
        QWidget* picture = WindowRegistry::shared().find(Scenes::picture, state.id());
        ASSERT_TRUE(picture && picture->isVisible());
        // Its menu bar and window buttons as they stand beside the picture
        // window, and what closes it.
        const QList<QRect> keep = windowControls(window, false) + closing;
        // Without its picture pane it takes its fitted size, its top edge where it was.
        EXPECT_EQ(frameOf(window).topLeft(), at.topLeft()) << "the workspace stays where it was";
        expectHidesTheLeast(frameOf(picture), at, area, keep, "the picture window");
        Preferences::shared().closePictureWindow(state.id());
        settle(10);
    }
}

// Questions asked for a tall workspace in the middle of the screen open
// over it, clear of its menu bar, window buttons and other controls; a card
// torn off it keeps clear of them and hides the least of it.
TEST_F(PlacementJourney, QuestionsAndCardsOpenClearOfTheWindowTheyComeFrom)
{
    ShellWindow* window = homeWith(QPoint(0, 0));
    AppState& state = front();
    for (const ScreenCase& c : screens()) {
        SCOPED_TRACE(c.name);
        const QRect area = lookAt(c);
        const QRect placed = putTallInMiddle(window, area);
        settle(8);
        activate(window);
        const QRect at = settledFrame(window);
        const QList<QRect> keep = windowControls(window);
        ASSERT_GE(keep.size(), 3) << "the menu bar, the close dot and the fold button";
        const QList<QRect> controls = controlsShownIn(window);

        const QRect install = questionFrame([] { command(QStringLiteral("file.install"))->trigger(); });
        ASSERT_FALSE(install.isNull()) << "the install prompt showed";
        expectOverAndClear(install, at, area, keep, controls, "Install in the colour picker as");
        settle();

        state.setPaletteIsDirty(true);
        const QRect save = questionFrame([window] { window->close(); });
        ASSERT_FALSE(save.isNull()) << "the save question showed";
        ASSERT_TRUE(window->isVisible()) << "the question's cancel keeps the window";
        expectOverAndClear(save, at, area, keep, controls, "the save question");
        settle();

        // The window moved down until little more than its menu bar and
        // title row show: over it, the question would hide them.
        putAt(window, QPoint(area.left() + 300, area.bottom() + 1 - 120));
        settle(8);
        const QRect low = settledFrame(window);
        const QRect lowSave = questionFrame([window] { window->close(); });
        ASSERT_FALSE(lowSave.isNull()) << "the save question showed";
        expectOverAndClear(lowSave, low, area, windowControls(window), controlsShownIn(window),
                           "the save question, from a window low on the screen");
        state.setPaletteIsDirty(false);
        // A window mostly off its screen is brought back on it again half a
        // second later: put back once that has happened.
        QTest::qWait(700);
        putAt(window, placed);
        settle(8);

        // The Contrast board's clear question, over the Contrast window and its chips.
        (void)ContrastBoard::shared().hold(TvColor::fromHex(QStringLiteral("#3A7BD5")).value());
        QWidget* contrast = contrastAt(area.topLeft() + QPoint(300, 120));
        ASSERT_NE(contrast, nullptr);
        // At its saved frame, once the window manager has it there.
        putAt(contrast, QPoint(area.x() + 300, area.y() + 120));
        activate(contrast);
        const QRect board = settledFrame(contrast);
        const QList<QRect> boardKeep = windowControls(contrast);
        const QList<QRect> boardControls = controlsShownIn(contrast);
        QAbstractButton* clearing =
            buttonNamed(contrast, QStringLiteral("Remove every colour from the contrast window"));
        ASSERT_NE(clearing, nullptr) << "the board's CLEAR";
        const QRect clear =
            questionFrame([&] { RealInput::click(clearing, QRectF(clearing->rect()).center()); });
        ASSERT_FALSE(clear.isNull()) << "the clear question showed";
        expectOverAndClear(clear, board, area, boardKeep, boardControls, "the Contrast board's clear question");
        contrast->close();
        settle();

        QWidget* card = cardTornOff(window, state, "#3366CC", 0);
        ASSERT_NE(card, nullptr);
        const QRect cardFrame = settledFrame(card);
        EXPECT_EQ(frameOf(window), at) << "the workspace stays where it was";
        expectHidesTheLeast(cardFrame, at, area, keep, "the card");
        card->close();
        settle();
    }
}

// No two of `windows` stand within a cascade step of one another on both
// axes: each shows more than a sliver of the one under it.
void expectEachAtAPlaceOfItsOwn(const QList<QWidget*>& windows)
{
    const int step = WindowRegistry::titleBarHeight();
    for (qsizetype i = 0; i < windows.size(); ++i) {
        for (qsizetype j = i + 1; j < windows.size(); ++j) {
            const QPoint a = frameOf(windows[i]).topLeft();
            const QPoint b = frameOf(windows[j]).topLeft();
            EXPECT_FALSE(std::abs(a.x() - b.x()) < step && std::abs(a.y() - b.y()) < step)
                << windows[i]->windowTitle().toStdString() << " at " << text(a) << " and "
                << windows[j]->windowTitle().toStdString() << " at " << text(b) << " stand at one place";
        }
    }
}

// Tall palettes handed over one at a time, as second starts hand them over
// while the user works in the first window, each to a window of its own that
// cascades from that one and that the screen's bottom edge pulls back on it:
// each window stands at a place of its own.
TEST_F(PlacementJourney, TallPalettesFromSecondStartsEachStandAtAPlaceOfTheirOwn)
{
    for (const ScreenCase& c : screens()) {
        SCOPED_TRACE(c.name);
        const QRect area = lookAt(c);
        ShellWindow* home = homeWith(area.topLeft() + QPoint(area.width() / 2 - 232, area.height() / 4));
        const QList<QWidget*> before = workspaceWindows();
        const int counts[] = {40, 60, 50, 45};
        for (int i = 0; i < 4; ++i) {
            clickIn(home);
            app->openFiles({paletteFile(QStringLiteral("Tall %1").arg(i + 1), counts[i])});
            ASSERT_TRUE(
                QTest::qWaitFor([&] { return workspaceWindows().size() == before.size() + i + 1; }, 5000));
            settle(12);
        }
        QList<QWidget*> all = workspaceWindows();
        for (QWidget* window : all)
            (void)settledFrame(window);
        QTest::qWait(500);
        settle(8);
        for (QWidget* window : all)
            EXPECT_TRUE(area.contains(frameOf(window))) << text(frameOf(window)) << " is not whole on " << text(area);
        expectEachAtAPlaceOfItsOwn(all);
        for (QWidget* window : all)
            if (window != home)
                window->close();
        settle();
    }
}

// Palettes handed over one at a time, as second starts hand them over, with
// the Contrast window open under the workspace: each opens in front, and the
// windows before it stay in their order, above Contrast.
TEST_F(PlacementJourney, APaletteFromASecondStartLeavesTheOtherWindowsInTheirOrder)
{
    (void)ContrastBoard::shared().hold(TvColor::fromHex(QStringLiteral("#3A7BD5")).value());
    for (const ScreenCase& c : screens()) {
        SCOPED_TRACE(c.name);
        const QRect area = lookAt(c);
        ShellWindow* home = homeWith(area.topLeft() + QPoint(100, 60));
        QWidget* contrast = contrastAt(area.topLeft() + QPoint(300, 120));
        ASSERT_NE(contrast, nullptr);
        putAt(contrast, area.topLeft() + QPoint(300, 120));
        WindowRegistry::raise(home);
        settle(8);
        const std::optional<bool> first = PrivateXServer::stackedAbove(home->windowHandle(), contrast->windowHandle());
        if (!first) {
            contrast->close();
            GTEST_SKIP() << "needs an X server to tell the stacking";
        }
        ASSERT_TRUE(*first) << "the workspace is above Contrast";
        QList<QWidget*> above{home};
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            const QList<QWidget*> before = workspaceWindows();
            app->openFiles({paletteFile(QStringLiteral("Handed %1").arg(i + 1), 5 + i)});
            ASSERT_TRUE(QTest::qWaitFor([&] { return workspaceWindows().size() == before.size() + 1; }, 5000));
            settle(12);
            QWidget* opened = nullptr;
            for (QWidget* window : workspaceWindows())
                if (!before.contains(window))
                    opened = window;
            ASSERT_NE(opened, nullptr);
            (void)settledFrame(opened);
            for (QWidget* window : above) {
                EXPECT_EQ(PrivateXServer::stackedAbove(window->windowHandle(), contrast->windowHandle()),
                          std::optional<bool>(true))
                    << window->windowTitle().toStdString() << " went under Contrast";
                EXPECT_EQ(PrivateXServer::stackedAbove(opened->windowHandle(), window->windowHandle()),
                          std::optional<bool>(true))
                    << "the new window is under " << window->windowTitle().toStdString();
            }
            above.append(opened);
        }
        contrast->close();
        for (QWidget* window : workspaceWindows())
            if (window != home)
                window->close();
        settle();
    }
}

// Palettes handed over in one go each open in a window of its own, each at a
// place of its own, whole on the screen; the window in front tells them all.
TEST_F(PlacementJourney, PalettesHandedOverTogetherEachOpenAtAPlaceOfTheirOwn)
{
    const QDir shipped(TestSupport::dataPath(QStringLiteral("shipped")));
    const QStringList names = shipped.entryList({QStringLiteral("*.gpl")}, QDir::Files, QDir::Name);
    ASSERT_GE(names.size(), 8);
    QList<QUrl> eight;
    for (const QString& name : names.mid(0, 8))
        eight.append(QUrl::fromLocalFile(shipped.filePath(name)));
    const QList<QUrl> three{paletteFile(QStringLiteral("scripts"), 12), paletteFile(QStringLiteral("glass"), 9),
                            paletteFile(QString::fromUtf8("Grand Ærø 日没"), 7)};
    for (const ScreenCase& c : screens()) {
        for (const QList<QUrl>& files : {three, eight}) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(files.size());
            const QRect area = lookAt(c);
            ShellWindow* home = homeWith(area.topLeft() + QPoint(451, 228));
            const QList<QWidget*> before = workspaceWindows();
            app->openFiles(files);
            ASSERT_TRUE(QTest::qWaitFor([&] { return workspaceWindows().size() == before.size() + files.size(); },
                                        5000));
            settle(12);
            QList<QPoint> places{home->pos()};
            QList<QWidget*> opened;
            for (QWidget* window : workspaceWindows()) {
                if (!before.contains(window))
                    opened.append(window);
            }
            for (QWidget* window : opened) {
                EXPECT_TRUE(area.contains(frameOf(window)))
                    << text(frameOf(window)) << " is not whole on " << text(area);
                EXPECT_FALSE(places.contains(window->pos())) << text(window->pos()) << " is taken";
                places.append(window->pos());
            }
            // One notice tells every file loaded.
            ASSERT_TRUE(Toasts::shared().current().has_value());
            const QString shown = Toasts::shared().current()->message;
            EXPECT_EQ(shown.count(QStringLiteral("Loaded ")), files.size()) << shown.toStdString();
            for (QWidget* window : opened)
                window->close();
            settle();
        }
    }
}

// Palettes over the 256-swatch limit given on the command line of a start,
// the two windows of the last quit opening again around them: the window the
// last file went to ends in front of every other and takes the keyboard, its
// one notice telling each file's colours left out, drawn whole.
TEST_F(PlacementJourney, FilesGivenAtAStartEndInFrontWithTheirNotice)
{
    const QList<std::pair<QString, int>> given{
        {QStringLiteral("Reef"), 300}, {QStringLiteral("Dune"), 290}, {QStringLiteral("Moss"), 270}};
    QList<QUrl> files;
    for (const auto& [name, count] : given)
        files.append(paletteFile(name, count));
    for (const ScreenCase& c : screens()) {
        SCOPED_TRACE(c.name);
        // The last session: two workspace windows holding palettes.
        stop();
        forgetLastSession();
        start();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frontWindow(), 15000));
        lookAt(c);
        app->openFiles({paletteFile(QStringLiteral("Home"), 6)});
        app->openFiles({paletteFile(QStringLiteral("Away"), 5)});
        ASSERT_TRUE(QTest::qWaitFor([] { return workspaceWindows().size() == 2; }, 5000));
        settle(8);
        app->delegate().recordForQuit();
        app->delegate().applicationWillTerminate();
        stop();
        // As in a fresh process, no window has installed its openers yet.
        Preferences::shared().openMainWindow = nullptr;
        start(files);

        // Every window of the start has shown and stands still.
        const int expected = 2 + int(files.size());
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const QList<QWidget*> windows = workspaceWindows();
                return windows.size() == expected && std::all_of(windows.begin(), windows.end(), [](QWidget* w) {
                           return w->isVisible() && w->windowHandle() && w->windowHandle()->isExposed();
                       });
            },
            15000))
            << workspaceWindows().size() << " workspace windows";
        for (QWidget* window : workspaceWindows())
            (void)settledFrame(window);
        QTest::qWait(500);
        settle(8);

        // The windows of the last quit and those of the files given each at a place of its own.
        expectEachAtAPlaceOfItsOwn(workspaceWindows());

        ShellWindow* last = nullptr;
        for (AppState* state : Workspaces::shared().registeredInOrder()) {
            if (state->currentPaletteURL() == files.back())
                last = qobject_cast<ShellWindow*>(Scenes::windowOf(*state));
        }
        ASSERT_NE(last, nullptr) << "no window shows the last file";
        // The desktop reports the key window a moment after it is asked.
        (void)QTest::qWaitFor([&] { return QApplication::activeWindow() == last; }, 3000);
        EXPECT_EQ(QApplication::activeWindow(), last)
            << "the key window shows "
            << (QApplication::activeWindow() ? QApplication::activeWindow()->windowTitle().toStdString() : "none");
        EXPECT_EQ(QGuiApplication::focusWindow(), last->windowHandle()) << "the keyboard goes elsewhere";
        for (QWidget* other : QApplication::topLevelWidgets()) {
            if (other == last || !other->isVisible() || !frameOf(other).intersects(frameOf(last)))
                continue;
            const std::optional<bool> above =
                PrivateXServer::stackedAbove(last->windowHandle(), other->windowHandle());
            if (above) {
                EXPECT_TRUE(*above) << "under " << other->windowTitle().toStdString() << " at "
                                    << text(frameOf(other));
            }
        }

        ToastStrip* strip = last->noticeStrip();
        ASSERT_NE(strip, nullptr);
        const QString shown = strip->shownLines().join(u' ').simplified();
        for (const auto& [name, count] : given) {
            EXPECT_TRUE(shown.contains(QStringLiteral("from %1 · %2 colours past the first 256 left out")
                                           .arg(name)
                                           .arg(count - 256)))
                << shown.toStdString();
        }
        EXPECT_TRUE(strip->isVisible() && strip->shownWhole()) << shown.toStdString();
    }
}

// The role menu with 32 colours held and five palettes open: taller than
// the small screen, it scrolls within it in one column.
TEST_F(PlacementJourney, AMenuTallerThanItsScreenScrollsWithinIt)
{
    ContrastBoard& board = ContrastBoard::shared();
    for (const ScreenCase& c : screens()) {
        SCOPED_TRACE(c.name);
        const QRect area = lookAt(c);
        ShellWindow* home = homeWith(area.topLeft() + QPoint(40, 40));
        app->openFiles({paletteFile(QStringLiteral("Second"), 20), paletteFile(QStringLiteral("Third"), 8),
                        paletteFile(QStringLiteral("Fourth"), 5), paletteFile(QStringLiteral("Fifth"), 3)});
        ASSERT_TRUE(QTest::qWaitFor([] { return workspaceWindows().size() == 5; }, 3000));
        settle();
        board.clear();
        for (int i = 0; i < 32; ++i)
            board.hold(TvColor(i / 32.0, 1 - i / 32.0, (i * 7 % 32) / 32.0, 1));
        QWidget* contrast = contrastAt(area.topLeft() + QPoint(500, 100));
        ASSERT_NE(contrast, nullptr);
        QAbstractButton* chip = nullptr;
        for (RoleChip* role : visibleIn<RoleChip>(contrast))
            if (role->chip()->accessibleName().startsWith(QStringLiteral("TEXT")))
                chip = role->chip();
        ASSERT_NE(chip, nullptr);
        QCursor::setPos(chip->mapToGlobal(chip->rect().center()));
        QRect menuFrame;
        QList<int> columns;
        int rows = 0;
        int widest = 0;
        QTimer watch;
        watch.setInterval(10);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            watch.stop();
            menuFrame = frameOf(menu);
            for (QAction* action : menu->actions()) {
                const QRect row = menu->actionGeometry(action);
                if (action->isVisible() && !row.isEmpty()) {
                    ++rows;
                    widest = std::max(widest, row.width());
                    if (!columns.contains(row.x()))
                        columns.append(row.x());
                }
            }
            menu->close();
        });
        watch.start();
        chip->click();
        settle();
        ASSERT_FALSE(menuFrame.isNull()) << "the menu opened";
        EXPECT_GE(rows, 39);
        const QRect screen = screenWith(c.geometry)->geometry();
        EXPECT_LE(menuFrame.height(), screen.height()) << text(menuFrame) << " is taller than " << text(screen);
        EXPECT_TRUE(menuFrame.left() >= screen.left() && menuFrame.right() <= screen.right())
            << text(menuFrame) << " is wider than " << text(screen);
        // Laid out in columns, the menu is wider than its rows, whichever
        // layout the rows report once it shows.
        EXPECT_EQ(columns.size(), 1) << "in " << columns.size() << " columns, " << menuFrame.width() << " px wide";
        EXPECT_LE(menuFrame.width(), widest + 8) << "rows " << widest << " px wide in a menu " << menuFrame.width()
                                                  << " px wide: in columns";
        contrast->close();
        for (QWidget* window : workspaceWindows())
            if (window != home)
                window->close();
        settle();
    }
}

// A small picture, written for a journey.
QString pictureIn(const QTemporaryDir& dir, const QString& name)
{
    QImage image(120, 80, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(0, 0, 60, 80, Qt::darkRed);
    painter.fillRect(60, 0, 60, 80, Qt::cyan);
    painter.end();
    const QString file = dir.filePath(name);
    EXPECT_TRUE(image.save(file, "PNG"));
    return file;
}

// The questions of a workspace window, at the default type size and the
// largest, from a narrow window at the top of the screen and one in the
// middle of it: the save question (Ctrl+W with unsaved swatches), "Add
// pic.png to this palette?" and "Type or paste values" (the "#" button) each
// open over the window, their frame clear of its menu bar, window buttons
// and the controls of its header and footer.
TEST_F(PlacementJourney, AWorkspacesQuestionsOpenOverItClearOfItsControlsAsFramed)
{
    ShellWindow* window = homeWith(QPoint(0, 0));
    AppState& state = front();
    const QString picture = pictureIn(m_files, QStringLiteral("pic.png"));
    for (const ScreenCase& c : screens()) {
        for (const TypeSize size : {TypeSize::regular, TypeSize::largest}) {
            Preferences::shared().setTypeSize(size);
            settle(8);
            const QRect area = lookAt(c);
            // Where the windows stood when the questions hid their controls.
            const QRect places[] = {QRect(area.topLeft() + QPoint(451, 0), QSize(464, 539)),
                                    QRect(area.topLeft() + QPoint(728, 224), QSize(464, 539))};
            for (const QRect& place : places) {
                SCOPED_TRACE(c.name);
                SCOPED_TRACE(size == TypeSize::regular ? "Default" : "Largest");
                SCOPED_TRACE(text(place));
                putAt(window, place);
                settle(8);
                activate(window);
                const QRect at = settledFrame(window);
                const QList<QRect> keep = windowControls(window);
                ASSERT_GE(keep.size(), 4) << "the menu bar, the close dot, the fold and the hang buttons";
                const QList<QRect> controls = controlsShownIn(window);

                state.setPaletteIsDirty(true);
                const QRect save = questionFrame([&] { press(window, Qt::Key_W, Qt::ControlModifier); });
                ASSERT_FALSE(save.isNull()) << "the save question showed";
                ASSERT_TRUE(window->isVisible()) << "the question's cancel keeps the window";
                expectOverAndClear(save, at, area, keep, controls, "the save question");
                state.setPaletteIsDirty(false);
                settle();

                const QRect add = questionFrame([&] { state.loadImage(QUrl::fromLocalFile(picture)); });
                ASSERT_FALSE(add.isNull()) << "\"Add pic.png to this palette?\" showed";
                expectOverAndClear(add, at, area, keep, controls, "Add pic.png to this palette?");
                settle();

                QAbstractButton* hash = buttonNamed(window, QStringLiteral("Type or paste values"));
                ASSERT_NE(hash, nullptr) << "the \"#\" button";
                const QRect paste =
                    questionFrame([&] { RealInput::click(hash, QRectF(hash->rect()).center()); });
                ASSERT_FALSE(paste.isNull()) << "\"Type or paste values\" showed";
                expectOverAndClear(paste, at, area, keep, controls, "Type or paste values");
                settle();
                ASSERT_EQ(settledFrame(window), at) << "the workspace stays where it was";
            }
        }
    }
    Preferences::shared().setTypeSize(TypeSize::regular);
}

// "Clear the Bench?", asked with the Bench's CLEAR after a picture window
// came forward from a workspace far from it, opens over the Bench, each time.
TEST_F(PlacementJourney, TheBenchsClearQuestionOpensOverTheBench)
{
    ShellWindow* window = frontWindow();
    AppState& state = front();
    Bench& bench = Bench::shared();
    const QString file = pictureIn(m_files, QStringLiteral("harbour.png"));
    for (const ScreenCase& c : screens()) {
        SCOPED_TRACE(c.name);
        const QRect area = lookAt(c);
        bench.addStagedToBench(TvColor::fromHex(QStringLiteral("#C83232")).value());
        bench.addStagedToBench(TvColor::fromHex(QStringLiteral("#32C832")).value());
        Preferences::shared().openBenchWindow();
        settle(8);
        ShellWindow* benchWindow = shellOf(Scenes::bench);
        ASSERT_TRUE(benchWindow && benchWindow->isVisible());
        settledFrame(benchWindow);
        // The Bench at the left of the screen, the workspace at its right.
        const QPoint benchAt = area.topLeft() + QPoint(20, 20);
        const QPoint windowAt(area.right() + 1 - frameOf(window).width() - 20, area.top() + 20);
        // The Bench holds its frame a moment after it opens: moved again until it goes.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                for (const auto& [moved, to] :
                     {std::pair<QWidget*, QPoint>(window, windowAt), {benchWindow, benchAt}})
                    if (frameOf(moved).topLeft() != to)
                        moveFrame(moved, to);
                settle(4);
                return frameOf(benchWindow).topLeft() == benchAt && frameOf(window).topLeft() == windowAt;
            },
            5000))
            << text(frameOf(benchWindow)) << " " << text(frameOf(window));
        activate(window);
        // An empty palette takes the picture without asking.
        state.setCustomPalette({});
        state.setPaletteIsDirty(false);
        state.loadImage(QUrl::fromLocalFile(file));
        ASSERT_TRUE(QTest::qWaitFor([&] { return state.imageSource().has_value(); }, 3000));
        Preferences::shared().openPictureWindow(state.id());
        settle(12);
        QWidget* pictureWindow = WindowRegistry::shared().find(Scenes::picture, state.id());
        ASSERT_TRUE(pictureWindow && pictureWindow->isVisible());
        for (int time = 0; time < 3; ++time) {
            SCOPED_TRACE(time);
            // The picture window comes forward, as it does when it opens.
            WindowRegistry::raise(pictureWindow);
            settle(8);
            const QRect benchFrame = settledFrame(benchWindow);
            QAbstractButton* clear = buttonNamed(benchWindow, QStringLiteral("CLEAR"));
            ASSERT_NE(clear, nullptr) << "the Bench's CLEAR";
            const QRect asked =
                questionFrame([&] { RealInput::click(clear, QRectF(clear->rect()).center()); });
            ASSERT_FALSE(asked.isNull()) << "\"Clear the Bench?\" showed";
            EXPECT_TRUE(benchFrame.contains(asked.center()))
                << text(asked) << " is not over the Bench at " << text(benchFrame) << " but nearer "
                << text(frameOf(pictureWindow));
            expectOverAndClear(asked, benchFrame, area, windowControls(benchWindow),
                               controlsShownIn(benchWindow), "Clear the Bench?");
        }
        Preferences::shared().closePictureWindow(state.id());
        state.setImageSource(std::nullopt);
        benchWindow->close();
        bench.clearBench();
        settle();
    }
}

// The system colour panel, opened from a workspace's editor with two cards
// torn off it in front, opens beside that workspace: clear of its controls
// and hiding the least of it, whole on the screen.
TEST_F(PlacementJourney, TheSystemColourPanelOpensBesideTheWindowItChanges)
{
    AppState& state = front();
    ShellWindow* window = frontWindow();
    rampWithItsEditorOpen(state);
    for (const ScreenCase& c : screens()) {
        SCOPED_TRACE(c.name);
        const QRect area = lookAt(c);
        putTallInMiddle(window, area);
        settle(8);
        activate(window);
        ASSERT_NE(panelButton(window), nullptr) << "the editor shows";
        cardsInFront({{TvColor::fromHex(QStringLiteral("#3366CC")).value(), state.id(), 0, {}},
                      {TvColor::fromHex(QStringLiteral("#CC6633")).value(), state.id(), 0, {}}});
        const QRect at = settledFrame(window);
        const QList<QRect> keep = windowControls(window);
        QWidget* button = panelButton(window);
        ASSERT_NE(button, nullptr) << "the editor's panel button";
        QColorDialog* panel = systemColourPanel(button);
        ASSERT_NE(panel, nullptr) << "the panel showed";
        const QRect shown = settledFrame(panel);
        EXPECT_EQ(settledFrame(window), at) << "the workspace stays where it was";
        expectHidesTheLeast(shown, at, area, keep, "the system colour panel");
        panel->hide();
        closeCards();
    }
}

namespace {

PaletteRow* rowOf(QWidget* window, qint64 index)
{
    for (PaletteRow* row : visibleIn<PaletteRow>(window))
        if (row->index() == index)
            return row;
    return nullptr;
}

bool selected(qint64 index)
{
    return QTest::qWaitFor(
        [index] { return Scenes::frontWorkspace().selectedSwatch() == std::optional<qint64>(index); }, 2000);
}

// The swatch of row `index` selected with a click on the row's margin.
bool selectRow(QWidget* window, qint64 index)
{
    PaletteRow* row = rowOf(window, index);
    if (!row)
        return false;
    RealInput::reveal(row);
    RealInput::click(row, QPointF(row->width() - 30, 20));
    return selected(index);
}

// The row's own menu, opened with a right click, chooses `title`.
bool chooseFromRowMenu(PaletteRow* row, const QString& title)
{
    return RealInput::chooseFromContextMenu(row, QPoint(row->width() - 30, 20), title);
}

// The cards open, once there are `count` of them showing; fewer when they do not show.
QList<QWidget*> cardsShowing(qsizetype count)
{
    QList<QWidget*> shown;
    (void)QTest::qWaitFor(
        [&] {
            shown.clear();
            for (QWidget* card : WindowRegistry::shared().windows(Scenes::card))
                if (card->isVisible() && card->windowHandle() && card->windowHandle()->isExposed())
                    shown.append(card);
            return shown.size() >= count;
        },
        5000);
    return shown;
}

} // namespace

// Two swatches torn off one after the other with the swatch key T: the second
// card stands clear of the first card's controls where there is room, else
// one cascade step (a title bar's height) on from the first, below and right
// where that fits; whole on the screen, and the first stays where it
// was; tearing the first swatch off again from its menu opens no third card
// but brings the first one forward.
TEST_F(PlacementJourney, ASecondCardTornOffStandsClearOfTheFirst)
{
    const int step = WindowRegistry::titleBarHeight();
    for (const ScreenCase& c : screens()) {
        SCOPED_TRACE(c.name);
        const QRect area = lookAt(c);
        ShellWindow* home = homeWith(area.topLeft());
        front().setPaletteDisplay(AppState::PaletteDisplay::columns);
        putTallInMiddle(home, area);
        settle(8);
        activate(home);
        const QRect at = settledFrame(home);

        ASSERT_TRUE(selectRow(home, 0)) << "the first swatch selected";
        RealInput::keys(home, Qt::Key_T);
        QList<QWidget*> cards = cardsShowing(1);
        ASSERT_EQ(cards.size(), 1) << "the first card showed";
        QWidget* first = cards.front();
        const QRect firstFrame = settledFrame(first);
        EXPECT_TRUE(area.contains(firstFrame)) << text(firstFrame) << " is not whole on " << text(area);

        // The next swatch, with the arrow key: the notice of the first card
        // may stand over its row.
        activate(home);
        RealInput::keys(home, Qt::Key_Down);
        ASSERT_TRUE(selected(1)) << "the second swatch selected";
        RealInput::keys(home, Qt::Key_T);
        cards = cardsShowing(2);
        ASSERT_EQ(cards.size(), 2) << "the second card showed";
        QWidget* second = cards.front() == first ? cards.back() : cards.front();
        const QRect secondFrame = settledFrame(second);
        EXPECT_EQ(settledFrame(first), firstFrame) << "the first card stays where it was";
        EXPECT_EQ(frameOf(home), at) << "the workspace stays where it was";
        EXPECT_TRUE(area.contains(secondFrame)) << text(secondFrame) << " is not whole on " << text(area);
        // Clear of the first card's controls as of the workspace's, where
        // there is room; a cascade step on from it only where there is none.
        expectHidesTheLeast(secondFrame, at, area, windowControls(home), "the second card");
        const QPoint by = secondFrame.topLeft() - firstFrame.topLeft();
        EXPECT_FALSE(std::abs(by.x()) < step && std::abs(by.y()) < step)
            << "the second card at " << text(secondFrame) << " hides the first at " << text(firstFrame);
        const QList<QRect> firstControls = controlsShownIn(first);
        if (std::any_of(firstControls.begin(), firstControls.end(),
                        [&](const QRect& control) { return secondFrame.intersects(control); })) {
            const bool fitsRight = firstFrame.right() + step <= area.right();
            const bool fitsBelow = firstFrame.bottom() + step <= area.bottom();
            EXPECT_EQ(text(by), text(QPoint(fitsRight ? step : -step, fitsBelow ? step : -step)))
                << "the second card at " << text(secondFrame) << ", the first at " << text(firstFrame);
        }

        // The first swatch again, from its menu: its card comes forward.
        activate(home);
        PaletteRow* row = rowOf(home, 0);
        ASSERT_NE(row, nullptr);
        ASSERT_TRUE(chooseFromRowMenu(row, QStringLiteral("Tear Off into a Window")));
        settle(8);
        EXPECT_EQ(cardsShowing(2).size(), 2);
        EXPECT_EQ(WindowRegistry::shared().windows(Scenes::card).size(), 2) << "no third card";
        EXPECT_EQ(WindowRegistry::frontmost(), first) << "the first card came forward";
        if (const auto above = PrivateXServer::stackedAbove(first->windowHandle(), second->windowHandle())) {
            EXPECT_TRUE(*above) << "the first card is above the second";
        }
        EXPECT_EQ(settledFrame(first), firstFrame) << "and stays where it was";
        closeCards();
    }
}

} // namespace placement_journeys
