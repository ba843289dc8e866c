#include "Views/Workspace/Palette/PaletteRow.h"
#include "Views/Workspace/Palette/RowParts.h"
#include "Views/Kit/Motion/HeldPicture.h"

#include "Views/Kit/Lists/RowHover.h"
#include "Views/Kit/Text/SelectableText.h"
#include "Views/Kit/Windows/ViewEnvironment.h"
#include "Views/Workspace/Bands/BandDetail.h"
#include "Views/Workspace/WindowFixture.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <functional>

namespace {

// Counts the retargets a row asks of its list.
class FakeAnimator final : public WorkspaceSeam::RowAnimator {
public:
    Kind kind() const override { return Kind::builder; }
    void retarget(const QString&, std::optional<qint64> show) override { shows.push_back(show); }
    std::vector<std::optional<qint64>> shows;
};

class PaletteRowTest : public WindowFixture {
protected:
    std::unique_ptr<PaletteRow> row(AppState& state, qint64 index, bool names = true)
    {
        if (state.paletteSwatchIDs().size() != state.customPalette().size())
            state.resetPaletteSwatchIDs();
        auto r = std::make_unique<PaletteRow>(state, index, state.customPalette()[std::size_t(index)], colourWidth,
                                              60, names, &hover);
        r->resize(r->sizeHint());
        return r;
    }

