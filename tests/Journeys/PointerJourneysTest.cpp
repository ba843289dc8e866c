// The pointer, clicks and fields act on what is under them: fields that
// open with their text chosen, a rename ended by a fold, a drag told from a
// click, and one screen pick at a time.
#include "JourneyFixture.h"

#include "App/SystemWiring.h"
#include "Platform/GlobalHotKey.h"
#include "Platform/OverlayScreenSampler.h"
#include "Views/Contrast/TypeControls.h"
#include "Views/Pictures/PicturePins.h"
#include "Views/Pictures/PictureWindow.h"
#include "Views/Workspace/Bands/BandRow.h"
#include "Views/Shell/WindowDragHandle.h"
#include "Views/Workspace/Frame/CollapsedStrip.h"
#include "Views/Workspace/Frame/TitleRow.h"
#include "Views/Workspace/Palette/PaletteRow.h"
#include "Views/Workspace/Palette/TileGrid.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QWindow>

#include <functional>
#include <memory>
#include <optional>

namespace pointerTargets {

template <typename T> T* shownWithIndex(QWidget* window, qint64 index)
{
    for (T* row : visibleIn<T>(window))
        if (row->index() == index)
            return row;
    return nullptr;
}

// The row of type T at `at` in `window`, if one lies there.
template <typename T> T* rowAt(QWidget* window, QPoint at)
{
    for (QWidget* w = window->childAt(at); w; w = w->parentWidget())
        if (auto* row = qobject_cast<T*>(w))
            return row;
    return nullptr;
}

template <typename T> QList<qint64> hoveredIn(QWidget* window)
{
    QList<qint64> out;
    for (T* row : visibleIn<T>(window))
        if (row->isHovered())
            out.append(row->index());
    return out;
}

class PointerJourney : public Journey {
protected:
    // A palette of `count` swatches in the front window, shown as a list.
    ShellWindow* showPalette(int count)
    {
        Toasts::shared().dismiss();
        ShellWindow* window = frontWindow();
        press(window, Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
        std::vector<TvColor> colours;
        for (int i = 0; i < count; ++i)
            colours.push_back(TvColor((i % 16) / 15.0, (i / 16) / 15.0, 0.5, 1));
        front().replacePalette(colours, std::vector<std::optional<QString>>(colours.size()));
        front().setPaletteDisplay(AppState::PaletteDisplay::columns);
        settle();
        return window;
    }

    static void moveTo(QWidget* window, QPoint at)
    {
        QTest::mouseMove(window->windowHandle(), at);
        settle();
    }

    // The row's own menu, opened with a right click where the pointer is, chooses `title`.
    static void chooseFromMenu(QWidget* row, QPoint at, const QString& title)
    {
        QTimer::singleShot(50, [title] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                for (QAction* action : menu->actions())
                    if (action->text() == title)
                        action->trigger();
                menu->close();
            }
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, row->mapToGlobal(at));
        QApplication::sendEvent(row, &event);
        QTest::qWait(100);
        settle();
    }
};

// Every field that opens for editing takes the keyboard with its text
// chosen: what is typed replaces it. The Contrast size figure opened by a
// click or by Space, a palette row's name opened by a double click, and the
// inspector's name opened by "Rename Swatch…".
TEST_F(PointerJourney, AFieldOpenedForEditingTakesTheTypingInPlaceOfItsText)
{
    // The size figure of the Contrast window, opened by a click or by Space.
    for (const bool bySpace : {false, true}) {
        SCOPED_TRACE(bySpace ? "size figure, Space" : "size figure, click");
        QWidget* contrast = nullptr;
        TypeControls* type = nullptr;
        ASSERT_NO_FATAL_FAILURE(openContrastTypeRow(96, contrast, type));
        ContrastBoard& board = ContrastBoard::shared();
        activate(contrast);
        QWidget* figure = type->sizeFigureView();
        RealInput::reveal(figure);
        if (bySpace) {
            figure->setFocus(Qt::TabFocusReason);
            settle();
            RealInput::keys(contrast, Qt::Key_Space);
        } else {
            RealInput::click(figure, QPointF(figure->width() / 2.0, figure->height() / 2.0));
        }
        ASSERT_TRUE(type->isTypingSize());
        RealInput::type(contrast, QStringLiteral("20"));
        RealInput::keys(contrast, Qt::Key_Return);
        EXPECT_EQ(board.size(), 20.0);
        contrast->close();
        settle();
        board.clear();
    }

    ShellWindow* window = showPalette(3);
    window->resize(464, 700);
    settle();
    AppState& state = front();
    state.renameSwatch(0, QStringLiteral("Sun"));
    state.renameSwatch(1, QStringLiteral("Swatch 001"));
    settle();

    // A row's name, opened by a double click on it.
    {
        SCOPED_TRACE("row name, double click");
        PaletteRow* row = shownWithIndex<PaletteRow>(window, 0);
        ASSERT_NE(row, nullptr);
        const QPoint name = row->mapTo(window, row->nameRect().center().toPoint());
        QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, {}, name);
        settle();
        ASSERT_TRUE(row->isRenaming());
        RealInput::type(window, QStringLiteral("Neu"));
        RealInput::keys(window, Qt::Key_Return);
        EXPECT_EQ(state.ownName(0), std::optional<QString>(QStringLiteral("Neu")));
    }

