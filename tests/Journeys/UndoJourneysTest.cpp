// Undo in the running program takes back exactly the change it names: on the
// Contrast board, a removal made to make room is undone only when its own
// step comes up, never over the changes made since; an undo that changes a
// window behind is told in the window in front, naming the one it changed.
#include "DesktopJourneyFixture.h"
#include "PrivateXServer.h"

#include "Model/ColorKeys.h"
#include "Views/Contrast/ContrastMatrix.h"
#include "Views/Contrast/LightnessRow.h"
#include "Views/Kit/Controls/GradientSlider.h"
#include "Views/Kit/Windows/ToastStrip.h"

#include <QMenu>
#include <QTimer>

namespace UndoJourneys {

class UndoJourney : public DesktopJourney {
protected:
    static QAction* menuItem(const QString& id)
    {
        QAction* item = MenuCommands::instance()->action(id);
        MenuCommands::instance()->refresh();
        return item;
    }

    // A click on `widget` at `at`, then the item titled `title` chosen with the
    // keys from the menu the click opens; false when no such item was there.
    static bool chooseFromClickMenu(QWidget* widget, QPointF at, const QString& title)
    {
        return RealInput::chooseFromMenuOpenedBy(
            [&] {
                RealInput::click(widget, at);
                settle();
            },
            title);
    }

    static LightnessRow* lightnessRow(QWidget* contrast, int which)
    {
        QList<LightnessRow*> rows;
        for (LightnessRow* r : contrast->findChildren<LightnessRow*>())
            if (r->isVisible())
                rows.append(r);
        std::sort(rows.begin(), rows.end(), [](const LightnessRow* a, const LightnessRow* b) {
            return a->mapToGlobal(QPoint()).x() < b->mapToGlobal(QPoint()).x();
        });
        return which < rows.size() ? rows[which] : nullptr;
    }

