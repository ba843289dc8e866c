/*
 * Checks the main window view and the watermark behind it against the AppState they are built on.
 * The view tests change the state, let events settle, and then read which face and content form
 * the view has chosen and what sizes it has reported back to the state. Content views and the
 * collapsed strip come from factories in the shared WindowParts, which tests fill with plain
 * widgets where they need them. The watermark tests check its rectangle by arithmetic, then render
 * it into images and compare the pixels with a reference drawn from the same SVG. Preferences are
 * shared too, so the watermark setting reaches beyond a single state.
 */
#include "Views/Workspace/Frame/MainView.h"

#include "Views/Workspace/Empty/EmptyState.h"
#include "Views/Workspace/Frame/Footer.h"
#include "Views/Kit/Lists/ScrollTracker.h"
#include "Views/Kit/Images/SvgImage.h"
#include "Views/Kit/Windows/ViewEnvironment.h"
#include "Views/Workspace/Frame/Watermark.h"
#include "Views/Workspace/WindowFixture.h"

#include <QFile>
#include <QGraphicsOpacityEffect>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>

namespace {

class MainViewTest : public WindowFixture {
protected:
    // The mark with its quotation in a builder window, 464 x 600 unless told.
    Watermark& markInWindow(QSize window = QSize(464, 600))
    {
        // The chrome heights are set by hand because no MainView is there to measure them. At the
        // default size they leave 600 - 110 - 45 = 445 points for the mark.
        AppState& state = builder(0);
        state.setWindowSize(QSizeF(window));
        state.setTopChromeHeight(110);
        state.setBottomChromeHeight(45);
        m_markState = &state;
        // Built with the quotation, so the mark shows whatever the watermark preference says. A
        // second call replaces the mark, and a reference returned earlier must not be used after
        // that.
        m_mark = std::make_unique<Watermark>(state, true);
        m_mark->resize(window);
        return *m_mark;
    }

    static std::optional<SvgImage> markTemplate()
    {
        // The mark is read from the Qt resources; if it cannot be opened the result is empty, and
        // callers assert on it before drawing.
        QFile file(QStringLiteral(":/mark.svg"));
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        return SvgImage::fromData(file.readAll(), true);
    }

    // The mark as it was drawn before it was tinted in place: its coverage as
    // an indexed picture with the tint as its table, converted.
    static QImage convertedInTint(QImage coverage, const QColor& tint)
    {
        // Both formats hold one byte per pixel, so the coverage bytes become table indices without
        // being changed. The picture is taken by value and detaches, which leaves the caller's
        // copy as it was.
        coverage.reinterpretAsFormat(QImage::Format_Indexed8);
        QList<QRgb> table(256);
        for (int i = 0; i < 256; ++i)
            table[i] = qRgba(tint.red(), tint.green(), tint.blue(), (tint.alpha() * i + 127) / 255);
        // Entry i carries the tint's alpha scaled by i / 255 and rounded to nearest by the 127:
        // with alpha 15, index 128 gives (1920 + 127) / 255 = 8, and index 255 gives the full 15.
        // The colour itself stays unscaled, as the conversion below does the premultiplying.
        coverage.setColorTable(table);
        return coverage.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }

    // Owned here so that the mark outlives the call to markInWindow that made it.
    std::unique_ptr<Watermark> m_mark;
    // Not owned; the state under the current mark, kept so that a test can change the window size
    // after the mark is built. Null until markInWindow runs.
    AppState* m_markState = nullptr;

    // Shows the view at a size and lets it lay out.
    static void showAt(MainView& view, QSize size)
    {
        // The size is set before the first show, so the first layout already happens at the size
        // the test asks for.
        view.resize(size);
        view.show();
        settle();
    }

    // Content views that stand for the components that supply them.
    void supplyContentViews()
    {
        // The factories capture the fixture to count their calls, so they may run only while it
        // lives. Tests that need them call this before building the view.
        auto& parts = WindowParts::shared();
        parts.bandStrip = [this](AppState&, const std::shared_ptr<ScrollTracker>&, QWidget*) {
            ++made["bands"];
            auto* w = new QWidget;
            w->setObjectName(QStringLiteral("bands"));
            // Taller than the 700-point window it is shown in, so the bands have something to
            // scroll.
            w->setMinimumHeight(800);
            return w;
        };
        // Makes a factory for a given name. The name is kept as a pointer, which is fine for the
        // string literals passed here because they last for the whole program.
        auto named = [this](const char* name) {
            return [this, name](AppState&, QWidget* parent) {
                ++made[name];
                auto* w = new QWidget(parent);
                w->setObjectName(QString::fromLatin1(name));
                // A fixed height gives the test a known figure to find in the state's measured
                // height.
                w->setFixedHeight(300);
                return w;
            };
        };
        parts.paletteTiles = named("tiles");
        parts.paddedTiles = named("padded");
        parts.paletteColumns = [this](AppState&, const std::shared_ptr<ScrollTracker>&, QWidget* parent) {
            ++made["columns"];
            auto* w = new QWidget(parent);
            w->setObjectName(QStringLiteral("columns"));
            return w;
        };
    }

