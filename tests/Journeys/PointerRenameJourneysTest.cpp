// A rename in progress when the window folds, closes or quits: the typed
// name is kept, and closing or quitting still asks.
#include "PointerJourneyFixture.h"

namespace pointerTargets {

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

} // namespace pointerTargets
