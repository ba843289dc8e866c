// The picture views: the invitation, pins, the panel and the picture window
// with its zoom and pan.
#include "Views/Workspace/WindowFixture.h"
#include "Views/Kit/TextFit.h"

#include "Model/PictureShare.h"
#include "Platform/ManualScheduler.h"
#include "Views/Kit/Text/TextLine.h"
#include "Views/Kit/Drops/DropInvitation.h"
#include "Views/Kit/Windows/ViewEnvironment.h"
#include "Views/Kit/Windows/WindowNumber.h"
#include "Views/Pictures/EmphasisSegments.h"
#include "Views/Kit/Drops/ImageDropTarget.h"
#include "Views/Pictures/ImageSourceView.h"
#include "Views/Pictures/PicturePan.h"
#include "Views/Pictures/PicturePins.h"
#include "Views/Pictures/PictureViews.h"
#include "Views/Pictures/PictureWindow.h"
#include "Views/Pictures/StepGroup.h"
#include "Views/Pictures/TextPill.h"

#include <QAbstractButton>
#include <QContextMenuEvent>
#include <QApplication>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Four quadrants of plain colours, `w` × `h` pixels.
QImage quadrants(int w, int h)
{
    // A new QImage holds undefined pixels, so the four fills must cover all of it. The first ones
    // reach a pixel past the middle and later ones paint over them: 400 × 100 ends as four blocks
    // of 200 × 50. At a height of 1, h / 2 is 0, so blue and yellow cover red and green
    // completely.
    QImage image(w, h, QImage::Format_RGB32);
    QPainter p(&image);
    p.fillRect(0, 0, w / 2 + 1, h / 2 + 1, Qt::red);
    p.fillRect(w / 2, 0, w - w / 2, h / 2 + 1, Qt::green);
    p.fillRect(0, h / 2, w / 2 + 1, h - h / 2, Qt::blue);
    p.fillRect(w / 2, h / 2, w - w / 2, h - h / 2, Qt::yellow);
    return image;
}

// Gives each test a clock moved by hand and puts the shared preferences it may change back
// afterwards. Tests that change the appearance or the type size restore those themselves.
class PictureViewsTest : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        // From here on the shared scheduler is the test's own clock, so time passes for it only
        // through clock.advance().
        Scheduler::setShared(&clock);
        share = Preferences::shared().pictureShare();
    }
    void TearDown() override
    {
        Preferences::shared().setPictureShare(share);
        // Tests install callbacks that capture their local variables by reference, so the
        // callbacks must not outlive the test.
        Preferences::shared().openPictureWindow = nullptr;
        Preferences::shared().closePictureWindow = nullptr;
        // The clock is a member of this fixture, so the shared pointer is taken away before the
        // clock is destroyed.
        Scheduler::setShared(nullptr);
        WindowFixture::TearDown();
    }

    // A palette workspace that took its colours from a picture of `w` × `h`.
    AppState& withPicture(int w, int h, int colours = 2)
    {
        // Loads a picture through a real PNG file, then sets how many colours are taken from it,
        // which is also how many pins a test starts with. The file is called harbour.png on every
        // call, a name that the caption and title tests expect, and a second call in one test
        // overwrites it.
        AppState& state = make();
        state.setMode(HarmonyMode::paletteBuilder);
        const QString file = folder.path() + QStringLiteral("/harbour.png");
        // ASSERT_TRUE cannot be used in a function that returns a value, so failures are recorded
        // with EXPECT_TRUE and the code carries on.
        EXPECT_TRUE(quadrants(w, h).save(file, "PNG"));
        state.loadImage(QUrl::fromLocalFile(file));
        EXPECT_TRUE(state.imageSource());
        if (state.imageSource())
            state.setExtractionCount(colours);
        return state;
    }

    static void click(QWidget* w, QPointF at, Qt::KeyboardModifiers mods = {})
    {
        // Mouse events from QTest take whole pixels, so a fractional pin centre is rounded here.
        QTest::mouseClick(w, Qt::LeftButton, mods, at.toPoint());
    }

    ManualScheduler clock;
    QString share;
    QTemporaryDir folder;
};

// The invitation needs two things at once: a file over the window, and no palette being dragged
// out of it. Each flag is switched while the other stays put, so each check shows the effect of
// one flag.
TEST_F(PictureViewsTest, TheInvitationShowsWhileAnOpenableFileIsOver)
{
    AppState& state = make();
    QWidget content;
    content.resize(400, 300);
    ImageDropTarget target(state, &content);
    // isVisible() is false while a parent is hidden, so the content is shown before the first
    // check; otherwise that check would pass for the wrong reason.
    content.show();
    EXPECT_FALSE(target.invitation()->isVisible());
    state.setFileIsOver(true);
    EXPECT_TRUE(target.invitation()->isVisible());
    EXPECT_EQ(target.invitation()->geometry(), content.rect());
    // The invitation covers the whole content, so it has to let mouse events through to what lies
    // beneath.
    EXPECT_TRUE(target.invitation()->testAttribute(Qt::WA_TransparentForMouseEvents));
    state.setDraggingPaletteOut(true);
    EXPECT_FALSE(target.invitation()->isVisible()) << "never while the window drags its own palette out";
    state.setDraggingPaletteOut(false);
    state.setFileIsOver(false);
    EXPECT_FALSE(target.invitation()->isVisible());
    EXPECT_EQ(DropInvitation::kinds().front(), QStringLiteral("JPG · PNG · HEIC · TIFF · PDF"));
}

