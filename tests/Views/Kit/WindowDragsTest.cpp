// File drags over real workspace windows, in each state a window can be in,
// delivered the way the window system delivers them: to the widget under the
// pointer that takes drops (or its nearest ancestor that does).
#include "Views/Kit/Drops/DropRouter.h"

#include "Views/Pictures/ImageSourceView.h"
#include "Views/Shell/ShellWindow.h"
#include "Views/Workspace/Frame/CollapsedStrip.h"
#include "Views/Workspace/Bands/ColourSpine.h"
#include "Views/Workspace/Frame/ListWiring.h"
#include "Views/Workspace/Frame/MainView.h"
#include "Views/Workspace/Palette/SwatchControls.h"
#include "Views/Kit/Seams/SwatchSeams.h"
#include "Views/Workspace/Palette/TileViews.h"
#include "Views/Workspace/WindowFixture.h"

#include <QDragEnterEvent>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QPointer>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <string_view>

namespace {

// One drag over one window, as the window system hands it out.
class WindowDrag {
public:
    WindowDrag(QWidget* window, const QMimeData& mime) : m_window(window), m_mime(mime) {}
    ~WindowDrag() { leave(); }

    // Enters, or moves within, the window; true when the drag is accepted there.
    bool moveTo(QPoint at)
    {
        QWidget* target = dropTarget(at);
        if (target != m_target) {
            leave();
            m_target = target;
            if (!m_target)
                return false;
            QDragEnterEvent enter(m_target->mapFrom(m_window, at), Qt::CopyAction, &m_mime, Qt::LeftButton, {});
            QCoreApplication::sendEvent(m_target, &enter);
        }
        if (!m_target)
            return false;
        QDragMoveEvent move(m_target->mapFrom(m_window, at), Qt::CopyAction, &m_mime, Qt::LeftButton, {});
        QCoreApplication::sendEvent(m_target, &move);
        return move.isAccepted() && move.dropAction() != Qt::IgnoreAction;
    }

    void leave()
    {
        if (!m_target)
            return;
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(m_target, &leave);
        m_target = nullptr;
    }

    // Drops at `at` (moving there first); true when the drop is taken.
    bool dropAt(QPoint at)
    {
        moveTo(at);
        if (!m_target)
            return false;
        QDropEvent drop(QPointF(m_target->mapFrom(m_window, at)), Qt::CopyAction, &m_mime, Qt::LeftButton, {});
        QCoreApplication::sendEvent(m_target, &drop);
        m_target = nullptr;
        return drop.isAccepted();
    }

private:
    QWidget* dropTarget(QPoint at) const
    {
        QWidget* widget = m_window->childAt(at);
        if (!widget)
            widget = m_window;
        while (widget && !widget->isWindow() && !widget->acceptDrops())
            widget = widget->parentWidget();
        return widget && widget->acceptDrops() ? widget : nullptr;
    }

    QPointer<QWidget> m_window;
    const QMimeData& m_mime;
    QPointer<QWidget> m_target;
};

class WindowDragsTest : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        TileViews::install();
        ListWiring::install();
        CollapsedStrip::install();
        ColourSpine::install();
        SwatchControls::install();
        // The picture pane, without declaring the picture window's scene.
        WindowParts::shared().imageSourceView = [](AppState& state, QWidget* parent) {
            return new ImageSourceView(state, parent);
        };
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        picturePath = folder.path() + QStringLiteral("/harbour.png");
        ASSERT_TRUE(picture.save(picturePath, "PNG"));
        notePath = folder.path() + QStringLiteral("/note.txt");
        QFile note(notePath);
        ASSERT_TRUE(note.open(QIODevice::WriteOnly));
        note.write("not a picture\n");
    }

    void TearDown() override
    {
        for (const QPointer<ShellWindow>& window : windows)
            delete window.data();
        settle();
        SwatchSeams::resetToDefaults();
        WindowFixture::TearDown();
    }

    // The workspace's real window: its view in a shell window, shown.
    ShellWindow* open(AppState& state)
    {
        auto* window = new ShellWindow;
        window->setContent(new MainView(state, window));
        window->resize(464, 640);
        window->show();
        settle();
        windows.emplace_back(window);
        return window;
    }

    static std::unique_ptr<QMimeData> files(const QString& path)
    {
        auto mime = std::make_unique<QMimeData>();
        mime->setUrls({QUrl::fromLocalFile(path)});
        return mime;
    }

    // Every point of a coarse grid over the window.
    static std::vector<QPoint> grid(const QWidget* window)
    {
        std::vector<QPoint> points;
        for (int y = 2; y < window->height(); y += 37)
            for (int x = 2; x < window->width(); x += 41)
                points.emplace_back(x, y);
        return points;
    }

    QTemporaryDir folder;
    QString picturePath;
    QString notePath;
    std::vector<QPointer<ShellWindow>> windows;
};