    static constexpr double colourWidth = 368;
    RowHover hover;
};

TEST_F(PaletteRowTest, AClickOnTheBlockCopiesAndBesideItTogglesTheSelection)
{
    AppState& state = builder(4);
    state.setSelectedSwatch(std::nullopt);
    auto r = row(state, 2);
    const qint64 copies = state.copyTick();
    r->click(colourWidth - 0.5);
    EXPECT_EQ(state.copyTick(), copies + 1);
    EXPECT_EQ(state.selectedSwatch(), std::nullopt);
    r->click(colourWidth);
    EXPECT_EQ(state.selectedSwatch(), 2);
    EXPECT_TRUE(r->isOpen());
    r->click(colourWidth + 100);
    EXPECT_EQ(state.selectedSwatch(), std::nullopt);
    EXPECT_EQ(state.copyTick(), copies + 1);
}

TEST_F(PaletteRowTest, TheCodeShowsAlphaOnlyBelowOpaque)
{
    AppState& state = make();
    state.setCustomPalette({TvColor(1, 0, 0, 0.9995), TvColor(1, 0, 0, 0.998)});
    EXPECT_EQ(row(state, 0)->codeText(), QStringLiteral("#FF0000"));
    EXPECT_EQ(row(state, 1)->codeText(), QStringLiteral("#FF0000FE"));
}

TEST_F(PaletteRowTest, NamingInPlaceCommitsCancelsAndClearsWithSpaces)
{
    AppState& state = builder(3);
    state.setSelectedSwatch(std::nullopt);
    auto r = row(state, 1);
    r->show();
    const QString listName = state.swatchName(1);

    r->beginRename();
    ASSERT_TRUE(r->isRenaming());
    EXPECT_EQ(r->nameField()->text(), QString());
    EXPECT_EQ(r->nameField()->placeholderText(), listName);
    QTest::keyClicks(r->nameField(), QStringLiteral("Harbour"));
    QTest::keyClick(r->nameField(), Qt::Key_Return);
    EXPECT_FALSE(r->isRenaming());
    EXPECT_EQ(state.ownName(1), QStringLiteral("Harbour"));

    r->beginRename();
    EXPECT_EQ(r->nameField()->text(), QStringLiteral("Harbour"));
    EXPECT_EQ(r->nameField()->placeholderText(), QString());
    QTest::keyClicks(r->nameField(), QStringLiteral(" Grey"));
    QTest::keyClick(r->nameField(), Qt::Key_Escape);
    EXPECT_FALSE(r->isRenaming());
    EXPECT_EQ(state.ownName(1), QStringLiteral("Harbour"));

    r->beginRename();
    r->nameField()->setText(QStringLiteral("   "));
    r->commitRename();
    r->commitRename(); // once per edit
    EXPECT_EQ(state.ownName(1), std::nullopt);
    EXPECT_EQ(state.swatchName(1), listName);
}

TEST_F(PaletteRowTest, RenamingBeginsOnlyInThePaletteBuilderAndCommitsOnSelection)
{
    AppState& state = builder(3);
    auto r = row(state, 0);
    r->show();
    r->beginRename();
    r->nameField()->setText(QStringLiteral("Moss"));
    state.setSelectedSwatch(0);
    EXPECT_FALSE(r->isRenaming());
    EXPECT_EQ(state.ownName(0), QStringLiteral("Moss"));

    state.setSelectedSwatch(std::nullopt);
    state.setFirst(red);
    state.setMode(HarmonyMode::triadic);
    r->beginRename();
    EXPECT_FALSE(r->isRenaming());
}

TEST_F(PaletteRowTest, AMeasuredHeightCountsOnlyBeyondHalfAPoint)
{
    AppState& state = builder(3);
    FakeAnimator animator;
    state.setListTimeline(&animator);
    auto r = row(state, 1);
    state.setSelectedSwatch(1);
    animator.shows.clear();

    r->detailMeasured(240);
    EXPECT_EQ(state.measuredExpansionHeights().at(1), 240);
    EXPECT_EQ(animator.shows.size(), 1u);
    r->detailMeasured(240.4);
    EXPECT_EQ(state.measuredExpansionHeights().at(1), 240);
    EXPECT_EQ(animator.shows.size(), 1u);
    r->detailMeasured(240.6);
    EXPECT_EQ(state.measuredExpansionHeights().at(1), 240.6);
    EXPECT_EQ(animator.shows.size(), 2u);
    r->detailMeasured(1); // not a height
    EXPECT_EQ(state.measuredExpansionHeights().at(1), 240.6);

    // A closing row records, but plans nothing.
    auto other = row(state, 2);
    other->detailMeasured(250);
    EXPECT_EQ(state.measuredExpansionHeights().at(2), 250);
    EXPECT_EQ(animator.shows.size(), 2u);
    state.setListTimeline(nullptr);
}

// A window marked stale takes its new size before it paints: the rows and
// the inspector follow the width it lands at, not the one in between.
TEST_F(PaletteRowTest, TheValuesAreaIsFollowedOnceTheWindowsSizeIsKnown)
{
    AppState& state = builder(80);
    state.setWindowSize(QSizeF(600, 700)); // eighty rows scroll here
    std::vector<double> applied;
    QObject context;
    RowParts::followValuesArea(state, &context, [&](double width) { applied.push_back(width); });
    state.setWindowSizeStale(true);
    state.setWindowSize(QSizeF(600, 720));
    EXPECT_TRUE(applied.empty()) << "nothing follows a size about to change";
    state.setWindowSizeStale(false);
    ASSERT_EQ(applied.size(), 1u);
    EXPECT_EQ(applied.back(), state.valuesAreaWidth());
    state.setWindowSize(QSizeF(640, 720));
    EXPECT_EQ(applied.size(), 2u) << "a known size is followed at once";
}

TEST_F(PaletteRowTest, HoverFollowsTheRowEnteredLastAndGoesWithARowThatGoes)
{
    AppState& state = builder(6);
    auto three = row(state, 3);
    auto four = row(state, 4);
    three->show();
    four->show();
    QEnterEvent enter({1, 1}, {1, 1}, {1, 1});
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(three.get(), &enter);
    QApplication::sendEvent(four.get(), &enter); // four's enter before three's leave
    QApplication::sendEvent(three.get(), &leave);
    EXPECT_EQ(hover.index(), 4);
    EXPECT_EQ(state.hoveredSwatch(), 4);

    // Four goes away while hovered: nothing points at it any more.
    four.reset();
    EXPECT_EQ(hover.index(), std::nullopt);
    EXPECT_EQ(state.hoveredSwatch(), std::nullopt);

    QApplication::sendEvent(three.get(), &enter);
    EXPECT_EQ(state.hoveredSwatch(), 3);
    three->hide();
    EXPECT_EQ(state.hoveredSwatch(), std::nullopt);
    EXPECT_FALSE(three->isHovered());
}

TEST_F(PaletteRowTest, TheOpenRowShowsTheInspectorItsFactoryMakes)
{
    AppState& state = builder(3);
    std::vector<std::pair<qint64, QString>> made;
    WindowParts::shared().bandDetail = [&](AppState&, const TvColor&, const QString& name, qint64 index,
                                           QWidget* parent) {
        made.emplace_back(index, name);
        auto* detail = new QWidget(parent);
        detail->setMinimumHeight(180);
        return detail;
    };
    auto r = row(state, 1);
    r->show();
    EXPECT_EQ(r->detail(), nullptr);
    state.setSelectedSwatch(1);
    ASSERT_NE(r->detail(), nullptr);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].first, 1);
    EXPECT_EQ(made[0].second, state.swatchName(1));
    state.setSelectedSwatch(std::nullopt);
    EXPECT_EQ(r->detail(), nullptr);
}

