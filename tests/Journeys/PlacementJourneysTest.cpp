// Where windows and menus open, on a 1920 × 1200 and a 1366 × 768 screen:
// a window opened from another keeps clear of that one's menu bar, window
// buttons and closing controls, at the size it shows at; windows handed
// over in one go each get a place of their own; a menu taller than its
// screen scrolls within it.
//
// The two screens stand side by side on the offscreen platform given
// tests/data/screens/two-screens.json (ctest runs these journeys so); on any
// other screens the journeys are skipped.
#include "DesktopJourneyFixture.h"
#include "TestSupport.h"

#include "Views/Contrast/RoleChip.h"
#include "Views/Kit/Controls/CloseDot.h"
#include "Views/Kit/Seams/TearOff.h"
#include "Views/Kit/Windows/ToastStrip.h"
#include "Views/Workspace/Frame/CollapseChevron.h"
#include "Views/Workspace/Frame/HangToggle.h"
#include "Views/Workspace/Frame/TitleRow.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QComboBox>
#include <QCursor>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>

namespace placement_journeys {

struct ScreenCase {
    const char* name;
    QRect geometry;
};
const ScreenCase screens[] = {
    {"1920 x 1200", QRect(0, 0, 1920, 1200)},
    {"1366 x 768", QRect(1920, 0, 1366, 768)},
};

qint64 areaOf(const QRect& r)
{
    return r.isEmpty() ? 0 : qint64(r.width()) * r.height();
}

// What a window opened from `opener` must not hide: its menu bar and its
// window buttons (the close dot, and a workspace's fold and hang buttons).
QList<QRect> windowControls(const QWidget* opener)
{
    QList<const QWidget*> parts;
    for (const QMenuBar* bar : opener->findChildren<QMenuBar*>())
        parts.append(bar);
    for (const CloseDot* dot : opener->findChildren<CloseDot*>())
        parts.append(dot);
    for (const TitleRow* row : opener->findChildren<TitleRow*>())
        parts << row->chevron() << row->hangToggle();
    QList<QRect> frames;
    for (const QWidget* part : parts) {
        if (part && part->isVisible())
            frames.append(QRect(part->mapToGlobal(QPoint(0, 0)), part->size()));
    }
    return frames;
}

// `frame` (a window opened from `opener`) is whole on `area`, hides as
// little of `keep` as any place on the area does (none where one hides none),
// and then no more of the opener than the best such place would.
void expectHidesTheLeast(const QRect& frame, const QRect& opener, const QRect& area, const QList<QRect>& keep,
                         const char* what)
{
    SCOPED_TRACE(what);
    EXPECT_TRUE(area.contains(frame)) << text(frame) << " is not whole on " << text(area);
    const auto cost = [&](const QRect& at) {
        qint64 kept = 0;
        for (const QRect& control : keep)
            kept += areaOf(at.intersected(control));
        return std::pair(kept, areaOf(at.intersected(opener)));
    };
    auto least = cost(frame);
    for (int x = area.left(); x + frame.width() <= area.right() + 1; x += 4) {
        for (int y = area.top(); y + frame.height() <= area.bottom() + 1; y += 4)
            least = std::min(least, cost(QRect(QPoint(x, y), frame.size())));
    }
    const auto [kept, hidden] = cost(frame);
    const qint64 slack = 4LL * std::max(frame.width(), frame.height());
    if (least.first == 0) {
        for (const QRect& control : keep)
            EXPECT_FALSE(frame.intersects(control))
                << text(frame) << " hides " << text(control) << " of " << text(opener);
    }
    EXPECT_LE(kept, least.first + 4LL * 4 * qint64(keep.size())) << "of the controls kept clear";
    if (kept <= least.first) {
        EXPECT_LE(hidden, least.second + slack)
            << text(frame) << " hides " << hidden << " px² of " << text(opener) << " where " << least.second
            << " would do";
    }
}

class PlacementJourney : public DesktopJourney {
protected:
    void SetUp() override
    {
        for (const ScreenCase& c : screens) {
            if (!screenWith(c.geometry))
                GTEST_SKIP() << "needs the two screens of tests/data/screens/two-screens.json";
        }
        m_started = true;
        DesktopJourney::SetUp();
    }

    void TearDown() override
    {
        if (!m_started)
            return;
        ContrastBoard::shared().clear();
        DesktopJourney::TearDown();
    }

    // The pointer on `screen`: new windows open there.
    static QRect lookAt(const ScreenCase& c)
    {
        QScreen* screen = screenWith(c.geometry);
        QCursor::setPos(screen->geometry().center());
        return screen->availableGeometry();
    }