// The states a workspace window can be in, each made from a fresh workspace.
struct WindowState {
    const char* name;
    std::function<void(AppState&)> make;
    // Run once the window shows, right before the drag.
    std::function<void(AppState&, FixedDesktopHints&)> then = nullptr;
};

const WindowState windowStates[] = {
    {"the start page", [](AppState&) {}},
    {"bands", [](AppState& s) { s.setMode(HarmonyMode::analogous); }},
    {"the palette as rows",
     [](AppState& s) {
         s.setMode(HarmonyMode::paletteBuilder);
         s.setCustomPalette({TvColor(0.9, 0.2, 0.1, 1), TvColor(0.1, 0.5, 0.9, 1), TvColor(0.2, 0.8, 0.3, 1)});
         s.setPaletteDisplay(AppState::PaletteDisplay::columns);
     }},
    {"the palette as tiles",
     [](AppState& s) {
         s.setMode(HarmonyMode::paletteBuilder);
         s.setCustomPalette({TvColor(0.9, 0.2, 0.1, 1), TvColor(0.1, 0.5, 0.9, 1), TvColor(0.2, 0.8, 0.3, 1)});
         s.setPaletteDisplay(AppState::PaletteDisplay::tiles);
     }},
    {"rows moving to make room",
     [](AppState& s) {
         s.setMode(HarmonyMode::paletteBuilder);
         s.setCustomPalette({TvColor(0.9, 0.2, 0.1, 1), TvColor(0.1, 0.5, 0.9, 1)});
         s.setPaletteDisplay(AppState::PaletteDisplay::columns);
     },
     [](AppState& s, FixedDesktopHints& hints) {
         hints.setValues({.reduceMotion = false});
         s.setCustomPalette({TvColor(0.3, 0.3, 0.3, 1), TvColor(0.9, 0.2, 0.1, 1), TvColor(0.1, 0.5, 0.9, 1)});
     }},
    {"collapsed to the strip",
     [](AppState& s) {
         s.setMode(HarmonyMode::paletteBuilder);
         s.setCustomPalette({TvColor(0.9, 0.2, 0.1, 1), TvColor(0.1, 0.5, 0.9, 1)});
         s.toggleCollapsed();
     }},
};

TEST_F(WindowDragsTest, AFileDraggedOverAWindowInAnyStateEntersMovesAndLeavesSafely)
{
    const auto picture = files(picturePath);
    for (const WindowState& c : windowStates) {
        SCOPED_TRACE(c.name);
        AppState& state = make();
        c.make(state);
        ShellWindow* window = open(state);
        if (c.then)
            c.then(state, hints);
        WindowDrag drag(window, *picture);
        bool accepted = false;
        for (const QPoint at : grid(window)) {
            if (drag.moveTo(at)) {
                accepted = true;
                EXPECT_TRUE(state.fileIsOver()) << "the invitation shows while the file is over";
            }
        }
        EXPECT_TRUE(accepted) << "a picture is taken somewhere over the window";
        drag.leave();
        EXPECT_FALSE(state.fileIsOver());
        hints.setValues({.reduceMotion = true});
    }
}

TEST_F(WindowDragsTest, ASecondWindowAndAChangedFormTakeTheDragSafely)
{
    const auto picture = files(picturePath);
    AppState& first = make();
    first.setMode(HarmonyMode::paletteBuilder);
    first.setCustomPalette({TvColor(0.9, 0.2, 0.1, 1), TvColor(0.1, 0.5, 0.9, 1), TvColor(0.2, 0.8, 0.3, 1)});
    first.setPaletteDisplay(AppState::PaletteDisplay::columns);
    ShellWindow* one = open(first);
    ShellWindow* two = open(make());

    // A drag over each window, then the first window turns its rows into
    // tiles and back while a drag goes on over it.
    for (ShellWindow* window : {one, two, one}) {
        WindowDrag drag(window, *picture);
        for (const QPoint at : grid(window))
            drag.moveTo(at);
    }
    WindowDrag drag(one, *picture);
    for (const auto display : {AppState::PaletteDisplay::tiles, AppState::PaletteDisplay::columns,
                               AppState::PaletteDisplay::tiles}) {
        first.setPaletteDisplay(display);
        for (const QPoint at : grid(one))
            drag.moveTo(at);
        settle();
        for (const QPoint at : grid(one))
            drag.moveTo(at);
    }
    drag.leave();
    EXPECT_FALSE(first.fileIsOver());
}