// While a row opens or shuts, its inspector is drawn from a picture of it.
// A row clipped mid-motion shows what the inspector draws itself, as first
// held and after each change the picture must follow, at pixel ratios 1 and
// 2; a press on a value lets it go, and the press is the value's.
TEST_F(PaletteRowTest, AnInspectorDrawnFromItsPictureLooksAsItselfThroughEachChange)
{
    BandDetail::install();
    auto& preferences = Preferences::shared();
    const TypeSize savedSize = preferences.typeSize();
    AppState& state = builder(3);
    state.setSelectedSwatch(std::nullopt);
    auto easing = row(state, 1);   // clipped, as in a step of its motion
    auto standing = row(state, 1); // at the inspector's full height: it draws itself
    easing->show();
    standing->show();
    state.setSelectedSwatch(1);
    ASSERT_NE(easing->detail(), nullptr);

    const auto rendered = [](QWidget* w, QSize size, double ratio) {
        QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        w->render(&image, QPoint(), QRegion(0, 0, size.width(), size.height()));
        return image;
    };
    const auto compare = [&] {
        const int full = standing->detail()->height();
        standing->resize(standing->width(), full);
        // At full height the inspector is let go only after one more paint
        // from its picture: the reference paints itself from the start.
        if (auto* held = standing->findChild<HeldPicture*>())
            held->letGo();
        easing->resize(easing->width(), full * 2 / 5);
        ASSERT_NE(easing->detail()->graphicsEffect(), nullptr) << "the clipped inspector is held";
        ASSERT_EQ(standing->detail()->graphicsEffect(), nullptr);
        for (const double ratio : {1.0, 2.0, 1.0}) {
            SCOPED_TRACE(ratio);
            EXPECT_EQ(rendered(easing.get(), easing->size(), ratio), rendered(standing.get(), easing->size(), ratio));
        }
    };
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"as first held", [] {}},
        {"a new colour",
         [&] {
             auto colours = state.customPalette();
             colours[1] = TvColor(0.85, 0.2, 0.1, 1);
             state.setCustomPalette(colours);
         }},
        {"a new name", [&] { state.renameSwatch(1, QStringLiteral("Harbour")); }},
        {"the dark scheme",
         [&] {
             ViewEnvironment::setScheme(easing.get(), ColorScheme::dark);
             ViewEnvironment::setScheme(standing.get(), ColorScheme::dark);
         }},
        {"the largest type", [&] { preferences.setTypeSize(TypeSize::largest); }},
        // A layout that moves parts in view and says nothing else.
        {"a row of parts turned about",
         [&] {
             for (PaletteRow* r : {easing.get(), standing.get()}) {
                 QWidget* detail = r->detail();
                 QBoxLayout* parts = nullptr;
                 for (auto* box : detail->findChildren<QHBoxLayout*>()) {
                     int widgets = 0;
                     for (int i = 0; i < box->count(); ++i)
                         widgets += box->itemAt(i)->widget() ? 1 : 0;
                     const int bottom = box->parentWidget()->mapTo(detail, box->geometry().bottomLeft()).y();
                     if (!parts && widgets > 1 && bottom < detail->height() * 2 / 5)
                         parts = box;
                 }
                 ASSERT_NE(parts, nullptr);
                 QWidget* first = parts->itemAt(0)->widget() ? parts->itemAt(0)->widget() : parts->itemAt(1)->widget();
                 const QPoint before = first->pos();
                 parts->setDirection(QBoxLayout::RightToLeft);
                 for (int pass = 0; pass < 3; ++pass)
                     QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                 ASSERT_NE(first->pos(), before) << "the parts moved";
             }
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        compare();
    }

    auto* value = easing->detail()->findChildren<SelectableText*>().value(0);
    ASSERT_NE(value, nullptr);
    QTest::mouseClick(value, Qt::LeftButton);
    EXPECT_EQ(easing->detail()->graphicsEffect(), nullptr) << "input lets the inspector go";
    EXPECT_EQ(state.selectedSwatch(), 1) << "the press was the value's, not the row's";
    preferences.setTypeSize(savedSize);
}

