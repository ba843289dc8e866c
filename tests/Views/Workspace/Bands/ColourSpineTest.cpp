/*
 * Checks the narrow strip of coloured bands that stands beside a list and mirrors its rows: band
 * geometry, fading, clicks, wheel, accessibility and painting. The spine is given colours and row
 * heights, and a ScrollTracker tells it the list's offset and takes its jumps, which the fixture
 * records instead of scrolling. Geometry is compared with values worked out separately in the
 * tests, and painting is compared pixel by pixel, a partial paint against a whole one.
 */
#include "Views/Workspace/Bands/ColourSpine.h"

#include "Views/Kit/Lists/ScrollAreaPort.h"
#include "Views/Kit/Lists/ScrollTracker.h"
#include "Views/Kit/Seams/WindowParts.h"
#include "Views/Kit/Swatches/SwatchPaint.h"
#include "Views/Kit/Windows/ViewEnvironment.h"
#include "Views/Workspace/WindowFixture.h"
#include "Workspace/AppState.h"

#include <QAccessible>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <cmath>
#include <limits>
#include <memory>

namespace {

class ColourSpineTest : public WindowFixture {
protected:
    // Each call makes a new tracker and a new spine, so references from an earlier call dangle.
    // Recorded jumps are not cleared and carry over within a test.
    ColourSpine& spine(int rows, double rowHeight, int height)
    {
        tracker = std::make_shared<ScrollTracker>();
        tracker->scroller = [this](double y) { jumps.push_back(y); };
        made = std::make_unique<ColourSpine>(tracker);
        made->resize(ColourSpine::width, height);
        made->setRows(distinctColours(rows), std::vector<double>(std::size_t(rows), rowHeight));
        return *made;
    }

