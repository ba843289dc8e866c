/*
 * Routes the calls the workspace makes to its neighbours into plain fields, so a test sets what
 * the workspace sees and afterwards reads what it did. SetUp resets links and settings before
 * installing its lambdas, since the resets would clear them. The lambdas capture the fixture, so
 * TearDown resets both again before the base is torn down.
 */
#pragma once

// The headless workspace world plus the neighbours of geometry, drops, the
// boards and the settings: a chosen main screen, a small Bench that keeps its
// columns in a list, a contrast board of the test's own, and the settings the
// workspace reads put back to their defaults around every test.
#include "Contrast/ContrastBoard.h"
#include "Settings/Preferences.h"
#include "WorkspaceFixture.h"
#include "Workspace/WorkspaceLinks.h"

#include <algorithm>

class LinkedWorkspaceFixture : public WorkspaceFixture {
protected:
    using BenchColumn = WorkspaceLinks::BenchColumn;
    using Source = BenchColumn::Source;

    // Read at each call, so a test may change or clear it midway. The default covers x 0 to 1440
    // and y 25 to 925.
    std::optional<QRectF> screen = QRectF(0, 25, 1440, 900);
    std::vector<BenchColumn> benchColumns;
    std::optional<QUuid> benchActive;
    bool benchWindowOpen = false;
    // Goes up with each removal request, even when no column has the given id.
    int benchUndoSteps = 0;
    int benchOpens = 0;
    int contrastOpens = 0;
    std::unique_ptr<ContrastBoard> board;

    void SetUp() override
    {
        WorkspaceFixture::SetUp();
        WorkspaceLinks::resetToDefaults();
        resetSettings();
        board = std::make_unique<ContrastBoard>();

        auto& l = WorkspaceLinks::shared();
        l.mainScreenVisibleFrame = [this] { return screen; };
        // The explicit return type matters: without it the lambda would return by value instead of
        // handing out the test's own board.
        l.contrastBoard = [this]() -> ContrastBoard& { return *board; };
        // Returns a copy, so a list the caller already holds does not change with later additions
        // or removals.
        l.benchColumns = [this] { return benchColumns; };
        l.isBenchWindowOpen = [this] { return benchWindowOpen; };
        l.appendBenchColumn = [this](const BenchColumn& column) { benchColumns.push_back(column); };
        // Stores the id without checking that a column has it.
        l.activateBenchColumn = [this](const QUuid& id) { benchActive = id; };
        l.removeBenchColumn = [this](const QUuid& id) {
            ++benchUndoSteps;
            std::erase_if(benchColumns, [&](const BenchColumn& c) { return c.id == id; });
            // The Bench's own notice, which the workspace's may replace.
            WorkspaceServices::shared().showNotice(QStringLiteral("Bench notice"), 1.4,
                                                   WorkspaceSeam::NoticeAction{QStringLiteral("Undo"), [] {}},
                                                   std::nullopt);
        };
        l.addStagedToBench = [this](const TvColor& color) {
            BenchColumn column{QUuid::createUuid(), color, Source::staged, {}, {}};
            benchColumns.push_back(column);
            benchActive = column.id;
        };
        // Changes source and origin but keeps id and colour; an unknown id changes nothing.
        l.relinkBenchColumn = [this](const QUuid& id, const WorkspaceLinks::PaletteOrigin& origin) {
            for (auto& c : benchColumns) {
                if (c.id == id) {
                    c.source = Source::paletteSwatch;
                    c.origin = origin;
                }
            }
        };
        // Finds the swatch by id, not by the index stored in the origin. If C was linked at index
        // 2 and the ids are now C, A, B, the result is position 0. A closed window or a removed
        // swatch gives nullopt, and the colour is ignored.
        l.resolveBenchOrigin = [](const WorkspaceLinks::PaletteOrigin& origin, const TvColor&) {
            std::optional<std::pair<AppState*, qint64>> found;
            if (AppState* state = WorkspaceServices::shared().existing(origin.windowID)) {
                const auto& ids = state->paletteSwatchIDs();
                const auto it = std::find(ids.begin(), ids.end(), origin.swatchID);
                if (it != ids.end())
                    found = std::pair(state, qint64(it - ids.begin()));
            }
            return found;
        };
        // Set after resetSettings(), which nulls both callbacks.
        Preferences::shared().openBenchWindow = [this] { ++benchOpens; };
        Preferences::shared().openContrastWindow = [this] { ++contrastOpens; };
    }

    void TearDown() override
    {
        // From here until the links are reset, the contrastBoard link would dereference null, so
        // nothing may ask for the board in between.
        board.reset();
        resetSettings();
        WorkspaceLinks::resetToDefaults();
        WorkspaceFixture::TearDown();
    }

    static void resetSettings()
    {
        auto& p = Preferences::shared();
        p.setPictureShare(QStringLiteral("half"));
        p.setHangSide(QStringLiteral("right"));
        p.setCompactOrientation(QStringLiteral("horizontal"));
        p.setAlwaysOnTop(false);
        p.setCollapseWhenInactive(false);
        p.setHotKeyEnabled(true);
        p.setHotKeyCombo(HotKeyCombo::optionCommandP);
        p.setHotKeyUnavailable(false);
        p.openBenchWindow = nullptr;
        p.openContrastWindow = nullptr;
    }

    // A workspace showing `colours` as its hand-built palette.
    AppState& paletteOf(const std::vector<TvColor>& colours, bool primary = false)
    {
        // The palette is set before the ids are renewed, so the ids belong to these colours;
        // linkColumn reads both lists at the same index.
        AppState& state = make(primary);
        state.setCustomPalette(colours);
        state.resetPaletteSwatchIDs();
        return state;
    }

    // Builds the column without adding it to benchColumns. The index must be at least 0 and below
    // the palette's size, as neither lookup is checked.
    BenchColumn linkColumn(const AppState& state, qint64 index, Source source = Source::paletteSwatch)
    {
        return BenchColumn{
            QUuid::createUuid(),
            state.customPalette()[std::size_t(index)],
            source,
            {state.currentPaletteName(), state.id(), state.paletteSwatchIDs()[std::size_t(index)], index},
            {}};
    }

    // Counts the whole shared undo list, so compare the value before and after an action.
    static std::size_t steps() { return AppUndo::shared().entries().size(); }
};