// The row that loses the selection puts its inspector aside and, as it
// lingers to close, takes it back: never hidden meanwhile, it is drawn from
// the picture it was last drawn from, not painted again part by part, and
// stays so as the row shuts, whether a frame comes before its first step or
// not. One not taken back is hidden before the next frame.
TEST_F(PaletteRowTest, AnInspectorShownAgainAsItsRowClosesIsDrawnFromItsPicture)
{
    BandDetail::install();
    AppState& state = builder(3);
    for (const bool frameFirst : {true, false}) {
        SCOPED_TRACE(frameFirst ? "a frame before the first step" : "a step before the first frame");
        state.setClosingSwatches({});
        state.setSelectedSwatch(std::nullopt);
        auto r = row(state, 1);
        r->show();
        state.setSelectedSwatch(1);
        QWidget* detail = r->detail();
        ASSERT_NE(detail, nullptr);
        const auto rendered = [&] {
            QImage image(r->size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            r->render(&image);
            return image;
        };
        // Opened: drawn from its picture as the row grows, then settled at full height.
        static_cast<void>(rendered());
        r->resize(r->width(), detail->height());
        const QImage settled = rendered();

        struct Paints final : QObject {
            int count = 0;
            int hides = 0;
            bool eventFilter(QObject*, QEvent* event) override
            {
                count += event->type() == QEvent::Paint ? 1 : 0;
                hides += event->type() == QEvent::Hide ? 1 : 0;
                return false;
            }
        } paints;
        for (QWidget* part : detail->findChildren<QWidget*>())
            part->installEventFilter(&paints);
        detail->installEventFilter(&paints);
        // Another row is chosen; this one closes from its full height.
        state.setSelectedSwatch(2);
        state.setClosingSwatches({1});
        ASSERT_EQ(r->detail(), detail) << "the same inspector, taken back";
        ASSERT_TRUE(detail->isVisible());
        if (frameFirst) {
            EXPECT_EQ(rendered(), settled);
        }
        r->resize(r->width(), detail->height() / 2);
        static_cast<void>(rendered());
        static_cast<void>(rendered());
        EXPECT_EQ(paints.count, 0) << "drawn from its picture";
        EXPECT_EQ(paints.hides, 0);
        EXPECT_NE(detail->graphicsEffect(), nullptr) << "held as the row shuts";

        // What it draws itself, at full height.
        r->resize(r->width(), detail->height());
        if (auto* held = r->findChild<HeldPicture*>())
            held->letGo();
        EXPECT_EQ(rendered(), settled);
        EXPECT_GT(paints.count, 0);

        // Closed with nothing lingering: put aside, and gone from view once the queue turns.
        const QPointer<QWidget> aside(detail);
        state.setClosingSwatches({});
        ASSERT_EQ(r->detail(), nullptr);
        QCoreApplication::sendPostedEvents(r.get(), QEvent::MetaCall);
        EXPECT_TRUE(!aside || aside->isHidden());
    }
}

} // namespace