    std::shared_ptr<ScrollTracker> tracker;
    std::unique_ptr<ColourSpine> made;
    std::vector<double> jumps;
};

TEST_F(ColourSpineTest, AShortListIsDrawnAtItsOwnHeightAndALongOneIsShrunkToFit)
{
    struct Case {
        int rows;
        double rowHeight;
        int height;
        double drawn;
        double band;
    };
    // The scale is the drawn height over the sum of the rows: 20 × 60 = 1200 into 600 gives 0.5
    // and bands of 30. With 4000 rows the scaled band would be 0.15, so it is raised to 0.5, while
    // the drawn height stays at 600.
    const Case cases[] = {
        {5, 60, 600, 300, 60},    // shorter than the strip: scale 1, from the top
        {20, 60, 600, 600, 30},   // twice as long: half scale
        {4000, 60, 600, 600, 0.5}, // a band never under half a point
        {0, 60, 600, 1, 0},       // no rows: 1 pt, nothing drawn
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        ColourSpine& s = spine(c.rows, c.rowHeight, c.height);
        EXPECT_DOUBLE_EQ(s.drawnHeight(), c.drawn);
        const auto bands = s.bands();
        ASSERT_EQ(bands.size(), std::size_t(c.rows));
        if (c.rows == 0)
            continue;
        EXPECT_DOUBLE_EQ(bands[0].rect.top(), 0);
        EXPECT_DOUBLE_EQ(bands[1].rect.height(), c.band);
        EXPECT_DOUBLE_EQ(bands[0].rect.width(), 5);
        // QRectF::right() is x + width, so a band 5 wide that starts at 4 ends at 9.
        EXPECT_DOUBLE_EQ(bands[0].rect.right(), 12 - 3) << "3 pt in from the trailing edge";
    }
}

TEST_F(ColourSpineTest, RowsInViewAreDrawnAtFullStrengthAndTheRestFaded)
{
    ColourSpine& s = spine(20, 60, 600); // 1200 pt of rows, 600 in view
    tracker->setOffset(300);
    const auto bands = s.bands();
    // The view covers 300 to 900. Row 4 spans 240 to 300 and only touches it, which does not count
    // as being in view; row 15 touches the other end in the same way.
    EXPECT_DOUBLE_EQ(bands[4].opacity, 0.4) << "ends at 300";
    EXPECT_DOUBLE_EQ(bands[5].opacity, 1.0);
    EXPECT_DOUBLE_EQ(bands[14].opacity, 1.0);
    EXPECT_DOUBLE_EQ(bands[15].opacity, 0.4) << "starts at 900";
}

TEST_F(ColourSpineTest, EachBandFollowsTheRowsAboveItAtTheScaleAndIsInViewAsItsRowIs)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        std::vector<double> heights;
        int height;
        double offset;
    };
    // In the first case 256 × 60 = 15360 is shrunk into 344, giving bands of about 1.34, still
    // above the thinnest. The later cases cover unscaled rows, heights that cannot be summed, and
    // an offset beyond the end.
    const Case cases[] = {
        {"all closed, shrunk", std::vector<double>(256, 60), 344, 6000},
        {"one open, one half shut", [] {
             std::vector<double> h(256, 60);
             h[100] = 301;
             h[101] = 173.25;
             return h;
         }(), 344, 5987.5},
        {"shorter than the strip", {60, 220, 60, 0.2}, 600, 30},
        {"rows of no, odd or no known height", {60, 0, -40, nan, 60, 1e-9, 60}, 600, 55},
        {"scrolled past every row", std::vector<double>(40, 60), 300, 9000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ColourSpine& s = spine(int(c.heights.size()), 60, c.height);
        // The helper gave the rows equal heights; this replaces them with those of the case.
        s.setRows(distinctColours(int(c.heights.size())), c.heights);
        tracker->setOffset(c.offset);
        // As each band is defined: its row's height at the scale, at least the
        // thinnest band, stacked from the top; in view while its row overlaps
        // the part of the list the view shows.
        double sum = 0;
        // Zero, negative and NaN heights add nothing to the sum, so one bad row cannot spoil the
        // scale of the others.
        for (double h : c.heights)
            sum += std::isfinite(h) && h > 0 ? h : 0;
        // A floor of 1 keeps the division below defined when no row has a height.
        sum = std::max(sum, 1.0);
        const double drawn = std::min(sum, double(c.height));
        const auto bands = s.bands();
        ASSERT_EQ(bands.size(), c.heights.size());
        double top = 0;
        double y = 0;
        for (std::size_t i = 0; i < c.heights.size(); ++i) {
            SCOPED_TRACE(i);
            const double h = c.heights[i];
            // The order of the arguments matters: std::max returns its first argument when that is
            // NaN, because NaN < x is false. Swapped, an unknown height would give the thinnest
            // band here.
            const double band = std::max(h * (drawn / sum), ColourSpine::thinnestBand);
            // The bounds are strict, so a row that only touches the edge is out of view. With a
            // NaN height the first comparison is false and the band is faded.
            const bool inView = top + h > c.offset && top < c.offset + drawn;
            // A height not known spreads as it does through the sums: NaN is matched as NaN.
            const auto same = [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); };
            const QRectF& r = bands[i].rect;
            EXPECT_TRUE(same(r.x(), 4) && same(r.y(), y) && same(r.width(), 5) && same(r.height(), band))
                << r.x() << " " << r.y() << " " << r.width() << " " << r.height();
            EXPECT_EQ(bands[i].opacity, inView ? 1.0 : ColourSpine::fadedOpacity);
            // The two running sums differ on purpose: y is in strip points and includes bands
            // raised to the minimum, while top is in list points and skips rows without a usable
            // height.
            y += band;
            top += std::isfinite(h) && h > 0 ? h : 0;
        }
    }
}