    // The inspector's name, opened by "Rename Swatch…" from the row's menu.
    {
        SCOPED_TRACE("Rename Swatch…");
        PaletteRow* row = shownWithIndex<PaletteRow>(window, 1);
        ASSERT_NE(row, nullptr);
        const QPoint at(int(row->colourWidth()) + 40, row->height() / 2);
        moveTo(window, row->mapTo(window, at));
        chooseFromMenu(row, at, QStringLiteral("Rename Swatch…"));
        QTest::qWait(200);
        settle();
        auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(field, nullptr) << "no field took the keyboard";
        RealInput::type(window, QStringLiteral("Neu"));
        RealInput::keys(window, Qt::Key_Return);
        EXPECT_EQ(state.ownName(1), std::optional<QString>(QStringLiteral("Neu")));
    }
    state.setPaletteIsDirty(false);
}

// Where no window manager takes the move (the offscreen platform refuses it,
// as an X server without one does), a drag on the title row moves the window
// with the pointer, and it stays where the button is let go.
TEST_F(PointerJourney, ADragOnTheTitleRowMovesTheWindowWhereNoWindowManagerDoes)
{
    ShellWindow* window = frontWindow();
    ASSERT_NE(window, nullptr);
    activate(window);
    auto* title = window->findChild<TitleRow*>();
    ASSERT_NE(title, nullptr);
    WindowDragHandle* handle = title->dragHandle();
    const QPoint start = window->pos();
    const QPoint pressed = handle->mapToGlobal(handle->rect().center());
    QWindow* native = window->windowHandle();
    QTest::mousePress(native, Qt::LeftButton, {}, native->mapFromGlobal(pressed));
    RealInput::pump();
    for (int step = 1; step <= 6; ++step) {
        QTest::mouseMove(native, native->mapFromGlobal(pressed + QPoint(10, 6) * step));
        RealInput::pump();
    }
    EXPECT_EQ(window->pos(), start + QPoint(60, 36)) << "the window does not follow the pointer";
    QTest::mouseRelease(native, Qt::LeftButton, {}, native->mapFromGlobal(pressed + QPoint(60, 36)));
    settle();
    QTest::mouseMove(native, native->mapFromGlobal(pressed + QPoint(90, 90)));
    settle();
    EXPECT_EQ(window->pos(), start + QPoint(60, 36)) << "the window moved after the button was let go";
}

