#pragma once

// The placement journeys' fixture and what they measure with. Where windows
// and menus open, on a 1920 × 1200 and a 1366 × 768 screen:
// a window opened from another keeps clear of that one's menu bar, window
// buttons and the controls of its header and footer, by the frame a window
// manager draws around it, at the size it shows at; a question opens over
// the window that asked; windows handed over in one go each get a place of
// their own; a menu taller than its screen scrolls within it.
//
// The two screens stand side by side on the offscreen platform given
// tests/data/screens/two-screens.json; or the journeys run on a private X
// server of one such screen, bare or with a real window manager that frames
// the dialogs (PrivateXServer.h). ctest runs them all so; on any other
// screens the journeys are skipped.

#include "DesktopJourneyFixture.h"
#include "PrivateXServer.h"
#include "TestSupport.h"

#include "Bench/Bench.h"
#include "Views/Contrast/RoleChip.h"
#include "Views/Kit/Controls/CloseDot.h"
#include "Views/Kit/Seams/TearOff.h"
#include "Views/Kit/Windows/ToastStrip.h"
#include "Views/Pictures/ImageSourceView.h"
#include "Views/Pictures/TextPill.h"
#include "Views/Workspace/Bands/BandDetail.h"
#include "Views/Workspace/Bands/BandEditor.h"
#include "Views/Workspace/Bands/DetailStop.h"
#include "Views/Workspace/Frame/CollapseChevron.h"
#include "Views/Workspace/Frame/HangToggle.h"
#include "Views/Workspace/Frame/TitleRow.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QColorDialog>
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
#include <QRegion>
#include <QScreen>
#include <QSet>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <limits>