TEST_F(ColourSpineTest, AClickJumpsToTheTopOfTheRowUnderIt)
{
    ColourSpine& s = spine(20, 60, 600); // bands of 30 pt
    struct Case {
        double y;
        qint64 row;
    };
    // With bands of 30, 45 falls in row 1 and 599 in row 19. Positions past either end are held to
    // the last or the first row.
    for (const Case c : {Case{0, 0}, Case{29, 0}, Case{45, 1}, Case{599, 19}, Case{5000, 19}, Case{-20, 0}})
        EXPECT_EQ(s.rowAt(c.y), c.row) << c.y;

    QTest::mousePress(&s, Qt::LeftButton, {}, QPoint(8, 100));
    // A move names no button of its own, but the left button is among those held, which makes this
    // a drag.
    QMouseEvent drag(QEvent::MouseMove, QPointF(8, 200), s.mapToGlobal(QPointF(8, 200)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&s, &drag);
    // 100 / 30 is in row 3, whose top in the list is 3 × 60 = 180; 200 / 30 is in row 6, at 360.
    EXPECT_EQ(jumps, (std::vector<double>{180, 360})) << "rows 3 and 6, as the pointer moves";
    jumps.clear();

    // This replaces the spine that `s` refers to, so `s` is not used from here on.
    ColourSpine& empty = spine(0, 60, 600);
    empty.jump(10);
    EXPECT_TRUE(jumps.empty());
    EXPECT_EQ(empty.rowAt(10), std::nullopt);
}

TEST_F(ColourSpineTest, TheWheelOverTheSpineScrollsTheList)
{
    QScrollArea area;
    auto* document = new QWidget;
    document->setFixedSize(100, 3000);
    area.setWidget(document);
    area.resize(120, 300);
    area.show();
    ColourSpine& s = spine(50, 60, 300);
    // The tracker was made by the spine() call above, so the scroll view can only be attached
    // after it.
    tracker->setScrollView(new ScrollAreaPort(&area));
    // An angle delta of -120 is one notch downwards, which raises the scroll bar's value.
    QWheelEvent wheel(QPointF(6, 50), s.mapToGlobal(QPointF(6, 50)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&s, &wheel);
    EXPECT_GT(area.verticalScrollBar()->value(), 0);
}

TEST_F(ColourSpineTest, AssistiveTechnologiesSeeAButtonPerRow)
{
    ColourSpine& s = spine(0, 60, 600);
    // Only one name is given for two rows, so the second row has to find its own.
    s.setRows({red, blue}, {60, 60}, {QStringLiteral("Brick")});
    EXPECT_EQ(s.rowTitle(0), QStringLiteral("Colour 1, Brick"));
    EXPECT_TRUE(s.rowTitle(1).startsWith(QStringLiteral("Colour 2, "))) << "named by the colour list";
    EXPECT_NE(s.rowTitle(1), QStringLiteral("Colour 2, "));

    // A screen reader meets the buttons of a spine on the screen only.
    QAccessibleInterface* hidden = QAccessible::queryAccessibleInterface(&s);
    ASSERT_TRUE(hidden);
    EXPECT_EQ(hidden->childCount(), 0);
    s.show();
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&s);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->childCount(), 2);
    QAccessibleInterface* second = list->child(1);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->role(), QAccessible::Button);
    // Pressing the second button jumps to the top of row 1, which is 60 down the list.
    second->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(jumps, std::vector<double>{60});
}

// The spine on a window of its own over an opaque ground, with the regions it is asked to paint.
class ShownSpine : public QObject {
public:
    ShownSpine(std::vector<TvColor> rows, int height, std::shared_ptr<ScrollTracker> tracker)
        : colours(std::move(rows))
    {
        host.setAutoFillBackground(true);
        QPalette ground = host.palette();
        ground.setColor(QPalette::Window, QColor(250, 246, 238));
        host.setPalette(ground);
        host.resize(ColourSpine::width + 8, height);
        // The host owns the spine as its child; the shared tracker stays alive through the spine's
        // own copy.
        spine = new ColourSpine(std::move(tracker), &host);
        spine->setGeometry(4, 0, ColourSpine::width, height);
        heights.assign(colours.size(), 60);
        spine->setRows(colours, heights);
        host.show();
        settle();
        // The filter goes in after the first paints have settled, so they are not recorded.
        spine->installEventFilter(this);
    }

    // update() only queues a paint, and handling one event may queue more, hence several rounds.
    void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    QImage screen() const
    {
        // Reads back what is on the screen, cropped to the spine. The fixed format without alpha
        // lets two grabs be compared directly.
        return host.screen()->grabWindow(host.winId()).toImage().copy(spine->geometry()).convertToFormat(QImage::Format_RGB32);
    }
    // What a paint of the whole spine leaves on the screen.
    QImage repainted()
    {
        spine->update();
        settle();
        return screen();
    }

