// The application as a whole: every window reached from the menus, a library
// palette opened in a window of its own, and the quit with unsaved work.
#include "JourneyFixture.h"

#include "Services/PaletteStore.h"
#include "Views/Shell/AppWindows.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTimer>

namespace {

// Answers the next question the program asks with the button titled `title`.
void answerNextQuestion(const QString& title, QString* asked = nullptr)
{
    auto* timer = new QTimer(qApp);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, title, asked] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        if (asked)
            *asked = box->text() + u'\n' + box->informativeText();
        for (QAbstractButton* button : box->buttons()) {
            if (button->text() == title) {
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
    EXPECT_EQ(ShellSeams::shared().missing(), QStringList());
    EXPECT_EQ(MenuSeams::shared().missing(), QStringList());
    EXPECT_EQ(ColourMenuSeams::shared().missing(), QStringList());
    EXPECT_EQ(SwatchSeams::shared().missing(), QStringList());
    EXPECT_EQ(WindowParts::shared().missing(), QStringList());
    EXPECT_EQ(ColourParts::shared().missing(), QStringList());
    EXPECT_EQ(ContrastParts::shared().missing(), QStringList());
    EXPECT_EQ(BandDetailSeams::shared().missing(), QStringList());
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
            return !open || !open->isVisible();
        }, 2000));
        EXPECT_TRUE(main->isVisible());
    }
}

TEST_F(Journey, ALibraryPaletteOpensInANewWindow)
{
    const QList<TvColor> colours{TvColor::fromHex(QStringLiteral("#112233")).value(),
                                 TvColor::fromHex(QStringLiteral("#445566")).value()};
    ASSERT_FALSE(PaletteStore::save(colours, {QStringLiteral("Harbour"), QStringLiteral("Slate")},
                                    QStringLiteral("Dock")).has_value());
    Preferences::shared().rescanPalettes();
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

    const qsizetype before = workspaceWindows().size();
    QAction* openNew = command(QStringLiteral("library.openNew"));
    ASSERT_NE(openNew, nullptr);
    MenuCommands::instance()->refresh();
    EXPECT_TRUE(openNew->isEnabled());
    press(library, Qt::Key_Return, Qt::ShiftModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return workspaceWindows().size() == before + 1; }, 2000));
    bool found = false;
    for (AppState* state : Workspaces::shared().registeredInOrder())
        found |= state->currentPaletteName() == QStringLiteral("Dock") && state->customPalette().size() == 2;
    EXPECT_TRUE(found);
}

TEST_F(Journey, QuittingWithUnsavedChangesAsksAndKeepsThemOnCancel)
{
    Preferences::shared().setOpensWith(QStringLiteral("clean"));
    AppState& state = front();
    state.setCustomPalette({TvColor::fromHex(QStringLiteral("#AA3300")).value()});
    state.setPaletteIsDirty(true);

    QString asked;
    answerNextQuestion(QStringLiteral("Cancel"), &asked);
    EXPECT_FALSE(app->quit());
    EXPECT_FALSE(asked.isEmpty());
    EXPECT_TRUE(state.paletteIsDirty());
    EXPECT_EQ(state.customPalette().size(), 1u);
    EXPECT_TRUE(frontWindow()->isVisible());

    answerNextQuestion(QStringLiteral("Discard"));
    EXPECT_TRUE(app->quit());
    Preferences::shared().setOpensWith(QStringLiteral("resume"));
}

} // namespace
