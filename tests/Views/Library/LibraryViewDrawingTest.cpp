// How the library window eases and redraws: opening and folding, a hover's
// fade step by step, and the Load button over its row.
#include "LibraryViewFixture.h"

TEST_F(LibraryWindow, OpeningFoldingAndTheTilePaneEaseUnlessMotionIsReduced)
{
    library(3);
    LibraryView view;
    view.resize(452, 640);
    view.show();
    settle();
    hints.setValues({}); // motion allowed
    LibraryList& list = *view.list();
    ASSERT_EQ(kinds(view), (QList<Kind>{Kind::heading, Kind::row, Kind::row, Kind::row}));
    const double third = list.items()[3].rect.top();
    const auto done = [&] { return !list.isMoving(); };

    click(view, 1);
    EXPECT_TRUE(list.isMoving());
    EXPECT_GT(list.items()[3].rect.top(), third) << "clicks and keys already meet the new layout";
    const QWidget* clip = list.peek()->parentWidget();
    EXPECT_LT(clip->height(), list.peek()->height()) << "the peek slides down from under its row";
    EXPECT_TRUE(QTest::qWaitFor(done, 2000));
    EXPECT_EQ(clip->height(), list.peek()->height());

    click(view, 0); // the heading folds, easing
    EXPECT_TRUE(list.isMoving());
    EXPECT_EQ(kinds(view), QList<Kind>{Kind::heading});
    EXPECT_TRUE(QTest::qWaitFor(done, 2000));

    click(view, 0);
    EXPECT_TRUE(QTest::qWaitFor(done, 2000));
    Preferences::shared().setLibraryTiles(true);
    settle();
    const QWidget* host = view.tilePane()->parentWidget();
    view.setFocus();
    key(&view, Qt::Key_Down); // a walk opens the first tile: the pane rises
    ASSERT_TRUE(view.tilePane()->isVisibleTo(&view));
    EXPECT_LT(host->height(), view.tilePane()->height());
    EXPECT_TRUE(QTest::qWaitFor([&] { return host->height() == view.tilePane()->height(); }, 2000));
    EXPECT_TRUE(QTest::qWaitFor(done, 2000));

    hints.setValues({.reduceMotion = true});
    view.setOpened(std::nullopt, LibraryView::Motion::eased);
    EXPECT_FALSE(view.tilePane()->isVisibleTo(&view)) << "with reduce motion the pane goes at once";
    Preferences::shared().setLibraryTiles(false);
    settle();
    click(view, 1);
    EXPECT_FALSE(list.isMoving());
    EXPECT_EQ(list.peek()->parentWidget()->height(), list.peek()->height());
}

// A hover fades in and out by redrawing its rows alone: whatever the pointer
// did, with the list scrolled part of a row, the window then shows what a
// paint of the whole of it shows.
TEST_F(LibraryWindow, AHoverFadeLeavesTheWindowAsAWholePaintDrawsIt)
{
    library(40);
    LibraryView view;
    view.resize(452, 640);
    view.show();
    settle();
    view.setSearch(QStringLiteral("p"));
    settle();
    hints.setValues({}); // motion allowed
    LibraryList& list = *view.list();
    list.verticalScrollBar()->setValue(137);
    settle();
    const auto shown = [&] { return view.screen()->grabWindow(view.winId()).toImage(); };
    const auto rowAt = [&](qsizetype nth) {
        qsizetype seen = 0;
        for (const auto& item : list.items()) {
            const int y = int(item.rect.center().y()) - list.verticalScrollBar()->value();
            if (item.kind == Kind::row && y > 0 && seen++ == nth)
                return QPoint(40, y);
        }
        return QPoint();
    };
    const auto fadedOut = [&] {
        QTest::qWait(int(LibraryList::hoverSeconds * 1000) + 200);
        // And the window still: a fade held back by a stall of the event loop
        // (a write to disk beside it) ends later.
        QImage before = shown();
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                QTest::qWait(50);
                QImage now = shown();
                return std::exchange(before, now) == now;
            },
            3000))
            << "the window settles";
    };
    const auto check = [&](const char* step) {
        SCOPED_TRACE(step);
        fadedOut();
        const QImage partly = shown();
        view.repaint();
        const QImage whole = shown();
        ASSERT_FALSE(whole.isNull());
        EXPECT_EQ(partly, whole);
    };
    QTest::mouseMove(list.viewport(), rowAt(2));
    check("into a row");
    QTest::mouseMove(list.viewport(), rowAt(3));
    QTest::qWait(40);
    QTest::mouseMove(list.viewport(), rowAt(5));
    check("over the next row and on, before the fades end");
    QTest::mouseMove(list.viewport(), rowAt(4));
    QTest::qWait(30);
    QTest::mouseMove(list.viewport(), rowAt(5));
    check("back into the row fading out");
    view.setSearch(QStringLiteral("p1"));
    check("other rows under the pointer");
    QTest::mouseMove(&view, QPoint(10, 10));
    check("out of the list");
}