TEST_F(PictureViewsTest, ThePictureFitsTheSpace)
{
    struct Case {
        const char* name;
        QSizeF pixels;
        QRectF area;
    };
    // The space is 300 × 300. A 400 × 100 picture scales by 0.75 to 300 × 75, leaving (300 - 75) /
    // 2 = 112.5 above it. The 1 × 500 sliver scales by 0.6 to a width of 0.6, which starts at
    // 149.7. A height of 0 is treated as 1, so 30 × 0 gives the same area as 30 × 1.
    const Case cases[] = {
        {"wide: full width, centred down", {400, 100}, {0, 112.5, 300, 75}},
        {"tall: full height, centred across", {100, 400}, {112.5, 0, 75, 300}},
        {"a sliver: the height limit", {1, 500}, {149.7, 0, 0.6, 300}},
        {"one pixel high counts as 1", {30, 1}, {0, 145, 300, 10}},
        {"no height at all counts as 1", {30, 0}, {0, 145, 300, 10}},
    };
    for (const Case& c : cases) {
        const QRectF area = PicturePins::fitted(c.pixels, {300, 300});
        EXPECT_NEAR(area.x(), c.area.x(), 1e-9) << c.name;
        EXPECT_NEAR(area.y(), c.area.y(), 1e-9) << c.name;
        EXPECT_NEAR(area.width(), c.area.width(), 1e-9) << c.name;
        EXPECT_NEAR(area.height(), c.area.height(), 1e-9) << c.name;
    }
}

// Takes one set of pins through adding, dragging, a Shift-drag and removal. The steps build on
// each other: the pin added first is index 2, and it is the one that moves up to index 1 at the
// end.
TEST_F(PictureViewsTest, PinsAreAddedDraggedAndRemoved)
{
    AppState& state = withPicture(400, 100, 2);
    PicturePins pins(state);
    pins.resize(300, 300);
    pins.show();
    // A click at the area's centre pins (0.5, 0.5).
    click(&pins, QPointF(150, 150));
    // Two pins came with the picture, so the new one is third and is appended at index 2.
    ASSERT_EQ(state.imageSource()->found.size(), 3u);
    EXPECT_EQ(state.imageSource()->found[2].point, QPointF(0.5, 0.5));
    EXPECT_TRUE(state.imageSource()->found[2].isOwn);

    // A drag lifts the pin and makes it the user's own.
    const QPoint from = pins.pinCentre(0).toPoint();
    QTest::mousePress(&pins, Qt::LeftButton, {}, from);
    EXPECT_EQ(pins.dragging(), 0);
    // The move event is built by hand so that it states the held button: a move has no button of
    // its own, and the left one appears only among the buttons still down.
    QMouseEvent move(QEvent::MouseMove, QPointF(40, 140), pins.mapToGlobal(QPointF(40, 140)), Qt::NoButton,
                     Qt::LeftButton, {});
    QCoreApplication::sendEvent(&pins, &move);
    QTest::mouseRelease(&pins, Qt::LeftButton, {}, QPoint(40, 140));
    EXPECT_EQ(pins.dragging(), std::nullopt);
    EXPECT_TRUE(state.imageSource()->found[0].isOwn);
    const QRectF area = pins.pictureArea(); // the picture, with the pins' room around it
    // The pin goes to the pointer itself. The press was at a rounded pin centre, up to half a
    // pixel off, and keeping that offset during the drag would miss this tolerance.
    EXPECT_NEAR(state.imageSource()->found[0].point.x(), (40 - area.left()) / area.width(), 1e-9);
    // The help text counts from 1, so the pin at index 0 is called Colour 1.
    EXPECT_EQ(PicturePins::pinHelp(1, true),
              QStringLiteral("Colour 1, yours and kept when the picture is read again — drag to move it, "
                             "right-click to remove"));

    // With Shift held the pin stays where it is.
    const QPointF before = state.imageSource()->found[1].point;
    const QPoint second = pins.pinCentre(1).toPoint();
    QTest::mousePress(&pins, Qt::LeftButton, Qt::ShiftModifier, second);
    QMouseEvent shifted(QEvent::MouseMove, QPointF(20, 120), pins.mapToGlobal(QPointF(20, 120)), Qt::NoButton,
                        Qt::LeftButton, Qt::ShiftModifier);
    QCoreApplication::sendEvent(&pins, &shifted);
    QTest::mouseRelease(&pins, Qt::LeftButton, Qt::ShiftModifier, QPoint(20, 120));
    // A Shift-drag must change neither the place nor the ownership; a pin marked as the user's own
    // would be kept when the picture is read again.
    EXPECT_EQ(state.imageSource()->found[1].point, before);
    EXPECT_FALSE(state.imageSource()->found[1].isOwn);

    // Alt-click removes, and the later pins move up a number.
    const QUuid last = state.imageSource()->found[2].swatchID;
    click(&pins, pins.pinCentre(1), Qt::AltModifier);
    ASSERT_EQ(state.imageSource()->found.size(), 2u);
    EXPECT_EQ(state.imageSource()->found[1].swatchID, last);
}