namespace placement_journeys {

struct ScreenCase {
    std::string name;
    QRect geometry;
};

// The screens the journeys run on: the private X server's one, else the two
// of tests/data/screens/two-screens.json.
inline QList<ScreenCase> screens()
{
    if (const std::optional<QSize> asked = PrivateXServer::screenAsked()) {
        const bool framed = PrivateXServer::managerAsked() == PrivateXServer::Manager::openbox;
        return {{std::to_string(asked->width()) + " x " + std::to_string(asked->height()) +
                     (framed ? ", openbox" : ", no window manager"),
                 QRect(QPoint(0, 0), *asked)}};
    }
    return {{"1920 x 1200", QRect(0, 0, 1920, 1200)}, {"1366 x 768", QRect(1920, 0, 1366, 768)}};
}

// Where `window` shows with its frame: as the X server shows it (a window
// manager's frame around it), else as the platform tells it.
inline QRect frameOf(const QWidget* window)
{
    if (const QWindow* handle = window->windowHandle()) {
        if (const QRect onScreen = PrivateXServer::frameOnScreen(handle); onScreen.isValid())
            return onScreen;
    }
    return window->frameGeometry();
}

// The visible button of `window` labelled `name` (its tooltip or accessible name).
inline QAbstractButton* buttonNamed(QWidget* window, const QString& name)
{
    for (QAbstractButton* button : visibleIn<QAbstractButton>(window)) {
        if (button->toolTip() == name || button->accessibleName() == name || button->text() == name)
            return button;
    }
    return nullptr;
}

// Moves `window` so that its frame's top-left corner is at `at`.
inline void moveFrame(QWidget* window, QPoint at)
{
    window->move(window->pos() + (at - frameOf(window).topLeft()));
}

// `window` has shown and stays where it is: the frame it settled at.
inline QRect settledFrame(QWidget* window, int ms = 3000)
{
    QRect last;
    int steady = 0;
    (void)QTest::qWaitFor(
        [&] {
            if (!window->isVisible() || !window->windowHandle() || !window->windowHandle()->isExposed())
                return false;
            const QRect now = frameOf(window);
            steady = now == last ? steady + 1 : 0;
            last = now;
            return steady >= 5;
        },
        ms);
    return last;
}

// Gives `window` the rectangle `rect` and waits until it has taken its place
// there, asking again if not. Qt takes the rectangle at once, and a window
// manager's answers to it and to requests before it come later, each moving
// Qt's word back for a moment: the window is there once the X server holds it
// still and Qt's word agrees.
inline void putAt(QWidget* window, const QRect& rect)
{
    for (int tries = 0; tries < 3; ++tries) {
        if (tries == 0 ? window->geometry() != rect : window->geometry().topLeft() != rect.topLeft())
            window->setGeometry(rect);
        (void)QTest::qWaitFor([&] { return window->geometry().topLeft() == rect.topLeft(); }, 1500);
        (void)settledFrame(window, 1500);
        if (window->geometry().topLeft() == rect.topLeft())
            break;
    }
    RealInput::pump();
}

// At the size it has once it stands still.
inline void putAt(QWidget* window, QPoint at)
{
    if (window->isVisible())
        (void)settledFrame(window, 1500);
    putAt(window, QRect(at, window->size()));
}

// As tall as `area`, in the middle of it: where it is put.
inline QRect putTallInMiddle(QWidget* window, const QRect& area)
{
    const QRect rect(area.left() + (area.width() - window->width()) / 2, area.top(), window->width(),
                     area.height());
    putAt(window, rect);
    return rect;
}

inline qint64 areaOf(const QRect& r)
{
    return r.isEmpty() ? 0 : qint64(r.width()) * r.height();
}

// Within a scrolled area of its window: content, not the window's own.
inline bool scrolledIn(const QWidget* control)
{
    for (const QWidget* up = control->parentWidget(); up && !up->isWindow(); up = up->parentWidget()) {
        if (qobject_cast<const QAbstractScrollArea*>(up))
            return true;
    }
    return false;
}

// The controls a user works in `window`: what takes the keyboard's focus or
// the pointer (every pressable or draggable thing names what it does, in a
// tooltip or an accessible name), of this window and not of a dialog it owns,
// not a scroll area (the content) and holding no other such control.
inline QList<const QWidget*> inputTakers(const QWidget* window)
{
    QList<const QWidget*> takers;
    QSet<const QWidget*> holders;
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisible() || w->window() != window || w->testAttribute(Qt::WA_TransparentForMouseEvents) ||
            qobject_cast<const QAbstractScrollArea*>(w))
            continue;
        if (w->focusPolicy() == Qt::NoFocus && w->toolTip().isEmpty() && w->accessibleName().isEmpty() &&
            !qobject_cast<const QMenuBar*>(w) && !qobject_cast<const CloseDot*>(w))
            continue;
        takers.append(w);
        for (const QWidget* up = w->parentWidget(); up && up != window; up = up->parentWidget())
            holders.insert(up);
    }
    takers.removeIf(
        [&](const QWidget* w) { return holders.contains(w) && !qobject_cast<const QMenuBar*>(w); });
    return takers;
}

// Where `control` shows, in global coordinates (none when scrolled away).
inline QRect shownOf(const QWidget* control)
{
    const QRect shown = control->visibleRegion().boundingRect();
    return shown.isEmpty() ? QRect() : QRect(control->mapToGlobal(shown.topLeft()), shown.size());
}

// What a window opened from `opener` must not hide: its menu bar, its
// window buttons (the close dot, and a workspace's fold and hang buttons)
// and the controls of its header and footer (every control outside its
// scrolled content: the palette field and the format menu as much as a
// button).
inline QList<QRect> windowControls(const QWidget* opener, bool headerAndFooter = true)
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
    for (const QWidget* control : headerAndFooter ? inputTakers(opener) : QList<const QWidget*>()) {
        if (parts.contains(control) || scrolledIn(control))
            continue;
        if (const QRect shown = shownOf(control); !shown.isEmpty())
            frames.append(shown);
    }
    return frames;
}