namespace {

// Calls `seen` with each event `watched` receives.
class EventWatch : public QObject {
public:
    EventWatch(QObject* watched, std::function<void(QEvent*)> seen) : m_seen(std::move(seen))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        m_seen(event);
        return false;
    }

private:
    std::function<void(QEvent*)> m_seen;
};

} // namespace

// A hover's fade redraws only what its tint changes: at each step every
// pixel that changes lies in what the list asked to redraw, and painting only
// that over the window as it stood gives what painting the whole of it gives.
// Run at ratio 1 and, as its own test, at ratio 2.
TEST_F(LibraryWindow, AHoverStepRedrawsEveryPixelItChangesAndPaintsThemAsAWholePaintDoes)
{
    // Marks stacked above and below reach into the rows beside theirs; a
    // long name is cut again when the Load button comes and goes; an empty
    // palette's ribbon lets the tint through.
    const QString above = QString(10, QChar(0x0301));
    const QString below = QString(10, QChar(0x0323));
    QList<PaletteStore::Entry> entries;
    entries << palette(QStringLiteral("A first plain one"), 3)
            << palette(QStringLiteral("Ba") + above + QStringLiteral("ked e") + below + QStringLiteral("arth"), 4)
            << palette(QStringLiteral("Calm"), 5)
            << palette(QStringLiteral("Dusk over the long water meadows at evening"), 6)
            << palette(QStringLiteral("Empty"), 0)
            << palette(QStringLiteral("Fo") + below + QStringLiteral("g"), 3)
            << palette(QStringLiteral("Gl") + above + QStringLiteral("ow"), 3)
            << palette(QStringLiteral("Last of all, and long enough to be cut"), 7);
    Preferences::shared().setAvailablePalettes(entries);
    auto& p = Preferences::shared();
    const Appearance saved = p.appearance();

    struct Step {
        const char* what;
        int from; // the row the pointer leaves (-1: none)
        int to;   // the row it enters
        double inA, outA, inB, outB;
    };
    const Step steps[] = {
        {"the first row fades in", -1, 0, 0.25, 0, 0.5, 0},
        {"its Load button comes", -1, 0, 0, 0, 0.2, 0},
        {"two rows at once, one with stacked marks", 0, 1, 0.3, 0.7, 0.55, 0.45},
        {"the row beside stacked marks", 1, 2, 0.4, 0.6, 0.6, 0.4},
        {"a long name cut again as the button goes", 3, 2, 0.8, 0.2, 0.9, 0},
        {"a long name cut again as the button comes", 2, 3, 0, 1, 0.1, 1},
        {"an empty palette's ribbon", 3, 4, 0.3, 0.7, 0.6, 0.4},
        {"marks below, then above", 5, 6, 0.5, 0.5, 0.75, 0.25},
        {"the last row", 6, 7, 0.2, 0.8, 1, 0},
    };
    for (const Appearance scheme : {Appearance::light, Appearance::dark}) {
        p.setAppearance(scheme);
        LibraryView view;
        view.resize(452, 640);
        view.show();
        settle();
        LibraryList& list = *view.list();
        list.setFocus();
        settle();
        const QList<Fade*> fades = list.viewport()->findChildren<Fade*>(Qt::FindDirectChildrenOnly);
        ASSERT_EQ(fades.size(), 2);
        Fade& in = *fades[0];
        Fade& out = *fades[1];
        const double ratio = view.devicePixelRatioF();
        const QPoint corner = list.viewport()->mapTo(&view, QPoint());
        const QRect shownList(corner, list.viewport()->size());
        const auto whole = [&] {
            QImage image((QSizeF(view.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(ratio);
            image.fill(Qt::black);
            view.render(&image);
            return image;
        };
        // A point of the row, a new one at each move: a move to where the
        // pointer stands is no move.
        int moves = 0;
        const auto rowAt = [&](int nth) {
            int seen = 0;
            for (const auto& item : list.items()) {
                if (item.kind == Kind::row && seen++ == nth)
                    return QPoint(250 + moves++ % 100, int(item.rect.center().y()) - list.verticalScrollBar()->value());
            }
            ADD_FAILURE() << "no row " << nth;
            return QPoint();
        };
        QRegion asked;
        EventWatch watch(list.viewport(), [&](QEvent* event) {
            if (event->type() == QEvent::Paint)
                asked += static_cast<QPaintEvent*>(event)->region();
        });
        for (const Step& step : steps) {
            SCOPED_TRACE(std::string(step.what) + (scheme == Appearance::dark ? ", dark" : ", light"));
            QEvent leave(QEvent::Leave);
            QCoreApplication::sendEvent(list.viewport(), &leave);
            settle();
            if (step.from >= 0) {
                QTest::mouseMove(list.viewport(), rowAt(step.from));
                settle();
            }
            const QPoint to = rowAt(step.to);
            QTest::mouseMove(list.viewport(), to);
            settle();
            ASSERT_TRUE(list.hovered());
            ASSERT_EQ(list.itemAt(to), list.hovered());
            ASSERT_EQ(in.target(), 1.0);
            in.jump(step.inA);
            out.jump(step.outA);
            settle();
            const QImage before = whole();
            asked = QRegion();
            in.jump(step.inB);
            out.jump(step.outB);
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
            const QRegion redrawn = asked.translated(corner);
            ASSERT_FALSE(redrawn.isEmpty());
            const QImage after = whole();
            // Every pixel the step changes is one it asked to redraw.
            qsizetype changed = 0;
            qsizetype outside = 0;
            for (int y = 0; y < after.height(); ++y) {
                for (int x = 0; x < after.width(); ++x) {
                    const QPoint at(int(x / ratio), int(y / ratio));
                    if (!shownList.contains(at) || before.pixel(x, y) == after.pixel(x, y))
                        continue;
                    ++changed;
                    if (!redrawn.contains(at))
                        ++outside;
                }
            }
            EXPECT_GT(changed, 0);
            EXPECT_EQ(outside, 0) << "of " << changed << " changed pixels";
            // Painting only that over the window as it stood gives the whole paint.
            QImage partly = before;
            // (render() puts the region's corner at the offset it is given.)
            view.render(&partly, redrawn.boundingRect().topLeft(), redrawn);
            qsizetype wrong = 0;
            QRect where;
            for (int y = 0; y < after.height(); ++y) {
                for (int x = 0; x < after.width(); ++x) {
                    const QPoint at(int(x / ratio), int(y / ratio));
                    if (shownList.contains(at) && partly.pixel(x, y) != after.pixel(x, y)) {
                        ++wrong;
                        where |= QRect(at, QSize(1, 1));
                    }
                }
            }
            EXPECT_EQ(wrong, 0) << "pixels, within " << where.x() << ',' << where.y() << ' ' << where.width() << 'x'
                                << where.height();
        }
    }
    p.setAppearance(saved);
}

// The Load button's ground is drawn from a kept picture: wherever the row
// stands within a device pixel, and in either scheme, its rounded ends are
// what drawing the button there gives.
TEST_F(LibraryWindow, ALoadButtonsEndsAreTheButtonDrawnWhereverItsRowStands)
{
    library(3);
    auto& p = Preferences::shared();
    const Appearance saved = p.appearance();
    p.setAppearance(Appearance::light);
    LibraryView view;
    view.resize(452, 640);
    view.show();
    settle();
    LibraryList& list = *view.list();
    // The scheme changes with the window open: the button takes the new one.
    for (const Appearance scheme : {Appearance::light, Appearance::dark}) {
        p.setAppearance(scheme);
        settle();
        const auto row = std::find_if(list.items().begin(), list.items().end(),
                                      [](const LibraryList::Item& item) { return item.kind == Kind::row; });
        ASSERT_NE(row, list.items().end());
        const QPoint corner = list.viewport()->mapTo(&view, QPoint(0, -list.verticalScrollBar()->value()));
        // A new place in each scheme: a move to where the pointer stands is no move.
        const int pointerX = scheme == Appearance::dark ? 260 : 250;
        QTest::mouseMove(list.viewport(),
                         QPoint(pointerX, int(row->rect.center().y()) - list.verticalScrollBar()->value()));
        settle();
        for (Fade* fade : list.viewport()->findChildren<Fade*>(Qt::FindDirectChildrenOnly))
            fade->jump(fade->target());
        settle();
        const QColor seal = ViewEnvironment::palette(&list).seal;
        const QRectF button = LibraryList::loadButton(row->rect).translated(corner);
        // The ends beside the word, where only the ground is drawn.
        const double word = QFontMetricsF(Typeface::sans(9.5, QFont::Normal)).horizontalAdvance(QStringLiteral("Load"));
        const double end = (button.width() - word) / 2 - 1;
        // At each density, the same place twice: the second draws from what
        // the first kept.
        for (const double ratio : {1.0, 2.0}) {
            for (const double shift : {0.0, 0.25, 0.5, 0.25}) {
                SCOPED_TRACE(std::to_string(ratio) + "x, " + std::to_string(shift) +
                             (scheme == Appearance::dark ? ", dark" : ", light"));
                QImage shown((QSizeF(view.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
                shown.setDevicePixelRatio(ratio);
                shown.fill(Qt::black);
                {
                    QPainter painter(&shown);
                    painter.translate(0, shift);
                    view.render(&painter);
                }
                const QRectF placed = button.translated(0, shift);
                // The row's tint beside the button, then the button drawn on it.
                QImage drawn = shown;
                {
                    const QColor tint =
                        shown.pixelColor(int((placed.right() + 7) * ratio), int(placed.center().y() * ratio));
                    QPainter painter(&drawn);
                    painter.fillRect(placed.adjusted(-2, -2, 2, 2), tint);
                    painter.setRenderHint(QPainter::Antialiasing);
                    painter.setPen(Qt::NoPen);
                    painter.setBrush(seal);
                    painter.drawRoundedRect(placed, 7, 7);
                }
                qsizetype compared = 0;
                const QRect box =
                    QRectF(placed.topLeft() * ratio, placed.size() * ratio).adjusted(-1, -1, 1, 1).toAlignedRect();
                for (int y = box.top(); y <= box.bottom(); ++y) {
                    for (int x = box.left(); x <= box.right(); ++x) {
                        if ((x + 1) / ratio > placed.left() + end && x / ratio < placed.right() - end)
                            continue;
                        ++compared;
                        ASSERT_EQ(shown.pixel(x, y), drawn.pixel(x, y)) << "at " << x << ',' << y;
                    }
                }
                EXPECT_GT(compared, 200 * ratio * ratio);
            }
        }
    }
    p.setAppearance(saved);
}