TEST_F(PictureViewsTest, APinGoesByARightClickOrByDeleteOnceSelected)
{
    AppState& state = withPicture(400, 100, 3);
    PicturePins pins(state);
    pins.resize(300, 300);
    pins.show();
    // Pins are compared by swatch ID, since removing one shifts the indexes of those after it.
    const auto idOf = [&state](std::size_t i) { return state.imageSource()->found[i].swatchID; };
    // Returns whether the view accepted the event, which tells a click that was handled from one
    // that was left alone.
    const auto rightClick = [&pins](QPointF at) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, at.toPoint(), pins.mapToGlobal(at.toPoint()));
        QCoreApplication::sendEvent(&pins, &event);
        return event.isAccepted();
    };

    // A right-click on a pin removes it at once, with no menu to choose from.
    const QUuid third = idOf(2);
    EXPECT_TRUE(rightClick(pins.pinCentre(0)));
    ASSERT_EQ(state.imageSource()->found.size(), 2u);
    EXPECT_EQ(idOf(1), third);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    // Beside the pins it leaves the picture alone.
    EXPECT_FALSE(rightClick(QPointF(150, 4)));
    EXPECT_EQ(state.imageSource()->found.size(), 2u);

    // A Shift-press selects a pin without moving it; Delete removes it.
    const QUuid kept = idOf(0);
    QTest::mousePress(&pins, Qt::LeftButton, Qt::ShiftModifier, pins.pinCentre(1).toPoint());
    QTest::mouseRelease(&pins, Qt::LeftButton, Qt::ShiftModifier, pins.pinCentre(1).toPoint());
    // Only one pin remains after the removal below, so a selection still holding index 1 would
    // point past the end.
    EXPECT_EQ(pins.selected(), 1);
    QTest::keyClick(&pins, Qt::Key_Delete);
    ASSERT_EQ(state.imageSource()->found.size(), 1u);
    EXPECT_EQ(idOf(0), kept);
    EXPECT_EQ(pins.selected(), std::nullopt) << "the removed pin is no longer selected";
    QTest::keyClick(&pins, Qt::Key_Delete);
    EXPECT_EQ(state.imageSource()->found.size(), 1u) << "Delete with nothing selected removes nothing";

    // A click on empty picture adds a pin and selects none; Backspace then does nothing.
    click(&pins, QPointF(20, 150));
    // The click lands on the left part of the band and adds a second pin. If adding also selected
    // it, Backspace would remove it again and the count would drop to 1.
    ASSERT_EQ(state.imageSource()->found.size(), 2u);
    QTest::keyClick(&pins, Qt::Key_Backspace);
    EXPECT_EQ(state.imageSource()->found.size(), 2u);

    // The hint names what works under any window manager.
    EXPECT_TRUE(PictureWindow::hint().contains(QStringLiteral("RIGHT-CLICK A PIN TO REMOVE")));
}

// A click past the 32 pins is told in the window clicked in (the picture
// window lies over the workspace's own), not in the workspace's window.
TEST_F(PictureViewsTest, ThePinLimitIsToldInTheWindowClickedIn)
{
    AppState& state = withPicture(400, 100, 3);
    // Fills the picture to its limit. The loop relies on every addPin adding one pin, even at a
    // point that already has some. The added pins all sit at the centre, so much of the picture
    // stays free for the click.
    while (state.imageSource()->found.size() < 32)
        state.addPin(QPointF(0.5, 0.5));
    QWidget pictureWindow;
    auto* pins = new PicturePins(state, &pictureWindow);
    pictureWindow.resize(300, 300);
    pins->resize(300, 300);
    pictureWindow.show();
    // A spot of the picture that no pin covers.
    std::optional<QPointF> bare;
    const QRectF area = pins->pictureArea();
    // Searches a grid with steps of 3 pixels, starting 2 pixels inside the picture. Both loops
    // test for a result, so the first free spot ends the whole search.
    for (double y = area.top() + 2; y < area.bottom() && !bare; y += 3)
        for (double x = area.left() + 2; x < area.right() && !bare; x += 3)
            if (!pins->pinAt(QPointF(x, y)))
                bare = QPointF(x, y);
    ASSERT_TRUE(bare);
    // The notice is counted from here, so any that came earlier do not matter.
    const std::size_t before = notices.size();
    click(pins, *bare);
    ASSERT_EQ(notices.size(), before + 1);
    EXPECT_EQ(notices.back().message, QStringLiteral("A picture holds 32 pins · right-click one to remove it"));
    EXPECT_EQ(notices.back().window, WindowNumber::of(&pictureWindow));
    // The view lives in a separate window, so its number must differ from the workspace's. Without
    // this check, a notice sent to the wrong window could pass if both numbers were equal.
    EXPECT_NE(notices.back().window, state.ownWindow());
}

// Goes through every zoom level in both themes and samples the picture area wherever the picture
// does not cover it. Each sample must have the window's ground colour, so a pixel left from a
// larger level or from the other theme fails.
TEST_F(PictureViewsTest, ThePictureAreaIsTheGroundAtEveryZoomInBothThemes)
{
    const Appearance kept = Preferences::shared().appearance();
    AppState& state = withPicture(400, 100, 2);
    PictureWindow window(state);
    window.resize(780, 620);
    window.show();
    settle();
    // On screen a part that fills itself counts as opaque: the window's ground
    // would not be painted under it, and what an earlier level left would stay.
    for (const QWidget* part : {window.scrollArea()->viewport(), window.scrollArea()->widget()}) {
        EXPECT_FALSE(part->autoFillBackground());
        EXPECT_FALSE(part->testAttribute(Qt::WA_OpaquePaintEvent));
    }
    for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
        Preferences::shared().setAppearance(appearance);
        settle();
        // The ground is read again after each theme change, as the two themes may differ.
        const QColor ground = ViewEnvironment::palette(&window).ground;
        // Up the levels and down again: nothing of a larger level stays behind.
        std::vector<std::pair<PictureZoom, std::string>> levels;
        for (const auto& [zoom, name] : EnumCases<PictureZoom>::cases)
            levels.emplace_back(zoom, std::string(name));
        // The reverse pass matters most: when the picture gets smaller, the space it gives up has
        // to be painted over. The top level occurs twice in a row at the turn.
        for (auto it = EnumCases<PictureZoom>::cases.rbegin(); it != EnumCases<PictureZoom>::cases.rend(); ++it)
            levels.emplace_back(it->first, std::string(it->second));
        for (const auto& [zoom, name] : levels) {
            SCOPED_TRACE(name + (appearance == Appearance::dark ? " dark" : " light"));
            window.setZoom(zoom);
            // The manual clock does not move by itself, so scheduled work is given its time here
            // before the events settle and the picture is taken.
            clock.advance(0.06);
            settle();
            // The whole window is grabbed rather than the viewport alone, because the ground in
            // question is painted by the window underneath.
            const QImage shot = window.grab().toImage();
            // Beside the picture area (below a wide picture at fit and at small
            // levels), and a corner of the area, which at large levels is picture.
            const QWidget* viewport = window.scrollArea()->viewport();
            // Both rectangles are brought into the window's coordinates, which are those of the
            // grabbed image.
            const QRect area(viewport->mapTo(&window, QPoint(0, 0)), viewport->size());
            const QRect picture(window.pins()->mapTo(&window, QPoint(0, 0)), window.pins()->size());
            // A picture larger than the area brings scroll bars and covers it.
            if (window.pins()->width() > viewport->width() || window.pins()->height() > viewport->height())
                continue;
            for (const QPoint at : {area.topLeft() + QPoint(2, 2), area.bottomRight() - QPoint(2, 2),
                                    QPoint(area.center().x(), area.top() + 2)}) {
                // At some levels a sample point falls on the picture itself, where the ground
                // cannot be expected.
                if (picture.contains(at))
                    continue;
                // The image is in device pixels: at a ratio of 2, the point (10, 20) is pixel (20,
                // 40).
                const QColor seen = shot.pixelColor(at * shot.devicePixelRatio());
                EXPECT_EQ(seen.rgb(), ground.rgb()) << at.x() << "," << at.y();
            }
        }
    }
    Preferences::shared().setAppearance(kept);
}