    // A GIMP palette named `name` of `count` swatches, written for this journey.
    QUrl paletteFile(const QString& name, int count)
    {
        const QString path = m_files.filePath(name + QStringLiteral(".gpl"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        QByteArray text = "GIMP Palette\nName: " + name.toUtf8() + "\n#\n";
        for (int i = 0; i < count; ++i)
            text += QByteArray::number(i * 6 % 256) + ' ' + QByteArray::number(i * 37 % 256) + ' ' +
                    QByteArray::number(255 - i * 5 % 256) + "\tSwatch " + QByteArray::number(i + 1) + '\n';
        file.write(text);
        return QUrl::fromLocalFile(path);
    }

    // The front workspace holding a palette, at `at`.
    ShellWindow* homeWith(const QPoint& at)
    {
        ShellWindow* home = frontWindow();
        if (front().customPalette().empty()) {
            app->openFiles({paletteFile(QStringLiteral("Home"), 6)});
            EXPECT_TRUE(QTest::qWaitFor([] { return !front().customPalette().empty(); }, 3000));
        }
        home->move(at);
        settle();
        activate(home);
        return home;
    }

    QTemporaryDir m_files;

private:
    bool m_started = false;
};

// Keyboard Shortcuts opened from the Library, in the middle of the primary screen,
// is placed at the size it shows at, clear of the Library's menu bar and
// close dot, where it hides the least of the Library.
TEST_F(PlacementJourney, KeyboardShortcutsFromTheLibraryKeepsItsControlsClear)
{
    // Centred windows open on the primary screen.
    for (const ScreenCase& c : screens) {
        if (c.geometry != QGuiApplication::primaryScreen()->geometry())
            continue;
        SCOPED_TRACE(c.name);
        const QRect area = lookAt(c);
        openScene(Scenes::library);
        settle(10);
        ShellWindow* library = shellOf(Scenes::library);
        ASSERT_TRUE(library && library->isVisible());
        QRect frame = library->frameGeometry();
        frame.moveCenter(area.center());
        library->move(frame.topLeft());
        settle();
        activate(library);
        const QRect libraryFrame = library->frameGeometry();
        const QList<QRect> keep = windowControls(library);
        ASSERT_GE(keep.size(), 2) << "the menu bar and the close dot";
        openScene(Scenes::shortcuts);
        settle(12);
        ShellWindow* shortcuts = shellOf(Scenes::shortcuts);
        ASSERT_TRUE(shortcuts && shortcuts->isVisible());
        EXPECT_EQ(library->frameGeometry(), libraryFrame) << "the Library stays where it was";
        expectHidesTheLeast(shortcuts->frameGeometry(), libraryFrame, area, keep, "Keyboard Shortcuts");
        shortcuts->close();
        library->close();
        settle();
    }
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
    for (const ScreenCase& c : screens) {
        SCOPED_TRACE(c.name);
        const QRect area = lookAt(c);
        // As tall as the screen, in the middle of it.
        window->setGeometry(area.left() + (area.width() - window->width()) / 2, area.top(), window->width(),
                            area.height());
        settle(8);
        const QRect at = window->frameGeometry();
        const QList<QRect> keep = windowControls(window);
        ASSERT_GE(keep.size(), 3) << "the menu bar, the close dot and the fold button";
        Preferences::shared().openPictureWindow(state.id());
        settle(12);
        QWidget* picture = WindowRegistry::shared().find(Scenes::picture, state.id());
        ASSERT_TRUE(picture && picture->isVisible());
        // Without its picture pane it takes its fitted size, its top edge where it was.
        EXPECT_EQ(window->frameGeometry().topLeft(), at.topLeft()) << "the workspace stays where it was";
        expectHidesTheLeast(picture->frameGeometry(), at, area, keep, "the picture window");
        Preferences::shared().closePictureWindow(state.id());
        settle(10);
    }
}

// Where the controls a user works in show in `window`: buttons, fields,
// lists to choose from and sliders, as far as they are not scrolled away.
QList<QRect> controlsShownIn(QWidget* window)
{
    QList<QRect> frames;
    for (QWidget* control : visibleIn<QWidget>(window)) {
        if (!qobject_cast<QAbstractButton*>(control) && !qobject_cast<QLineEdit*>(control) &&
            !qobject_cast<QComboBox*>(control) && !qobject_cast<QAbstractSlider*>(control))
            continue;
        const QRect shown = control->visibleRegion().boundingRect();
        if (!shown.isEmpty())
            frames.append(QRect(control->mapToGlobal(shown.topLeft()), shown.size()));
    }
    return frames;
}

// `frame`, a question asked for the window at `opener`, is whole on `area`
// and hides none of `keep` where some place on the area hides none; over
// that window where a place over it does so too, and then none of `controls`
// where a place over the window that hides none of either exists.
void expectOverAndClear(const QRect& frame, const QRect& opener, const QRect& area, const QList<QRect>& keep,
                        const QList<QRect>& controls, const char* what)
{
    SCOPED_TRACE(what);
    EXPECT_TRUE(area.contains(frame)) << text(frame) << " is not whole on " << text(area);
    const auto hidesAny = [](const QRect& at, const QList<QRect>& frames) {
        return std::any_of(frames.begin(), frames.end(), [&](const QRect& f) { return at.intersects(f); });
    };
    bool clear = false;
    bool overClear = false;
    bool overNone = false;
    for (int x = area.left(); x + frame.width() <= area.right() + 1; x += 4) {
        for (int y = area.top(); y + frame.height() <= area.bottom() + 1; y += 4) {
            const QRect at(QPoint(x, y), frame.size());
            if (hidesAny(at, keep))
                continue;
            clear = true;
            if (opener.contains(at.center())) {
                overClear = true;
                overNone = overNone || !hidesAny(at, controls);
            }
        }
    }
    if (clear) {
        for (const QRect& control : keep)
            EXPECT_FALSE(frame.intersects(control)) << text(frame) << " hides " << text(control);
    }
    if (overClear) {
        EXPECT_TRUE(opener.contains(frame.center())) << text(frame) << " is not over " << text(opener);
    }
    if (overNone) {
        for (const QRect& control : controls)
            EXPECT_FALSE(frame.intersects(control)) << text(frame) << " hides the control at " << text(control);
    }
}

// The frame of the question `ask` shows, as it first shows; the question is
// then dismissed (its cancel).
QRect questionFrame(const std::function<void()>& ask)
{
    QRect frame;
    QTimer look;
    look.setInterval(10);
    QObject::connect(&look, &QTimer::timeout, [&] {
        auto* question = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!question || !question->isVisible())
            return;
        look.stop();
        frame = question->frameGeometry();
        question->reject();
    });
    look.start();
    ask();
    // Some questions come on a later pass of the loop.
    (void)QTest::qWaitFor([&] { return !frame.isNull(); }, 3000);
    return frame;
}

// Questions asked for a tall workspace in the middle of the screen open
// over it, clear of its menu bar, window buttons and other controls; a card
// torn off it keeps clear of them and hides the least of it.
TEST_F(PlacementJourney, QuestionsAndCardsOpenClearOfTheWindowTheyComeFrom)
{
    ShellWindow* window = homeWith(QPoint(0, 0));
    AppState& state = front();
    for (const ScreenCase& c : screens) {
        SCOPED_TRACE(c.name);
        const QRect area = lookAt(c);
        window->setGeometry(area.left() + (area.width() - window->width()) / 2, area.top(), window->width(),
                            area.height());
        settle(8);
        activate(window);
        const QRect at = window->frameGeometry();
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
        window->move(area.left() + 300, area.bottom() + 1 - 120);
        settle(8);
        const QRect low = window->frameGeometry();
        const QRect lowSave = questionFrame([window] { window->close(); });
        ASSERT_FALSE(lowSave.isNull()) << "the save question showed";
        expectOverAndClear(lowSave, low, area, windowControls(window), controlsShownIn(window),
                           "the save question, from a window low on the screen");
        state.setPaletteIsDirty(false);
        window->setGeometry(at);
        settle(8);

        // The Contrast board's clear question, over the Contrast window and its chips.
        (void)ContrastBoard::shared().hold(TvColor::fromHex(QStringLiteral("#3A7BD5")).value());
        UserDefaults::shared().setString(QStringLiteral("NSWindow Frame contrast"),
                                         QStringLiteral("%1 %2 620 500").arg(area.x() + 300).arg(area.y() + 120));
        Preferences::shared().openContrastWindow();
        settle(8);
        QWidget* contrast = WindowRegistry::shared().find(Scenes::contrast);
        ASSERT_TRUE(contrast && contrast->isVisible());
        activate(contrast);
        const QRect board = contrast->frameGeometry();
        const QList<QRect> boardKeep = windowControls(contrast);
        const QList<QRect> boardControls = controlsShownIn(contrast);
        const QRect clear = questionFrame([] { ContrastBoard::shared().clearAsking(); });
        ASSERT_FALSE(clear.isNull()) << "the clear question showed";
        expectOverAndClear(clear, board, area, boardKeep, boardControls, "the Contrast board's clear question");
        contrast->close();
        settle();

        activate(window);
        TearOff::open()(TearOff::Request{TvColor::fromHex(QStringLiteral("#3366CC")).value(), state.id(), 0, {}});
        settle(12);
        QWidget* card = WindowRegistry::shared().windows(Scenes::card).value(0);
        ASSERT_TRUE(card && card->isVisible());
        EXPECT_EQ(window->frameGeometry(), at) << "the workspace stays where it was";
        expectHidesTheLeast(card->frameGeometry(), at, area, keep, "the card");
        card->close();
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
    for (const ScreenCase& c : screens) {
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
                EXPECT_TRUE(area.contains(window->frameGeometry()))
                    << text(window->frameGeometry()) << " is not whole on " << text(area);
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

// The role menu with 32 colours held and five palettes open: taller than
// the small screen, it scrolls within it in one column.
TEST_F(PlacementJourney, AMenuTallerThanItsScreenScrollsWithinIt)
{
    ContrastBoard& board = ContrastBoard::shared();
    for (const ScreenCase& c : screens) {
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
        UserDefaults::shared().setString(QStringLiteral("NSWindow Frame contrast"),
                                         QStringLiteral("%1 %2 620 500").arg(area.x() + 500).arg(area.y() + 100));
        Preferences::shared().openContrastWindow();
        settle(8);
        QWidget* contrast = WindowRegistry::shared().find(Scenes::contrast);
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
            menuFrame = menu->frameGeometry();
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

} // namespace placement_journeys
