#pragma once

// The real program on the offscreen platform: the application object that
// main() makes, with the same wiring, launched with no files in a fresh HOME
// (each test process has its own, and each journey starts without the records
// of the one before), its real windows driven with real input. Every window
// left open is closed without questions after each test.
#include "RealInput.h"

#include "App/AppDelegate.h"
#include "App/MenuCommands.h"
#include "App/Program.h"
#include "App/TaveloApp.h"
#include "Contrast/ContrastBoard.h"
#include "Platform/DesktopHints.h"
#include "Platform/UserDefaults.h"
#include "Services/Toasts.h"
#include "Settings/Preferences.h"
#include "Views/Contrast/ContrastParts.h"
#include "Views/Contrast/TypeControls.h"
#include "Views/Kit/Windows/ToastStrip.h"
#include "Views/Kit/Windows/WindowNumber.h"
#include "Views/Kit/Seams/ColourMenuSeams.h"
#include "Views/Kit/Seams/ColourParts.h"
#include "Views/Kit/Seams/SwatchSeams.h"
#include "Views/Kit/Seams/WindowParts.h"
#include "Views/Menus/MenuSeams.h"
#include "Views/Pictures/PictureWindow.h"
#include "Views/Shell/CloseGuard.h"
#include "Views/Shell/Scenes.h"
#include "Views/Shell/ShellSeams.h"
#include "Views/Shell/ShellWindow.h"
#include "Views/Shell/WindowRegistry.h"
#include "Views/Workspace/Bands/BandDetail.h"
#include "Workspace/AppState.h"
#include "Workspace/AppUndo.h"
#include "Workspace/CurrentWorkspace.h"
#include "Workspace/Workspaces.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QColor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QApplication>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <memory>
#include <optional>

// The widgets of kind T that `window` shows.
template <typename T> QList<T*> visibleIn(QWidget* window)
{
    QList<T*> out;
    for (T* w : window->findChildren<T*>())
        if (w->isVisible())
            out.append(w);
    return out;
}

// The screen of exactly `geometry`, if the platform has one.
inline QScreen* screenWith(const QRect& geometry)
{
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->geometry() == geometry)
            return screen;
    return nullptr;
}

// The part of `rect` (in `part`'s coordinates) that shows: cut by every
// widget around it up to its window, in the window's coordinates.
inline QRect shownPart(const QWidget* part, const QRect& rect)
{
    QRect shown(part->mapTo(part->window(), rect.topLeft()), rect.size());
    for (const QWidget* w = part; w; w = w->parentWidget()) {
        shown &= QRect(w->mapTo(part->window(), QPoint(0, 0)), w->size());
        if (w->isWindow())
            break;
    }
    return shown;
}

