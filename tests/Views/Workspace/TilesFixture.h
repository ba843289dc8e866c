#pragma once

// The window fixture plus what the tile views read beside the workspace: a
// Bench that keeps its columns in a list, the shared contrast board (emptied
// after each test), and the tile seams put back after each test.
#include "WindowFixture.h"

#include "Bench/Bench.h"
#include "Contrast/ContrastBoard.h"
#include "Views/Kit/Seams/SwatchSeams.h"
#include "Workspace/WorkspaceLinks.h"

#include <QPainter>

class TilesFixture : public WindowFixture {
protected:
    using BenchColumn = WorkspaceLinks::BenchColumn;

    void SetUp() override
    {
        WindowFixture::SetUp();
        SwatchSeams::resetToDefaults();
        WorkspaceLinks::resetToDefaults();
        auto& l = WorkspaceLinks::shared();
        l.contrastBoard = []() -> ContrastBoard& { return ContrastBoard::shared(); };
        l.benchColumns = [this] { return benchColumns; };
        l.isBenchWindowOpen = [] { return true; };
        l.appendBenchColumn = [this](const BenchColumn& column) {
            benchColumns.push_back(column);
            emit Bench::shared().benchColumnsChanged();
        };
        l.activateBenchColumn = [](const QUuid&) {};
        l.removeBenchColumn = [this](const QUuid& id) {
            std::erase_if(benchColumns, [&](const BenchColumn& c) { return c.id == id; });
            emit Bench::shared().benchColumnsChanged();
        };
        clearBoard();
    }

    void TearDown() override
    {
        clearBoard();
        SwatchSeams::resetToDefaults();
        WorkspaceLinks::resetToDefaults();
        WindowFixture::TearDown();
    }

    // A workspace of `n` distinct swatches, each with its own identity.
    AppState& palette(int n)
    {
        AppState& state = builder(n);
        state.resetPaletteSwatchIDs();
        return state;
    }

    static void clearBoard()
    {
        auto& board = ContrastBoard::shared();
        while (!board.entries().isEmpty())
            board.remove(board.entries().front().id);
    }

    // Marks painters that record what they drew: "B" or "C", the box and the tint.
    struct Drawn {
        char mark;
        QRectF box;
        std::optional<QColor> tint;
    };
    void recordMarks()
    {
        auto record = [this](char mark) {
            return [this, mark](QPainter& p, const QRectF& box, std::optional<QColor> tint, const QWidget*) {
                drawn.push_back({mark, p.transform().mapRect(box), tint});
            };
        };
        SwatchSeams::shared().benchPeg = record('B');
        SwatchSeams::shared().contrastPeg = record('C');
    }

    std::vector<BenchColumn> benchColumns;
    std::vector<Drawn> drawn;
};