    // Adds up the regions of all paints since `painted` was last cleared. Returning false lets
    // each event go on to the spine, so watching does not change what is drawn.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent*>(event)->region();
        return false;
    }

    std::vector<TvColor> colours;
    QWidget host;
    ColourSpine* spine = nullptr;
    std::vector<double> heights;
    QRegion painted;
};

TEST_F(ColourSpineTest, AChangeRepaintsOnlyTheBandsItMovesOrRecolours)
{
    tracker = std::make_shared<ScrollTracker>();
    ShownSpine shown(distinctColours(256), 600, tracker); // bands of about 2.3 pt
    const QRect whole = shown.spine->rect();
    // The bands are read at the time of the call, so after setRows this gives the new position.
    // toAlignedRect() grows the fractional band to the whole pixels it touches.
    const auto bandRect = [&](std::size_t i) { return shown.spine->bands()[i].rect.toAlignedRect(); };

    struct Case {
        const char* what;
        std::function<void()> change;
        std::size_t changed; // a band whose pixels change
        std::size_t kept;    // one far from the change
    };
    // The changes build on one another. Where both indices are the same, the sum of the heights
    // changes, every band is rescaled, and no band is expected to stay untouched.
    const Case cases[] = {
        {"a colour", [&] { shown.colours[100] = TvColor(0.9, 0.1, 0.2, 1); }, 100, 20},
        {"the last colour", [&] { shown.colours[255] = TvColor(0.1, 0.1, 0.9, 1); }, 255, 100},
        {"the first colour", [&] { shown.colours[0] = TvColor(0.1, 0.9, 0.9, 0.5); }, 0, 200},
        {"a row opening", [&] { shown.heights[40] = 300; }, 200, 200},
        {"a row opening as another closes", [&] {
             // The sum stays at 255 × 60 + 300 = 15600, so the scale holds and only the bands from
             // 40 to 60 change or shift. Band 200 keeps its place and must not be painted.
             shown.heights[40] = 60;
             shown.heights[60] = 300;
         }, 50, 200},
        {"the rows shrinking", [&] { shown.heights[200] = 600; }, 250, 250},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QImage before = shown.screen();
        c.change();
        // Cleared just before setRows, so what is recorded belongs to this change alone.
        shown.painted = {};
        shown.spine->setRows(shown.colours, shown.heights);
        shown.settle();
        const QRect band = bandRect(c.changed);
        EXPECT_TRUE(shown.painted.contains(band)) << "the changed band is drawn again";
        if (c.kept != c.changed) {
            EXPECT_FALSE(shown.painted.intersects(bandRect(c.kept))) << "a band far off is not";
        }
        // Grabbed before repainted() draws the whole spine, which would hide anything the partial
        // paint had missed.
        const QImage partly = shown.screen();
        EXPECT_NE(partly, before);
        EXPECT_EQ(partly, shown.repainted()) << "what the part drawn leaves matches a whole paint";
    }
    // Scrolling fades the rows that leave the view and brightens those that come in.
    shown.heights.assign(256, 60);
    shown.spine->setRows(shown.colours, shown.heights);
    shown.settle();
    shown.painted = {};
    // The view now covers 3000 to 3600, rows 50 to 59. Rows out of view both before and after keep
    // their strength and need no paint.
    tracker->setOffset(3000);
    shown.settle();
    EXPECT_FALSE(shown.painted.isEmpty());
    EXPECT_NE(shown.painted.boundingRect(), whole) << "only the bands whose strength changed";
    EXPECT_EQ(shown.screen(), shown.repainted());
}