    std::map<std::string, int> made;
};

TEST_F(MainViewTest, TheColumnsWidthIs464PerColumnWithAOnePointGap)
{
    // n columns take n * 464 plus n - 1 gaps: three give 1392 + 2 = 1394.
    EXPECT_EQ(MainView::columnsWidth(1), 464);
    EXPECT_EQ(MainView::columnsWidth(2), 929);
    EXPECT_EQ(MainView::columnsWidth(3), 1394);
}

TEST_F(MainViewTest, TheWidthIsFixedUntilTheWindowHasSomethingOrASizeOfItsOwn)
{
    struct Case {
        const char* name;
        int swatches;
        bool remembered;
        double measuredWidth;
        bool free;
    };
    // The width becomes free for any one of three reasons: a measured width above 465, a
    // remembered size, or swatches in the palette. The rows at 465 and 465.5 stand on either side
    // of the limit, which itself still counts as fixed.
    const Case cases[] = {
        {"nothing, unmeasured", 0, false, 0, false},
        {"nothing, 465 wide", 0, false, 465, false},
        {"nothing, wider than 465", 0, false, 465.5, true},
        {"a size remembered under window", 0, true, 0, true},
        {"ready", 2, false, 0, true},
    };
    for (const Case& c : cases) {
        AppState& state = builder(c.swatches);
        if (c.remembered)
            state.setModeSizes({{QStringLiteral("window"), QSizeF(500, 600)}});
        state.setWindowSize(QSizeF(c.measuredWidth, 600));
        EXPECT_EQ(MainView::widthIsFree(state), c.free) << c.name;
        const auto rule = MainView::widthRule(state);
        // A fixed window's minimum counts the columns without their gaps, while its ideal and
        // maximum include them. A free window may shrink to one column and has no upper limit
        // beyond Qt's own.
        EXPECT_EQ(rule.minimum, c.free ? 464 : state.columnsOpenAt() * 464) << c.name;
        EXPECT_EQ(rule.ideal, MainView::columnsWidth(state.columnsOpenAt())) << c.name;
        EXPECT_EQ(rule.maximum, c.free ? QWIDGETSIZE_MAX : rule.ideal) << c.name;
    }
}

TEST_F(MainViewTest, AFixedWidthWindowCentresItsColumnAndAFreeOneFillsTheWindow)
{
    // The window's size goes to the workspace on the first show and every
    // resize; a window no wider than its column keeps the column.
    AppState& state = builder(0);
    MainView view(state);
    showAt(view, QSize(465, 600));
    EXPECT_EQ(state.windowSize(), QSizeF(465, 600));
    EXPECT_EQ(view.expanded()->width(), 464);
    // A centred column still starts at 0 here, because the one point left over halves to 0 in
    // whole points.
    EXPECT_EQ(view.expanded()->x(), 0);
    // Sized wider by the user (or a restored frame): the rows span the free width.
    view.resize(900, 600);
    settle();
    EXPECT_EQ(state.windowSize(), QSizeF(900, 600));
    EXPECT_EQ(view.expanded()->width(), 900);
    // With a swatch the window is ready, which frees its width for a second reason; the rows must
    // still follow the window, and the minimum must stay at one column.
    state.addToPalette(red);
    view.resize(700, 600);
    settle();
    EXPECT_EQ(state.windowSize(), QSizeF(700, 600));
    EXPECT_EQ(view.expanded()->width(), 700);
    EXPECT_EQ(view.minimumSizeHint().width(), 464);
}

TEST_F(MainViewTest, AnEmptyWindowShowsTheEmptyStateWithTheQuotationWatermark)
{
    AppState& state = make();
    // A harmony mode without seeds has nothing to show, so this reaches the empty state by another
    // way than an empty palette.
    state.setMode(HarmonyMode::ramp); // no seeds
    MainView view(state);
    showAt(view, QSize(800, 700));
    EXPECT_EQ(view.contentForm(), MainView::ContentForm::empty);
    EXPECT_TRUE(view.emptyState()->isVisible());
    EXPECT_LE(view.emptyState()->width(), 464);
    EXPECT_TRUE(view.watermark()->withQuote());
    EXPECT_FALSE(view.contentView());
}

TEST_F(MainViewTest, AReadyWindowShowsNoRowsUntilTheirViewsAreThere)
{
    AppState& state = builder(3);
    MainView view(state);
    // No content factories are supplied in this test, so the form is chosen from the state
    // although there is no view to fill it.
    showAt(view, QSize(464, 600));
    EXPECT_EQ(view.contentForm(), MainView::ContentForm::columns);
    EXPECT_FALSE(view.emptyState()->isVisible());
    EXPECT_FALSE(view.contentView()) << "an empty content area, never stand-in rows";
    EXPECT_FALSE(view.watermark()->withQuote());
}

TEST_F(MainViewTest, TheContentFormFollowsModeDisplayAndCount)
{
    supplyContentViews();
    // 60 is the last count that takes the padded tiles; the swatch added below makes 61 and must
    // swap the view for the plain tiles.
    AppState& state = builder(60);
    state.setPaletteDisplay(AppState::PaletteDisplay::tiles);
    MainView view(state);
    showAt(view, QSize(464, 700));
    ASSERT_TRUE(view.contentView());
    EXPECT_EQ(view.contentView()->objectName(), QStringLiteral("padded")) << "60 swatches";
    EXPECT_DOUBLE_EQ(state.measuredHeight(), 300) << "the tiles' height goes back to the workspace";
    state.addToPalette(TvColor(0.5, 0.25, 0.125, 1));
    settle();
    EXPECT_EQ(view.contentView()->objectName(), QStringLiteral("tiles")) << "61 swatches";
    state.setPaletteDisplay(AppState::PaletteDisplay::columns);
    settle();
    EXPECT_EQ(view.contentView()->objectName(), QStringLiteral("columns"));
    state.setMode(HarmonyMode::ramp);
    // The ramp needs a seed before it has bands; without one the window would fall back to the
    // empty form.
    state.setFirst(red);
    settle();
    ASSERT_TRUE(view.contentView());
    EXPECT_EQ(view.contentForm(), MainView::ContentForm::bands);
    EXPECT_EQ(view.contentView()->width(), 464) << "unmeasured: the band area is 464 wide";
    EXPECT_TRUE(view.harmonyTracker()->scrollView()) << "the band list's scroll view is shared";
    // The count is taken after the band view exists, so the comparison below sees just what the
    // change of step count causes.
    const int bands = made["bands"];
    state.setStepCount(7);
    settle();
    EXPECT_EQ(made["bands"], bands) << "a change within a form keeps its view";
}

TEST_F(MainViewTest, TheMeasuredHeightsGoBackToTheWorkspace)
{
    AppState& state = builder(0);
    MainView view(state);
    showAt(view, QSize(464, 700));
    EXPECT_DOUBLE_EQ(state.topChromeHeight(), view.topChrome()->height());
    // The sum is 64 points, and the top chrome must come out taller than that. This guards against
    // a height reported before the chrome was laid out.
    EXPECT_GT(state.topChromeHeight(), 18 + 16 + 14 + 16);
    EXPECT_DOUBLE_EQ(state.bottomChromeHeight(), view.footer()->height());
    EXPECT_DOUBLE_EQ(state.quoteHeight(), view.emptyState()->height());
    // The empty state's height depends on its width through wrapping, so it has to be the height
    // for the 464 it is really given.
    EXPECT_EQ(view.emptyState()->height(), view.emptyState()->heightForWidth(464));
}

TEST_F(MainViewTest, TheDropBorderShowsWhileASwatchHoversAndTakesNoInput)
{
    AppState& state = builder(1);
    MainView view(state);
    showAt(view, QSize(464, 400));
    EXPECT_FALSE(view.dropBorder()->isVisible());
    state.setSwatchIsOver(true);
    settle();
    ASSERT_TRUE(view.dropBorder()->isVisible());
    EXPECT_TRUE(view.dropBorder()->testAttribute(Qt::WA_TransparentForMouseEvents));
    // The scheme is set so that the colour on screen can be compared with the seal of a known
    // palette.
    view.setScheme(ColorScheme::dark);
    const QImage image = view.grab().toImage();
    const QColor seal = Palette::sumi().seal;
    // x = 7 is the middle of the line, and y = 200 is half the window's height, well away from the
    // corners. Image pixels match points here as long as the device pixel ratio is 1.
    const QColor edge = image.pixelColor(7, 200); // the line lies 6 to 8 pt in from the edge
    EXPECT_NEAR(edge.red(), seal.red(), 40);
    EXPECT_NEAR(edge.green(), seal.green(), 40);
    EXPECT_NE(image.pixelColor(3, 200), edge) << "nothing outside the inset";
    state.setSwatchIsOver(false);
    settle();
    EXPECT_FALSE(view.dropBorder()->isVisible());
}

TEST_F(MainViewTest, TheWindowOffersVisionAndClearsPaletteOrSeeds)
{
    AppState& state = builder(1);
    MainView view(state);
    FrontCapabilities front = view.frontCapabilities();
    EXPECT_TRUE(front.hasVision);
    EXPECT_EQ(front.clears, FrontCapabilities::Clears::palette);
    EXPECT_FALSE(front.isLibrary);
    EXPECT_FALSE(front.libraryOpened);
    EXPECT_FALSE(front.libraryTyping);
    state.setMode(HarmonyMode::analogous);
    // The capabilities are asked for again because the earlier result is a copy and does not
    // follow the mode.
    EXPECT_EQ(view.frontCapabilities().clears, FrontCapabilities::Clears::seeds);
}

TEST_F(MainViewTest, TheSpineShowsOnlyWhenTheBandsOverflowAMeasuredWindow)
{
    AppState& state = make();
    state.setMode(HarmonyMode::ramp);
    state.setFirst(red);
    // The window heights below are derived from the content's own height, so the test holds
    // whatever the bands measure. The spine needs an overflow of more than 24: exactly 24 fails
    // and 24.5 passes.
    const double content = state.contentHeight();
    state.setWindowSize(QSizeF(464, content - 24));
    EXPECT_FALSE(MainView::spineCondition(state)) << "exactly 24 more";
    state.setWindowSize(QSizeF(464, content - 24.5));
    EXPECT_TRUE(MainView::spineCondition(state));
    // The overflow is unchanged, but a size marked stale counts as not measured, so the spine
    // goes.
    state.setWindowSizeStale(true);
    EXPECT_FALSE(MainView::spineCondition(state));
}

TEST_F(MainViewTest, TheVisionGoesToEveryViewInside)
{
    AppState& state = builder(1);
    MainView view(state);
    // Set after the view is built, so the change itself has to reach the footer, not just the
    // starting value.
    state.setVision(Vision::deuteranopia);
    EXPECT_EQ(ViewEnvironment::vision(view.footer()), Vision::deuteranopia);
}

TEST_F(MainViewTest, FoldingCrossFadesTheExpandedWindowUnderTheStrip)
{
    // Records the orientation each strip was made with, so its length is also the number of strips
    // made. Declared before the view, it is still there when the view and its strip are destroyed.
    std::vector<std::optional<WorkspaceSeam::CompactOrientation>> strips;
    WindowParts::shared().collapsedStrip = [&](AppState&, std::optional<WorkspaceSeam::CompactOrientation> o,
                                               QWidget* parent) {
        strips.push_back(o);
        return new QWidget(parent);
    };
    AppState& state = builder(2);
    MainView view(state);
    showAt(view, QSize(464, 500));
    EXPECT_EQ(view.face(), MainView::Face::expanded);
    EXPECT_FALSE(view.strip());

    // The sizes are given before the transition starts, so the fold has the full layout's size to
    // keep while it fades.
    state.setFoldFullSize(QSizeF(464, 500));
    state.setFoldFrameSize(QSizeF(464, 500));
    state.setFoldTransition(AppState::FoldTransition{AppState::FoldTransition::Kind::folding});
    state.setFoldProgress(0.25);
    settle();
    EXPECT_EQ(view.face(), MainView::Face::transition);
    ASSERT_TRUE(view.strip());
    auto opacity = [](QWidget* w) {
        auto* effect = qobject_cast<QGraphicsOpacityEffect*>(w->graphicsEffect());
        // A widget without an effect is drawn in full, so it counts as opacity 1.
        return effect ? effect->opacity() : 1.0;
    };
    // At progress 0.25 the two opacities are 1 - 0.25 and 0.25, adding up to 1.
    EXPECT_DOUBLE_EQ(opacity(view.expanded()), 0.75);
    EXPECT_DOUBLE_EQ(opacity(view.strip()), 0.25);
    EXPECT_EQ(view.expanded()->size(), QSize(464, 500)) << "the full layout is kept";

    // The collapsed flag is set before the transition is cleared. The other way round, the state
    // would for a moment be neither folding nor collapsed, which is what an expanded window looks
    // like.
    state.setIsCollapsed(true);
    state.setFoldTransition(std::nullopt);
    settle();
    EXPECT_EQ(view.face(), MainView::Face::collapsed);
    EXPECT_FALSE(view.expanded()->isVisible());
    EXPECT_FALSE(view.strip()->graphicsEffect()) << "no effect outside a transition";

    state.setFoldProgress(0);
    state.setFoldTransition(AppState::FoldTransition{AppState::FoldTransition::Kind::turning,
                                                     WorkspaceSeam::CompactOrientation::vertical});
    settle();
    // Two strips in all: one for the fold, which settling into the collapsed face did not replace,
    // and one for the turn, made with the orientation the transition carries.
    ASSERT_EQ(strips.size(), 2u);
    EXPECT_EQ(strips[1], WorkspaceSeam::CompactOrientation::vertical)
        << "the leaving strip keeps its orientation";
}

// --- The watermark -------------------------------------------------------------------

TEST_F(MainViewTest, TheWatermarkFollowsTheSettingExceptBehindTheQuotation)
{
    ASSERT_TRUE(Watermark::hasMark());
    AppState& state = builder(0);
    state.setWindowSize(QSizeF(464, 600));
    state.setTopChromeHeight(110);
    state.setBottomChromeHeight(45);
    Preferences::shared().setShowsWatermark(false);
    EXPECT_TRUE(Watermark::markRect(state, true)) << "always with the quotation";
    EXPECT_FALSE(Watermark::markRect(state, false));
    Preferences::shared().setShowsWatermark(true);
    const auto r = Watermark::markRect(state, false);
    ASSERT_TRUE(r);
    const double avail = 600 - 110 - 45;
    // The mark is 1.1 times the smaller of the free height and the window's width: min(445, 464) *
    // 1.1 = 489.5. Its centre lies at x = 371.2 and y = 284.8, so part of it runs past the right
    // edge.
    EXPECT_DOUBLE_EQ(r->width(), std::min(avail, 464.0) * 1.1);
    EXPECT_DOUBLE_EQ(r->center().x(), 464 * 0.8);
    EXPECT_DOUBLE_EQ(r->center().y(), avail * 0.64);

    // A width of 1 stands for a window that has not been measured yet, and then even the quotation
    // gets no mark.
    state.setWindowSize(QSizeF(1, 600));
    EXPECT_FALSE(Watermark::markRect(state, true)) << "not before the window is measured";
}

TEST_F(MainViewTest, AShortWindowStillGetsA132PointMarkAndAPictureShrinksIt)
{
    AppState& state = builder(0);
    // The chrome takes 155 of the 150 points, leaving -5. The free height is then raised to 120,
    // giving 120 * 1.1 = 132. In the 100-point window below, the width is smaller than that floor,
    // so it gives 100 * 1.1 = 110.
    state.setWindowSize(QSizeF(464, 150));
    state.setTopChromeHeight(110);
    state.setBottomChromeHeight(45);
    EXPECT_DOUBLE_EQ(Watermark::markRect(state, true)->width(), 132);
    state.setWindowSize(QSizeF(100, 150));
    EXPECT_DOUBLE_EQ(Watermark::markRect(state, true)->width(), 110)
        << "narrower than 120: the width decides";

    state.setWindowSize(QSizeF(464, 900));
    // Here 900 - 155 = 745 is more than the width, so the mark is 464 * 1.1 = 510.4 before a
    // picture is added.
    const double plain = Watermark::markRect(state, true)->width();
    AppState::ImageSource picture;
    picture.image = QImage(400, 200, QImage::Format_RGB32);
    state.setImageSource(picture);
    const double withPane = Watermark::markRect(state, true)->width();
    EXPECT_LT(withPane, plain);
    EXPECT_DOUBLE_EQ(withPane, (900 - 155 - state.picturePaneHeight() - 32 - 89.5) * 1.1);
    state.setIsPictureWindowOpen(true);
    // With the picture in its own window, the pane no longer takes height and 46 is taken off
    // instead. The 699 left is above 464, so the width decides again and the mark is back to
    // 510.4.
    EXPECT_DOUBLE_EQ(Watermark::markRect(state, true)->width(), std::min(900.0 - 155 - 46, 464.0) * 1.1);
}

// The mark is kept as its coverage with the tint as a colour table; it must
// draw what the template drawn in the tint draws, in either scheme. The two
// are resampled differently at the mark's fractional edge, so they are
// compared over the whole mark, and exactly inside it.
TEST_F(MainViewTest, TheMarkDrawsItsShapeInTheThemesInkAtItsOpacity)
{
    Watermark& mark = markInWindow();
    const auto image = markTemplate();
    ASSERT_TRUE(image);
    const auto target = mark.shownRect();
    ASSERT_TRUE(target);
    // Dark comes twice, so the mark has to take the right tint on the way back as well as on the
    // first change.
    for (ColorScheme scheme : {ColorScheme::dark, ColorScheme::light, ColorScheme::dark}) {
        ViewEnvironment::setScheme(&mark, scheme);
        QImage drawn(mark.size(), QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
        // The empty flags leave out the window background and the children, so nothing but the
        // mark's own painting lands on the transparent image.
        mark.render(&drawn, QPoint(), QRegion(), QWidget::RenderFlags());
        const QColor tint = ViewEnvironment::faded(ViewEnvironment::palette(&mark).ink, mark.opacity());
        QImage expected(mark.size(), QImage::Format_ARGB32_Premultiplied);
        expected.fill(Qt::transparent);
        QPainter painter(&expected);
        const QPixmap shape = image->pixmap(tint, target->size(), 1);
        painter.drawPixmap(*target, shape, QRectF(shape.rect()));
        painter.end();
        qint64 coveredDrawn = 0;
        qint64 coveredExpected = 0;
        qint64 sameInside = 0;
        qint64 inside = 0;
        double difference = 0;
        for (int y = 0; y < drawn.height(); ++y) {
            for (int x = 0; x < drawn.width(); ++x) {
                const QRgb a = drawn.pixel(x, y);
                const QRgb b = expected.pixel(x, y);
                coveredDrawn += qAlpha(a) > 0;
                coveredExpected += qAlpha(b) > 0;
                difference += std::abs(qAlpha(a) - qAlpha(b)) + std::abs(qRed(a) - qRed(b)) +
                              std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
                // A pixel with the tint's full alpha is one the shape covers completely. There the
                // resampling at the edge plays no part, so the colours are compared to within 1
                // per channel.
                if (qAlpha(b) == qAlpha(qPremultiply(tint.rgba()))) {
                    ++inside;
                    const QRgb t = qPremultiply(tint.rgba());
                    sameInside += std::abs(qRed(a) - qRed(t)) <= 1 && std::abs(qGreen(a) - qGreen(t)) <= 1 &&
                                  std::abs(qBlue(a) - qBlue(t)) <= 1 && std::abs(qAlpha(a) - qAlpha(t)) <= 1;
                }
            }
        }
        // A floor on the covered area, so that two blank pictures cannot pass as equal.
        EXPECT_GT(coveredExpected, 20000) << int(scheme);
        EXPECT_NEAR(double(coveredDrawn), double(coveredExpected), coveredExpected * 0.01) << int(scheme);
        EXPECT_GT(inside, 10000) << int(scheme);
        EXPECT_GE(double(sameInside), inside * 0.99) << int(scheme);
        // The mean per pixel of the differences summed over four channels. With 464 x 600 = 278400
        // pixels, the total has to stay below 27840.
        EXPECT_LT(difference / (drawn.width() * drawn.height()), 0.1) << int(scheme);
    }
}

// The mark is tinted only where a paint shows it, as an indexed copy with
// the tint's table converts to, in a picture of that part alone; a paint of
// a part draws that part as a paint of the whole does.
TEST_F(MainViewTest, TheMarkTintedWherePaintedDrawsWhatAWholePaintDraws)
{
    // Every coverage value occurs once in each row: rising, falling, and in steps of 7 that wrap
    // round, as at x = 37, where 259 becomes 3. Neighbours in the last row differ widely, so a
    // part cut one pixel off would show.
    QImage coverage(256, 3, QImage::Format_Alpha8);
    for (int x = 0; x < 256; ++x) {
        coverage.scanLine(0)[x] = uchar(x);
        coverage.scanLine(1)[x] = uchar(255 - x);
        coverage.scanLine(2)[x] = uchar((x * 7) & 0xFF);
    }
    // The tints run from fully transparent through very faint to opaque, because rounding while
    // premultiplying shows most at low alphas.
    for (const QColor tint : {QColor(25, 23, 19, 15), QColor(250, 247, 240, 18), QColor(200, 80, 44, 255),
                              QColor(0, 0, 0, 0), QColor(255, 255, 255, 128)}) {
        const QImage expected = convertedInTint(coverage, tint);
        EXPECT_EQ(Watermark::tinted(coverage, tint.rgba(), coverage.rect()), expected) << qPrintable(tint.name());
        // A part is tinted as a picture of its own size; past the edge, cut to it.
        for (const QRect part : {QRect(10, 1, 20, 1), QRect(250, 1, 20, 5)}) {
            // The second part overhangs the 256 x 3 picture on two sides and is cut to 6 x 2
            // pixels at (250, 1).
            const QRect inside = part & coverage.rect();
            EXPECT_EQ(Watermark::tinted(coverage, tint.rgba(), part), expected.copy(inside))
                << qPrintable(tint.name()) << " " << part.x();
        }
        // A part wholly outside the coverage gives a null image, not an empty picture of the size
        // asked for.
        EXPECT_TRUE(Watermark::tinted(coverage, tint.rgba(), QRect(300, 0, 5, 5)).isNull());
    }

    Watermark& mark = markInWindow();
    const auto markImage = markTemplate();
    ASSERT_TRUE(markImage);
    for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        ViewEnvironment::setScheme(&mark, scheme);
        for (qreal dpr : {1.0, 1.5, 2.0}) {
            QImage whole(mark.size() * dpr, QImage::Format_ARGB32_Premultiplied);
            whole.setDevicePixelRatio(dpr);
            whole.fill(Qt::transparent);
            mark.render(&whole, QPoint(), QRegion(), QWidget::RenderFlags());
            // As drawn before: the whole coverage as an indexed picture with the tint's table, converted.
            const QRectF target = *mark.shownRect();
            // The mark is made for the widget's own pixel ratio, whatever it is drawn into.
            const qreal own = mark.devicePixelRatioF();
            // Rounded up, so a fractional edge still gets a pixel: the mark's width of 489.5 needs
            // 490 at a ratio of 1.
            const QSize pixels(int(std::ceil(target.width() * own)), int(std::ceil(target.height() * own)));
            const QColor tint = ViewEnvironment::faded(ViewEnvironment::palette(&mark).ink, mark.opacity());
            QImage converted = convertedInTint(markImage->coverage(pixels), tint);
            converted.setDevicePixelRatio(own);
            QImage before(whole.size(), QImage::Format_ARGB32_Premultiplied);
            before.setDevicePixelRatio(dpr);
            before.fill(Qt::transparent);
            {
                QPainter painter(&before);
                painter.drawImage(target, converted, QRectF(converted.rect()));
            }
            // Exact equality is possible here, unlike with the template's pixmap, because both
            // pictures start from the same coverage at the same size and are drawn into the same
            // rectangle.
            EXPECT_EQ(whole, before) << int(scheme) << " " << dpr;
            for (const QRect part : {QRect(300, 200, 40, 30), QRect(0, 0, 200, 600), QRect(401, 77, 63, 311)}) {
                // Copying takes over the size and pixel ratio, and the fill detaches the copy, so
                // the whole picture is left untouched for the comparison.
                QImage piece = whole;
                piece.fill(Qt::transparent);
                // The offset is where the region's top left corner lands in the image, so passing
                // the part's own corner draws it in its usual place.
                mark.render(&piece, part.topLeft(), QRegion(part), QWidget::RenderFlags());
                const QRect pixels(part.topLeft() * dpr, part.size() * dpr);
                const QImage wholePiece = whole.copy(pixels);
                const QImage drawnPiece = piece.copy(pixels);
                EXPECT_EQ(drawnPiece, wholePiece) << int(scheme) << " " << dpr << " " << part.x() << "," << part.y();
            }
        }
    }
}

// The mark is rendered only where paints have shown it, growing as later
// paints show more; whatever order the paints come in, each draws what the
// whole mark, rendered at once, draws there, and a new size starts afresh.
TEST_F(MainViewTest, TheMarkRenderedWherePaintsShowItDrawsWhatTheWholeMarkDraws)
{
    const auto markImage = markTemplate();
    ASSERT_TRUE(markImage);
    struct Case {
        const char* name;
        QSize window;
        qreal dpr;
        QList<QRect> paints;
    };
    // The order of the paints matters, since each one adds to what the same mark has rendered so
    // far. The rows cover growth from a corner, two separate areas joined by a later one, thin
    // strips, and a paint that needs nothing new.
    const Case cases[] = {
        {"a corner, then the whole", {464, 600}, 1.0, {QRect(400, 500, 64, 100), QRect(0, 0, 464, 600)}},
        {"apart, then between", {464, 600}, 1.5,
         {QRect(300, 150, 30, 30), QRect(420, 520, 44, 80), QRect(310, 160, 120, 380), QRect(0, 0, 464, 600)}},
        {"a strip across the mark's edge", {500, 420}, 2.0, {QRect(0, 300, 500, 7), QRect(350, 0, 9, 420)}},
        {"inside what is rendered", {464, 600}, 1.0, {QRect(0, 0, 464, 600), QRect(401, 77, 63, 311)}},
    };
    for (const Case& c : cases) {
        // A new mark for each row, so nothing rendered for the previous one is carried over.
        Watermark& mark = markInWindow(c.window);
        ViewEnvironment::setScheme(&mark, ColorScheme::dark);
        const QRectF target = *mark.shownRect();
        const qreal own = mark.devicePixelRatioF();
        const QSize pixels(int(std::ceil(target.width() * own)), int(std::ceil(target.height() * own)));
        const QColor tint = ViewEnvironment::faded(ViewEnvironment::palette(&mark).ink, mark.opacity());
        QImage converted = convertedInTint(markImage->coverage(pixels), tint);
        converted.setDevicePixelRatio(own);
        // The reference is drawn once from the full coverage and does not depend on the paints or
        // their order.
        QImage whole(c.window * c.dpr, QImage::Format_ARGB32_Premultiplied);
        whole.setDevicePixelRatio(c.dpr);
        whole.fill(Qt::transparent);
        {
            QPainter painter(&whole);
            painter.drawImage(target, converted, QRectF(converted.rect()));
        }
        for (const QRect& paint : c.paints) {
            QImage piece = whole;
            piece.fill(Qt::transparent);
            mark.render(&piece, paint.topLeft(), QRegion(paint), QWidget::RenderFlags());
            const QRect inPixels(paint.topLeft() * c.dpr, paint.size() * c.dpr);
            EXPECT_EQ(piece.copy(inPixels), whole.copy(inPixels)) << c.name << " " << paint.x() << "," << paint.y();
        }
    }

    // A new size renders the mark again, at that size.
    Watermark& mark = markInWindow();
    QImage first(QSize(464, 600), QImage::Format_ARGB32_Premultiplied);
    first.fill(Qt::transparent);
    // This first paint is there to leave a mark rendered at the old size, which the next paint
    // must not use again.
    mark.render(&first, QPoint(), QRegion(), QWidget::RenderFlags());
    // The mark's rectangle comes from the state's window size and the widget's extent from resize,
    // so both have to change. The free height grows to 545, the width now decides, and the mark
    // goes from 489.5 to 510.4.
    m_markState->setWindowSize(QSizeF(464, 700));
    mark.resize(464, 700);
    const QRectF target = *mark.shownRect();
    const QSize pixels(int(std::ceil(target.width())), int(std::ceil(target.height())));
    const QColor tint = ViewEnvironment::faded(ViewEnvironment::palette(&mark).ink, mark.opacity());
    const QImage converted = convertedInTint(markImage->coverage(pixels), tint);
    QImage expected(QSize(464, 700), QImage::Format_ARGB32_Premultiplied);
    expected.fill(Qt::transparent);
    {
        QPainter painter(&expected);
        painter.drawImage(target, converted, QRectF(converted.rect()));
    }
    QImage again(QSize(464, 700), QImage::Format_ARGB32_Premultiplied);
    again.fill(Qt::transparent);
    mark.render(&again, QPoint(), QRegion(), QWidget::RenderFlags());
    EXPECT_EQ(again, expected);
}

// The mark lies behind the whole window: a change repaints where it was and
// where it is, not all of the window in front of it, and a change that
// leaves it in place repaints nothing.
TEST_F(MainViewTest, TheMarkRepaintsOnlyWhereItWasAndWhereItIs)
{
    Watermark& mark = markInWindow();
    mark.show();
    // The first paints have to be over before the filter goes in, or they would be counted as
    // repaints.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&mark));
    QCoreApplication::processEvents();
    struct Painted final : QObject {
        QRegion region;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                region += static_cast<QPaintEvent*>(event)->region();
            // Returning false lets the paint go on to the widget; the filter only records its
            // region.
            return false;
        }
    } painted;
    mark.installEventFilter(&painted);
    const bool shows = Preferences::shared().showsWatermark();
    Preferences::shared().setShowsWatermark(!shows); // the quotation shows it either way
    QCoreApplication::processEvents();
    EXPECT_TRUE(painted.region.isEmpty());

