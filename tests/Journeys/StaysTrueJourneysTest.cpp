// What one window shows stays true after a change made elsewhere, and a
// command does not change what cannot be seen: the selection bar after a
// removal, the Contrast footer's loose colours, notices while another program
// is active or right after a dialog, commands with no workspace window open,
// the Window menu's order, Help, Bench undo, the Contrast type controls, a
// picture drop that gives nothing, a window moved before it was first key,
// and installing a colour list in a sandboxed run.
#include "JourneyFixture.h"

#include "Platform/DesktopOpener.h"
#include "WindowSystemDrag.h"

#include "App/MenuBarPanel.h"
#include "Bench/Bench.h"
#include "Model/Appearance.h"
#include "Services/PaletteLocation.h"
#include "Services/PaletteStore.h"
#include "Services/SecurityScope.h"
#include "Services/Toasts.h"
#include "Views/Bench/BenchColumnView.h"
#include "Views/Contrast/ContrastFooter.h"
#include "Views/Contrast/ContrastMatrix.h"
#include "Views/Contrast/TypeControls.h"
#include "Views/Kit/Controls/GlyphButton.h"
#include "Views/Kit/Text/TextLine.h"
#include "Views/Kit/Windows/ToastStrip.h"
#include "Views/Workspace/Frame/BarPill.h"
#include "Views/Workspace/Frame/ViewToggle.h"
#include "Views/Workspace/Palette/PaddedTiles.h"
#include "Views/Workspace/Palette/SelectionBar.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <memory>

namespace {
// Its own names: the journeys compile in one batch.
namespace staysTrue {

TvColor hex(const char* text)
{
    return TvColor::fromHex(QString::fromLatin1(text)).value();
}

// The notices the strips of `window` show now.
QStringList noticesIn(const QWidget* window)
{
    QStringList out;
    if (!window)
        return out;
    for (const ToastStrip* strip : window->findChildren<ToastStrip*>())
        if (!strip->shownMessage().isEmpty())
            out.append(strip->shownMessage());
    return out;
}

// Every window's notices, for the failure messages.
std::string everyNotice()
{
    QStringList out;
    for (QWidget* window : QApplication::topLevelWidgets())
        for (const QString& notice : noticesIn(window))
            out.append(window->windowTitle() + QStringLiteral(": ") + notice);
    return out.join(QStringLiteral(" | ")).toStdString();
}

// Answers each modal window as it comes up, with `answer`, until it says it is done.
class Answering {
public:
    explicit Answering(std::function<bool(QWidget*)> answer) : m_answer(std::move(answer))
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && modal != m_last) {
                m_last = modal;
                if (m_answer(modal))
                    m_timer.stop();
            }
        });
        m_timer.start();
    }

private:
    std::function<bool(QWidget*)> m_answer;
    QPointer<QWidget> m_last;
    QTimer m_timer;
};

// Picks `folder` in an open folder dialog and confirms.
void chooseIn(QFileDialog* dialog, const QString& folder)
{
    dialog->setDirectory(folder);
    if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        name->setText(folder);
    static_cast<QDialog*>(dialog)->accept();
}

class StaysTrueJourney : public Journey {
protected:
    void TearDown() override
    {
        Bench::shared().restoreColumnsAndWells({}, {});
        ContrastBoard::shared().clear();
        Preferences::shared().setAppearance(Appearance::system);
        Preferences::shared().setPaletteLocations({});
        Preferences::shared().setAvailablePalettes({});
        Journey::TearDown();
    }

