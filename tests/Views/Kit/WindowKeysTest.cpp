// A window's own keys against the menus' keys: the window's win in that
// window, the menus' everywhere else, and no key is bound twice where it acts.
#include "Views/Kit/Windows/WindowKeys.h"

#include "Bench/Bench.h"
#include "Contrast/ContrastBoard.h"
#include "Views/Bench/BenchView.h"
#include "Views/Contrast/ContrastView.h"
#include "App/MenuCommands.h"
#include "Views/Pictures/PictureWindow.h"
#include "Views/Shell/ShellWindow.h"
#include "Views/Workspace/Frame/MainView.h"
#include "Views/Workspace/WindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QScrollArea>
#include <QShortcut>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Kept at namespace scope because a Qt message handler is a plain function pointer and can carry
// no state of its own. SetUp empties the list, so a test reads only the warnings raised since its
// own start.
QStringList warnings;

// While this handler is installed nothing is passed on to the previous one: warnings go into the
// list and messages of other types are dropped, so neither reaches the test output unless an
// expectation prints them.
void collect(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtWarningMsg)
        warnings.append(message);
}

class WindowKeysTest : public WindowFixture {
protected:
    void SetUp() override
    {
        // The base fixture is set up first and torn down last, so everything this class adds lives
        // inside the base's lifetime.
        WindowFixture::SetUp();
        commands = std::make_unique<MenuCommands>();
        savedSize = ContrastBoard::shared().size();
        warnings.clear();
        previous = qInstallMessageHandler(collect);
    }
    void TearDown() override
    {
        // The handler goes back first, so messages raised while the windows are torn down reach
        // the usual output and not the list.
        qInstallMessageHandler(previous);
        // The windows go before the commands attached to them. A window that a test has already
        // destroyed leaves a null QPointer, and deleting null does nothing.
        for (const QPointer<ShellWindow>& window : windows)
            delete window.data();
        commands.reset();
        // The board is shared by the whole process, so a size changed by a test would otherwise
        // carry over into the next one.
        ContrastBoard::shared().setSize(savedSize);
        WindowFixture::TearDown();
    }

    // `content` in a shell window with the menus' keys, shown and active.
    ShellWindow* host(QWidget* content)
    {
        auto* window = new ShellWindow;
        window->setContent(content);
        commands->attach(window);
        window->resize(780, 620);
        window->show();
        // Window-wide shortcuts match only in the active window, so the last window hosted is the
        // one whose keys act.
        QApplication::setActiveWindow(window);
        settle();
        // The shell window has no parent; this list is what gets it deleted in TearDown.
        windows.emplace_back(window);
        return window;
    }