    const QRectF before = *mark.shownRect();
    // Only the state changes and the widget keeps its 600 points. The free height drops to 405, so
    // the mark shrinks from 489.5 to 445.5 and its old and new rectangles differ.
    m_markState->setWindowSize(QSizeF(464, 560));
    const QRectF after = *mark.shownRect();
    ASSERT_NE(before, after);
    QCoreApplication::processEvents();
    // The mark runs past the widget's right edge, where nothing can be painted, so each rectangle
    // is cut to the widget first.
    EXPECT_TRUE(painted.region.contains(before.toAlignedRect() & mark.rect()));
    EXPECT_TRUE(painted.region.contains(after.toAlignedRect() & mark.rect()));
    // The wider, earlier mark starts at x = 371.2 - 244.75, about 126, so this point lies clear of
    // both rectangles.
    EXPECT_FALSE(painted.region.contains(QPoint(4, 4))) << "clear of the mark, nothing is repainted";
    // The preference is shared, so the value found at the start is put back.
    Preferences::shared().setShowsWatermark(shows);
}

TEST_F(MainViewTest, TheMarkIsFainterOnLightWindows)
{
    AppState& state = builder(0);
    MainView view(state);
    // The scheme is set on the whole view, so it also has to reach the watermark inside for the
    // opacity to change.
    view.setScheme(ColorScheme::dark);
    EXPECT_DOUBLE_EQ(view.watermark()->opacity(), 0.07);
    view.setScheme(ColorScheme::light);
    EXPECT_DOUBLE_EQ(view.watermark()->opacity(), 0.06);
}

} // namespace
