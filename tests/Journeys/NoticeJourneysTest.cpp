// Where a notice shows, as a user meets it: in the window the action acted on
// when it came from that window, the tray, a second start or a drop; in the
// window the user pressed in to ask for it; and in the window the action
// brings forward. And, without a window manager, which window holds the
// keyboard when a question or window of ours closes. On a private X server,
// bare and with openbox, where the notice watch reads the stack of windows.
#include "PlacementJourney.h"
#include "WindowSystemDrag.h"

#include "App/TrayPanel.h"
#include "Bench/Bench.h"
#include "Platform/WindowFrameExtents.h"
#include "Services/PaletteStore.h"
#include "Views/Bench/BenchFooter.h"
#include "Views/Cards/ColourCard.h"
#include "Views/Kit/Controls/CloseDot.h"
#include "Views/Library/LibraryView.h"
#include "Views/Workspace/Bands/BandRow.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>

namespace placement_journeys {

namespace {

class NoticeJourney : public PlacementJourney {
protected:
    void TearDown() override
    {
        Preferences::shared().setRecents({});
        Preferences::shared().setOpensWith(QStringLiteral("resume"));
        Bench::shared().restoreColumnsAndWells({}, {});
        for (const QString& name : m_listed)
            (void)PaletteStore::trash(name);
        if (!m_listed.isEmpty())
            Preferences::shared().rescanPalettes();
        PlacementJourney::TearDown();
    }

    // `count` colours, each its own.
    static QList<TvColor> colours(int count)
    {
        QList<TvColor> out;
        for (int i = 0; i < count; ++i)
            out.append(TvColor((i % 16) / 15.0, (i / 16 % 16) / 15.0, (i / 256 + 1) / 4.0));
        return out;
    }
    static std::vector<TvColor> palette(int count)
    {
        const QList<TvColor> list = colours(count);
        return {list.begin(), list.end()};
    }

    // A colour list of `count` colours in the Library, listed.
    void listInTheLibrary(const QString& name, int count)
    {
        ASSERT_FALSE(PaletteStore::save(colours(count), {}, name).has_value());
        m_listed.append(name);
        Preferences::shared().rescanPalettes();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const auto entries = Preferences::shared().availablePalettes();
                return std::any_of(entries.begin(), entries.end(),
                                   [&](const PaletteStore::Entry& e) { return e.name == name; });
            },
            3000));
    }

    // The workspace window at the screen's top left, showing a small palette
    // of its own, unchanged since it was opened.
    ShellWindow* homeOnTheLeft(const QRect& area)
    {
        ShellWindow* home = frontWindow();
        AppState& state = front();
        state.setMode(HarmonyMode::paletteBuilder);
        state.setCustomPalette({TvColor(0.2, 0.3, 0.4), TvColor(0.8, 0.5, 0.1)});
        state.setPaletteIsDirty(false);
        putAt(home, QRect(area.topLeft() + QPoint(40, 30), QSize(464, area.height() - 100)));
        activate(home);
        return home;
    }

    // The Library, over the workspace window's foot: what the workspace
    // window hides when it comes forward.
    QWidget* libraryOver(const QWidget* home)
    {
        openScene(Scenes::library);
        settle(8);
        QWidget* library = shellOf(Scenes::library);
        if (!library || !library->isVisible())
            return nullptr;
        const QRect under = home->geometry();
        putAt(library, QRect(under.topLeft() + QPoint(120, 80), QSize(library->width(), under.height() - 160)));
        settle(4);
        return library;
    }

    // In the Library, the user looks for `name` and opens its entry.
    static void openEntry(QWidget* library, const QString& name)
    {
        clickIn(library);
        auto* view = library->findChild<LibraryView*>();
        ASSERT_NE(view, nullptr);
        view->searchField()->clear();
        view->searchField()->setFocus();
        RealInput::type(library, name);
        RealInput::keys(library, Qt::Key_Down);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const auto opened = MenuCommands::openedLibraryEntry();
                return opened && opened->name == name;
            },
            3000))
            << "the entry " << name.toStdString() << " opened";
    }

    // The notices the strips of `window` show now.
    static QStringList shownIn(const QWidget* window)
    {
        QStringList out;
        for (const ToastStrip* strip : window->findChildren<ToastStrip*>())
            if (strip->isVisible() && !strip->shownMessage().isEmpty())
                out.append(strip->shownMessage());
        return out;
    }

    // A notice holding `words` shows in `window` and in no other window, once
    // the notice watch has judged it; then it goes.
    void expectNoticeIn(QWidget* window, const QString& words, const char* what)
    {
        SCOPED_TRACE(what);
        (void)QTest::qWaitFor([] { return Toasts::shared().current().has_value(); }, 3000);
        notices->awaitVerdict();
        const QStringList there = shownIn(window);
        EXPECT_EQ(there.size(), 1) << "the window the action reported to shows the notice";
        if (!there.isEmpty()) {
            EXPECT_TRUE(there.front().contains(words)) << there.front().toStdString();
        }
        for (QWidget* other : QApplication::topLevelWidgets()) {
            if (other != window && other->isVisible()) {
                EXPECT_TRUE(shownIn(other).isEmpty())
                    << WindowRegistry::sceneOf(other).toStdString() << " shows "
                    << shownIn(other).join(QStringLiteral(" | ")).toStdString();
            }
        }
        Toasts::shared().dismiss();
        settle();
    }

    QStringList m_listed;
};