// Our windows showing beside a window placed at `placed` from the one at
// `opener` (neither of them): the controls each shows, its scrolled
// content's too, and where each stands; less what the opener covers, as it
// stands in front of them, but for a window kept above it (a card).
struct OtherWindows {
    QList<QRect> controls;
    QList<QRect> frames;
};

inline QList<QRect> controlsShownIn(QWidget* window);

inline OtherWindows othersBeside(const QRect& placed, const QRect& opener)
{
    OtherWindows others;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible() || window->isMinimized() || window->windowType() == Qt::Popup ||
            window->windowType() == Qt::ToolTip || window->windowType() == Qt::Desktop)
            continue;
        const QRect frame = frameOf(window);
        if (frame == placed || frame == opener)
            continue;
        QRegion shown(frame);
        if (!window->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
            shown -= opener;
        for (const QRect& part : shown)
            others.frames.append(part);
        for (const QRect& control : controlsShownIn(window)) {
            for (const QRect& part : shown.intersected(control))
                others.controls.append(part);
        }
    }
    return others;
}

// `frame` (a window opened from `opener`) is whole on `area`, hides as
// little of `keep` and of our other windows' controls as any place on the
// area does (none where one hides none), and then no more of the opener than
// the best such place would.
inline void expectHidesTheLeast(const QRect& frame, const QRect& opener, const QRect& area,
                                const QList<QRect>& keep, const char* what)
{
    SCOPED_TRACE(what);
    EXPECT_TRUE(area.contains(frame)) << text(frame) << " is not whole on " << text(area);
    const OtherWindows others = othersBeside(frame, opener);
    const auto cost = [&](const QRect& at) {
        qint64 kept = 0;
        for (const QRect& control : keep + others.controls)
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
        for (const QRect& control : others.controls)
            EXPECT_FALSE(frame.intersects(control))
                << text(frame) << " hides " << text(control) << " of another of our windows";
    }
    EXPECT_LE(kept, least.first + 4LL * 4 * qint64(keep.size() + others.controls.size()))
        << "of the controls kept clear";
    if (kept <= least.first) {
        EXPECT_LE(hidden, least.second + slack) << text(frame) << " hides " << hidden << " px² of "
                                                << text(opener) << " where " << least.second << " would do";
    }
}

// A click where `window` has nothing to act on (its top edge): the user's
// first step into it, which makes it the window that asks.
inline void clickIn(QWidget* window)
{
    window->raise();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    (void)QTest::qWaitForWindowActive(window, 1000);
    RealInput::click(window, QPointF(window->width() / 2.0, 1));
}

class PlacementJourney : public DesktopJourney {
protected:
    void SetUp() override
    {
        for (const ScreenCase& c : screens()) {
            if (!screenWith(c.geometry))
                GTEST_SKIP()
                    << "needs the screens of tests/data/screens/two-screens.json or of a private X server";
        }
        m_started = true;
        // On the X server the notice watch reads the stack of windows.
        windowStackReader() = PrivateXServer::stackedAbove;
        DesktopJourney::SetUp();
        // On an X server the window shows a moment after it opens, and
        // installs what opens the other windows as it does; the first on a
        // server whose window manager has just started can take seconds on
        // a busy machine.
        if (QWidget* window = frontWindow()) {
            ASSERT_TRUE(QTest::qWaitForWindowExposed(window, 15000));
        }
        settle();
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
        putAt(home, at);
        settle();
        activate(home);
        return home;
    }

    // The front workspace as a ramp, its first band's editor open.
    static void rampWithItsEditorOpen(AppState& state)
    {
        state.setMode(HarmonyMode::ramp);
        state.setFirst(TvColor(1, 0, 0));
        state.setLast(TvColor(0, 0, 1));
        state.setExpandedBands({0});
        state.setEditingBands({0});
    }