    // One arrow-key tap on the slider, kept once the keys rest.
    static void tap(QWidget* contrast, GradientSlider* slider, ContrastBoard& board)
    {
        const auto before = board.entries();
        slider->setFocus();
        RealInput::keys(contrast, Qt::Key_Right);
        ASSERT_TRUE(QTest::qWaitFor([&] { return board.entries() != before; },
                                    int(LightnessRow::burst * 1000) + 2000));
        settle();
    }
};

// A full board of colours in no palette: a slider tap that makes room, two
// rows removed from the Matrix, two taps on the ground slider 1.6 s apart,
// then Ctrl+Z. The Undo takes back the last tap alone: the colours saved
// before it stay, the two rows stay removed, and Redo stands ready. Further
// Undos walk back step by step to the colour let go.
TEST_F(UndoJourney, ContrastUndoTakesBackTheLastChangeAloneAfterAColourMadeRoom)
{
    ContrastBoard& board = ContrastBoard::shared();
    board.clear();
    for (int i = 0; i < 32; ++i)
        board.hold(TvColor(double(i) / 40, 0.2 + double(i % 4) / 10, 0.5, 1));
    board.setTextID(board.entries()[0].id);
    board.setGroundID(board.entries()[31].id);
    board.setMode(ContrastBoard::Mode::pair);
    AppUndo::shared().reset();
    const QList<ContrastBoard::Entry> full = board.entries();
    auto holds = [&](const QSet<QString>& keys) {
        return std::all_of(keys.begin(), keys.end(), [&](const QString& k) { return board.heldHexes().contains(k); });
    };

    press(frontWindow(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QWidget* contrast = WindowRegistry::shared().find(Scenes::contrast);
    ASSERT_NE(contrast, nullptr);
    activate(contrast);

    // (1) The text slider: one colour saved, the first without a role let go.
    LightnessRow* textRow = lightnessRow(contrast, 0);
    ASSERT_NE(textRow, nullptr);
    tap(contrast, textRow->slider(), board);
    ASSERT_EQ(board.entries().size(), 32);
    const ContrastBoard::Entry letGo = full[1];
    EXPECT_FALSE(board.heldHexes().contains(ColorKeys::hexKey(letGo.color)));
    const QString firstSaved = ColorKeys::hexKey(board.text()->color);
    EXPECT_EQ(menuItem(QStringLiteral("edit.undo"))->text(), QStringLiteral("Undo Lightness Change"));

    // (2) Two rows removed with the Matrix's row menu.
    board.setMode(ContrastBoard::Mode::matrix);
    settle();
    QSet<QString> removed;
    for (int i = 0; i < 2; ++i) {
        MatrixRowLabel* label = nullptr;
        for (MatrixRowLabel* l : contrast->findChildren<MatrixRowLabel*>())
            if (l->isVisible() && l->entry().id != board.textID() && l->entry().id != board.groundID() &&
                (!label || l->mapToGlobal(QPoint()).y() < label->mapToGlobal(QPoint()).y()))
                label = l;
        ASSERT_NE(label, nullptr);
        const QString key = ColorKeys::hexKey(label->entry().color);
        ASSERT_TRUE(chooseFromClickMenu(label, QPointF(label->width() / 2.0, label->height() / 2.0),
                                        QStringLiteral("Remove from Contrast")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !board.heldHexes().contains(key); }, 2000));
        removed.insert(key);
    }
    ASSERT_EQ(board.entries().size(), 30);

    // (3) Two taps on the ground slider, 1.6 s apart: two colours saved, none let go.
    board.setMode(ContrastBoard::Mode::pair);
    activate(contrast);
    settle();
    LightnessRow* groundRow = lightnessRow(contrast, 1);
    ASSERT_NE(groundRow, nullptr);
    tap(contrast, groundRow->slider(), board);
    const QString secondSaved = ColorKeys::hexKey(board.ground()->color);
    QTest::qWait(600);
    tap(contrast, groundRow->slider(), board);
    const QString thirdSaved = ColorKeys::hexKey(board.ground()->color);
    ASSERT_EQ(board.entries().size(), 32);
    const auto beforeUndo = board.entries();

    // (4) Ctrl+Z.
    press(contrast, Qt::Key_Z, Qt::ControlModifier);
    settle();
    EXPECT_TRUE(holds({firstSaved, secondSaved})) << "the colours saved before the last tap stay";
    EXPECT_FALSE(board.heldHexes().contains(thirdSaved)) << "the undone tap's own colour goes";
    EXPECT_FALSE(board.heldHexes().intersects(removed)) << "the removals made since stand";
    EXPECT_EQ(board.entries().size(), 31);
    auto* shell = qobject_cast<ShellWindow*>(contrast);
    ASSERT_NE(shell, nullptr);
    EXPECT_EQ(shell->noticeStrip()->shownMessage(), QStringLiteral("Undid lightness change in Contrast"));
    EXPECT_TRUE(menuItem(QStringLiteral("edit.redo"))->isEnabled());
    EXPECT_EQ(menuItem(QStringLiteral("edit.redo"))->text(), QStringLiteral("Redo Lightness Change"));

    // Redo puts the tap back as it was.
    press(contrast, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    settle();
    EXPECT_EQ(board.entries(), beforeUndo);

    // Five Undos walk back the five changes, the last bringing back the colour let go.
    for (int i = 0; i < 5; ++i)
        press(contrast, Qt::Key_Z, Qt::ControlModifier);
    settle();
    EXPECT_EQ(board.entries(), full);
    EXPECT_EQ(board.textID(), full[0].id);
    EXPECT_EQ(board.groundID(), full[31].id);
    EXPECT_EQ(shell->noticeStrip()->shownMessage(),
              QStringLiteral("Undid lightness change in Contrast \u00B7 %1 is back").arg(ContrastBoard::displayName(letGo)));
    board.clear();
}

// A swatch removed in one palette window, another in a second; in the
// second, Ctrl+Z twice. The first Undo is told in that window; the second
// brings the swatch back in the window behind, and its notice stands in the
// window in front, naming the window it changed.
TEST_F(UndoJourney, AnUndoOfAWindowBehindIsToldInFrontNamingIt)
{
    EXPECT_TRUE(AppUndo::shared().entries().empty()) << "a launch is nothing to undo";
    const TvColor white = TvColor::fromHex(QStringLiteral("#FFFFFF")).value();
    auto first = openWorkspace(
        [&](AppState& s) {
            s.setMode(HarmonyMode::paletteBuilder);
            s.setCustomPalette({white, TvColor(0.1, 0.2, 0.3)});
            s.resetPaletteSwatchIDs();
        },
        {464, 520});
    first.window->move(40, 40);
    activate(first.window);
    first.state->setSelectedSwatch(0);
    menuItem(QStringLiteral("palette.removeSelected"))->trigger();
    settle();
    ASSERT_EQ(first.state->customPalette().size(), 1u);

    auto second = openWorkspace(
        [&](AppState& s) {
            s.setMode(HarmonyMode::paletteBuilder);
            s.setCustomPalette({TvColor(0.4, 0.5, 0.6), TvColor(0.7, 0.5, 0.1)});
            s.resetPaletteSwatchIDs();
        },
        {464, 520});
    second.window->move(300, 120);
    activate(second.window);
    second.state->setSelectedSwatch(1);
    menuItem(QStringLiteral("palette.removeSelected"))->trigger();
    settle();
    ASSERT_EQ(second.state->customPalette().size(), 1u);

    press(second.window, Qt::Key_Z, Qt::ControlModifier);
    settle();
    EXPECT_EQ(second.state->customPalette().size(), 2u);
    EXPECT_EQ(second.window->noticeStrip()->shownMessage(), QStringLiteral("Undid palette change"));

    press(second.window, Qt::Key_Z, Qt::ControlModifier);
    settle();
    ASSERT_EQ(first.state->customPalette().size(), 2u);
    EXPECT_EQ(first.state->customPalette().front(), white);
    const QString told = QStringLiteral("Undid palette change in \u201C%1\u201D").arg(first.state->listName());
    EXPECT_EQ(second.window->noticeStrip()->shownMessage(), told);
    EXPECT_NE(first.window->noticeStrip()->shownMessage(), told) << "not behind, where no one looks";
    EXPECT_EQ(QApplication::activeWindow(), second.window);
    if (const auto above = PrivateXServer::stackedAbove(second.window->windowHandle(), first.window->windowHandle())) {
        EXPECT_TRUE(*above) << "the window that tells it stays in front";
    }

    // Redo is told the same way.
    press(second.window, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    settle();
    EXPECT_EQ(first.state->customPalette().size(), 1u);
    EXPECT_EQ(second.window->noticeStrip()->shownMessage(),
              QStringLiteral("Redid palette change in \u201C%1\u201D").arg(first.state->listName()));
}

} // namespace UndoJourneys