// Opens a menu by `open` and follows `path`: each step the item whose title
// holds it, a submenu opened with the keys, the last clicked. False when a
// step was not there.
bool chooseThrough(const std::function<void()>& open, const QStringList& path)
{
    int step = 0;
    bool chosen = false;
    QTimer look;
    look.setInterval(20);
    QObject::connect(&look, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !menu->windowHandle() || !menu->windowHandle()->isExposed())
            return;
        QAction* item = nullptr;
        for (QAction* action : menu->actions()) {
            if (action->isVisible() && action->isEnabled() &&
                QString(action->text()).remove(u'&').contains(path.value(step)))
                item = action;
        }
        if (!item) {
            look.stop();
            QWidget* top = menu;
            while (auto* up = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                up->close();
                if (up == top)
                    break;
            }
            return;
        }
        if (item->menu() && step + 1 < path.size()) {
            menu->setActiveAction(item);
            QTest::keyClick(menu, Qt::Key_Right);
            ++step;
            return;
        }
        look.stop();
        chosen = true;
        RealInput::click(menu, QRectF(menu->actionGeometry(item)).center());
    });
    look.start();
    open();
    (void)QTest::qWaitFor([&] { return !look.isActive() && !QApplication::activePopupWidget(); }, 5000);
    return chosen;
}

// The visible widget of `window` named `name` for the user.
QWidget* namedIn(QWidget* window, const QString& name)
{
    for (QWidget* w : window->findChildren<QWidget*>())
        if (w->isVisible() && (w->accessibleName() == name || w->toolTip() == name))
            return w;
    return nullptr;
}

} // namespace

// A palette loaded from the Library, and one opened from it in a new window,
// reports in the window that comes forward with it, not in the Library it
// covers; so does a palette file handed over by a second start after a click
// in the Library.
TEST_F(NoticeJourney, ALoadReportsInTheWindowItBringsForward)
{
    const QRect area = lookAt(screens().front());
    listInTheLibrary(QStringLiteral("Northern Three Hundred"), 300);
    ShellWindow* home = homeOnTheLeft(area);
    QWidget* library = libraryOver(home);
    ASSERT_NE(library, nullptr);

    openEntry(library, QStringLiteral("Northern Three Hundred"));
    RealInput::keys(library, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([] { return front().customPalette().size() == 256u; }, 3000))
        << "the first 256 were loaded";
    expectNoticeIn(home, QStringLiteral("44 colours past the first 256 left out"), "Load");

    // Open in New Window, asked in the Library.
    const QList<QWidget*> before = workspaceWindows();
    openEntry(library, QStringLiteral("Northern Three Hundred"));
    RealInput::keys(library, Qt::Key_Return, 1, Qt::ShiftModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return workspaceWindows().size() == before.size() + 1; }, 3000));
    QWidget* opened = windowOpenedBeside(before);
    ASSERT_NE(opened, nullptr);
    (void)settledFrame(opened);
    expectNoticeIn(opened, QStringLiteral("44 colours past the first 256 left out"), "Open in New Window");

    // A second start hands over a file after the user clicked in the Library.
    opened->close();
    settle(8);
    clickIn(library);
    settle();
    const QList<QWidget*> handedBefore = workspaceWindows();
    app->openFiles({paletteFile(QStringLiteral("Handed Three Hundred"), 300)});
    ASSERT_TRUE(QTest::qWaitFor([&] { return workspaceWindows().size() == handedBefore.size() + 1; }, 3000));
    QWidget* handed = windowOpenedBeside(handedBefore);
    ASSERT_NE(handed, nullptr);
    (void)settledFrame(handed);
    expectNoticeIn(handed, QStringLiteral("44 colours past the first 256 left out"), "a second start");
}