// A rename in progress ends when the window folds to its strip, as a loss of
// the keyboard ends it: the typed name is kept, and Return after unfolding
// renames nothing again.
TEST_F(PointerJourney, FoldingTheWindowEndsARenameWithTheTypedName)
{
    ShellWindow* window = showPalette(3);
    window->resize(464, 700);
    settle();
    AppState& state = front();
    state.renameSwatch(0, QStringLiteral("Sun"));
    state.renameSwatch(1, QStringLiteral("Moon"));
    settle();
    struct Case {
        const char* name;
        qint64 index;
        std::function<void()> open;
    };
    const Case cases[] = {
        {"row name", 0,
         [&] {
             PaletteRow* row = shownWithIndex<PaletteRow>(window, 0);
             ASSERT_NE(row, nullptr);
             QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, {},
                                row->mapTo(window, row->nameRect().center().toPoint()));
             settle();
             ASSERT_TRUE(row->isRenaming());
         }},
        {"inspector name", 1,
         [&] {
             PaletteRow* row = shownWithIndex<PaletteRow>(window, 1);
             ASSERT_NE(row, nullptr);
             const QPoint at(int(row->colourWidth()) + 40, row->height() / 2);
             chooseFromMenu(row, at, QStringLiteral("Rename Swatch…"));
             // The field takes the keyboard once the inspector has opened,
             // later on a loaded machine.
             ASSERT_TRUE(QTest::qWaitFor(
                 [] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()) != nullptr; }, 5000));
             settle();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.open();
        if (HasFatalFailure())
            return;
        QWidget* field = QApplication::focusWidget();
        ASSERT_NE(qobject_cast<QLineEdit*>(field), nullptr);
        static_cast<QLineEdit*>(field)->selectAll();
        RealInput::type(window, QStringLiteral("Tide"));
        press(window, Qt::Key_Down, Qt::MetaModifier | Qt::ControlModifier);
        QTest::qWait(400);
        settle();
        ASSERT_TRUE(state.isCollapsed());
        EXPECT_EQ(state.ownName(c.index), std::optional<QString>(QStringLiteral("Tide")))
            << "the fold left the name uncommitted";
        state.toggleCollapsed();
        QTest::qWait(400);
        settle();
        ASSERT_FALSE(state.isCollapsed());
        for (PaletteRow* row : visibleIn<PaletteRow>(window))
            EXPECT_FALSE(row->isRenaming());
        state.setSelectedSwatch(std::nullopt);
        settle();
    }
    state.setPaletteIsDirty(false);
}

// Ctrl+W while a name is being typed keeps the typed name, as Return would,
// and then asks as for any change; Cancel leaves the window open.
TEST_F(PointerJourney, ClosingTheWindowDuringARenameKeepsTheNameAndAsks)
{
    ShellWindow* window = showPalette(3);
    window->resize(464, 700);
    settle();
    AppState& state = front();
    state.renameSwatch(0, QStringLiteral("Sea"));
    state.renameSwatch(1, QStringLiteral("Sky"));
    settle();
    struct Case {
        const char* name;
        qint64 index;
        std::function<void()> open;
    };
    const Case cases[] = {
        {"row name", 0,
         [&] {
             PaletteRow* row = shownWithIndex<PaletteRow>(window, 0);
             ASSERT_NE(row, nullptr);
             QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, {},
                                row->mapTo(window, row->nameRect().center().toPoint()));
             settle();
             ASSERT_TRUE(row->isRenaming());
         }},
        {"inspector name", 1,
         [&] {
             PaletteRow* row = shownWithIndex<PaletteRow>(window, 1);
             ASSERT_NE(row, nullptr);
             const QPoint at(int(row->colourWidth()) + 40, row->height() / 2);
             chooseFromMenu(row, at, QStringLiteral("Rename Swatch…"));
             ASSERT_TRUE(QTest::qWaitFor(
                 [] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()) != nullptr; }, 5000));
             settle();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Nothing unsaved but the name being typed.
        state.setPaletteIsDirty(false);
        // The question closed in the case before leaves no window active.
        activate(window);
        c.open();
        if (HasFatalFailure())
            return;
        auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(field, nullptr);
        field->selectAll();
        RealInput::type(window, QStringLiteral("Meer"));
        QString asked;
        const auto timer = std::make_unique<QTimer>();
        timer->setInterval(10);
        QObject::connect(timer.get(), &QTimer::timeout, timer.get(), [timer = timer.get(), &asked] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            timer->stop();
            asked = box->text();
            for (QAbstractButton* button : box->buttons())
                if (button->text() == QStringLiteral("Cancel"))
                    button->click();
        });
        timer->start();
        const QPointer<ShellWindow> guarded(window);
        press(window, Qt::Key_W, Qt::ControlModifier);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !asked.isEmpty() || !guarded || !guarded->isVisible(); }, 5000));
        timer->stop();
        EXPECT_EQ(asked, QStringLiteral("Save changes to this palette?")) << "the close asked nothing";
        ASSERT_TRUE(guarded && guarded->isVisible()) << "Cancel keeps the window";
        EXPECT_EQ(state.ownName(c.index), std::optional<QString>(QStringLiteral("Meer")))
            << "the typed name was lost";
        for (PaletteRow* row : visibleIn<PaletteRow>(window))
            EXPECT_FALSE(row->isRenaming());
        state.setSelectedSwatch(std::nullopt);
        settle();
    }
    state.setPaletteIsDirty(false);
}