    // The front window in the palette builder with `count` swatches named
    // "Swatch 001", "Swatch 002", ...
    void makeNamedPalette(int count)
    {
        Toasts::shared().dismiss();
        ShellWindow* window = frontWindow();
        press(window, Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
        ASSERT_EQ(front().mode(), HarmonyMode::paletteBuilder);
        std::vector<TvColor> colours;
        std::vector<std::optional<QString>> names;
        for (int i = 0; i < count; ++i) {
            colours.push_back(TvColor(0.1 + 0.8 * i / count, 0.3 + 0.2 * (i % 3), 0.9 - 0.7 * i / count, 1));
            names.emplace_back(QStringLiteral("Swatch %1").arg(i + 1, 3, 10, QLatin1Char('0')));
        }
        front().replacePalette(colours, names);
        settle();
        ASSERT_EQ(front().customPalette().size(), size_t(count));
    }

    static QWidget* openScene(const QString& scene)
    {
        auto& preferences = Preferences::shared();
        const std::function<void()>& open = scene == Scenes::contrast ? preferences.openContrastWindow
                                            : scene == Scenes::bench  ? preferences.openBenchWindow
                                                                      : preferences.openLibraryWindow;
        if (!open)
            return nullptr;
        open();
        settle();
        return WindowRegistry::shared().find(scene);
    }

    // Closes the front workspace window as the Close Window command does.
    void closeWorkspaceWindow()
    {
        ShellWindow* window = frontWindow();
        ASSERT_NE(window, nullptr);
        front().setPaletteIsDirty(false);
        activate(window);
        command(QStringLiteral("file.close"))->trigger();
        settle();
        ASSERT_TRUE(QTest::qWaitFor([] {
            for (QWidget* w : workspaceWindows())
                if (w->isVisible())
                    return false;
            return true;
        }, 2000));
    }

    static QWidget* shownWorkspaceWindow()
    {
        for (QWidget* w : workspaceWindows())
            if (w->isVisible())
                return w;
        return nullptr;
    }

    QTemporaryDir folder;
};

// A palette of 8 in Tiles, "Swatch 003" selected and removed with the bar's
// trash button: the bar names the swatch that took its place, as the list does.
TEST_F(StaysTrueJourney, TheSelectionBarNamesTheSwatchThatTookTheRemovedOnesPlace)
{
    makeNamedPalette(8);
    if (HasFatalFailure())
        return;
    ShellWindow* window = frontWindow();
    ViewToggle* toggle = window->findChild<ViewToggle*>();
    ASSERT_NE(toggle, nullptr);
    QTest::mouseClick(toggle->tilesSegment(), Qt::LeftButton);
    settle();
    PaddedTiles* tiles = window->findChild<PaddedTiles*>();
    ASSERT_TRUE(tiles && tiles->isVisible());
    RealInput::click(tiles, tiles->tileRect(2).center());
    ASSERT_EQ(front().selectedSwatch(), std::optional<qint64>(2));
    SelectionBar* bar = tiles->bar();
    ASSERT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->nameLine()->text(), QStringLiteral("Swatch 003"));

    RealInput::reveal(bar->removePill());
    RealInput::click(bar->removePill(), QRectF(bar->removePill()->rect()).center());
    ASSERT_EQ(front().customPalette().size(), 7u);
    ASSERT_EQ(front().selectedSwatch(), std::optional<qint64>(2));
    EXPECT_EQ(front().swatchName(2), QStringLiteral("Swatch 004"));
    EXPECT_EQ(bar->nameLine()->text(), QStringLiteral("Swatch 004"));
    EXPECT_EQ(bar->codeLine()->text(), AppState::noticeCode(front().customPalette()[2]));
}

