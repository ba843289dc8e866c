// Drags into the real windows as the window system delivers them: files from
// another program onto a workspace window, and swatches dragged from one
// workspace window's palette rows into another's.
#include "JourneyFixture.h"
#include "WindowSystemDrag.h"

#include "Views/Kit/Swatches/SwatchDrag.h"
#include "Views/Kit/Windows/ViewEnvironment.h"
#include "Views/Workspace/Palette/PaletteRow.h"

#include <QDrag>
#include <QFile>
#include <QImage>
#include <QScreen>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>

namespace {

TvColor colour(const char* text)
{
    return TvColor::fromHex(QString::fromLatin1(text)).value();
}

std::unique_ptr<QMimeData> files(const QString& path)
{
    auto mime = std::make_unique<QMimeData>();
    mime->setUrls({QUrl::fromLocalFile(path)});
    return mime;
}

class DropJourney : public Journey {
protected:
    void TearDown() override
    {
        SwatchDrag::setRunner(nullptr);
        Journey::TearDown();
    }

    // The palette rows a window shows, top to bottom.
    static QList<PaletteRow*> rows(QWidget* window)
    {
        QList<PaletteRow*> out;
        for (PaletteRow* row : window->findChildren<PaletteRow*>())
            if (row->isVisible())
                out.append(row);
        std::sort(out.begin(), out.end(), [](PaletteRow* a, PaletteRow* b) { return a->index() < b->index(); });
        return out;
    }

    static QList<qint64> lit(QWidget* window)
    {
        QList<qint64> out;
        for (PaletteRow* row : rows(window))
            if (row->isDropTarget())
                out.append(row->index());
        return out;
    }

    // What the window shows now, as the window system would show it.
    static QImage onScreen(QWidget* window) { return RealInput::onScreen(window); }

    // How many pixels of `area` (window coordinates) are drawn in the seal
    // colour of drop lights and borders.
    static int sealIn(const QImage& image, QWidget* window, QRect area)
    {
        const QColor seal = ViewEnvironment::palette(window).seal;
        const double scale = double(image.width()) / window->width();
        const QRect pixels(QPoint(int(area.left() * scale), int(area.top() * scale)),
                           QPoint(int(area.right() * scale), int(area.bottom() * scale)));
        int count = 0;
        for (int y = std::max(0, pixels.top()); y <= std::min(image.height() - 1, pixels.bottom()); ++y)
            for (int x = std::max(0, pixels.left()); x <= std::min(image.width() - 1, pixels.right()); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (std::abs(c.red() - seal.red()) + std::abs(c.green() - seal.green()) +
                        std::abs(c.blue() - seal.blue()) < 12)
                    ++count;
            }
        return count;
    }

    // The rows whose values side shows a drop light on screen (its top and
    // bottom lines; the window's drop border runs down the right edge).
    static QList<qint64> litOnScreen(QWidget* window)
    {
        const QImage image = onScreen(window);
        QList<qint64> out;
        for (PaletteRow* row : rows(window)) {
            const QRect half(row->mapTo(window, QPoint(row->width() / 2, 0)),
                             QSize(row->width() / 2 - 14, row->height()));
            if (sealIn(image, window, half) > 0)
                out.append(row->index());
        }
        return out;
    }

    // Whether the window's drop border shows on screen, along its right edge
    // under the rows, where a lit row's own edge never reaches.
    static bool borderOnScreen(QWidget* window)
    {
        int top = window->height() / 3;
        for (PaletteRow* row : rows(window))
            top = std::max(top, row->mapTo(window, QPoint(0, row->height())).y() + 2);
        const QRect edge(window->width() - 10, top, 6, std::max(10, window->height() * 2 / 3 - top));
        return sealIn(onScreen(window), window, edge) > 0;
    }

    // A second workspace window beside the first, each showing a hand-built palette as rows.
    void openTwo(const std::vector<TvColor>& first, const std::vector<TvColor>& second)
    {
        ShellWindow* one = frontWindow();
        ASSERT_TRUE(newWindowFrom(one));
        ASSERT_TRUE(QTest::qWaitFor([] { return workspaceWindows().size() == 2; }, 2000));
        settle();
        source = one;
        target = frontWindow();
        ASSERT_NE(target, source);
        target->move(source->geometry().topRight() + QPoint(40, 0));
        const auto show = [](AppState& state, const std::vector<TvColor>& palette) {
            state.setMode(HarmonyMode::paletteBuilder);
            state.setCustomPalette(palette);
            state.setPaletteDisplay(AppState::PaletteDisplay::columns);
        };
        for (AppState* state : Workspaces::shared().registeredInOrder())
            show(*state, Scenes::windowOf(*state) == source ? first : second);
        settle();
        ASSERT_EQ(rows(source).size(), qsizetype(first.size()));
        ASSERT_EQ(rows(target).size(), qsizetype(second.size()));
    }

    static AppState& stateOf(QWidget* window)
    {
        for (AppState* state : Workspaces::shared().registeredInOrder())
            if (Scenes::windowOf(*state) == window)
                return *state;
        throw std::logic_error("no workspace shows this window");
    }

    // Presses on `row` and moves the pointer until its drag starts; the drag
    // then runs `carry` as the window system would, until the release.