// Ctrl+Q while a name is being typed keeps the typed name and asks about
// it as about any unsaved change, where a quit asks (a launch that opens
// clean); Cancel keeps the program and the name.
TEST_F(PointerJourney, QuittingDuringARenameKeepsTheNameAndAsks)
{
    Preferences::shared().setOpensWith(QStringLiteral("clean"));
    const auto resume = qScopeGuard([] { Preferences::shared().setOpensWith(QStringLiteral("resume")); });
    ShellWindow* window = showPalette(3);
    window->resize(464, 700);
    settle();
    AppState& state = front();
    state.renameSwatch(0, QStringLiteral("Sea"));
    state.setPaletteIsDirty(false);
    settle();
    activate(window);
    PaletteRow* row = shownWithIndex<PaletteRow>(window, 0);
    ASSERT_NE(row, nullptr);
    QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, {}, row->mapTo(window, row->nameRect().center().toPoint()));
    settle();
    ASSERT_TRUE(row->isRenaming());
    auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(field, nullptr);
    field->selectAll();
    RealInput::type(window, QStringLiteral("Meer"));
    QString asked;
    QTimer answer;
    answer.setInterval(10);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        answer.stop();
        asked = box->text();
        for (QAbstractButton* button : box->buttons())
            if (button->text() == QStringLiteral("Cancel"))
                button->click();
    });
    answer.start();
    press(window, Qt::Key_Q, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !asked.isEmpty(); }, 5000)) << "the quit asked nothing";
    answer.stop();
    EXPECT_EQ(asked, QStringLiteral("Save changes to this palette?"));
    EXPECT_EQ(state.ownName(0), std::optional<QString>(QStringLiteral("Meer"))) << "the typed name was lost";
    EXPECT_FALSE(row->isRenaming());
    state.setPaletteIsDirty(false);
}

// At 200 % a Shift-drag over the picture pans it and adds no pin; a Shift
// click without movement still adds one.
TEST_F(PointerJourney, AShiftDragOverThePicturePansAndAddsNoPin)
{
    AppState& state = front();
    state.setMode(HarmonyMode::paletteBuilder);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_NO_FATAL_FAILURE(loadStripes(state, folder, QSize(800, 600)));
    state.setExtractionCount(5);
    settle();
    ASSERT_TRUE(QTest::qWaitFor([&] { return state.imageSource()->found.size() == 5; }, 5000));
    Preferences::shared().openPictureWindow(state.id());
    settle();
    PictureWindow* picture = shownPictureWindow();
    ASSERT_NE(picture, nullptr);
    activate(picture->window());
    picture->setZoom(PictureZoom::double_);
    settle();
    QScrollArea* scroll = picture->scrollArea();
    ASSERT_GT(scroll->horizontalScrollBar()->maximum(), 0) << "nothing to pan at 200 %";
    scroll->horizontalScrollBar()->setValue(scroll->horizontalScrollBar()->maximum() / 2);
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum() / 2);
    settle();
    QWindow* handle = picture->window()->windowHandle();
    QWidget* port = scroll->viewport();
    const size_t pins = state.imageSource()->found.size();
    // A bare spot of the picture, away from the pins.
    std::optional<QPoint> bare;
    for (int y = port->height() / 3; !bare && y < port->height() * 2 / 3; y += 9)
        for (int x = port->width() / 3; !bare && x < port->width() * 2 / 3; x += 9)
            if (QWidget* at = picture->window()->childAt(RealInput::inWindow(port, QPointF(x, y)));
                at == picture->pins() && !picture->pins()->pinAt(picture->pins()->mapFrom(port, QPoint(x, y))))
                bare = QPoint(x, y);
    ASSERT_TRUE(bare);
    for (int round = 0; round < 2; ++round) {
        const int before = scroll->horizontalScrollBar()->value();
        const QPoint start = RealInput::inWindow(port, QPointF(*bare));
        QTest::mousePress(handle, Qt::LeftButton, Qt::ShiftModifier, start);
        settle();
        // One way, then back: the picture never meets its edge. Small steps,
        // each under the drag distance: the pan carries the picture along, so
        // only the pointer's own travel tells the drag.
        const int step = round == 0 ? -3 : 3;
        for (int i = 1; i <= 8; ++i) {
            QTest::mouseMove(handle, start + QPoint(step * i, 0));
            settle();
        }
        QTest::mouseRelease(handle, Qt::LeftButton, Qt::ShiftModifier, start + QPoint(step * 8, 0));
        settle();
        EXPECT_NE(scroll->horizontalScrollBar()->value(), before) << "the drag did not pan";
        EXPECT_EQ(state.imageSource()->found.size(), pins) << "a pan added a pin";
    }
    // A Shift click without movement is still a click on the picture.
    QTest::mouseClick(handle, Qt::LeftButton, Qt::ShiftModifier, RealInput::inWindow(port, QPointF(*bare)));
    settle();
    EXPECT_EQ(state.imageSource()->found.size(), pins + 1);
    state.setPaletteIsDirty(false);
}