TEST_F(ColourSpineTest, APaintInPiecesMatchesOneWholePaint)
{
    ColourSpine& s = spine(256, 60, 600);
    std::vector<double> heights(256, 60);
    heights[7] = 280;
    // At a scale of about 0.039 this row would be 0.06 high, so its band is raised to the minimum
    // and the bands after it are pushed down.
    heights[131] = 1.5;
    const std::vector<TvColor> colours = distinctColours(256);
    s.setRows(colours, heights);
    tracker->setOffset(4000);
    // Paints the spine piece by piece onto one image. Each piece's own top left is passed as the
    // target offset, so it lands where it belongs, and with DrawChildren alone the fill stays as
    // the ground.
    const auto render = [&](const std::vector<QRegion>& pieces) {
        QImage image(s.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor(40, 44, 52));
        for (const QRegion& piece : pieces)
            s.render(&image, piece.boundingRect().topLeft(), piece, QWidget::DrawChildren);
        return image;
    };
    const QImage whole = render({QRegion(s.rect())});
    // The strip as drawn whole: its rounded ends clipped, every band over the ground.
    QImage drawn(s.size(), QImage::Format_ARGB32_Premultiplied);
    drawn.fill(QColor(40, 44, 52));
    {
        QPainter painter(&drawn);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath clip;
        // The radius is half the band's width of 5, so the ends are half circles reaching 2.5 into
        // the strip.
        clip.addRoundedRect(QRectF(4, 0, 5, s.drawnHeight()), 2.5, 2.5);
        painter.setClipPath(clip);
        const auto bands = s.bands();
        for (std::size_t i = 0; i < bands.size(); ++i) {
            QColor colour = SwatchPaint::shown(colours[i], ViewEnvironment::vision(&s));
            // The fade multiplies the colour's own alpha, so a translucent swatch out of view
            // becomes weaker still.
            colour.setAlphaF(float(colour.alphaF() * bands[i].opacity));
            painter.fillRect(bands[i].rect, colour);
        }
    }
    EXPECT_EQ(whole, drawn);
    // Pieces at the rounded ends, through them and clear of them.
    std::vector<QRegion> pieces;
    int last = 0;
    // The round ends reach to 2.5 and from 597.5, so the cuts at 2 and 599 go through them while 3
    // and 597 pass just clear. Each piece starts where the last one ended; an overlap would blend
    // faded bands twice.
    for (int cut : {2, 3, 5, 9, 100, 101, 340, 593, 596, 597, 599, 600}) {
        pieces.emplace_back(QRect(0, last, ColourSpine::width, cut - last));
        last = cut;
    }
    EXPECT_EQ(render(pieces), whole);
}

// The spine a workspace places follows its swatches and each row's height
// as the row opens and shuts, that row alone, without a word from the list.
TEST_F(ColourSpineTest, AWorkspacesSpineFollowsEachRowsHeight)
{
    // Has to come before colourSpine() is asked for a part, as the cast below expects that call to
    // return a ColourSpine.
    ColourSpine::install();
    AppState& state = builder(5);
    const auto tracker = std::make_shared<ScrollTracker>();
    std::unique_ptr<QWidget> made(WindowParts::shared().colourSpine(state, tracker, nullptr));
    auto* spine = qobject_cast<ColourSpine*>(made.get());
    ASSERT_NE(spine, nullptr);
    ASSERT_EQ(spine->colors().size(), 5u);
    // Taken before any row has changed, as the base for both comparisons that follow.
    const std::vector<double> closed = spine->heights();
    ASSERT_EQ(closed.size(), 5u);

    // Only the state's cell is written; the spine has to notice by itself and change this one
    // entry.
    state.displayedRowHeights().cell(2).setHeight(310);
    std::vector<double> expected = closed;
    expected[2] = 310;
    EXPECT_EQ(spine->heights(), expected);
    state.displayedRowHeights().cell(2).setHeight(std::nullopt);
    EXPECT_EQ(spine->heights(), closed) << "a row with no height is drawn as a closed row";

    auto colours = state.customPalette();
    colours.push_back(TvColor(0.2, 0.6, 0.3, 1));
    state.setCustomPalette(colours);
    EXPECT_EQ(spine->colors().size(), 6u);
    // Index 5 is the row just added, so its cell must have been connected when the palette grew.
    state.displayedRowHeights().cell(5).setHeight(200);
    EXPECT_EQ(spine->heights().back(), 200) << "a row added later is followed too";
}

} // namespace