TEST_F(PictureViewsTest, LongPictureNamesLoseTheirMiddle)
{
    AppState& state = withPicture(400, 100, 2);
    // The fixture's file name is short, so a copy of the source gets a long name and is set back
    // into the state.
    auto source = *state.imageSource();
    source.name = QStringLiteral("wide picture with a quite long name from the harbour 2024-05-01.png");
    state.setImageSource(source);
    PictureWindow window(state);
    window.resize(420, 400);
    window.show();
    settle();
    const QString shown = window.nameLine()->shownText();
    // The three checks belong together: with the start and the ending both still there, the
    // ellipsis can only stand for something between them.
    EXPECT_TRUE(shown.contains(QStringLiteral("…"))) << shown.toStdString();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("wide"))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral(".png"))) << shown.toStdString();
}

// Follows the panel as the picture window opens and closes. The button only calls a preference
// callback with the workspace's ID; the panel changes its look when the state's flag changes. The
// test therefore sets that flag itself after each click.
TEST_F(PictureViewsTest, ThePanelShrinksToItsCaptionWhileTheWindowIsOpen)
{
    AppState& state = withPicture(400, 100, 3);
    // The height of the picture's row is asked of the state, so the window size is set before the
    // panel is made and measured.
    state.setWindowSize(QSizeF(600, 1000));
    std::vector<QUuid> opened;
    std::vector<QUuid> closed;
    Preferences::shared().openPictureWindow = [&](const QUuid& id) { opened.push_back(id); };
    Preferences::shared().closePictureWindow = [&](const QUuid& id) { closed.push_back(id); };
    ImageSourceView panel(state);
    panel.resize(600, panel.sizeHint().height());
    panel.show();
    settle();
    EXPECT_EQ(panel.nameLine()->text(), QStringLiteral("harbour.png"));
    // The row's height is rounded to whole pixels first, and the pins' room is then added once
    // above and once below.
    EXPECT_EQ(panel.pins()->height(), int(std::lround(state.picturePaneHeight())) + 2 * PicturePins::reach)
        << "the picture's row, with the pins' room above and below";
    EXPECT_TRUE(panel.controlsRow()->isVisible());
    EXPECT_EQ(panel.enlarge()->text(), QStringLiteral("Enlarge"));
    QTest::mouseClick(panel.enlarge(), Qt::LeftButton);
    EXPECT_EQ(opened, std::vector<QUuid>{state.id()});

    state.setIsPictureWindowOpen(true);
    EXPECT_FALSE(panel.pins()->isVisible());
    EXPECT_FALSE(panel.controlsRow()->isVisible());
    EXPECT_FALSE(panel.shareMenu()->isVisible());
    EXPECT_EQ(panel.enlarge()->text(), QStringLiteral("Show here"));
    QTest::mouseClick(panel.enlarge(), Qt::LeftButton);
    EXPECT_EQ(closed, std::vector<QUuid>{state.id()});

    state.setIsPictureWindowOpen(false);
    EXPECT_TRUE(panel.pins()->isVisible()) << "the picture comes back when the window closes";
    EXPECT_TRUE(panel.controlsRow()->isVisible());
    EXPECT_TRUE(panel.shareMenu()->isVisible());

    // The share setting: the label follows it; a stored text naming no share is 50 %.
    Preferences::shared().setPictureShare(QStringLiteral("tenth"));
    EXPECT_EQ(panel.shareMenu()->text(), QStringLiteral("10%"));
    // Stored names are matched with their case: "tenth" is found, while "Tenth" names no share and
    // falls back to one half.
    Preferences::shared().setPictureShare(QStringLiteral("Tenth"));
    EXPECT_EQ(panel.shareMenu()->text(), QStringLiteral("50%"));
    EXPECT_EQ(PictureShares::fromStored(QStringLiteral("quarter")), PictureShare::quarter);
}

namespace {

// A control drawn narrower than it asks to be is cut (its titles run past it).
QStringList squeezed(const QWidget* root)
{
    QStringList out;
    for (const QWidget* w : root->findChildren<QWidget*>()) {
        // Visibility is judged relative to the root, so the result does not depend on whether the
        // root itself is on screen. Hidden controls are skipped, as their size need not be up to
        // date.
        if (!w->isVisibleTo(root) ||
            !(qobject_cast<const TextPill*>(w) || qobject_cast<const EmphasisSegments*>(w) ||
              qobject_cast<const StepGroup*>(w)))
            continue;
        if (w->width() < w->sizeHint().width() || w->height() < w->sizeHint().height())
            out << TextFit::where(w) + QStringLiteral(" is drawn smaller than it asks");
    }
    return out;
}

} // namespace

