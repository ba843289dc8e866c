// The pointer, clicks and fields act on what is under them: fields that
// open with their text chosen, a drag told from a click, and one screen pick
// at a time.
#include "PointerJourneyFixture.h"

namespace pointerTargets {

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