// A refused drag gets no leave and no drop from the window system: the next
// drag over the same place is judged afresh.
TEST_F(WindowDragsTest, ADroppedPictureOpensAfterARefusedFile)
{
    for (const WindowState& c : windowStates) {
        // The start page's view changes its width as the drag comes and goes:
        // the point found first is not over it for the second drag.
        if (std::string_view(c.name) == "the start page")
            continue;
        SCOPED_TRACE(c.name);
        AppState& state = make();
        c.make(state);
        ShellWindow* window = open(state);
        if (c.then)
            c.then(state, hints);
        const auto picture = files(picturePath);
        // A point of the window where a picture is taken.
        QPoint middle(-1, -1);
        for (const QPoint at : grid(window)) {
            WindowDrag probe(window, *picture);
            if (probe.moveTo(at)) {
                middle = at;
                break;
            }
        }
        ASSERT_NE(middle, QPoint(-1, -1));
        const auto note = files(notePath);
        {
            WindowDrag drag(window, *note);
            EXPECT_FALSE(drag.moveTo(middle)) << "a text file is not taken";
            EXPECT_FALSE(drag.dropAt(middle));
        }
        WindowDrag drag(window, *picture);
        EXPECT_TRUE(drag.moveTo(middle)) << "the next drag is taken at once";
        const bool hadPalette = !state.customPalette().empty();
        EXPECT_TRUE(drag.dropAt(middle));
        settle();
        EXPECT_FALSE(state.fileIsOver());
        // A workspace with a palette first asks what to keep; one without opens the picture.
        if (!hadPalette) {
            ASSERT_TRUE(state.imageSource().has_value());
            EXPECT_EQ(state.imageSource()->name, QStringLiteral("harbour.png"));
        }
        hints.setValues({.reduceMotion = true});
    }
}

// A zone's registration lasts as long as its widget stays inside the window.
TEST_F(WindowDragsTest, AZoneGoesWithItsWidgetAndItsPlaceInTheWindow)
{
    QWidget root;
    root.resize(200, 200);
    QWidget elsewhere;
    elsewhere.resize(200, 200);
    root.show();
    elsewhere.show();
    DropRouter& router = DropRouter::on(&root);
    int targeted = 0;
    DropZone zone;
    zone.classify = [](const DragInfo&) { return DropZone::Kind::file; };
    zone.targeted = [&targeted](DropZone::Kind, bool on) { targeted += on ? 1 : -1; };

    struct Case {
        const char* name;
        std::function<void(QPointer<QWidget>& inner, QPointer<QWidget>& row)> takeAway;
    };
    const Case cases[] = {
        {"destroyed", [](auto&, auto& row) { delete row.data(); }},
        {"moved to another window",
         [&elsewhere](auto&, auto& row) {
             row->setParent(&elsewhere);
             row->show();
         }},
        {"its parent moved to another window",
         [&elsewhere](auto& inner, auto&) {
             inner->setParent(&elsewhere);
             inner->show();
         }},
        {"made a window of its own",
         [](auto&, auto& row) {
             row->setParent(nullptr);
             row->show();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QPointer<QWidget> inner = new QWidget(&root);
        inner->setGeometry(0, 0, 200, 200);
        QPointer<QWidget> row = new QWidget(inner);
        row->setGeometry(0, 0, 200, 40);
        inner->show();
        settle();
        router.add(row, zone);
        const DragInfo info;
        EXPECT_EQ(router.move(QPoint(10, 10), info), Qt::CopyAction);
        EXPECT_EQ(router.current(), row.data());
        c.takeAway(inner, row);
        settle();
        // Over the place it had, and over the whole window.
        for (int y = 0; y < 200; y += 10)
            EXPECT_EQ(router.move(QPoint(10, y), info), Qt::IgnoreAction);
        EXPECT_EQ(router.destination(QPoint(10, 10)), nullptr);
        router.leave();
        EXPECT_EQ(targeted, 0) << "every zone entered was left";
        delete row.data();
        delete inner.data();
        EXPECT_EQ(router.zoneCount(), 0);
    }
}

} // namespace