// The panel at the window's one width (464) and the largest type size, set
// before the panel is made or while it shows, with long and non-Latin names:
// every control whole and inside, the name cut in its middle with "…".
TEST_F(PictureViewsTest, ThePanelFitsAtTheLargestTypeSize)
{
    // The type size is a shared preference that TearDown does not restore, so it is kept here and
    // put back at the end.
    const TypeSize kept = Preferences::shared().typeSize();
    const QString names[] = {
        QStringLiteral("A very long holiday photograph name from the north coast at dusk 2026-12-13 0042.png"),
        QStringLiteral("夕暮れの港と古い灯台の長い名前の写真-2026-12-13.png"), QStringLiteral("h.png")};
    // The first pass makes the panel at the largest size. The second makes it at the regular size
    // and switches while it shows, which catches sizes that are measured only once.
    for (const bool live : {false, true}) {
        for (const QString& name : names) {
            Preferences::shared().setTypeSize(live ? TypeSize::regular : TypeSize::largest);
            AppState& state = withPicture(400, 300, 5);
            auto source = *state.imageSource();
            source.name = name;
            state.setImageSource(source);
            state.setWindowSize(QSizeF(464, 671));
            QWidget window;
            ImageSourceView panel(state, &window);
            // With the width fixed, the later resizes change only the height, which follows the
            // size hint.
            panel.setFixedWidth(464);
            panel.resize(464, panel.sizeHint().height());
            window.resize(464, panel.height());
            window.show();
            settle();
            // In the first pass this sets the value already in force. In the second it is the
            // actual switch, after which panel and window are measured anew.
            Preferences::shared().setTypeSize(TypeSize::largest);
            panel.resize(464, panel.sizeHint().height());
            window.resize(464, panel.height());
            settle();
            const QString what = (live ? QStringLiteral("switched, ") : QStringLiteral("made, ")) + name;
            // The panel shows fewer controls while the picture window is open, so both layouts are
            // checked.
            for (const bool windowOpen : {false, true}) {
                state.setIsPictureWindowOpen(windowOpen);
                settle();
                const QStringList faults = TextFit::faults(&panel) + squeezed(&panel);
                EXPECT_TRUE(faults.isEmpty()) << qPrintable(what) << (windowOpen ? " (window open)\n" : "\n")
                                              << qPrintable(faults.join(u'\n'));
            }
            // The expected sizes are asked of Typeface at this point, after the switch, and not
            // when the panel was made.
            EXPECT_DOUBLE_EQ(panel.nameLine()->textFont().pointSizeF(), Typeface::mono(9, QFont::Normal).pointSizeF())
                << qPrintable(what);
            EXPECT_DOUBLE_EQ(panel.countLine()->textFont().pointSizeF(),
                             Typeface::mono(12, QFont::Medium).pointSizeF())
                << qPrintable(what);
            // This leaves out "h.png", which is short enough to be shown whole. The character is
            // the ellipsis.
            if (name.size() > 20) {
                EXPECT_TRUE(panel.nameLine()->shownText().contains(QChar(0x2026))) << qPrintable(what);
            }

            // The picture window's footer shares the controls: at its narrowest too.
            state.setIsPictureWindowOpen(false);
            Preferences::shared().setTypeSize(live ? TypeSize::regular : TypeSize::largest);
            QWidget frame; // a host, so a changed minimum reaches no platform window
            frame.resize(780, 620);
            PictureWindow picture(state, &frame);
            picture.resize(780, 620);
            frame.show();
            settle();
            Preferences::shared().setTypeSize(TypeSize::largest);
            settle();
            // The narrowest width is asked for after the switch, since larger type can raise the
            // minimum.
            picture.resize(picture.minimumSizeHint().width(), 620);
            settle();
            const QStringList faults = TextFit::faults(&picture) + squeezed(&picture);
            EXPECT_TRUE(faults.isEmpty()) << qPrintable(what) << " (picture window)\n"
                                          << qPrintable(faults.join(u'\n'));
        }
    }
    Preferences::shared().setTypeSize(kept);
}

namespace {

// Each pin's ring, at its top, bottom, left and right, drawn inside the view:
// the pin is whole, not cut by the view's edge.
QStringList cutPins(PicturePins& pins, const AppState& state)
{
    QStringList out;
    const QImage shot = pins.grab().toImage();
    // This gives 7.5. For a pin centred at (20, 20) the points are (20, 12.5), (20, 27.5), (12.5,
    // 20) and (27.5, 20).
    const double r = 17 / 2.0 - 1; // the middle of the ring's stroke
    const auto count = qint64(state.imageSource()->found.size());
    for (qint64 i = 0; i < count; ++i) {
        const QPointF c = pins.pinCentre(i);
        bool covered = false; // a later pin lies over this one
        // Only pins with a higher index count, as they are drawn over this one. If two pins are
        // less than 26 apart, the first is skipped and the second is still checked.
        for (qint64 j = i + 1; j < count; ++j)
            covered |= QLineF(c, pins.pinCentre(j)).length() < 26;
        if (covered)
            continue;
        for (const QPointF at : {c + QPointF(0, -r), c + QPointF(0, r), c + QPointF(-r, 0), c + QPointF(r, 0)}) {
            const QPointF scaled = at * shot.devicePixelRatio();
            // Rounding down matters at the top and left edges. A point at -0.5 must become pixel
            // -1, outside the image; a plain conversion to int would make it 0 and hide the cut.
            const QPoint px(int(std::floor(scaled.x())), int(std::floor(scaled.y())));
            // A point outside the image counts as transparent and so fails the opacity test below.
            const QColor seen = shot.rect().contains(px) ? shot.pixelColor(px) : QColor(Qt::transparent);
            if (seen.alpha() < 200 || seen.red() < 200 || seen.green() < 200 || seen.blue() < 190)
                out << QStringLiteral("pin %1 at (%2, %3) is cut at (%4, %5) in %6 × %7")
                           .arg(i + 1)
                           .arg(c.x())
                           .arg(c.y())
                           .arg(at.x())
                           .arg(at.y())
                           .arg(pins.width())
                           .arg(pins.height());
        }
    }
    return out;
}

} // namespace