    // The editor's button that opens the system colour panel, once the
    // editor shows in `window`; none when it does not.
    static QWidget* panelButton(QWidget* window)
    {
        QWidget* button = nullptr;
        (void)QTest::qWaitFor(
            [&] {
                settle();
                const auto* detail = window->findChild<BandDetail*>();
                button = detail ? detail->stop(BandDetail::EditorStop::panel) : nullptr;
                return button && button->isVisible();
            },
            5000);
        return button && button->isVisible() ? button : nullptr;
    }

    // Cards torn off for `requests`, brought in front of every window.
    static void cardsInFront(const QList<TearOff::Request>& requests)
    {
        for (const TearOff::Request& request : requests)
            TearOff::open()(request);
        settle(12);
        for (QWidget* card : WindowRegistry::shared().windows(Scenes::card))
            WindowRegistry::raise(card);
        settle(8);
    }

    // The Contrast window, opened at its saved frame with its top-left at `at`;
    // none when it does not show.
    static QWidget* contrastAt(QPoint at)
    {
        UserDefaults::shared().setString(QStringLiteral("NSWindow Frame contrast"),
                                         QStringLiteral("%1 %2 620 500").arg(at.x()).arg(at.y()));
        Preferences::shared().openContrastWindow();
        settle(8);
        QWidget* contrast = WindowRegistry::shared().find(Scenes::contrast);
        return contrast && contrast->isVisible() ? contrast : nullptr;
    }

    // A card of `hex` torn off `from`'s swatch `band`; none when it does not show.
    static QWidget* cardTornOff(QWidget* from, const AppState& state, const char* hex, long long band)
    {
        activate(from);
        TearOff::open()(TearOff::Request{TvColor::fromHex(QString::fromLatin1(hex)).value(), state.id(), band, {}});
        settle(12);
        QWidget* card = WindowRegistry::shared().windows(Scenes::card).value(0);
        return card && card->isVisible() ? card : nullptr;
    }

    static void closeCards()
    {
        for (QWidget* card : WindowRegistry::shared().windows(Scenes::card))
            card->close();
        settle();
    }

    // The system colour panel a click on `button` opens; none when it does not show.
    static QColorDialog* systemColourPanel(QWidget* button)
    {
        RealInput::reveal(button);
        RealInput::click(button, QRectF(button->rect()).center());
        QColorDialog* panel = nullptr;
        (void)QTest::qWaitFor(
            [&] {
                for (QWidget* top : QApplication::topLevelWidgets())
                    if (auto* dialog = qobject_cast<QColorDialog*>(top); dialog && dialog->isVisible())
                        panel = dialog;
                return panel != nullptr;
            },
            3000);
        return panel;
    }

    QTemporaryDir m_files;

private:
    bool m_started = false;
};

// Where the controls a user works in show in `window`, scrolled content's
// too, as far as they are not scrolled away.
inline QList<QRect> controlsShownIn(QWidget* window)
{
    QList<QRect> frames;
    for (const QWidget* control : inputTakers(window)) {
        if (const QRect shown = shownOf(control); !shown.isEmpty())
            frames.append(shown);
    }
    return frames;
}