// The tray panel's Add to Palette for a full palette tells so in that
// palette's window, not in the Library the user last clicked.
TEST_F(NoticeJourney, TheTraysAddToAFullPaletteReportsInThatPalettesWindow)
{
    const QRect area = lookAt(screens().front());
    ShellWindow* home = homeOnTheLeft(area);
    front().setCustomPalette(palette(256));
    front().setPaletteIsDirty(false);
    QWidget* library = libraryOver(home);
    ASSERT_NE(library, nullptr);
    activate(home);
    clickIn(library);
    settle();

    const TvColor picked = TvColor::fromHex(QStringLiteral("#C0392B")).value();
    Preferences::shared().setRecents({picked});
    TrayPanel tray;
    tray.toggle();
    settle(8);
    ASSERT_TRUE(tray.popup() && tray.popup()->isVisible());
    QWidget* more = namedIn(tray.popup(), QStringLiteral("More for this colour"));
    ASSERT_NE(more, nullptr) << "the recent colour's menu";
    ASSERT_TRUE(chooseThrough([&] { RealInput::click(more, QRectF(more->rect()).center()); },
                              {QStringLiteral("Add to Palette"), QStringLiteral("this window")}))
        << "Add to Palette › this window";
    settle(4);
    EXPECT_EQ(front().customPalette().size(), 256u);
    expectNoticeIn(home, QStringLiteral("The palette is full at 256"), "the tray's Add to Palette");
    tray.closePanel();
    settle();
}