// Pins on the picture's corners, and on a picture one pixel high, are drawn
// whole in the panel and in the window at every level, over the picture's
// edge where need be.
TEST_F(PictureViewsTest, PinsOnThePicturesEdgeAreWhole)
{
    // An ordinary picture and two extremes, one pixel high and one pixel wide, where the pins are
    // much larger than the picture's short side.
    const QSize pictures[] = {{400, 300}, {2000, 1}, {1, 500}};
    for (const QSize pixels : pictures) {
        const QString what = QStringLiteral("%1 × %2").arg(pixels.width()).arg(pixels.height());
        AppState& state = withPicture(pixels.width(), pixels.height(), 2);
        for (const QPointF corner : {QPointF(0, 0), QPointF(1, 0), QPointF(0, 1), QPointF(1, 1)})
            state.addPin(corner);
        // Two pins from the picture and four corners make six. This also shows that none was
        // refused or merged on the small pictures, where corners nearly coincide.
        ASSERT_EQ(state.imageSource()->found.size(), 6u) << qPrintable(what);
        state.setWindowSize(QSizeF(464, 671));

        ImageSourceView panel(state);
        panel.setFixedWidth(464);
        panel.resize(464, panel.sizeHint().height());
        panel.show();
        settle();
        // The check of the rings sees only the pins' own view, so the view itself must also lie
        // fully inside the panel.
        EXPECT_TRUE(QRect(QPoint(), panel.size()).contains(panel.pins()->geometry())) << qPrintable(what);
        const QStringList inPanel = cutPins(*panel.pins(), state);
        EXPECT_TRUE(inPanel.isEmpty()) << qPrintable(what) << " in the panel\n" << qPrintable(inPanel.join(u'\n'));

        PictureWindow window(state);
        window.resize(780, 620);
        window.show();
        settle();
        for (const PictureZoom zoom : {PictureZoom::fit, PictureZoom::quarter, PictureZoom::actual, PictureZoom::quadruple}) {
            window.setZoom(zoom);
            clock.advance(0.06);
            settle();
            const QString level = what + QStringLiteral(" at ") + title(zoom);
            // The rectangle is the scrolled content in its own coordinates. The pins' view must
            // lie within it, or part of it could not be scrolled to.
            const QRect document(QPoint(), window.scrollArea()->widget()->size());
            EXPECT_TRUE(document.contains(window.pins()->geometry())) << qPrintable(level);
            if (zoom == PictureZoom::fit) {
                // The whole picture and its pins, without scrolling.
                EXPECT_LE(document.width(), window.scrollArea()->viewport()->width()) << qPrintable(level);
                EXPECT_LE(document.height(), window.scrollArea()->viewport()->height()) << qPrintable(level);
            }
            const QStringList inWindow = cutPins(*window.pins(), state);
            EXPECT_TRUE(inWindow.isEmpty()) << qPrintable(level) << "\n" << qPrintable(inWindow.join(u'\n'));
        }
    }
}

// At the smallest share the row is as tall as a wide picture: the picture
// keeps that size, with the pins' room above and below the row, however many
// pins there are and wherever they stand, on its edges too.
TEST_F(PictureViewsTest, TheSmallestShareDrawsThePictureAtTheRowsHeightWhateverThePins)
{
    Preferences::shared().setPictureShare(QStringLiteral("tenth"));
    struct Case {
        const char* name;
        std::vector<QPointF> pins;
    };
    std::vector<QPointF> many;
    // The x values run from 0.05 to 0.95 in steps of 0.06, and the pins alternate between near the
    // bottom (0.98) and near the top (0.02).
    for (int i = 0; i < 16; ++i)
        many.emplace_back(0.05 + 0.06 * i, i % 2 ? 0.02 : 0.98);
    const Case cases[] = {
        {"two pins inside", {{0.25, 0.5}, {0.75, 0.5}}},
        {"pins on the corners and the top edge", {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0.5, 0}}},
        {"sixteen pins along the top and bottom edges", many},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppState& state = withPicture(300, 100, 2);
        for (const QPointF& at : c.pins)
            state.addPin(at);
        state.setWindowSize(QSizeF(464, 671));
        ImageSourceView panel(state);
        panel.setFixedWidth(464);
        panel.resize(464, panel.sizeHint().height());
        panel.show();
        settle();
        PicturePins& pins = *panel.pins();
        ASSERT_EQ(pins.height(), 64 + 2 * PicturePins::reach);
        // The 300 × 100 picture is three times as wide as it is high, so a height of 64 gives a
        // width of 192. Centred in 464 it starts at (464 - 192) / 2 = 136, and the pins' room
        // above it sets the top.
        EXPECT_EQ(pins.pictureArea(), QRectF(136, PicturePins::reach, 192, 64))
            << "the picture at its row's size";
        EXPECT_TRUE(cutPins(pins, state).isEmpty()) << qPrintable(cutPins(pins, state).join(u'\n'));

        // Dragging a pin onto the edge leaves the picture as it was.
        QTest::mousePress(&pins, Qt::LeftButton, {}, pins.pinCentre(0).toPoint());
        // The target is on the picture's top edge, at x = 240 between its sides at 136 and 328. A
        // layout that made extra room for pins at the edge would move or shrink the picture here.
        QTest::mouseMove(&pins, QPoint(240, PicturePins::reach));
        QTest::mouseRelease(&pins, Qt::LeftButton, {}, QPoint(240, PicturePins::reach));
        settle();
        EXPECT_EQ(pins.pictureArea(), QRectF(136, PicturePins::reach, 192, 64));
        EXPECT_TRUE(cutPins(pins, state).isEmpty()) << qPrintable(cutPins(pins, state).join(u'\n'));
    }
}