    ShellWindow* source = nullptr;
    ShellWindow* target = nullptr;
};

// A text file refused and let go over a window leaves it taking the next
// picture at the same place at once.
TEST_F(DropJourney, APictureDroppedAfterARefusedTextFileOpens)
{
    QTemporaryDir folder;
    const QString picturePath = folder.path() + QStringLiteral("/harbour.png");
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(picture.save(picturePath, "PNG"));
    const QString notePath = folder.path() + QStringLiteral("/note.txt");
    QFile note(notePath);
    ASSERT_TRUE(note.open(QIODevice::WriteOnly));
    note.write("not a picture\n");
    note.close();

    ShellWindow* window = frontWindow();
    AppState& state = front();
    ASSERT_FALSE(state.imageSource().has_value());
    const QPoint middle(window->width() / 2, window->height() / 2);
    const auto pictureFile = files(picturePath);
    const auto noteFile = files(notePath);

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        WindowSystemDrag text(*noteFile);
        EXPECT_FALSE(text.moveTo(window, middle)) << "a text file is not taken";
        EXPECT_EQ(text.release(), Qt::IgnoreAction);
        settle();
        EXPECT_FALSE(state.fileIsOver());
    }
    WindowSystemDrag image(*pictureFile);
    EXPECT_TRUE(image.moveTo(window, middle)) << "the picture is taken at once";
    EXPECT_TRUE(state.fileIsOver());
    EXPECT_NE(image.release(), Qt::IgnoreAction);
    settle();
    EXPECT_FALSE(state.fileIsOver());
    ASSERT_TRUE(QTest::qWaitFor([&] { return state.imageSource().has_value(); }, 3000));
    EXPECT_EQ(state.imageSource()->name, QStringLiteral("harbour.png"));
}

// A swatch carried from one window's rows over another's lights the row under
// the pointer, lands at that row's place, and leaves no light on either window.
TEST_F(DropJourney, ASwatchFromAnotherWindowLightsTheRowUnderThePointerAndLandsThere)
{
    const std::vector<TvColor> mine{colour("#AA2200"), colour("#BB6600"), colour("#CCAA00")};
    const std::vector<TvColor> theirs{colour("#003399"), colour("#0066AA"), colour("#0099BB"), colour("#00BBCC"),
                                      colour("#22CCDD")};
    openTwo(mine, theirs);
    PaletteRow* dragged = rows(source)[1];
    EXPECT_TRUE(dragRow(dragged, [&](WindowSystemDrag& drag) {
        // Over every row of the other window, top to bottom and back up.
        QList<PaletteRow*> order = rows(target);
        for (qsizetype i = order.size() - 1; i >= 0; --i)
            order.append(order[i]);
        for (PaletteRow* row : order) {
            SCOPED_TRACE(row->index());
            EXPECT_TRUE(drag.moveTo(target, middleOf(row)));
            EXPECT_EQ(lit(target), QList<qint64>{row->index()}) << "only the row under the pointer is lit";
            EXPECT_EQ(litOnScreen(target), QList<qint64>{row->index()}) << "and only its light shows";
            EXPECT_TRUE(lit(source).isEmpty());
        }
        drag.moveTo(target, middleOf(rows(target)[2]));
    }));
    settle();
    const auto palette = stateOf(target).customPalette();
    ASSERT_EQ(palette.size(), theirs.size() + 1);
    EXPECT_EQ(palette[2], mine[1]) << "the swatch lands where the lit row was";
    EXPECT_TRUE(lit(target).isEmpty());
    EXPECT_TRUE(lit(source).isEmpty());
    EXPECT_FALSE(stateOf(target).swatchIsOver());
    EXPECT_FALSE(stateOf(source).swatchIsOver());
    EXPECT_TRUE(litOnScreen(target).isEmpty());
    EXPECT_TRUE(litOnScreen(source).isEmpty());
}

// A swatch the other palette already holds is refused wherever it is let go,
// and no row light or drop border stays behind; the next swatch is taken.
TEST_F(DropJourney, ARefusedSwatchLeavesNoLightOrBorderBehind)
{
    const std::vector<TvColor> mine{colour("#AA2200"), colour("#BB6600")};
    const std::vector<TvColor> theirs{colour("#003399"), colour("#BB6600"), colour("#0099BB")};
    openTwo(mine, theirs);

    struct Place {
        const char* name;
        std::function<QPoint()> at;
        // What the hovering drag shows there.
        QList<qint64> rowLit;
        bool border;
    };
    const Place places[] = {
        {"a row", [&] { return middleOf(rows(target)[0]); }, {0}, false},
        {"below the rows", [&] { return QPoint(target->width() / 2, target->height() - 100); }, {}, true},
    };
    for (const Place& place : places) {
        SCOPED_TRACE(place.name);
        EXPECT_TRUE(dragRow(rows(source)[1], [&](WindowSystemDrag& drag) {
            EXPECT_FALSE(drag.moveTo(target, place.at())) << "a colour already there is refused";
            EXPECT_EQ(litOnScreen(target), place.rowLit);
            EXPECT_EQ(borderOnScreen(target), place.border);
        }));
        settle();
        EXPECT_EQ(stateOf(target).customPalette(), theirs);
        EXPECT_TRUE(lit(target).isEmpty());
        EXPECT_TRUE(lit(source).isEmpty());
        EXPECT_FALSE(stateOf(target).swatchIsOver()) << "the drop border is gone";
        EXPECT_TRUE(litOnScreen(target).isEmpty()) << "no row light stays drawn";
        EXPECT_FALSE(borderOnScreen(target)) << "no drop border stays drawn";
    }
    EXPECT_TRUE(dragRow(rows(source)[0], [&](WindowSystemDrag& drag) {
        EXPECT_TRUE(drag.moveTo(target, middleOf(rows(target)[0])));
    }));
    settle();
    EXPECT_EQ(stateOf(target).customPalette().front(), mine[0]);
}

} // namespace