// The footer's loose count follows every change of the open palettes: an
// undo in the workspace, and a colour added to a palette from elsewhere.
TEST_F(StaysTrueJourney, TheContrastFootersLooseCountFollowsTheOpenPalettes)
{
    makeNamedPalette(2);
    if (HasFatalFailure())
        return;
    ShellWindow* workspace = frontWindow();
    AppState& state = front();
    ContrastBoard& board = ContrastBoard::shared();
    board.hold(state.customPalette()[0]);
    for (const char* code : {"#1B2A4A", "#F4E9D8", "#C8553D"})
        board.hold(hex(code));
    QWidget* contrast = openScene(Scenes::contrast);
    ASSERT_NE(contrast, nullptr);
    auto* footer = contrast->findChild<ContrastFooter*>();
    ASSERT_NE(footer, nullptr);
    EXPECT_EQ(footer->looseShown(), QStringLiteral("3 NOT IN ANY OPEN PALETTE"));

    // Added to the palette with an undo step, then undone with Ctrl+Z in the workspace.
    state.addAllToPalette({hex("#1B2A4A")}, {});
    settle();
    ASSERT_EQ(state.customPalette().size(), 3u);
    EXPECT_EQ(footer->looseShown(), QStringLiteral("2 NOT IN ANY OPEN PALETTE"));
    press(workspace, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(state.customPalette().size(), 2u);
    EXPECT_EQ(footer->looseShown(), QStringLiteral("3 NOT IN ANY OPEN PALETTE"));
    EXPECT_EQ(ContrastFooter::loose(board).size(), 3);

    // A palette of a second window takes one of them: one fewer.
    ASSERT_TRUE(newWindowFrom(workspace));
    ASSERT_TRUE(QTest::qWaitFor([] { return workspaceWindows().size() == 2; }, 2000));
    AppState& other = front();
    ASSERT_NE(&other, &state);
    other.setMode(HarmonyMode::paletteBuilder);
    other.addAllToPalette({hex("#C8553D")}, {});
    settle();
    EXPECT_EQ(footer->looseShown(), QStringLiteral("2 NOT IN ANY OPEN PALETTE"));
}

// With 32 colours held and another program active, a colour dropped from it
// on a matrix column head lets the first loose colour go: the Contrast window
// says so.
TEST_F(StaysTrueJourney, AColourLetGoToMakeRoomIsToldInTheContrastWindowWhileAnotherProgramIsActive)
{
    ContrastBoard& board = ContrastBoard::shared();
    for (int i = 0; i < 32; ++i)
        board.hold(TvColor(double(i) / 40, 0.2 + double(i % 4) / 10, 0.5, 1));
    ASSERT_EQ(board.entries().size(), 32);
    board.setMode(ContrastBoard::Mode::matrix);
    QWidget* contrast = openScene(Scenes::contrast);
    ASSERT_NE(contrast, nullptr);
    contrast->resize(900, 700);
    activate(contrast);
    auto* matrix = contrast->findChild<ContrastMatrix*>();
    ASSERT_TRUE(matrix && matrix->isVisible());
    const QString first = board.entries().front().id.toString();

    // Another program is active: no window of this one is key.
    QApplication::setActiveWindow(nullptr);
    settle();
    ASSERT_EQ(QApplication::activeWindow(), nullptr);
    QMimeData colour;
    colour.setText(QStringLiteral("#12AB34"));
    WindowSystemDrag drop(colour, Qt::CopyAction);
    const QPoint head = matrix->mapTo(contrast, matrix->headRect(1).center().toPoint());
    ASSERT_TRUE(drop.moveTo(contrast, head));
    EXPECT_NE(drop.release(), Qt::IgnoreAction);
    settle();
    ASSERT_EQ(board.entries().size(), 32);
    ASSERT_NE(board.entries().front().id.toString(), first) << "the first loose colour made room";
    const QStringList shown = noticesIn(contrast);
    ASSERT_EQ(shown.size(), 1) << everyNotice();
    EXPECT_TRUE(shown.front().startsWith(QStringLiteral("Removed "))) << shown.front().toStdString();
    EXPECT_TRUE(shown.front().endsWith(QStringLiteral(" from Contrast to make room"))) << shown.front().toStdString();
}

// With no workspace window open, a palette loaded from the Palette menu
// while the Library is key, and the tray's Collapse to Strip, open the
// workspace's window first.
TEST_F(StaysTrueJourney, CommandsThatChangeAWorkspaceWithNoWindowOpenOpenItFirst)
{
    ASSERT_TRUE(folder.isValid());
    writePalette(folder.filePath(QStringLiteral("gen0003.gpl")),
                 {QColor(200, 30, 30), QColor(30, 200, 30), QColor(30, 30, 200), QColor(90, 90, 90)});
    PaletteLocation location;
    location.nickname = QStringLiteral("Shore");
    location.path = folder.path();
    Preferences::shared().setPaletteLocations({location});
    Preferences::shared().rescanPalettes();
    ASSERT_TRUE(QTest::qWaitFor([] { return Preferences::shared().availablePalettes().size() == 1; }, 5000));

    closeWorkspaceWindow();
    if (HasFatalFailure())
        return;
    QWidget* library = openScene(Scenes::library);
    ASSERT_NE(library, nullptr);
    activate(library);
    QAction* load = command(QStringLiteral("palette.load"));
    ASSERT_TRUE(load && load->menu());
    emit load->menu()->aboutToShow();
    QAction* gen = nullptr;
    for (QAction* item : load->menu()->actions())
        if (item->text().startsWith(QStringLiteral("gen0003")))
            gen = item;
    ASSERT_NE(gen, nullptr);
    gen->trigger();
    settle();
    QWidget* shown = shownWorkspaceWindow();
    ASSERT_NE(shown, nullptr) << "no window opened for the palette";
    AppState* state = Workspaces::shared().stateOfWindow(shown);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->customPalette().size(), 4u);
    EXPECT_EQ(state->currentPaletteName(), std::optional<QString>(QStringLiteral("gen0003")));

    closeWorkspaceWindow();
    if (HasFatalFailure())
        return;
    MenuBarPanel panel;
    panel.rebuild();
    ASSERT_TRUE(panel.rowIDs().contains(QStringLiteral("fold")));
    panel.click(QStringLiteral("fold"));
    settle();
    shown = shownWorkspaceWindow();
    ASSERT_NE(shown, nullptr) << "the strip folded out of sight";
    state = Workspaces::shared().stateOfWindow(shown);
    ASSERT_NE(state, nullptr);
    EXPECT_TRUE(state->isCollapsed());
}