// The step buttons and the count follow the state while the panel stays unshown, as neither the
// enabled flags nor the texts depend on being visible.
TEST_F(PictureViewsTest, TheStepsFollowWhatTheWorkspaceCanExtract)
{
    AppState& state = withPicture(400, 100, 2);
    ImageSourceView panel(state);
    EXPECT_TRUE(panel.count()->fewer()->isEnabled());
    EXPECT_TRUE(panel.count()->more()->isEnabled());
    EXPECT_EQ(panel.countLine()->text(), QStringLiteral("2"));
    // A picture colour taken out of the palette no longer counts.
    state.setSelectedSwatch(0);
    state.removeSelectedSwatch();
    EXPECT_EQ(state.extractionCount(), 1);
    EXPECT_EQ(panel.countLine()->text(), QStringLiteral("1"));
    // The step starts from the current count of 1 and gives 2. Counting from the earlier 2 would
    // give 3.
    QTest::mouseClick(panel.count()->more(), Qt::LeftButton);
    EXPECT_EQ(state.extractionCount(), 2) << "one more than the count";

    AppState& single = withPicture(400, 100, 1);
    ImageSourceView one(single);
    // With one colour there is no smaller number to step down to.
    EXPECT_FALSE(one.count()->fewer()->isEnabled()) << "fewer than two found colours";

    AppState& none = make();
    // Without a picture the state still has a count to start from.
    EXPECT_EQ(none.extractionCount(), 5);
}

TEST_F(PictureViewsTest, DoneKeepsTheColoursAndPutsThePictureAway)
{
    AppState& state = withPicture(400, 100, 2);
    const std::vector<TvColor> colours{TvColor(1, 0, 0, 1), TvColor(0, 1, 0, 1)};
    // The palette is set to known colours, so the result does not depend on what was read from the
    // picture.
    state.setCustomPalette(colours);
    PictureWindow window(state);
    QTest::mouseClick(window.done(), Qt::LeftButton);
    EXPECT_FALSE(state.imageSource());
    EXPECT_TRUE(state.keptFromBefore().empty());
    EXPECT_EQ(state.customPalette(), colours);
    // The window is not shown in this test, so isVisible() would be false in either case.
    // isVisibleTo() tells whether the footer itself was hidden.
    EXPECT_FALSE(window.footer()->isVisibleTo(&window)) << "the header alone without a picture";
}

TEST_F(PictureViewsTest, TheWindowSizesThePictureByZoom)
{
    struct Case {
        const char* name;
        PictureZoom zoom;
        QSizeF pixels;
        QSizeF size;
    };
    // The view is 800 × 600. At fit, 4000 × 1000 scales by 0.2 to 800 × 200, and 100 × 20000 by
    // 0.03 to 3 × 600. A height of 0 counts as 1, so 400 × 0 doubles to 800 × 2. The percentage
    // levels ignore the view and multiply the pixels alone, so 200 % gives 8000 × 2000.
    const Case cases[] = {
        {"fit, wide", PictureZoom::fit, {4000, 1000}, {800, 200}},
        {"fit, very tall uses the aspect itself", PictureZoom::fit, {100, 20000}, {3, 600}},
        {"fit, no height counts as one pixel", PictureZoom::fit, {400, 0}, {800, 2}},
        {"200 %", PictureZoom::double_, {4000, 1000}, {8000, 2000}},
        {"25 %", PictureZoom::quarter, {4000, 1000}, {1000, 250}},
    };
    for (const Case& c : cases) {
        const QSizeF s = PictureWindow::size(c.zoom, c.pixels, {800, 600});
        EXPECT_NEAR(s.width(), c.size.width(), 1e-9) << c.name;
        EXPECT_NEAR(s.height(), c.size.height(), 1e-9) << c.name;
    }
}

