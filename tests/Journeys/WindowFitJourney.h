// The fixture of the journeys that check a workspace window fits what it
// shows and that the user's place stays: the windows they open, the palettes
// they hold and the Library with two folders of palettes.
#pragma once

#include "LayoutJourney.h"

#include "Model/HarmonyMode.h"
#include "Model/TypeSize.h"
#include "Services/PaletteLocation.h"
#include "Views/Kit/Text/TextLine.h"
#include "Views/Kit/Windows/ContentScroll.h"
#include "Views/Kit/Text/WrappedText.h"
#include "Views/Library/LibraryList.h"
#include "Views/Library/LibrarySearchRow.h"
#include "Views/Library/LibraryView.h"
#include "Views/Workspace/Empty/EmptyState.h"
#include "Views/Workspace/Empty/StarterRow.h"
#include "Views/Workspace/Frame/CollapsedStrip.h"
#include "Views/Workspace/Frame/Footer.h"
#include "Views/Workspace/Frame/ViewToggle.h"
#include "Views/Workspace/Palette/PaddedTiles.h"
#include "Views/Workspace/Palette/RowList.h"
#include "Views/Workspace/Palette/TileGrid.h"
#include "Views/Workspace/Palette/TileSurface.h"

#include <QAbstractScrollArea>
#include <QClipboard>
#include <QCursor>
#include <QLineEdit>
#include <QMenu>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QWheelEvent>