// The Window menu lists the open windows in the order they were opened.
TEST_F(StaysTrueJourney, TheWindowMenuListsWindowsInTheOrderTheyOpened)
{
    QStringList opened{frontWindow()->windowTitle()};
    const auto opening = [&](QWidget* window) {
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([window] { return window->isVisible(); }, 2000));
        settle();
        opened.append(window->windowTitle());
    };
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(newWindowFrom(frontWindow()));
        ASSERT_TRUE(QTest::qWaitFor([i] { return workspaceWindows().size() == i + 2; }, 2000));
        opening(frontWindow());
        if (HasFatalFailure())
            return;
        if (i == 1) {
            opening(openScene(Scenes::bench));
            opening(openScene(Scenes::contrast));
        }
    }
    opening(openScene(Scenes::library));
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(newWindowFrom(frontWindow()));
        ASSERT_TRUE(QTest::qWaitFor([i] { return workspaceWindows().size() == i + 6; }, 2000));
        opening(frontWindow());
    }
    QMenu* windowMenu = nullptr;
    for (QMenu* menu : MenuCommands::instance()->menus())
        if (QString(menu->title()).remove(u'&') == QStringLiteral("Window"))
            windowMenu = menu;
    ASSERT_NE(windowMenu, nullptr);
    emit windowMenu->aboutToShow();
    QStringList listed;
    bool afterLast = false;
    const QList<QAction*> items = windowMenu->actions();
    const auto lastSeparator = std::find_if(items.rbegin(), items.rend(), [](QAction* a) { return a->isSeparator(); });
    for (auto it = lastSeparator.base(); it != items.end(); ++it) {
        afterLast = true;
        listed.append((*it)->text().replace(QStringLiteral("&&"), QStringLiteral("&")));
    }
    ASSERT_TRUE(afterLast);
    EXPECT_EQ(listed, opened);
}

