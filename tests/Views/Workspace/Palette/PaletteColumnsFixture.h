#pragma once

// What the palette columns' tests and their row list's share: a fixture
// with a manual clock, columns shown alone or in a host, and plain rows in a
// scroll area.
#include "Views/Workspace/Palette/PaletteColumns.h"

#include "Platform/ManualScheduler.h"
#include "Views/Kit/Motion/HeldPicture.h"
#include "Views/Workspace/Bands/BandDetail.h"
#include "Views/Kit/Motion/ListTimeline.h"
#include "Views/Kit/Motion/RowHeight.h"
#include "Views/Kit/Lists/ScrollTracker.h"
#include "Views/Kit/Text/SelectableText.h"
#include "Views/Workspace/Palette/PaletteRow.h"
#include "Views/Workspace/Palette/RowList.h"
#include "Views/Workspace/Bands/ColourSpine.h"
#include "Workspace/WorkspaceGeometry.h"
#include "Views/Workspace/WindowFixture.h"

#include <QPaintEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

// Counts the moves of the widgets it is installed on.
struct MoveCounter : QObject {
    int moves = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        moves += event->type() == QEvent::Move;
        return false;
    }
};

class PaletteColumnsTest : public WindowFixture {
protected:
    std::unique_ptr<PaletteColumns> show(AppState& state, QSize size = {600, 500})
    {
        state.setWindowSize(QSizeF(size));
        auto view = std::make_unique<PaletteColumns>(state, tracker, &clock);
        view->resize(size);
        view->show();
        settle();
        return view;
    }

    // The columns in a window of their own, shown, with the motions of their
    // coming on screen run to their end.
    PaletteColumns* settledIn(QWidget& host, AppState& state, QSize size = {600, 500})
    {
        host.resize(size);
        state.setWindowSize(QSizeF(size));
        auto* view = new PaletteColumns(state, tracker, &clock, &host);
        view->setGeometry(host.rect());
        host.show();
        settle();
        while (clock.pending() > 0)
            clock.advance(1.0 / 120);
        settle();
        return view;
    }

    // As settledIn, with the keyboard resting on the host, as on the
    // workspace's own view: it is not handed to the inspector's first control.
    PaletteColumns* settledWithTheKeyboard(QWidget& host, AppState& state)
    {
        host.setFocusPolicy(Qt::StrongFocus);
        PaletteColumns* view = settledIn(host, state);
        host.activateWindow();
        host.setFocus();
        return view;
    }

    // Sixty swatches in the list with the 21st open, settled on `host` (with
    // the keyboard on it when asked), the rows' motion not reduced: where the
    // inspector's pictures are watched as rows open and close.
    struct OpenList {
        AppState& state;
        RowList* list;
    };
    OpenList openAtTwenty(QWidget& host, bool withTheKeyboard)
    {
        BandDetail::install();
        ColourSpine::install();
        AppState& state = builder(60);
        state.setSelectedSwatch(20);
        PaletteColumns* view = withTheKeyboard ? settledWithTheKeyboard(host, state) : settledIn(host, state);
        hints.setValues({.reduceMotion = false});
        return {state, view->list(0)};
    }

    // What `host` shows on the screen.
    static QImage shown(QWidget& host) { return host.screen()->grabWindow(host.winId()).toImage(); }

    // 80 rows of heights from 50 to 72 pt, unevenly.
    static void unevenHeights(RowHeights& heights)
    {
        heights.replaceAll(80, 60);
        for (qint64 i = 0; i < 80; ++i)
            heights.cell(i).setHeight(50 + double(i % 7) * 3.7);
    }

    // A list of `count` plain rows over `heights`, in a scroll area of 300
    // x `height` that holds it, shown.
    RowList* plainRowsIn(QScrollArea& area, RowHeights& heights, qint64 count = 80, int height = 400)
    {
        auto* list = new RowList(heights, [](qint64, QWidget* parent) { return new QWidget(parent); },
                                 [](qint64) { return 60.0; }, &clock);
        area.setWidget(list);
        area.setWidgetResizable(true);
        list->setCount(count);
        area.resize(300, height);
        area.show();
        settle();
        return list;
    }

    // The height a row stands at: its own while it is made, else its cell's.
    static double shownHeight(const RowList& list, const RowHeights& heights, qint64 i)
    {
        const RowHeight* shown = list.heightOf(i);
        const auto* cell = heights.existing(i);
        return std::max(0.0, shown ? shown->shown() : cell && cell->height() ? *cell->height() : 0);
    }

    ManualScheduler clock;
    std::shared_ptr<ScrollTracker> tracker = std::make_shared<ScrollTracker>();
};