// Named: the journeys compile in batches, beside files with helpers of the same names.
namespace WindowFit {

using namespace TwoScreenLayouts;

// One notch of the wheel down over `part`'s point `at`: handed from the
// widget under the pointer to its parents until one takes it, as the
// desktop's wheel is.
inline void wheel(QWidget* part, QPoint at)
{
    const QPointF global = part->mapToGlobal(QPointF(at));
    for (QWidget* w = part; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        QWheelEvent event(w->mapFromGlobal(global), global, QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(w, &event);
        if (event.isAccepted())
            break;
    }
    RealInput::pump();
}

inline std::vector<TvColor> colours(int count, int offset = 0)
{
    std::vector<TvColor> out;
    for (int i = offset; i < offset + count; ++i)
        out.push_back(TvColor::fromHex(swatchColour(i).name()).value());
    return out;
}

class WindowFitJourney : public LayoutJourney {
protected:
    void SetUp() override
    {
        LayoutJourney::SetUp();
        if (!started())
            return;
        ASSERT_TRUE(m_files.isValid());
        lookAtLayout();
    }

    void TearDown() override
    {
        if (started()) {
            Preferences::shared().setPictureShare(QStringLiteral("half"));
            Preferences::shared().setLibraryTiles(false);
            Preferences::shared().setPaletteLocations({});
        }
        LayoutJourney::TearDown();
    }

    // Waits until the window has stopped changing its size.
    static void waitFitted(AppState& state, QWidget* window)
    {
        QSize last;
        int still = 0;
        (void)QTest::qWaitFor(
            [&] {
                settle();
                const bool calm = !state.windowEasing() && !state.windowSizeStale();
                still = calm && window->size() == last ? still + 1 : 0;
                last = window->size();
                return still >= 3;
            },
            3000);
    }

    // A workspace window opened now on the layout's screen, its workspace
    // set up by `prepare` before the window is made.
    Opened open(const std::function<void(AppState&)>& prepare)
    {
        const QUuid id = QUuid::createUuid();
        AppState& state = Workspaces::shared().stateFor(id);
        if (prepare)
            prepare(state);
        auto* window = static_cast<ShellWindow*>(app->openWindow(Scenes::main, id));
        window->show();
        activate(window);
        waitFitted(state, window);
        return {&state, window};
    }

    // The size of a fresh window opened with what `prepare` sets up.
    // An empty window shows a quotation drawn at random: the fresh one is
    // taken with the same one.
    QSize freshSize(const std::function<void(AppState&)>& prepare, const AppState& like)
    {
        for (int attempt = 0; attempt < 100; ++attempt) {
            const Opened fresh = open(prepare);
            // The selection (its bar in tiles) as the window being matched has it.
            if (fresh.state->selectedSwatch() != like.selectedSwatch()) {
                fresh.state->setSelectedSwatch(like.selectedSwatch());
                waitFitted(*fresh.state, fresh.window);
            }
            const QSize size = fresh.window->size();
            const bool sameQuote = fresh.state->quote() == like.quote() || fresh.state->isReady();
            fresh.state->setPaletteIsDirty(false);
            fresh.window->close();
            settle();
            if (sameQuote)
                return size;
        }
        ADD_FAILURE() << "no fresh window with the same quotation";
        return {};
    }

    // The window after a change: the size a fresh window with the same
    // content takes, its last swatch whole or reachable, and the switch
    // there where the content scrolls.
    void expectFitted(const Opened& live, const std::function<void(AppState&)>& prepare, const char* when)
    {
        SCOPED_TRACE(when);
        waitFitted(*live.state, live.window);
        const QSize now = live.window->size();
        const QSize fresh = freshSize(prepare, *live.state);
        activate(live.window);
        EXPECT_LE(std::abs(now.width() - fresh.width()), 1) << now.width() << " wide, a fresh window " << fresh.width();
        EXPECT_LE(std::abs(now.height() - fresh.height()), 1)
            << now.height() << " tall, a fresh window " << fresh.height();
        expectLastSwatchReachable(live);
    }

    static void expectLastSwatchReachable(const Opened& live)
    {
        const qint64 count = qint64(live.state->customPalette().size());
        if (live.state->mode() != HarmonyMode::paletteBuilder || count == 0)
            return;
        QWidget* window = live.window;
        const QWidget* holder = nullptr;
        QRect swatch;
        for (TileGrid* grid : visibleIn<TileGrid>(window)) {
            holder = grid;
            swatch = grid->tileRect(count - 1).toAlignedRect().adjusted(1, 1, -1, -1);
        }
        for (PaddedTiles* tiles : visibleIn<PaddedTiles>(window)) {
            holder = tiles;
            swatch = tiles->tileRect(count - 1).toAlignedRect().adjusted(1, 1, -1, -1);
        }
        for (RowList* list : visibleIn<RowList>(window)) {
            if (count - 1 >= list->first() && count - 1 < list->first() + list->count()) {
                if (QWidget* row = list->row(count - 1 - list->first())) {
                    holder = row;
                    swatch = row->rect();
                } else {
                    holder = list;
                    swatch = QRect(); // not built: out of view
                }
            } else {
                holder = list;
                swatch = QRect(); // not built: out of view
            }
        }
        if (!holder) {
            QStringList shown;
            for (QWidget* w : visibleIn<QWidget>(window))
                shown << QString::fromLatin1(w->metaObject()->className());
            shown.removeDuplicates();
            FAIL() << "no palette view shows: " << shown.join(u' ').toStdString() << " display "
                   << int(live.state->paletteDisplay());
        }
        const bool whole = !swatch.isEmpty() && shownPart(holder, swatch) == QRect(holder->mapTo(window, swatch.topLeft()), swatch.size());
        if (whole)
            return;
        // Cut or out of view: the content scrolls to it, and says so.
        int range = 0;
        for (const QWidget* up = holder; up && !up->isWindow(); up = up->parentWidget())
            if (auto* area = qobject_cast<const QAbstractScrollArea*>(up))
                range = std::max(range, area->verticalScrollBar()->maximum());
        for (RowList* list : visibleIn<RowList>(window))
            if (auto* area = qobject_cast<QAbstractScrollArea*>(list->parentWidget()))
                range = std::max(range, area->verticalScrollBar()->maximum());
        EXPECT_GT(range, 0) << "the last swatch is cut and nothing scrolls to it";
        Footer* footer = visibleIn<Footer>(window).value(0);
        ASSERT_NE(footer, nullptr);
        EXPECT_TRUE(footer->viewToggle() && footer->viewToggle()->isVisible())
            << "the content scrolls without the List/Tiles switch";
    }

    static void trigger(const char* name)
    {
        QAction* action = command(QString::fromLatin1(name));
        ASSERT_NE(action, nullptr) << name;
        ASSERT_TRUE(action->isEnabled()) << name;
        action->trigger();
        settle();
    }

    static std::function<void(AppState&)> palette(int count, AppState::PaletteDisplay display)
    {
        return [count, display](AppState& state) {
            if (count > 0)
                state.setCustomPalette(colours(count));
            state.setPaletteDisplay(display);
        };
    }

    // A picture the workspace reads as it reads a dropped one.
    void loadPicture(AppState& state)
    {
        QImage image(640, 420, QImage::Format_RGB32);
        QPainter painter(&image);
        for (int i = 0; i < 5; ++i)
            painter.fillRect(i * 128, 0, 128, 420, QColor::fromHsv(i * 70, 180, 200));
        painter.end();
        const QString file = m_files.filePath(QStringLiteral("stripes.png"));
        ASSERT_TRUE(image.save(file, "PNG"));
        state.loadImage(QUrl::fromLocalFile(file));
        ASSERT_TRUE(QTest::qWaitFor([&] { return state.imageSource().has_value(); }, 3000));
        settle();
    }

    // Whether the swatch `index` shows whole in the window.
    static bool swatchShown(QWidget* window, qint64 index)
    {
        for (TileSurface* tiles : visibleIn<TileSurface>(window)) {
            const QRect r = tiles->tileRect(index).toAlignedRect().adjusted(1, 1, -1, -1);
            return shownPart(tiles, r) == QRect(tiles->mapTo(window, r.topLeft()), r.size());
        }
        for (RowList* rows : visibleIn<RowList>(window)) {
            if (index < rows->first() || index >= rows->first() + rows->count())
                continue;
            QWidget* row = rows->row(index - rows->first());
            if (row && row->isVisible() && shownPart(row, row->rect()) == QRect(row->mapTo(window, QPoint(0, 0)), row->size()))
                return true;
        }
        return false;
    }

    // The Library on the layout's screen, in tiles or the list, with two
    // folders of palettes: a long one, more than the list shows at once, and
    // a short one at its end; its list laid out.
    LibraryList* openLibrary(bool inTiles)
    {
        if (Preferences::shared().availablePalettes().size() < 60) {
            PaletteLocation near;
            near.nickname = QStringLiteral("Near");
            near.path = m_files.filePath(QStringLiteral("near"));
            PaletteLocation shelf;
            shelf.nickname = QStringLiteral("Shelf");
            shelf.path = m_files.filePath(QStringLiteral("shelf"));
            QDir().mkpath(near.path);
            QDir().mkpath(shelf.path);
            for (int p = 0; p < 60; ++p) {
                QList<QColor> swatches;
                for (int i = 0; i < 6; ++i)
                    swatches.append(swatchColour(p * 7 + i));
                writePalette(QDir(p < 56 ? near.path : shelf.path).filePath(QStringLiteral("P%1.gpl").arg(p + 10)),
                             swatches);
            }
            Preferences::shared().setPaletteLocations({near, shelf});
            Preferences::shared().setLibraryExpanded({near.id.toString(QUuid::WithoutBraces).toUpper(),
                                                      shelf.id.toString(QUuid::WithoutBraces).toUpper()});
            Preferences::shared().setLibraryCollapsed({});
            Preferences::shared().rescanPalettes();
            if (!QTest::qWaitFor([] { return Preferences::shared().availablePalettes().size() == 60; }, 5000))
                return nullptr;
        }
        Preferences::shared().setLibraryCollapsed({});
        Preferences::shared().setLibraryTiles(inTiles);
        Preferences::shared().openLibraryWindow();
        settle();
        QWidget* window = WindowRegistry::shared().find(Scenes::library);
        if (!window)
            return nullptr;
        activate(window);
        auto* view = window->findChild<LibraryView*>();
        if (!view)
            return nullptr;
        LibraryList* list = view->list();
        if (!QTest::qWaitFor([&] { return list->contentHeight() > list->viewport()->height() + 200; }, 3000))
            return nullptr;
        return list;
    }

    static constexpr auto list = AppState::PaletteDisplay::columns;
    static constexpr auto tiles = AppState::PaletteDisplay::tiles;
    QTemporaryDir m_files;

private:
};

} // namespace WindowFit