// Help, from a build run where the README was never installed: the notice
// names the README where it is.
TEST_F(StaysTrueJourney, HelpNamesTheReadmeWhereItIs)
{
    const QString readme = DesktopOpener::readmePath();
    ASSERT_TRUE(QFileInfo(readme).isFile()) << readme.toStdString();
    ShellWindow* window = frontWindow();
    activate(window);
    command(QStringLiteral("help.help"))->trigger();
    settle();
    ASSERT_TRUE(Toasts::shared().current());
    const QString notice = Toasts::shared().current()->message;
    QString folderShown = QFileInfo(readme).absolutePath();
    if (folderShown.startsWith(QDir::homePath()))
        folderShown = u'~' + folderShown.mid(QDir::homePath().size());
    EXPECT_TRUE(notice.endsWith(QStringLiteral("README.md is in ") + folderShown)) << notice.toStdString();
}

// A column made active, then taken off the Bench (and the Bench cleared):
// undo brings the column back active.
TEST_F(StaysTrueJourney, BenchUndoBringsBackTheActiveColumn)
{
    Bench& bench = Bench::shared();
    for (const char* code : {"#C83232", "#32C832", "#3232C8"})
        bench.addStagedToBench(hex(code));
    QWidget* window = openScene(Scenes::bench);
    ASSERT_NE(window, nullptr);
    activate(window);
    const QUuid middle = bench.benchColumns()[1].id;
    const auto cardOf = [window](const QUuid& id) -> BenchColumnView* {
        for (BenchColumnView* card : window->findChildren<BenchColumnView*>())
            if (card->isVisible() && card->column().id == id)
                return card;
        return nullptr;
    };
    BenchColumnView* card = cardOf(middle);
    ASSERT_NE(card, nullptr);
    RealInput::click(card, QPointF(card->width() / 2.0, card->height() * 0.75));
    ASSERT_EQ(bench.benchActive(), std::optional<BenchSelection>(BenchSelection::column(middle)));

    RealInput::click(card->removeButton(), QRectF(card->removeButton()->rect()).center());
    ASSERT_EQ(bench.benchColumns().size(), 2u);
    ASSERT_FALSE(bench.benchActive());
    press(window, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(bench.benchColumns().size(), 3u);
    EXPECT_EQ(bench.benchActive(), std::optional<BenchSelection>(BenchSelection::column(middle)));

    // Cleared after a question, and undone: the same.
    Answering clearIt([](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box)
            return false;
        for (QAbstractButton* button : box->buttons())
            if (box->buttonRole(button) == QMessageBox::AcceptRole || box->buttonRole(button) == QMessageBox::DestructiveRole) {
                button->click();
                return true;
            }
        return false;
    });
    activate(window);
    command(QStringLiteral("file.clear"))->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return bench.benchColumns().empty(); }, 3000));
    settle();
    press(window, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(bench.benchColumns().size(), 3u);
    EXPECT_EQ(bench.benchActive(), std::optional<BenchSelection>(BenchSelection::column(middle)));
}