// Hover is worked out from where the pointer rests after the list changes
// under it. The pointer moves, acts and keeps still: the tint is on the row
// it rests over, no other, and C sends that row to Contrast.
TEST_F(PointerJourney, TheRowUnderAStillPointerIsTheHoveredOne)
{
    AppState& state = front();
    ShellWindow* window = frontWindow();
    // The pointer itself goes there, as the desktop moves it: a menu opens
    // where it is.
    const auto pointTo = [window](QPoint at) {
        QCursor::setPos(window->mapToGlobal(at));
        settle();
    };
    // Presses and releases where the pointer rests.
    const auto clickAt = [window, pointTo](QPoint at) {
        pointTo(at);
        RealInput::click(window, at);
        QTest::qWait(200);
        settle();
    };
    const auto moveThrough = [pointTo](QPoint from, QPoint to) {
        for (int i = 1; i <= 6; ++i)
            pointTo(from + (to - from) * i / 6);
    };
    // The list at the top of the screen, whole on it: the window first opens
    // centred at its content's height, which the fonts decide, and grows down
    // from there, where a row's menu could find no room below and open upwards.
    const auto palette = [&](int count) {
        showPalette(count);
        window->resize(464, 700);
        window->move(window->x(), window->screen()->availableGeometry().top());
        activate(window);
        settle();
        EXPECT_TRUE(window->screen()->availableGeometry().contains(window->frameGeometry()));
    };
    struct Case {
        const char* name;
        // Sets the list up, acts, and gives where the pointer then rests.
        std::function<QPoint()> act;
        // Whether C sends the hovered row: not while a row stays chosen.
        bool cSendsHovered = true;
    };
    const Case cases[] = {
        {"a band's details closed by a click inside them",
         [&] {
             state.setMode(HarmonyMode::ramp);
             state.setFirst(TvColor::fromHex(QStringLiteral("#203040")).value());
             state.setLast(TvColor::fromHex(QStringLiteral("#E0C080")).value());
             state.setStepCount(5);
             window->resize(464, 760);
             activate(window);
             settle();
             BandRow* first = shownWithIndex<BandRow>(window, 0);
             BandRow* third = shownWithIndex<BandRow>(window, 2);
             EXPECT_TRUE(first && third);
             if (!first || !third)
                 return QPoint();
             // Where the third band lies while every band is closed.
             const QPoint rest = third->mapTo(window, QPoint(third->width() * 2 / 3, third->height() / 2));
             const QPoint margin = first->mapTo(window, QPoint(int(first->colourWidth()) + 30, first->height() / 2));
             clickAt(margin);
             EXPECT_TRUE(first->isOpen());
             EXPECT_EQ(rowAt<BandRow>(window, rest), first) << "the details do not reach the third band's place";
             moveThrough(margin, rest);
             EXPECT_EQ(hoveredIn<BandRow>(window), QList<qint64>{0});
             clickAt(rest);
             EXPECT_FALSE(first->isOpen());
             return rest;
         }},
        {"Remove from Palette chosen over an open row",
         [&] {
             palette(12);
             PaletteRow* first = shownWithIndex<PaletteRow>(window, 0);
             PaletteRow* second = shownWithIndex<PaletteRow>(window, 1);
             PaletteRow* third = shownWithIndex<PaletteRow>(window, 2);
             EXPECT_TRUE(first && second && third);
             if (!first || !second || !third)
                 return QPoint();
             clickAt(third->mapTo(window, QPoint(int(third->colourWidth()) + 40, third->height() / 2)));
             EXPECT_TRUE(third->isOpen());
             // Opens a row's menu with the right button where the pointer
             // rests, and hands it, once it is up, with its item.
             const auto openMenuAt = [&](QPoint at, const std::function<void(QMenu*, QAction*)>& up) {
                 pointTo(at);
                 const QPoint pressed = window->mapToGlobal(at);
                 QTimer poll;
                 poll.setInterval(5);
                 QObject::connect(&poll, &QTimer::timeout, [&poll, &up, pressed] {
                     auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                     if (!menu || !menu->isVisible() || !menu->windowHandle() || !menu->windowHandle()->isExposed())
                         return;
                     poll.stop();
                     // The right button that opened the menu comes up over it.
                     QTest::mouseRelease(menu->windowHandle(), Qt::RightButton, {}, menu->mapFromGlobal(pressed));
                     for (QAction* action : menu->actions()) {
                         if (action->text() == QStringLiteral("Remove from Palette")) {
                             up(menu, action);
                             return;
                         }
                     }
                     menu->close();
                 });
                 poll.start();
                 QTest::mousePress(window->windowHandle(), Qt::RightButton, {}, at);
                 EXPECT_TRUE(QTest::qWaitFor([] { return !QApplication::activePopupWidget(); }, 5000));
                 poll.stop();
                 settle();
             };
             // How far below the pointer the item lies depends on the menu's
             // font: a first opening from the second row measures it.
             std::optional<int> below;
             openMenuAt(second->mapTo(window, QPoint(int(second->colourWidth()) + 40, second->height() - 4)),
                        [&below](QMenu* menu, QAction* item) {
                            below = menu->mapToGlobal(menu->actionGeometry(item).center()).y() - QCursor::pos().y();
                            menu->close();
                        });
             EXPECT_TRUE(below) << "the row's menu holds no Remove from Palette";
             EXPECT_EQ(state.customPalette().size(), 12u) << "closing the menu removed a swatch";
             EXPECT_TRUE(third->isOpen());
             if (!below)
                 return QPoint();
             // The menu opens at the first or second row, where its item then
             // lies over the middle of the open third.
             const int top = first->mapTo(window, QPoint()).y() + 2;
             const int bottom = third->mapTo(window, QPoint()).y() - 4;
             const int y = std::clamp(third->mapTo(window, third->rect().center()).y() - *below, top, bottom);
             const QPoint at(second->mapTo(window, QPoint(int(second->colourWidth()) + 40, 0)).x(), y);
             QPoint chosen;
             bool overOpenRow = false;
             openMenuAt(at, [&chosen, &overOpenRow, third](QMenu* menu, QAction* action) {
                 const QPoint item = menu->actionGeometry(action).center();
                 chosen = menu->mapToGlobal(item);
                 QCursor::setPos(chosen - QPoint(0, 30));
                 QCoreApplication::processEvents();
                 QCursor::setPos(chosen);
                 QCoreApplication::processEvents();
                 overOpenRow = third->rect().contains(third->mapFromGlobal(chosen));
                 QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, {}, item);
             });
             EXPECT_TRUE(QTest::qWaitFor([&] { return state.customPalette().size() == 11u; }, 5000));
             settle();
             EXPECT_EQ(state.customPalette().size(), 11u) << "the menu's item was not chosen";
             EXPECT_TRUE(overOpenRow) << "the menu's item did not lie over the open row";
             return window->mapFromGlobal(chosen);
         },
         false},
        {"the palette list scrolled by the wheel",
         [&] {
             palette(40);
             PaletteRow* third = shownWithIndex<PaletteRow>(window, 2);
             EXPECT_NE(third, nullptr);
             if (!third)
                 return QPoint();
             const QPoint rest = third->mapTo(window, QPoint(int(third->colourWidth()) + 40, third->height() / 2));
             moveThrough(rest + QPoint(0, 30), rest);
             EXPECT_EQ(hoveredIn<PaletteRow>(window), QList<qint64>{2});
             const QPoint global = window->mapToGlobal(rest);
             // Each notch goes to the widget under the pointer, then up to
             // its parents until one takes it, as the desktop's wheel does.
             for (int notch = 0; notch < 3; ++notch) {
                 QWidget* under = window->childAt(rest);
                 for (QWidget* w = under ? under : window; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
                     QWheelEvent wheel(w->mapFromGlobal(QPointF(global)), QPointF(global), QPoint(), QPoint(0, -120),
                                       Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
                     QCoreApplication::sendEvent(w, &wheel);
                     if (wheel.isAccepted())
                         break;
                 }
                 settle();
             }
             QTest::qWait(400);
             settle();
             EXPECT_NE(rowAt<PaletteRow>(window, rest), shownWithIndex<PaletteRow>(window, 2)) << "the wheel scrolled nothing";
             return rest;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ContrastBoard::shared().clear();
        const QPoint rest = c.act();
        if (HasFailure())
            return;
        // The pointer keeps still while what was set in motion lands.
        QTest::qWait(300);
        settle();
        qint64 under = -1;
        std::optional<TvColor> colour;
        if (BandRow* band = rowAt<BandRow>(window, rest)) {
            under = band->index();
            colour = band->color();
        } else if (PaletteRow* row = rowAt<PaletteRow>(window, rest)) {
            under = row->index();
            colour = row->color();
        }
        ASSERT_GE(under, 0) << "no row lies under the pointer";
        EXPECT_EQ(hoveredIn<BandRow>(window) + hoveredIn<PaletteRow>(window), QList<qint64>{under});
        EXPECT_EQ(state.hoveredSwatch(), std::optional<qint64>(under));
        if (c.cSendsHovered) {
            RealInput::keys(window, Qt::Key_C);
            EXPECT_EQ(ContrastBoard::shared().heldHexes(), QSet<QString>{colour->hexWithAlpha().toLower()})
                << "C sent another row than the one under the pointer";
        }
        ContrastBoard::shared().clear();
        // The pointer leaves for the next case.
        pointTo(QPoint(window->width() / 2, 4));
        state.setSelectedSwatch(std::nullopt);
        state.setPaletteIsDirty(false);
        settle();
    }
}

// A key that scrolls the tile grid under a resting pointer moves the ring to
// the tile now under it; once the selection is cleared, C sends that tile.
TEST_F(PointerJourney, AKeyScrollMovesTheRingToTheTileUnderAStillPointer)
{
    AppState& state = front();
    ShellWindow* window = showPalette(256);
    state.setPaletteDisplay(AppState::PaletteDisplay::tiles);
    window->resize(464, 600);
    activate(window);
    settle();
    auto* grid = window->findChild<TileGrid*>();
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(grid->isVisible());
    struct Case {
        const char* name;
        // The tile scrolled into view before the pointer comes to rest.
        qint64 startAt;
        Qt::Key key;
    };
    const Case cases[] = {
        {"Home", 255, Qt::Key_Home},
        {"End", 0, Qt::Key_End},
        {"Page Down", 0, Qt::Key_PageDown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ContrastBoard::shared().clear();
        activate(window);
        state.setSelectedSwatch(c.startAt);
        settle();
        state.setSelectedSwatch(std::nullopt);
        moveTo(window, QPoint(window->width() / 2, 4));
        // The pointer rests on a tile in the middle of the window.
        const QPoint rest(window->width() / 2, window->height() / 2);
        moveTo(window, rest);
        const QPoint globalRest = window->mapToGlobal(rest);
        const auto under = [&] { return grid->tileAt(grid->mapFromGlobal(QPointF(globalRest))); };
        const std::optional<qint64> before = under();
        ASSERT_TRUE(before.has_value()) << "no tile under the pointer";
        ASSERT_EQ(grid->pointerTile(), before);

        RealInput::keys(window, c.key);
        ASSERT_TRUE(QTest::qWaitFor([&] { return under() != before; }, 5000)) << "the key scrolled nothing";
        EXPECT_TRUE(QTest::qWaitFor([&] { return grid->pointerTile() == under(); }, 5000))
            << "the ring stayed on " << grid->pointerTile().value_or(-1) << ", the pointer is over "
            << under().value_or(-1);
        EXPECT_EQ(state.hoveredSwatch(), under());
        if (state.selectedSwatch())
            RealInput::keys(window, Qt::Key_Escape);
        ASSERT_FALSE(state.selectedSwatch().has_value());
        EXPECT_EQ(grid->pointerTile(), under());
        const std::optional<qint64> target = under();
        ASSERT_TRUE(target.has_value());
        press(window, Qt::Key_C);
        EXPECT_EQ(ContrastBoard::shared().heldHexes(),
                  QSet<QString>{state.customPalette()[std::size_t(*target)].hexWithAlpha().toLower()})
            << "C sent another tile than the one under the pointer";
    }
    ContrastBoard::shared().clear();
    state.setPaletteIsDirty(false);
}

// The folded strip works its hover out from where the pointer rests: a tile
// that comes to lie under a still pointer is the hovered one, and one that
// moves away from it no longer is.
TEST_F(PointerJourney, TheStripsTileUnderAStillPointerIsTheHoveredOne)
{
    using Orientation = WorkspaceSeam::CompactOrientation;
    AppState& state = front();
    ShellWindow* window = frontWindow();
    const auto colours = [](int count) {
        std::vector<TvColor> out;
        for (int i = 0; i < count; ++i)
            out.push_back(TvColor(i / double(count), 0.4, 0.6, 1));
        return out;
    };
    struct Case {
        const char* name;
        int swatches;
        qint64 restOver;
        // Changes the strip under the resting pointer.
        std::function<void()> change;
    };
    const Case cases[] = {
        {"tiles added under the pointer", 3, 5, [&] { state.replacePalette(colours(8), std::vector<std::optional<QString>>(8)); }},
        {"the strip turned under the pointer", 8, 5, [&] { state.setCompactOrientation(Orientation::vertical); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Toasts::shared().dismiss();
        state.setMode(HarmonyMode::paletteBuilder);
        state.setCompactOrientation(Orientation::horizontal);
        state.replacePalette(colours(c.swatches), std::vector<std::optional<QString>>(std::size_t(c.swatches)));
        if (!state.isCollapsed())
            state.toggleCollapsed();
        QTest::qWait(400);
        settle();
        activate(window);
        settle();
        auto* strip = window->findChild<CollapsedStrip*>();
        ASSERT_NE(strip, nullptr);
        ASSERT_TRUE(strip->isVisible());
        QWidget* track = strip->track();
        const QPoint rest = track->mapTo(window, strip->slotRect(c.restOver).center().toPoint());
        const QPoint globalRest = window->mapToGlobal(rest);
        // From elsewhere in the window (a point outside it reaches no widget):
        // a move to where the pointer already is moves nothing.
        moveTo(window, QPoint(1, 1));
        moveTo(window, rest);
        const std::optional<qint64> before =
            c.restOver < c.swatches ? std::optional<qint64>(c.restOver) : std::nullopt;
        ASSERT_EQ(strip->hovered(), before);

        c.change();
        QTest::qWait(50);
        settle();
        // The tile now under the resting pointer, if any; the pill is none.
        std::optional<qint64> under = strip->slotAt(track->mapFromGlobal(globalRest));
        if (under && *under >= state.compactShown().tiles)
            under.reset();
        EXPECT_NE(under, before) << "the change left the same tile under the pointer";
        EXPECT_EQ(strip->hovered(), under);
        EXPECT_EQ(state.hoveredSwatch(), under);
    }
    state.setCompactOrientation(Orientation::horizontal);
    state.toggleCollapsed();
    QTest::qWait(400);
    settle();
    state.setPaletteIsDirty(false);
}

// The hot key pressed again while a pick shows starts no second one: one
// loupe, which Escape ends, and the clipboard keeps what it held.
TEST_F(PointerJourney, TheHotKeyAgainDuringAPickShowsOneLoupeThatEscapeEnds)
{
    OverlayScreenSampler::Options options;
    options.grab = [](QScreen* screen) {
        QImage still(screen->geometry().size(), QImage::Format_RGB32);
        still.fill(QColor(0xa0, 0x57, 0xc3));
        return still;
    };
    options.holdInput = false;
    OverlayScreenSampler sampler(options);
    ScreenSampler::setShared(&sampler);
    const auto loupes = [] {
        int shown = 0;
        for (QWindow* w : QGuiApplication::topLevelWindows())
            if (qobject_cast<ScreenPickOverlay*>(w) && w->isVisible())
                ++shown;
        return shown;
    };
    GlobalHotKey* hotKey = applicationHotKey();
    ASSERT_NE(hotKey, nullptr);
    QGuiApplication::clipboard()->setText(QStringLiteral("keep me"));
    const int screens = int(QGuiApplication::screens().size());
    hotKey->backend().pressed();
    settle();
    ASSERT_EQ(loupes(), screens);
    hotKey->backend().pressed();
    settle();
    EXPECT_EQ(loupes(), screens) << "a second pick shows beside the first";
    QWindow* overlay = nullptr;
    for (QWindow* w : QGuiApplication::topLevelWindows())
        if (qobject_cast<ScreenPickOverlay*>(w) && w->isVisible())
            overlay = w;
    ASSERT_NE(overlay, nullptr);
    QTest::keyClick(overlay, Qt::Key_Escape);
    settle();
    EXPECT_EQ(loupes(), 0) << "a loupe still follows the pointer after Escape";
    QTest::qWait(50);
    settle();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("keep me"));
    ScreenSampler::setShared(nullptr);
}

} // namespace pointerTargets
