// A spare inspector, kept and made over for the next row that opens: it
// looks and acts as a new one, and only its own workspace takes it.
#include "BandDetailFixture.h"

namespace {

// What a user sees and reaches of an inspector, to tell a made-over one from a new one.
struct Seen {
    QImage picture;
    QString hex;
    QStringList values;
    QString copies;
    QStringList labels;
    QString adds;

    static Seen of(BandDetail& d, ManualScheduler& scheduler)
    {
        RowParts::placeDetail(&d, 560);
        QCoreApplication::processEvents();
        RowParts::placeDetail(&d, 560);
        // The window shown gives its first stop the keyboard: no ring in either
        // picture (under reduced motion it goes at once), nothing left easing.
        if (QWidget* focus = QApplication::focusWidget())
            focus->clearFocus();
        scheduler.advance(1);
        Seen seen{d.grab().toImage(), d.hexText(), d.shownValues(), d.copiesAsCode(), {}, {}};
        for (const auto* stop : d.findChildren<DetailStop*>())
            seen.labels << (stop->isVisibleTo(&d) ? stop->accessibleName() : QStringLiteral("(hidden)"));
        if (const auto* icon = qobject_cast<const AddToPaletteIcon*>(d.addToPaletteButton()))
            seen.adds = icon->color().hexWithAlpha();
        return seen;
    }
};

} // namespace

// A row's inspector let go of is made over for the next row that opens: it
// must look and act as one made for that row, in either kind of workspace.
TEST_F(BandDetailTest, ASpareInspectorIsMadeOverAsANewOneWouldBe)
{
    BandDetail::install();
    const auto make = WindowParts::shared().bandDetail;
    const auto keep = WindowParts::shared().keepBandDetail;
    ASSERT_TRUE(make && keep);

    AppState& p = palette(5);
    auto swatches = p.customPalette();
    swatches[3].a = 0.4; // the code shows alpha, the block a checkerboard
    p.setCustomPalette(swatches);
    p.renameSwatch(0, QStringLiteral("A name long enough to be cut short in the inspector’s header"));
    AppState& g = generated();
    g.setLast(TvColor(0.1, 0.2, 0.9));
    struct Case {
        AppState* state;
        qint64 from, to;
    };
    for (const Case& c : {Case{&p, 0, 3}, Case{&g, 1, 4}}) {
        AppState& s = *c.state;
        const bool builder = s.mode() == HarmonyMode::paletteBuilder;
        const auto colour = [&](qint64 i) {
            return builder ? s.customPalette()[size_t(i)] : s.currentBands()->swatches[size_t(i)];
        };
        const auto name = [&](qint64 i) { return builder ? s.swatchName(i) : QStringLiteral("Band"); };
        // The swatch opened next is held in Contrast: its mark and labels differ.
        s.toggleContrast(colour(c.to), AppState::ToastPlace::own);

        QWidget rows;
        rows.resize(600, 900);
        QWidget* before = make(s, colour(c.from), name(c.from), c.from, &rows);
        before->show();
        rows.show();
        RowParts::placeDetail(before, 560);
        ASSERT_TRUE(keep(before));
        EXPECT_FALSE(before->isVisible());

        QWidget next(&rows);
        next.resize(600, 900);
        next.show();
        QWidget* made = make(s, colour(c.to), name(c.to), c.to, &next);
        ASSERT_EQ(made, before) << "the spare is taken";
        EXPECT_EQ(made->parentWidget(), &next);
        made->show();
        auto* over = qobject_cast<BandDetail*>(made);
        ASSERT_TRUE(over);
        EXPECT_EQ(over->index(), c.to);

        QWidget other(&rows);
        other.resize(600, 900);
        other.show();
        BandDetail fresh(s, colour(c.to), name(c.to), c.to, &other);
        fresh.show();
        const Seen a = Seen::of(*over, scheduler), b = Seen::of(fresh, scheduler);
        EXPECT_EQ(a.hex, b.hex);
        EXPECT_EQ(a.values, b.values);
        EXPECT_EQ(a.copies, b.copies);
        EXPECT_EQ(a.labels, b.labels);
        EXPECT_EQ(a.adds, b.adds);
        EXPECT_EQ(a.picture, b.picture) << (builder ? "palette" : "bands");
        // Taken once: the next row makes its own.
        EXPECT_NE(make(s, colour(c.from), name(c.from), c.from, &other), made);
        s.toggleContrast(colour(c.to), AppState::ToastPlace::own);
    }
}

// An inspector in the middle of something is not kept, and a spare goes only
// to a row of its own workspace at the type size it was made at.
TEST_F(BandDetailTest, ASpareIsKeptOnlyAsANewOneAndTakenOnlyByItsWorkspace)
{
    BandDetail::install();
    const auto make = WindowParts::shared().bandDetail;
    const auto keep = WindowParts::shared().keepBandDetail;
    AppState& s = palette(4);
    QWidget rows;
    rows.resize(600, 900);
    rows.show();
    const auto open = [&](qint64 i) {
        QWidget* w = make(s, s.customPalette()[size_t(i)], s.swatchName(i), i, &rows);
        w->show();
        RowParts::placeDetail(w, 560);
        return qobject_cast<BandDetail*>(w);
    };
    hints.setValues({.reduceMotion = false});
    {
        BandDetail* d = open(1);
        s.toggleEditor(1);
        ASSERT_TRUE(d->editor());
        scheduler.advance(5);
        EXPECT_FALSE(keep(d)) << "the editor is open";
        s.toggleEditor(1);
        EXPECT_FALSE(keep(d)) << "the editor is still fading out";
        scheduler.advance(5);
        EXPECT_TRUE(keep(d)) << "closed and faded, it stands as a new one";
        EXPECT_EQ(open(2), d);
    }
    {
        // The keyboard was in it: its ring fades out before it is kept.
        BandDetail* d = open(1);
        QApplication::setActiveWindow(&rows);
        d->stop(Stop::copy)->setFocus();
        ASSERT_TRUE(d->stop(Stop::copy)->hasFocus());
        // The ring fades in and out on the clock.
        const auto ringUntil = [&](double width) {
            QDeadlineTimer deadline(5000);
            while (d->stop(Stop::copy)->ringWidth() != width && !deadline.hasExpired())
                QTest::qWait(10);
            return d->stop(Stop::copy)->ringWidth() == width;
        };
        ASSERT_TRUE(ringUntil(1));
        EXPECT_FALSE(keep(d)) << "the keyboard is in it";
        d->stop(Stop::copy)->clearFocus();
        EXPECT_FALSE(keep(d)) << "its ring is still fading out";
        ASSERT_TRUE(ringUntil(0));
        EXPECT_TRUE(keep(d));
        EXPECT_EQ(open(2), d);
    }
    {
        BandDetail* d = open(1);
        d->beginRename();
        ASSERT_TRUE(d->isRenaming());
        EXPECT_FALSE(keep(d)) << "a rename is under way";
        d->cancelRename();
    }
    // Another workspace makes its own and the spare goes.
    BandDetail* d = open(3);
    ASSERT_TRUE(keep(d));
    const QPointer<BandDetail> spare(d);
    AppState& other = palette(4);
    QWidget* made = make(other, other.customPalette()[0], other.swatchName(0), 0, &rows);
    EXPECT_NE(made, d);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(spare.isNull());
}