// The open size field lies on its group's ground, in both themes; the face
// menu lists families, not fontconfig's generic names or a family's weights.
TEST_F(StaysTrueJourney, TheContrastTypeControlsShowOneGroundAndOnlyFamilies)
{
    ContrastBoard& board = ContrastBoard::shared();
    ASSERT_TRUE(board.send(hex("#1B2A4A")));
    ASSERT_TRUE(board.send(hex("#F4E9D8")));
    board.setMode(ContrastBoard::Mode::pair);
    QWidget* contrast = openScene(Scenes::contrast);
    ASSERT_NE(contrast, nullptr);
    activate(contrast);
    auto* type = contrast->findChild<TypeControls*>();
    ASSERT_NE(type, nullptr);
    for (const Appearance theme : {Appearance::dark, Appearance::light}) {
        SCOPED_TRACE(theme == Appearance::dark ? "dark" : "light");
        Preferences::shared().setAppearance(theme);
        settle();
        RealInput::reveal(type->sizeFigureView());
        RealInput::click(type->sizeFigureView(), QRectF(type->sizeFigureView()->rect()).center());
        ASSERT_TRUE(type->isTypingSize());
        QLineEdit* field = type->sizeField();
        const QImage shot = contrast->grab().toImage();
        // A corner of the field (no text there) and the top of the "−" step beside it.
        const QPoint inField = field->mapTo(contrast, QPoint(3, 3)) * shot.devicePixelRatio();
        GlyphButton* step = type->smaller();
        const QPoint onGroup = step->mapTo(contrast, QPoint(step->width() / 2, 3)) * shot.devicePixelRatio();
        EXPECT_EQ(shot.pixelColor(inField).name(), shot.pixelColor(onGroup).name());
        RealInput::keys(contrast, Qt::Key_Escape);
        ASSERT_FALSE(type->isTypingSize());
    }

    QStringList listed;
    QTimer reader;
    reader.setInterval(20);
    QObject::connect(&reader, &QTimer::timeout, &reader, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction* item : menu->actions())
            if (!item->isSeparator())
                listed.append(item->text());
        reader.stop();
        menu->close();
    });
    reader.start();
    RealInput::reveal(type->faceButton());
    RealInput::click(type->faceButton(), QRectF(type->faceButton()->rect()).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !listed.isEmpty(); }, 3000));
    settle();
    EXPECT_TRUE(listed.contains(QStringLiteral("IBM Plex Mono"))) << listed.join(u',').toStdString();
    for (const char* generic : {"Monospace", "Sans Serif", "Serif"})
        EXPECT_FALSE(listed.contains(QString::fromLatin1(generic))) << generic;
    for (const QString& item : std::as_const(listed))
        for (const char* weight : {" Thin", " Light", " Medium", " SemiBold", " Bold", " Black"})
            EXPECT_FALSE(item.endsWith(QString::fromLatin1(weight)) &&
                         listed.contains(item.chopped(int(qstrlen(weight)))))
                << item.toStdString();
}

// A fully transparent picture dropped on a palette that has colours: nothing
// is asked, and the window says there is nothing to add.
TEST_F(StaysTrueJourney, AClearPictureDroppedOnAPaletteAsksNothing)
{
    makeNamedPalette(3);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("clear.png"));
    QImage clear(24, 24, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    ASSERT_TRUE(clear.save(path, "PNG"));
    QStringList asked;
    Answering cancel([&asked](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            asked.append(box->text());
            box->reject();
        }
        return false;
    });
    ShellWindow* window = frontWindow();
    QMimeData file;
    file.setUrls({QUrl::fromLocalFile(path)});
    WindowSystemDrag drop(file);
    ASSERT_TRUE(drop.moveTo(window, QPoint(window->width() / 2, window->height() / 2)));
    EXPECT_NE(drop.release(), Qt::IgnoreAction);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !noticesIn(window).isEmpty() || !asked.isEmpty(); }, 5000));
    settle();
    EXPECT_TRUE(asked.isEmpty()) << asked.join(u',').toStdString();
    EXPECT_EQ(noticesIn(window), QStringList{QStringLiteral("Nothing to extract from clear.png")});
    EXPECT_EQ(front().customPalette().size(), 3u);
}