// A drop reports in the window it lands on, wherever the user clicked last:
// a picture that cannot be read, after a click in Settings; a card's colour
// dropped on a ramp, whose last seed it becomes, not in the card.
TEST_F(NoticeJourney, ADropReportsInTheWindowItLandsOn)
{
    const QRect area = lookAt(screens().front());
    ShellWindow* home = homeOnTheLeft(area);
    openScene(Scenes::settings);
    settle(8);
    ShellWindow* settings = shellOf(Scenes::settings);
    ASSERT_TRUE(settings && settings->isVisible());
    clickIn(settings);
    settle();

    const QString empty = m_files.filePath(QStringLiteral("empty.png"));
    {
        QFile file(empty);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QMimeData picture;
    picture.setUrls({QUrl::fromLocalFile(empty)});
    {
        WindowSystemDrag drag(picture, Qt::CopyAction);
        ASSERT_TRUE(drag.moveTo(home, QPoint(home->width() / 2, home->height() / 2))) << "the workspace takes the file";
        drag.release();
    }
    expectNoticeIn(home, QStringLiteral("empty.png could not be read as an image"), "a picture dropped");
    settings->close();
    settle();

    // A card's colour dropped on a ramp, where it becomes a seed.
    AppState& state = front();
    state.setMode(HarmonyMode::ramp);
    state.setFirst(TvColor(1, 0, 0));
    state.setLast(TvColor(0, 0, 1));
    settle(8);
    TearOff::open()(TearOff::Request{TvColor::fromHex(QStringLiteral("#2E8B57")).value(), {}, {}, {}});
    settle(12);
    QWidget* card = WindowRegistry::shared().windows(Scenes::card).value(0);
    ASSERT_TRUE(card && card->isVisible());
    putAt(card, home->geometry().topRight() + QPoint(60, 40));
    auto* colour = card->findChild<ColourCard*>();
    ASSERT_NE(colour, nullptr);
    clickIn(card);
    const QPoint block = colour->blockRect().center().toPoint();
    ASSERT_TRUE(dragOut(colour, block, [&](WindowSystemDrag& over) {
        // The ramp's last row: its last seed.
        BandRow* seed = nullptr;
        for (BandRow* row : visibleIn<BandRow>(home))
            if (!seed || row->index() > seed->index())
                seed = row;
        ASSERT_NE(seed, nullptr);
        EXPECT_TRUE(over.moveTo(home, middleOf(seed))) << "the seed's row takes the colour";
    })) << "the card's colour is dragged";
    const auto seedIs = [](const std::optional<TvColor>& seed) { return seed && seed->hex() == QStringLiteral("#2E8B57"); };
    ASSERT_TRUE(seedIs(state.last())) << "the ramp took it as its last seed";
    expectNoticeIn(home, QStringLiteral("#2E8B57"), "a card's colour dropped on a ramp");
    closeCards();
}

// Send All to Contrast brings the Contrast window forward: what it tells of
// the board being full shows there, over the palette's window.
TEST_F(NoticeJourney, SendAllToAFullBoardReportsInTheContrastWindow)
{
    const QRect area = lookAt(screens().front());
    ShellWindow* home = homeOnTheLeft(area);
    const struct {
        const char* name;
        int held;
        int palette;
        const char* notice;
    } cases[] = {
        {"a full board", ContrastBoard::capacity, 6, "Contrast is full at 32"},
        {"an empty board", 0, 40, "Sent the first 32 of 40 · Contrast is full at 32"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ContrastBoard& board = ContrastBoard::shared();
        board.clear();
        for (const TvColor& colour : colours(c.held + 1).mid(1))
            (void)board.hold(TvColor(colour.b, colour.r, 1 - colour.g));
        ASSERT_EQ(int(board.entries().size()), c.held);
        front().setCustomPalette(palette(c.palette));
        front().setPaletteIsDirty(false);
        clickIn(home);
        RealInput::keys(home, Qt::Key_C, 1, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
        settle(8);
        QWidget* contrast = shellOf(Scenes::contrast);
        ASSERT_TRUE(contrast && contrast->isVisible()) << "Contrast came forward";
        (void)settledFrame(contrast);
        expectNoticeIn(contrast, QString::fromUtf8(c.notice), c.name);
        contrast->close();
        settle(8);
    }
}

// Without a window manager the program hands the keyboard on: after the
// Bench's Clear question, the save question's Cancel, and Contrast closed by
// its dot and by Ctrl+W, one of our windows holds it and the next shortcut
// acts.
TEST_F(NoticeJourney, WithoutAWindowManagerTheKeyboardStaysWithOurWindows)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb") || WindowFrameExtents::windowManagerRuns())
        GTEST_SKIP() << "for an X server without a window manager";
    const QRect area = lookAt(screens().front());
    ShellWindow* home = homeOnTheLeft(area);

    // Types into the window of ours that holds the X server's keyboard.
    const auto typeWhereTheKeyboardIs = [](Qt::Key key, Qt::KeyboardModifiers modifiers, const char* after) {
        QWindow* focus = nullptr;
        (void)QTest::qWaitFor(
            [&] {
                focus = PrivateXServer::keyboardFocus();
                return focus != nullptr;
            },
            2000);
        if (!focus) {
            ADD_FAILURE() << "no window of ours holds the keyboard after " << after;
            return false;
        }
        QTest::keyClick(focus, key, modifiers);
        RealInput::pump(8);
        return true;
    };
    // Answers the question that comes next with a click on its button `title`
    // (the button that goes ahead when none is given).
    const auto answerWithAClick = [](const QString& title) {
        auto* timer = new QTimer(qApp);
        timer->setInterval(20);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, title] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->windowHandle() || !box->windowHandle()->isExposed())
                return;
            for (QAbstractButton* button : box->buttons()) {
                const auto role = box->buttonRole(button);
                const bool wanted = title.isEmpty() ? role == QMessageBox::AcceptRole ||
                                                          role == QMessageBox::DestructiveRole ||
                                                          role == QMessageBox::YesRole
                                                    : button->text().remove(u'&') == title;
                if (wanted) {
                    timer->stop();
                    timer->deleteLater();
                    RealInput::click(button, QRectF(button->rect()).center());
                    return;
                }
            }
        });
        timer->start();
    };
    const auto contrastShows = [] {
        QWidget* contrast = shellOf(Scenes::contrast);
        return contrast && contrast->isVisible();
    };

    // The Bench's Clear question, then Ctrl+Z brings the Bench back.
    Bench& bench = Bench::shared();
    bench.addStagedToBench(TvColor::fromHex(QStringLiteral("#C83232")).value());
    bench.addStagedToBench(TvColor::fromHex(QStringLiteral("#32C832")).value());
    openScene(Scenes::bench);
    settle(8);
    QWidget* benchWindow = shellOf(Scenes::bench);
    ASSERT_TRUE(benchWindow && benchWindow->isVisible());
    activate(benchWindow);
    auto* footer = benchWindow->findChild<BenchFooter*>();
    ASSERT_NE(footer, nullptr);
    answerWithAClick({});
    RealInput::click(footer->clearButton(), QRectF(footer->clearButton()->rect()).center());
    settle(8);
    ASSERT_TRUE(bench.benchColumns().empty()) << "the Bench was cleared";
    if (typeWhereTheKeyboardIs(Qt::Key_Z, Qt::ControlModifier, "the Bench's Clear question")) {
        EXPECT_EQ(bench.benchColumns().size(), 2u) << "Ctrl+Z brought the Bench back";
    }
    benchWindow->close();
    settle(8);

    // The save question's Cancel, asked by a quit.
    Preferences::shared().setOpensWith(QStringLiteral("clean"));
    front().setPaletteIsDirty(true);
    activate(home);
    answerWithAClick(QStringLiteral("Cancel"));
    ASSERT_TRUE(typeWhereTheKeyboardIs(Qt::Key_Q, Qt::ControlModifier, "asking to quit"));
    settle(8);
    ASSERT_TRUE(home->isVisible()) << "Cancel kept the program";
    front().setPaletteIsDirty(false);
    if (typeWhereTheKeyboardIs(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier, "the save question's Cancel")) {
        EXPECT_TRUE(QTest::qWaitFor(contrastShows, 2000)) << "Ctrl+Shift+C opened Contrast";
    }

    // Contrast closed by its dot, then by Ctrl+W: Ctrl+Shift+C opens it again.
    const std::pair<const char*, std::function<void(QWidget*)>> closings[] = {
        {"Contrast's close dot",
         [](QWidget* contrast) {
             CloseDot* dot = nullptr;
             for (CloseDot* d : contrast->findChildren<CloseDot*>())
                 if (d->isVisible())
                     dot = d;
             ASSERT_NE(dot, nullptr);
             RealInput::click(dot, QRectF(dot->rect()).center());
         }},
        {"Contrast's Ctrl+W",
         [&](QWidget*) { (void)typeWhereTheKeyboardIs(Qt::Key_W, Qt::ControlModifier, "opening Contrast"); }},
    };
    for (const auto& [name, close] : closings) {
        SCOPED_TRACE(name);
        if (!contrastShows())
            Preferences::shared().openContrastWindow();
        QWidget* contrast = shellOf(Scenes::contrast);
        ASSERT_TRUE(contrast && QTest::qWaitForWindowExposed(contrast, 3000));
        activate(contrast);
        close(contrast);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !contrastShows(); }, 2000)) << "Contrast closed";
        if (typeWhereTheKeyboardIs(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier, name)) {
            EXPECT_TRUE(QTest::qWaitFor(contrastShows, 2000)) << "Ctrl+Shift+C opened Contrast again";
        }
    }
}

} // namespace placement_journeys