    // Writes an 80 by 60 PNG into the temporary folder and loads it into a new state. The image
    // source must be set as soon as loadImage returns, since callers go on without waiting. The
    // file stays until the fixture is destroyed, so a test can load the same path again.
    AppState& withPicture()
    {
        AppState& state = make();
        state.setMode(HarmonyMode::paletteBuilder);
        const QString file = folder.path() + QStringLiteral("/harbour.png");
        QImage image(80, 60, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        EXPECT_TRUE(image.save(file, "PNG"));
        state.loadImage(QUrl::fromLocalFile(file));
        EXPECT_TRUE(state.imageSource());
        return state;
    }

    // The key combinations that act in `window`: its widgets' actions and
    // shortcuts, and the menus' application-wide keys; a key the window
    // claims for itself stands for the window alone.
    QMultiMap<QString, QString> keysActingIn(QWidget* window) const
    {
        QMultiMap<QString, QString> keys;
        QList<const WindowKeys*> own = window->findChildren<const WindowKeys*>();
        const auto claimed = [&own](const QKeySequence& key) {
            return std::any_of(own.begin(), own.end(), [&key](const WindowKeys* k) { return k->claims(key); });
        };
        // A key that is listed but not claimed at the moment is left out here and so stays with
        // the menus. Two WindowKeys objects claiming one key give two entries, which counts as a
        // double binding.
        for (const WindowKeys* k : own) {
            for (const QKeySequence& key : k->keys()) {
                if (k->claims(key))
                    keys.insert(key.toString(), QStringLiteral("the window's own keys"));
            }
        }
        // The menus' actions go in first, and the check below skips those already listed, so an
        // action found on several widgets still counts as one owner.
        QList<QAction*> actions;
        for (const QString& name : commands->actionNames())
            actions.append(commands->action(name));
        QList<QWidget*> widgets = window->findChildren<QWidget*>();
        // findChildren returns descendants only, so the window is added by hand to have its own
        // actions looked at.
        widgets.append(window);
        for (QWidget* w : widgets) {
            for (QAction* action : w->actions()) {
                if (!actions.contains(action))
                    actions.append(action);
            }
        }
        for (QAction* action : actions) {
            for (const QKeySequence& key : action->shortcuts()) {
                // A menu key the window claims is dropped here; kept, it would show as a second
                // owner of a key that the window deliberately takes over.
                if (!claimed(key))
                    keys.insert(key.toString(), action->objectName() + QLatin1Char(' ') + action->text());
            }
        }
        // Shortcuts are not checked against the claimed keys, so an enabled one that shares a key
        // with the window's own keys is reported as a clash.
        for (const QShortcut* shortcut : window->findChildren<QShortcut*>()) {
            for (const QKeySequence& key : shortcut->keys()) {
                if (shortcut->isEnabled())
                    keys.insert(key.toString(), QStringLiteral("a shortcut"));
            }
        }
        return keys;
    }

    std::unique_ptr<MenuCommands> commands;
    std::vector<QPointer<ShellWindow>> windows;
    QTemporaryDir folder;
    double savedSize = 16;
    QtMessageHandler previous = nullptr;
};

TEST_F(WindowKeysTest, ThePictureWindowsZoomKeysWinThereAndTheMenusElsewhere)
{
    AppState& state = withPicture();
    auto* picture = new PictureWindow(state);
    host(picture);
    // The spies count how often the menus' actions fire: not at all while the picture window takes
    // the keys, then once each when it does not.
    QSignalSpy larger(commands->action(QStringLiteral("contrast.larger")), &QAction::triggered);
    QSignalSpy smaller(commands->action(QStringLiteral("contrast.smaller")), &QAction::triggered);

    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        PictureZoom zoom;
    };
    // Each row starts from the zoom the row before it left: three different ways of typing plus
    // climb to quarter, half and three quarters, minus steps back to half, 0 jumps to fit, and
    // minus at fit stays there.
    const Step steps[] = {
        {Qt::Key_Equal, Qt::ControlModifier, PictureZoom::quarter},
        {Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier, PictureZoom::half},
        {Qt::Key_Plus, Qt::ControlModifier, PictureZoom::threeQuarters},
        {Qt::Key_Minus, Qt::ControlModifier, PictureZoom::half},
        {Qt::Key_0, Qt::ControlModifier, PictureZoom::fit},
        {Qt::Key_Minus, Qt::ControlModifier, PictureZoom::fit},
    };
    for (const Step& step : steps) {
        // Sent to the picture area, which holds no focus of its own.
        QTest::keyClick(picture->scrollArea()->viewport(), step.key, step.modifiers);
        EXPECT_EQ(picture->zoom(), step.zoom) << QKeySequence(step.key | step.modifiers).toString().toStdString();
    }
    EXPECT_EQ(larger.count(), 0);
    EXPECT_EQ(smaller.count(), 0);
    // When two enabled shortcuts match one key, Qt triggers neither and logs an "Ambiguous"
    // warning, so the log shows a clash that the counts alone would miss.
    EXPECT_FALSE(warnings.join(u'\n').contains(QStringLiteral("Ambiguous"))) << warnings.join(u'\n').toStdString();

    // Without a picture the window has no zoom keys: the menus' keys act.
    state.setImageSource(std::nullopt);
    QTest::keyClick(picture, Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_EQ(larger.count(), 1);

    // In another window the menus' keys act as ever.
    state.loadImage(QUrl::fromLocalFile(folder.path() + QStringLiteral("/harbour.png")));
    // The picture is loaded again beforehand, so the picture window is still open with a picture
    // while host() makes the new window the active one.
    auto* other = new QWidget;
    host(other);
    QTest::keyClick(other, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(smaller.count(), 1);
    EXPECT_EQ(picture->zoom(), PictureZoom::fit);
    EXPECT_FALSE(warnings.join(u'\n').contains(QStringLiteral("Ambiguous")));
}

TEST_F(WindowKeysTest, NoKeyIsBoundTwiceInAnyWindow)
{
    AppState& workspace = make();
    workspace.setMode(HarmonyMode::paletteBuilder);
    workspace.setCustomPalette({TvColor(0.9, 0.2, 0.1, 1), TvColor(0.1, 0.5, 0.9, 1)});
    AppState& pictured = withPicture();

    struct Window {
        const char* name;
        std::function<QWidget*(ShellWindow*)> content;
    };
    // Three of the contents take the shell window in their constructor, so each is built by a
    // function once its window exists. That is also why the loop does not use host(), which wants
    // finished content.
    const Window kinds[] = {
        {"workspace", [&workspace](ShellWindow* w) { return new MainView(workspace, w); }},
        {"picture", [&pictured](ShellWindow*) { return new PictureWindow(pictured); }},
        {"Bench", [](ShellWindow* w) { return new BenchView(Bench::shared(), w); }},
        {"Contrast", [](ShellWindow* w) { return new ContrastView(ContrastBoard::shared(), w); }},
    };
    for (const Window& kind : kinds) {
        SCOPED_TRACE(kind.name);
        auto* window = new ShellWindow;
        window->setContent(kind.content(window));
        commands->attach(window);
        window->resize(780, 620);
        window->show();
        settle();
        windows.emplace_back(window);
        const QMultiMap<QString, QString> keys = keysActingIn(window);
        // Walking the unique keys reports a clash once, with all its owners in the message, rather
        // than once for every owner.
        for (const QString& key : keys.uniqueKeys()) {
            const QStringList owners = keys.values(key);
            EXPECT_EQ(owners.size(), 1) << key.toStdString() << " is bound by " << owners.join(u',').toStdString();
        }
    }
}

} // namespace