// Zooms in from fit and checks that the middle of the picture stays in the middle of the view,
// then walks the levels with the keyboard up to the top end and back.
TEST_F(PictureViewsTest, ZoomKeepsTheCentreAndTheKeysStopAtTheEnds)
{
    AppState& state = withPicture(800, 600, 2);
    state.setCurrentPaletteName(QStringLiteral("Harbour"));
    PictureWindow window(state);
    window.resize(780, 620);
    window.show();
    settle();
    EXPECT_EQ(window.title(), state.listName() + QStringLiteral(" — harbour.png"));
    EXPECT_FALSE(window.zoomGroup()->fewer()->isEnabled()) << "nothing below Fit";
    window.setZoom(PictureZoom::double_);
    clock.advance(0.06);
    QScrollBar* h = window.scrollArea()->horizontalScrollBar();
    QScrollBar* v = window.scrollArea()->verticalScrollBar();
    const QSize view = window.scrollArea()->viewport()->size();
    const QSize document = window.scrollArea()->widget()->size();
    // At 200 % the 800 × 600 picture measures 1600 × 1200, and the pins' room is added on both
    // sides of each direction.
    EXPECT_EQ(document, QSize(1600, 1200) + 2 * QSize(PicturePins::reach, PicturePins::reach));
    // The scroll position plus half the viewport is the point of the document shown in the middle.
    // Scroll bars hold whole numbers, so a difference of one pixel is allowed.
    EXPECT_NEAR(h->value() + view.width() / 2.0, document.width() / 2.0, 1.0) << "the centre stays";
    EXPECT_NEAR(v->value() + view.height() / 2.0, document.height() / 2.0, 1.0);
    EXPECT_EQ(window.zoomMenu()->text(), QStringLiteral("200%"));

    QTest::keyClick(&window, Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_EQ(window.zoom(), PictureZoom::quadruple);
    // The second press is made at the highest level and must leave the zoom there instead of
    // wrapping round.
    QTest::keyClick(&window, Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_EQ(window.zoom(), PictureZoom::quadruple) << "nothing above 400 %";
    EXPECT_FALSE(window.zoomGroup()->more()->isEnabled());
    QTest::keyClick(&window, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(window.zoom(), PictureZoom::double_);
    QTest::keyClick(&window, Qt::Key_0, Qt::ControlModifier);
    // The key goes from 200 % straight to fit, without passing through the levels between.
    EXPECT_EQ(window.zoom(), PictureZoom::fit);
}

TEST_F(PictureViewsTest, PanningMovesTheScrollBarsWithinRange)
{
    AppState& state = withPicture(800, 600, 1);
    PictureWindow window(state);
    window.resize(780, 620);
    window.show();
    settle();
    // The picture has to be larger than the viewport, or the scroll bars would have no range to
    // pan in.
    window.setZoom(PictureZoom::double_);
    clock.advance(0.06);
    QScrollBar* h = window.scrollArea()->horizontalScrollBar();
    QScrollBar* v = window.scrollArea()->verticalScrollBar();
    QWidget* viewport = window.scrollArea()->viewport();
    const QPoint start = viewport->rect().center();
    // The three helpers send events straight to the viewport. They keep to Qt's rules for the
    // buttons: a press names its button and also lists it as held, a move only lists what is held,
    // and a release names the button with none held.
    auto press = [&](Qt::MouseButton button, Qt::KeyboardModifiers mods, QPoint at) {
        QMouseEvent e(QEvent::MouseButtonPress, at, viewport->mapToGlobal(at), button, button, mods);
        QApplication::sendEvent(viewport, &e);
    };
    auto drag = [&](Qt::MouseButtons buttons, Qt::KeyboardModifiers mods, QPoint at) {
        QMouseEvent e(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, buttons, mods);
        QApplication::sendEvent(viewport, &e);
    };
    auto release = [&](Qt::MouseButton button, Qt::KeyboardModifiers mods, QPoint at) {
        QMouseEvent e(QEvent::MouseButtonRelease, at, viewport->mapToGlobal(at), button, Qt::NoButton, mods);
        QApplication::sendEvent(viewport, &e);
    };

    // The middle button pans without a modifier: the picture follows the hand.
    const int h0 = h->value();
    const int v0 = v->value();
    press(Qt::MiddleButton, {}, start);
    EXPECT_TRUE(window.pan()->panning());
    // The closed hand is an override for the whole application, so each way of ending a pan has to
    // take it off again.
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::ClosedHandCursor);
    drag(Qt::MiddleButton, {}, start + QPoint(30, 20));
    // The content moves with the hand, so moving the pointer right by 30 lowers the scroll value
    // by 30.
    EXPECT_EQ(h->value(), h0 - 30);
    EXPECT_EQ(v->value(), v0 - 20);
    release(Qt::MiddleButton, {}, start + QPoint(30, 20));
    EXPECT_FALSE(window.pan()->panning());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // Shift with the left button pans too, stops at the edge, and ends when the
    // button goes up even after Shift was let go.
    press(Qt::LeftButton, Qt::ShiftModifier, start);
    // The pointer moves far beyond what can be scrolled, and the bars stop at 0.
    drag(Qt::LeftButton, Qt::ShiftModifier, start + QPoint(5000, 5000));
    EXPECT_EQ(h->value(), 0);
    EXPECT_EQ(v->value(), 0);
    // This release carries no modifier, so the pan has to end with the button rather than with
    // Shift.
    release(Qt::LeftButton, {}, start + QPoint(5000, 5000));
    EXPECT_FALSE(window.pan()->panning());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // A plain left drag does not pan; a press outside the picture starts nothing.
    press(Qt::LeftButton, {}, start);
    EXPECT_FALSE(window.pan()->panning());
    release(Qt::LeftButton, {}, start);
    QMouseEvent outside(QEvent::MouseButtonPress, QPointF(5, 5), window.footer()->mapToGlobal(QPointF(5, 5)),
                        Qt::MiddleButton, Qt::MiddleButton, {});
    // The footer lies outside the viewport, so even the middle button, which pans without a
    // modifier, must do nothing there.
    QApplication::sendEvent(window.footer(), &outside);
    EXPECT_FALSE(window.pan()->panning());

    // Closing mid-pan gives the cursor back.
    press(Qt::MiddleButton, {}, start);
    ASSERT_TRUE(window.pan()->panning());
    // The pan is stopped directly, with no release event. The cursor must still come back, as an
    // override left behind would affect the whole application.
    window.pan()->stop();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// The open flag follows the window's visibility: showing sets it and hiding clears it, and the
// close button ends in the same state. In none of these steps is the picture itself dropped.
TEST_F(PictureViewsTest, TheSceneKeepsTheOpenFlagWithTheWindow)
{
    AppState& state = withPicture(400, 100, 1);
    QWidget* window = PictureViews::makeWindow(state);
    window->show();
    EXPECT_TRUE(state.isPictureWindowOpen());
    window->hide();
    EXPECT_FALSE(state.isPictureWindowOpen());
    // The window is shown again so that the close button starts from an open window, with the flag
    // set.
    window->show();
    // The outer window is a plain QWidget, so the content that has the close button is looked up
    // among its children.
    auto* content = window->findChild<PictureWindow*>();
    ASSERT_TRUE(content);
    QTest::mouseClick(content->closeButton(), Qt::LeftButton);
    settle();
    EXPECT_FALSE(state.isPictureWindowOpen());
    EXPECT_TRUE(state.imageSource()) << "the workspace keeps its picture";
}

} // namespace