// A restored window moved by someone else (the window manager) before it was
// first key stays where it was put once it is clicked.
TEST_F(StaysTrueJourney, ARestoredWindowMovedBeforeItWasKeyStaysWhereItWasPut)
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    ShellWindow* window = frontWindow();
    window->move(available.topLeft() + QPoint(80, 60));
    settle();
    const QPoint saved = window->pos();
    app->delegate().recordForQuit();
    app->delegate().applicationWillTerminate();
    stop();
    const QPoint moved = available.topLeft() + QPoint(260, 140);
    start({}, [&moved] {
        // Moved as soon as it shows, before the desktop makes it key.
        for (QWidget* w : workspaceWindows())
            if (w->isVisible())
                w->move(moved);
    });
    ShellWindow* restored = frontWindow();
    ASSERT_NE(restored, nullptr);
    ASSERT_NE(restored->pos(), saved);
    activate(restored);
    RealInput::click(restored, QPointF(restored->width() / 2.0, restored->height() / 2.0));
    settle();
    EXPECT_EQ(restored->pos(), moved);
}

// Library > Watch Another Folder…, a folder chosen in the dialog: the
// Library says what it found.
TEST_F(StaysTrueJourney, WatchingAnotherFolderIsToldInTheWindowItWasAskedFrom)
{
    ASSERT_TRUE(folder.isValid());
    const QString empty = folder.filePath(QStringLiteral("Harbour"));
    ASSERT_TRUE(QDir().mkpath(empty));
    QWidget* library = openScene(Scenes::library);
    ASSERT_NE(library, nullptr);
    activate(library);
    bool chose = false;
    Answering choose([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (!dialog)
            return false;
        chose = true;
        chooseIn(dialog, empty);
        return true;
    });
    command(QStringLiteral("library.watch"))->trigger();
    settle();
    ASSERT_TRUE(chose);
    ASSERT_EQ(Preferences::shared().paletteLocations().size(), 1);
    EXPECT_EQ(noticesIn(library), QStringList{QStringLiteral("No palettes in Harbour yet")}) << everyNotice();
}

// In a sandboxed run, Install in Colour Picker… > Install asks for the
// folder to install in and installs there.
TEST_F(StaysTrueJourney, InstallingAColourListInASandboxedRunAsksForTheFolder)
{
    makeNamedPalette(3);
    if (HasFatalFailure())
        return;
    ::setenv("APP_SANDBOX_CONTAINER_ID", "journey", 1);
    SecurityScope::resetForTesting();
    const auto restore = qScopeGuard([] {
        Preferences::shared().setColorsFolderBookmark(std::nullopt);
        ::unsetenv("APP_SANDBOX_CONTAINER_ID");
        SecurityScope::resetForTesting();
    });
    ASSERT_TRUE(QDir().mkpath(PaletteStore::colorsDirectory()));
    QStringList seen;
    Answering answer([&](QWidget* modal) {
        if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            seen.append(QStringLiteral("folder"));
            chooseIn(dialog, PaletteStore::colorsDirectory());
            return true;
        }
        if (modal->objectName() == QStringLiteral("workspaceTextPrompt")) {
            seen.append(QStringLiteral("name"));
            if (auto* name = modal->findChild<QLineEdit*>())
                name->setText(QStringLiteral("Journey Sand"));
            for (QPushButton* button : modal->findChildren<QPushButton*>())
                if (button->text() == QStringLiteral("Install"))
                    button->click();
        }
        return false;
    });
    ShellWindow* window = frontWindow();
    activate(window);
    command(QStringLiteral("file.install"))->trigger();
    settle();
    EXPECT_EQ(seen, (QStringList{QStringLiteral("name"), QStringLiteral("folder")}));
    EXPECT_TRUE(QFileInfo(PaletteStore::fileFor(QStringLiteral("Journey Sand"))).isFile()) << everyNotice();
    EXPECT_FALSE(QString::fromStdString(everyNotice()).contains(QStringLiteral("cancelled")));
    EXPECT_TRUE(Preferences::shared().colorsFolderBookmark().has_value());
    QFile::remove(PaletteStore::fileFor(QStringLiteral("Journey Sand")));
}

} // namespace staysTrue
} // namespace
