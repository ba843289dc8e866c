// The real program on the private X server with motion on: a row opened by a
// click, renamed from its name line and then its editor opened with A, its
// fades and slides running, while the warning watch listens. On X11 Qt draws
// a widget with an effect with a painter of its own, so an effect drawn
// inside another begins a second painter on the window and Qt warns; the
// offscreen platform the journeys use does not show it.
#include "X11/X11Support.h"

#include "Journeys/JourneyFixture.h"

#include "Views/Workspace/Palette/PaletteRow.h"

#include <QLineEdit>
#include <QWindow>

namespace {

PaletteRow* shownRow(QWidget* window, qint64 index)
{
    for (PaletteRow* row : visibleIn<PaletteRow>(window))
        if (row->index() == index)
            return row;
    return nullptr;
}

} // namespace

class MotionX11Journey : public Journey {
protected:
    void SetUp() override
    {
        REQUIRE_X11();
        Journey::SetUp();
        hints.setValues({.reduceMotion = false});
    }

    void TearDown() override
    {
        if (X11::available())
            Journey::TearDown();
    }

    // Lets the fades and slides run their course.
    static void runMotion(int ms) { X11::pump(ms); }

    // A new window holding three colours in the list, shown and settled.
    ShellWindow* threeColourList()
    {
        ShellWindow* window = frontWindow();
        if (!window)
            return nullptr;
        press(window, Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
        front().replacePalette({TvColor(1, 0, 0), TvColor(0, 1, 0), TvColor(0, 0, 1)},
                               std::vector<std::optional<QString>>(3));
        front().setPaletteDisplay(AppState::PaletteDisplay::columns);
        window->resize(464, 700);
        if (!QTest::qWaitForWindowExposed(window->windowHandle(), 5000))
            return nullptr;
        runMotion(300);
        return window;
    }
};

TEST_F(MotionX11Journey, ARenameAndThenAPaintEachPartOnce)
{
    // The pause after each step: the fades are caught at their start, midway and at their end.
    for (const int pause : {0, 60, 150, 400}) {
        SCOPED_TRACE(pause);
        ShellWindow* window = threeColourList();
        ASSERT_NE(window, nullptr);
        AppState& state = front();

        PaletteRow* row = shownRow(window, 1);
        ASSERT_NE(row, nullptr);
        RealInput::click(row, QPointF(row->colourWidth() + 40, row->height() / 2.0));
        runMotion(pause);
        ASSERT_TRUE(QTest::qWaitFor([&] { return state.selectedSwatch() == std::optional<qint64>(1); }, 5000));
        runMotion(500);
        row = shownRow(window, 1);
        ASSERT_NE(row, nullptr);
        QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, {},
                           row->mapTo(window, row->nameRect().center().toPoint()));
        ASSERT_TRUE(
            QTest::qWaitFor([] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()) != nullptr; }, 5000));
        runMotion(pause);
        static_cast<QLineEdit*>(QApplication::focusWidget())->selectAll();
        RealInput::type(window, QStringLiteral("Neu"));
        RealInput::keys(window, Qt::Key_Return);
        runMotion(pause);
        EXPECT_EQ(state.ownName(1), std::optional<QString>(QStringLiteral("Neu")));
        RealInput::keys(window, Qt::Key_A);
        runMotion(800);
        const QList<BandDetail*> details = visibleIn<BandDetail>(window);
        ASSERT_EQ(details.size(), 1);
        EXPECT_TRUE(details.first()->isEditorOpen()) << "A opens the row's editor";
        EXPECT_EQ(state.ownName(1), std::optional<QString>(QStringLiteral("Neu"))) << "A reached the name field";
        state.setPaletteIsDirty(false);
    }
}

// The window folding to its strip and back while a row stands open, with the
// pointer over it (its own button fades in): the window's fade draws the
// content, effects and all, whole.
TEST_F(MotionX11Journey, FoldingWithARowOpenPaintsEachPartOnce)
{
    ShellWindow* window = threeColourList();
    ASSERT_NE(window, nullptr);
    AppState& state = front();
    PaletteRow* row = shownRow(window, 1);
    ASSERT_NE(row, nullptr);
    RealInput::click(row, QPointF(row->colourWidth() + 40, row->height() / 2.0));
    runMotion(500);
    row = shownRow(window, 2);
    ASSERT_NE(row, nullptr);
    QTest::mouseMove(window->windowHandle(), RealInput::inWindow(row, QPointF(row->width() / 2.0, row->height() / 2.0)));
    runMotion(60);
    for (const char* name : {"view.collapse", "view.expand"}) {
        SCOPED_TRACE(name);
        command(QString::fromLatin1(name))->trigger();
        for (int i = 0; i < 12; ++i)
            runMotion(40);
        EXPECT_EQ(state.isCollapsed(), QByteArray(name) == "view.collapse");
    }
    state.setPaletteIsDirty(false);
}