// `frame`, a question asked for the window at `opener`, is whole on `area`
// and hides none of `keep` nor of our other windows' controls where some
// place on the area hides none; over that window where a place over it does
// so too; within it where a place within it does, and off it, as little
// off it and then over as little of another of our windows as such a place
// can; and then none of `controls` where a place within the window that
// hides none of either exists.
inline void expectOverAndClear(const QRect& frame, const QRect& opener, const QRect& area, const QList<QRect>& keep,
                               const QList<QRect>& controls, const char* what)
{
    SCOPED_TRACE(what);
    EXPECT_TRUE(area.contains(frame)) << text(frame) << " is not whole on " << text(area);
    const auto hidesAny = [](const QRect& at, const QList<QRect>& frames) {
        return std::any_of(frames.begin(), frames.end(), [&](const QRect& f) { return at.intersects(f); });
    };
    const OtherWindows others = othersBeside(frame, opener);
    const QList<QRect> kept = keep + others.controls;
    const auto offIt = [&](const QRect& at) { return areaOf(at) - areaOf(at.intersected(opener)); };
    const auto overOthers = [&](const QRect& at) {
        qint64 sum = 0;
        for (const QRect& other : others.frames)
            sum += areaOf(at.intersected(other));
        return sum;
    };
    bool clear = false;
    bool overClear = false;
    bool withinClear = false;
    bool withinNone = false;
    // The least off the window, then over our other windows, of the clear
    // places over it (or of all clear ones where none is over it).
    std::pair<qint64, qint64> leastOff{std::numeric_limits<qint64>::max(), 0};
    std::pair<qint64, qint64> leastOffOver{std::numeric_limits<qint64>::max(), 0};
    for (int x = area.left(); x + frame.width() <= area.right() + 1; x += 4) {
        for (int y = area.top(); y + frame.height() <= area.bottom() + 1; y += 4) {
            const QRect at(QPoint(x, y), frame.size());
            if (hidesAny(at, kept))
                continue;
            clear = true;
            const auto off = std::pair(offIt(at), overOthers(at));
            leastOff = std::min(leastOff, off);
            if (opener.contains(at.center())) {
                overClear = true;
                leastOffOver = std::min(leastOffOver, off);
            }
            if (opener.contains(at)) {
                withinClear = true;
                withinNone = withinNone || !hidesAny(at, controls);
            }
        }
    }
    if (clear) {
        for (const QRect& control : keep)
            EXPECT_FALSE(frame.intersects(control)) << text(frame) << " hides " << text(control);
        for (const QRect& control : others.controls)
            EXPECT_FALSE(frame.intersects(control))
                << text(frame) << " hides " << text(control) << " of another of our windows";
        const std::pair<qint64, qint64> least = overClear ? leastOffOver : leastOff;
        const qint64 slack = 4LL * (frame.width() + frame.height());
        EXPECT_LE(offIt(frame), least.first + slack) << text(frame) << " stands off " << text(opener);
        if (offIt(frame) <= least.first + slack) {
            EXPECT_LE(overOthers(frame), least.second + slack)
                << text(frame) << " stands over another of our windows, where a place off " << text(opener)
                << " as far covers less of them";
        }
    }
    if (overClear) {
        EXPECT_TRUE(opener.contains(frame.center())) << text(frame) << " is not over " << text(opener);
    }
    if (withinClear) {
        EXPECT_TRUE(opener.contains(frame)) << text(frame) << " hangs off " << text(opener);
    }
    if (withinNone) {
        for (const QRect& control : controls)
            EXPECT_FALSE(frame.intersects(control)) << text(frame) << " hides the control at " << text(control);
    }
}

// The frame of the question `ask` shows, once it shows and stays where it
// is; `seen` looks at it then, and the question is dismissed (its cancel).
inline QRect questionFrame(const std::function<void()>& ask, const std::function<void(QDialog*)>& seen = {})
{
    QRect frame;
    QRect last;
    int steady = 0;
    QTimer look;
    look.setInterval(10);
    QObject::connect(&look, &QTimer::timeout, [&] {
        auto* question = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!question || !question->isVisible() || !question->windowHandle() ||
            !question->windowHandle()->isExposed())
            return;
        const QRect now = frameOf(question);
        steady = now == last ? steady + 1 : 0;
        last = now;
        if (steady < 5)
            return;
        look.stop();
        frame = now;
        // A window manager frames it: the title bar counts.
        if (PrivateXServer::managerAsked() == PrivateXServer::Manager::openbox) {
            EXPECT_GT(frame.height(), question->height())
                << "the question has no frame of the window manager's";
        }
        if (seen)
            seen(question);
        question->reject();
    });
    look.start();
    ask();
    // Some questions come on a later pass of the loop.
    (void)QTest::qWaitFor([&] { return !frame.isNull(); }, 5000);
    return frame;
}

} // namespace placement_journeys