// Rectangles and points as a failure message shows them.
inline std::string text(const QRect& r)
{
    return QStringLiteral("(%1, %2, %3 x %4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

inline std::string text(const QPoint& p)
{
    return QStringLiteral("(%1, %2)").arg(p.x()).arg(p.y()).toStdString();
}

// Writes a GIMP palette whole, as another program saving it would.
inline void writePalette(const QString& path, const QList<QColor>& colours)
{
    QByteArray text = "GIMP Palette\nName: x\n#\n";
    for (const QColor& c : colours)
        text += QByteArray::number(c.red()) + ' ' + QByteArray::number(c.green()) + ' ' +
                QByteArray::number(c.blue()) + " Untitled\n";
    QSaveFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    ASSERT_TRUE(file.commit());
}

// How the notice watch reads the stack of windows: whether the first stands
// above the second. Set where the journeys run on an X server, whose stack can
// be read; none elsewhere (the offscreen platform keeps no stack).
inline std::function<std::optional<bool>(const QWindow*, const QWindow*)>& windowStackReader()
{
    static std::function<std::optional<bool>(const QWindow*, const QWindow*)> reader;
    return reader;
}

// Watches every notice the program shows while a journey runs. The window
// that draws it must be the one the notice names (the key window when it
// names none) and, where the stack can be read, the front-most of ours where
// the notice stands: a notice drawn under another of our windows fails the
// journey, once the windows have had a moment to stand still.
class NoticeWatch : public QObject {
public:
    NoticeWatch()
    {
        connect(&Toasts::shared(), &Toasts::currentChanged, this, &NoticeWatch::changed);
        m_look.setInterval(20);
        connect(&m_look, &QTimer::timeout, this, [this] { look(false); });
        m_look.start();
    }

    // Waits while the notice standing now is drawn where another of our
    // windows covers it (2 s at most), and fails the journey if it still is.
    void awaitVerdict()
    {
        look(false);
        (void)QTest::qWaitFor([this] { return !m_pending || !m_pending->inDoubt; }, 2000);
        look(true);
    }

private:
    struct Pending {
        qint64 id = 0;
        QString message;
        std::optional<int> window;
        QElapsedTimer since;
        bool inDoubt = false;
    };

    void changed()
    {
        const auto& current = Toasts::shared().current();
        if (m_pending && (!current || current->id != m_pending->id || current->windowNumber != m_pending->window))
            look(m_pending->since.elapsed() >= 500); // going or moving: judged as it stands now
        m_pending.reset();
        if (current) {
            m_pending = Pending{current->id, current->message, current->windowNumber, {}, false};
            m_pending->since.start();
        }
    }

    static QString nameOf(const QWidget* window)
    {
        const QString scene = WindowRegistry::sceneOf(window);
        return scene.isEmpty() ? window->windowTitle() : scene + QStringLiteral(" \"") + window->windowTitle() + u'"';
    }

    // Judges the standing notice: passed once drawn in its window in front;
    // with `last`, a notice still covered fails.
    void look(bool last)
    {
        if (!m_pending)
            return;
        const ToastStrip* drawing = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (!top->isVisible())
                continue;
            for (const ToastStrip* strip : top->findChildren<ToastStrip*>())
                if (strip->isVisible() && strip->shownId() == m_pending->id)
                    drawing = strip;
        }
        if (!drawing)
            return; // not drawn (yet): nothing to judge
        QWidget* window = drawing->window();
        const bool named = m_pending->window ? WindowNumber::of(window) == *m_pending->window : window->isActiveWindow();
        if (!named) {
            ADD_FAILURE() << "the notice \"" << m_pending->message.toStdString() << "\" is drawn in "
                          << nameOf(window).toStdString() << ", not the window it names";
            m_pending.reset();
            return;
        }
        const auto& above = windowStackReader();
        const QWindow* handle = window->windowHandle();
        QString coveredBy;
        if (above && handle && handle->isExposed()) {
            const QRect stands(drawing->mapToGlobal(QPoint(0, 0)), drawing->size());
            for (QWidget* other : QApplication::topLevelWidgets()) {
                if (other == window || !other->isVisible() || other->isMinimized() ||
                    WindowRegistry::sceneOf(other).isEmpty() || !other->frameGeometry().intersects(stands))
                    continue;
                if (above(other->windowHandle(), handle).value_or(false))
                    coveredBy = nameOf(other);
            }
        }
        if (coveredBy.isEmpty()) {
            m_pending.reset(); // seen where it should be
            return;
        }
        m_pending->inDoubt = true;
        if (last || m_pending->since.elapsed() > 1500) {
            ADD_FAILURE() << "the notice \"" << m_pending->message.toStdString() << "\" is drawn in "
                          << nameOf(window).toStdString() << " under " << coveredBy.toStdString();
            m_pending.reset();
        }
    }

    QTimer m_look;
    std::optional<Pending> m_pending;
};

class Journey : public ::testing::Test {
protected:
    std::unique_ptr<TaveloApp> app;
    FixedDesktopHints hints;
    std::unique_ptr<NoticeWatch> notices;

    void SetUp() override
    {
        notices = std::make_unique<NoticeWatch>();
        forgetLastSession();
        forgetLeftSettings();
        start();
    }

    void TearDown() override
    {
        if (notices)
            notices->awaitVerdict();
        stop();
        notices.reset();
    }

    // Launches the program as main() does, on whatever records the last
    // quit of this process left, with the files of its command line;
    // `launched` runs straight after the launch, before any event is handled.
    void start(const QList<QUrl>& files = {}, const std::function<void()>& launched = {})
    {
        // Start from empty registries, as a fresh process does: what the
        // application leaves empty shows in the check of every seam.
        ShellSeams::shared() = ShellSeams();
        MenuSeams::shared() = MenuSeams();
        ColourMenuSeams::shared() = ColourMenuSeams();
        SwatchSeams::shared() = SwatchSeams();
        WindowParts::shared() = WindowParts();
        ColourParts::shared() = ColourParts();
        ContrastParts::shared() = ContrastParts();
        BandDetailSeams::shared() = BandDetailSeams();
        // What a process holds once per run starts as a new process has it:
        // the primary workspace restores its record, no workspace has closed
        // yet, and windows close with their question.
        AppState::resetRestoredThisProcessForTests();
        Workspaces::shared().resetForTests();
        CloseGuard::standDown(false);
        // Fades and slides land at once.
        hints.setValues({.reduceMotion = true});
        DesktopHints::setShared(&hints);
        app = Program::makeApplication();
        TaveloApp::resetLaunchForTests();
        app->launch(files);
        if (launched)
            launched();
        ASSERT_TRUE(QTest::qWaitFor([] { return frontWindow() != nullptr; }, 5000));
        settle();
    }

    // Ends the program's run: its loop ends as after a quit, then every
    // window closes without questions and the application goes.
    void stop()
    {
        // A quit asks the program's loop to end. None runs here, so the
        // request would stand and end every later loop (a question's, a
        // menu's) at once: the loop main() runs is started and ended, which
        // clears it, and the program sees its loop end as at a real quit.
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
        for (AppState* state : Workspaces::shared().registeredInOrder())
            state->setPaletteIsDirty(false);
        for (QWidget* window : QApplication::topLevelWidgets()) {
            window->close();
            window->deleteLater();
        }
        settle();
        for (AppState* state : Workspaces::shared().registeredInOrder())
            Workspaces::shared().close(state->id());
        settle();
        app.reset();
        settle();
        TaveloApp::setWorkspaceContent(nullptr);
        ShellSeams::resetToDefaults();
        AppUndo::shared().reset();
        CurrentWorkspace::shared().setId(std::nullopt);
        // A notice still showing would come up in the next launch's windows.
        Toasts::shared().dismiss();
        DesktopHints::setShared(nullptr);
    }

    // Settings an earlier journey of this process may have left that change
    // how windows open go back to a fresh HOME's: the type size, and the view
    // each palette was last shown in (a new palette takes the last one).
    static void forgetLeftSettings()
    {
        Preferences::shared().setTypeSize(TypeSize::regular);
        Preferences::shared().setAppearance(Appearance::system);
        Preferences::shared().setPaletteViews({});
    }

    // The records a quit leaves for the next launch go: each journey starts
    // as the first launch in a fresh HOME, though the process is shared.
    static void forgetLastSession()
    {
        auto& defaults = UserDefaults::shared();
        for (const QString& key : defaults.keys()) {
            if (key == AppState::recordKey || key == Workspaces::extrasKey || key == Workspaces::launchKey ||
                key == AppDelegate::cardsKey || key.startsWith(QStringLiteral("NSWindow Frame")))
                defaults.remove(key);
        }
    }

    // Lets layouts, queued calls and deferred deletions run.
    static void settle(int turns = 4) { RealInput::pump(turns); }

    // The picture window once one shows (3 s at most); none if none does.
    static PictureWindow* shownPictureWindow()
    {
        PictureWindow* picture = nullptr;
        (void)QTest::qWaitFor(
            [&] {
                for (QWidget* top : QApplication::topLevelWidgets())
                    if (auto* found = top->findChild<PictureWindow*>(); found && found->isVisible())
                        picture = found;
                return picture != nullptr;
            },
            3000);
        return picture;
    }

    // A picture of eight stripes of hue, `size` big, saved in `folder` and
    // taken into `state`'s picture pane.
    static void loadStripes(AppState& state, const QTemporaryDir& folder, QSize size)
    {
        QImage image(size, QImage::Format_RGB32);
        {
            QPainter p(&image);
            const int stripe = size.width() / 8;
            for (int i = 0; i < 8; ++i)
                p.fillRect(i * stripe, 0, stripe, size.height(), QColor::fromHsv(i * 45, 200, 200));
        }
        const QString file = folder.filePath(QStringLiteral("harbour.png"));
        ASSERT_TRUE(image.save(file, "PNG"));
        state.loadImage(QUrl::fromLocalFile(file));
        ASSERT_TRUE(QTest::qWaitFor([&] { return state.imageSource().has_value(); }, 5000));
    }

    struct Opened {
        AppState* state = nullptr;
        ShellWindow* window = nullptr;
    };

    // A new workspace window beside the first, shown, active and laid out at
    // `size`; `prepare` sets up its workspace before the window is made.
    Opened openWorkspace(const std::function<void(AppState&)>& prepare = {}, QSize size = {464, 900})
    {
        const QUuid id = QUuid::createUuid();
        AppState& state = Workspaces::shared().stateFor(id);
        if (prepare)
            prepare(state);
        auto* window = static_cast<ShellWindow*>(app->openWindow(Scenes::main, id));
        window->resize(size);
        window->show();
        activate(window);
        return {&state, window};
    }

    template <typename T> static T* find(QWidget* window)
    {
        settle();
        return window->findChild<T*>();
    }

    // The workspace windows open, in the registry's order.
    static QList<QWidget*> workspaceWindows() { return WindowRegistry::shared().windows(Scenes::main); }

    // The workspace window the menus act on, if one is open.
    static ShellWindow* frontWindow()
    {
        if (Workspaces::shared().registeredInOrder().empty())
            return nullptr;
        return qobject_cast<ShellWindow*>(Scenes::windowOf(Scenes::frontWorkspace()));
    }

    static AppState& front() { return Scenes::frontWorkspace(); }

    // Makes `window` the key window, as a click on it would.
    static void activate(QWidget* window)
    {
        window->raise();
        window->activateWindow();
        QApplication::setActiveWindow(window);
        (void)QTest::qWaitForWindowActive(window, 1000);
        settle();
    }

    // Presses a key combination in the key window, as a user does.
    static void press(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        activate(window);
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window;
        QTest::keyClick(target, key, modifiers);
        settle();
    }

    // Opens the Contrast window on a dark text over a light ground at `size`,
    // and gives it and its visible type row.
    static void openContrastTypeRow(int size, QWidget*& window, TypeControls*& type)
    {
        ContrastBoard& board = ContrastBoard::shared();
        board.clear();
        board.setTextID(board.hold(TvColor::fromHex(QStringLiteral("#303030")).value()).id);
        board.setGroundID(board.hold(TvColor::fromHex(QStringLiteral("#E0E0E0")).value()).id);
        board.setSize(size);
        press(frontWindow(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        window = WindowRegistry::shared().find(Scenes::contrast);
        ASSERT_NE(window, nullptr);
        type = nullptr;
        for (TypeControls* t : window->findChildren<TypeControls*>())
            if (t->isVisible())
                type = t;
        ASSERT_NE(type, nullptr);
    }

    static QAction* command(const QString& name)
    {
        MenuCommands* commands = MenuCommands::instance();
        return commands ? commands->action(name) : nullptr;
    }

    // "New Window", chosen from the menu while `window` is key; false when
    // the menu has no such item.
    [[nodiscard]] static bool newWindowFrom(QWidget* window)
    {
        activate(window);
        QAction* item = command(QStringLiteral("file.new"));
        if (item)
            item->trigger();
        settle();
        return item != nullptr;
    }
};
