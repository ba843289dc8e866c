#pragma once

#include "Model/BenchColumn.h"
#include "Model/BenchSelection.h"
#include "Model/BenchWell.h"
#include "Model/TvColor.h"
#include "Model/SwatchDragFlight.h"
#include "Services/Vision.h"

#include <QObject>
#include <QRectF>
#include <QString>
#include <QUuid>

#include <functional>
#include <limits>
#include <optional>
#include <vector>

class AppState;
class ColorSpace;
class UserDefaults;

// The shared Bench: a row of colour columns, left to right, some tied live to
// swatches of open hand-built palettes, and wells that mix two columns like
// paints (through TaveloMix) with white and black. One column or well may be
// active. Columns tied to a swatch follow it through the re-linking pass and
// the read-outs (currentColor, name), which resolve the tie afresh each time.
//
// Observable: every observed field has a getter, a setter and a changed
// signal. A setter given the current value stores it silently; benchWells
// (wells have no equality) and changes made in place by the operations are
// always announced. The open workspaces are reached through
// BenchWorkspaces::shared(); notices go through WorkspaceServices.
//
// Two colours are the same on the Bench when their ColorKeys are equal.
// Main thread only.
class Bench final : public QObject {
    Q_OBJECT

public:
    static inline const QString recordKey = QStringLiteral("TaveloBench");
    static constexpr double noticeSeconds = 1.4;
    // The step a walk takes to jump to the first or the last item.
    static constexpr qint64 walkToFirst = std::numeric_limits<qint64>::min();
    static constexpr qint64 walkToLast = std::numeric_limits<qint64>::max();

    // Where a column's palette tie leads now. attached: the live workspace and
    // the swatch's index in its palette (checked against the palette before
    // any read). dormant: no live swatch now, but the palette may come back.
    // gone: the origin's window shows the same palette without the swatch.
    struct PaletteSwatchResolution {
        enum class Kind { attached, dormant, gone };
        Kind kind = Kind::dormant;
        AppState* state = nullptr; // attached only
        qint64 index = 0;          // attached only

        friend bool operator==(const PaletteSwatchResolution&, const PaletteSwatchResolution&) = default;
    };

    // The texts of the clear question; the answer is true for "Clear".
    struct Question {
        QString message;
        QString informative;
        QString confirm;
        QString cancel;
        friend bool operator==(const Question&, const Question&) = default;
    };

    // The saved record under "TaveloBench"; see BenchStored.h.
    struct Stored;

    // defaults: where the record lives; nullptr means UserDefaults::shared().
    explicit Bench(UserDefaults* defaults = nullptr, QObject* parent = nullptr);
    ~Bench() override;
    Bench(const Bench&) = delete;
    Bench& operator=(const Bench&) = delete;

    // The one Bench of the application, made on first use.
    static Bench& shared();

    // --- Neighbours (tests fill them with doubles) ------------------------------
    // Asks before clearing. Without one, clearBenchAsking() never clears what it
    // would have asked about.
    void setClearQuestion(std::function<bool(const Question&)> ask);
    // The frame of the first visible window autosaved as "Bench", if any.
    void setVisibleWindowFrame(std::function<std::optional<QRectF>()> frame);

    // --- Fields (Bench.cpp) -------------------------------------------------------
    [[nodiscard]] const std::vector<BenchColumn>& benchColumns() const { return m_columns; }
    void setBenchColumns(std::vector<BenchColumn> columns);
    [[nodiscard]] const std::vector<BenchWell>& benchWells() const { return m_wells; }
    void setBenchWells(std::vector<BenchWell> wells);
    [[nodiscard]] const std::optional<BenchSelection>& benchActive() const { return m_active; }
    void setBenchActive(std::optional<BenchSelection> active);
    // The column under the pointer (plain: no signal).
    [[nodiscard]] const std::optional<QUuid>& hoveredColumn() const { return m_hoveredColumn; }
    void setHoveredColumn(std::optional<QUuid> id) { m_hoveredColumn = id; }
    // The column being dragged within the Bench.
    [[nodiscard]] const std::optional<QUuid>& draggingBenchColumn() const { return m_draggingColumn; }
    void setDraggingBenchColumn(std::optional<QUuid> id);
    // A dragged swatch hovers over the Bench window.
    [[nodiscard]] bool swatchIsOver() const { return m_swatchIsOver; }
    void setSwatchIsOver(bool value);
    // The colour-vision simulation of the Bench window's swatches.
    [[nodiscard]] Vision vision() const { return m_vision; }
    void setVision(Vision value);
    // The Bench window is visible (kept by the window).
    [[nodiscard]] bool isWindowOpen() const { return m_isWindowOpen; }
    void setIsWindowOpen(bool value);
    // The Bench window was open at the last quit (from the saved record).
    [[nodiscard]] bool wasOpenAtLastQuit() const { return m_wasOpenAtLastQuit; }
    void setWasOpenAtLastQuit(bool value);
    // The saved window frame waiting for the window, which takes it and sets it
    // back to none. For the Bench window's frame keeping only.
    [[nodiscard]] const std::optional<QRectF>& pendingFrame() const { return m_pendingFrame; }
    void setPendingFrame(std::optional<QRectF> frame);
    // The saved record has been read in this run.
    [[nodiscard]] bool hasRestored() const { return m_hasRestored; }

    // --- The active item (Bench.cpp) ---------------------------------------------
    // Columns left to right, each followed by the first well joining it and its
    // right-hand neighbour (in either order), when there is one.
    [[nodiscard]] std::vector<BenchSelection> activeOrder() const;
    // Moves the active item along activeOrder by `step`, held at both ends;
    // walkToFirst and walkToLast jump. Any step is safe.
    void walkActive(qint64 step);
    // The display name of the first column with this id; none without one.
    [[nodiscard]] std::optional<QString> name(const QUuid& id) const;

    // --- Wells and mixing (BenchWells.cpp) ------------------------------------------
    // Closes the well joining the two columns, else opens one and makes it active.
    void toggleWell(const QUuid& a, const QUuid& b);
    // The pair the mix command would join: the active column (else the hovered
    // one) and its right-hand neighbour, unless a well joins them already.
    [[nodiscard]] std::optional<std::pair<QUuid, QUuid>>
    mixCandidate(const std::optional<QUuid>& hovered) const;
    // Keeps a well's mix as a new derived column at the end and closes the well.
    void addWellToBench(const QUuid& id);
    // Closes a well without a notice.
    void closeWellAfterKeeping(const QUuid& id);
    // Closes a well, with an undoable notice.
    void removeWell(const QUuid& id);
    // Changes one well in place (the well editor's sliders); one drag is one
    // undo step. Values are stored as given.
    void updateWell(const QUuid& id, const std::function<void(BenchWell&)>& change);
    // The pigment mix of the parents' current colours, opaque; none when a
    // parent is missing. Computed afresh on every call.
    [[nodiscard]] std::optional<TvColor> wellColor(const BenchWell& well) const;

    // --- Columns (BenchColumns.cpp) -----------------------------------------------
    // Stages a loose colour at the end and makes it active; says so when the
    // colour is on the Bench already (and stages it all the same).
    void addStagedToBench(const TvColor& color);
    // The first staged column holding the colour, alpha below 0.999 counting as
    // opaque on both sides.
    [[nodiscard]] std::optional<BenchColumn> stagedColumn(const TvColor& color) const;
    // The column editor's edit: a tied column's edit goes to its palette swatch
    // (keeping the swatch's alpha) and that palette's undo history.
    void updateBenchColumn(const QUuid& id, const TvColor& color);
    // Moves the first column to the place of the second.
    void moveBenchColumn(const QUuid& from, const QUuid& to);
    // Takes a column off with every well that uses it; undoable.
    void removeBenchColumn(const QUuid& id);
    // Takes everything off; undoable.
    void clearBench();
    // Clears, first asking when mixes or colours held by no open palette would go.
    void clearBenchAsking();

    // --- Palette ties, colours and names (BenchProvenance.cpp) ----------------------
    [[nodiscard]] PaletteSwatchResolution resolve(const PaletteOrigin& origin,
                                                  const TvColor& lastKnown) const;
    // Re-links every tied column to the open palettes; records no undo step.
    void reconcileBenchProvenance();
    // The colour the column shows now: the live swatch's when attached, else the
    // held colour; alpha below 0.999 shows as 1.
    [[nodiscard]] TvColor currentColor(const BenchColumn& column) const;
    // The live swatch's name, else the kept name, else the name an open palette
    // gives the colour, else the colour-name list's.
    [[nodiscard]] QString name(const BenchColumn& column) const;
    [[nodiscard]] QString badgeText(const BenchColumn& column) const;
    // Where the column came from, as seen from a workspace (may be null).
    [[nodiscard]] static QString describeOrigin(const BenchColumn& column, const AppState* seenFrom);

    // --- Drops (BenchDrops.cpp) -------------------------------------------------------
    // A dragged colour becomes a new column before `before` (else at the end),
    // tied to its swatch when it came from a live palette, and active.
    void receive(const SwatchDrag::Flight& flight, const std::optional<QUuid>& before);

    // --- Saved state (BenchSavedState.cpp) ----------------------------------------------
    // Writes the record; called at quit. Nothing is written when it cannot be encoded.
    void captureForQuit();
    // Reads the record once per run, unless the setting opensWith is "clean".
    void restoreIfNeeded();

    // --- Undo -------------------------------------------------------------------------
    // Puts back the columns, wells and active item of an undo step; an active
    // item that names nothing any more is cleared.
    void restoreColumnsAndWells(std::vector<BenchColumn> columns, std::vector<BenchWell> wells,
                                std::optional<BenchSelection> active = std::nullopt);

signals:
    void benchColumnsChanged();
    void benchWellsChanged();
    void benchActiveChanged();
    void draggingBenchColumnChanged();
    void swatchIsOverChanged();
    void visionChanged();
    void isWindowOpenChanged();
    void wasOpenAtLastQuitChanged();
    void pendingFrameChanged();
    void hasRestoredChanged();

private:
    // The packed colour keys of one workspace's palette, kept while its
    // palette version and the RGB working space stay the same.
    struct PaletteKeys {
        QUuid workspace;
        const ColorSpace* space = nullptr;
        qint64 version = -1;
        std::vector<quint32> keys;
    };

    void setHasRestored(bool value);
    void pruneBenchActiveIfInvalid();
    // In-place changes, always announced.
    void replaceColumn(std::size_t index, BenchColumn column);
    void insertColumn(std::size_t index, BenchColumn column);

    [[nodiscard]] qsizetype columnIndex(const QUuid& id) const;
    [[nodiscard]] qsizetype wellIndex(const QUuid& id) const;
    [[nodiscard]] const BenchColumn* column(const QUuid& id) const;
    [[nodiscard]] const BenchWell* wellJoining(const QUuid& a, const QUuid& b) const;
    [[nodiscard]] const BenchColumn* columnWithSameColor(const TvColor& color) const;

    void checkpoint(const std::optional<QString>& key);
    // Notices: a plain one in the key window, and one with "Undo" for the step
    // just recorded, shown for the current workspace.
    void notice(const QString& message) const;
    void flashUndoable(const QString& message) const;
    void closeWell(const QUuid& id);

    [[nodiscard]] const std::vector<quint32>& paletteKeys(const AppState& state) const;
    [[nodiscard]] PaletteSwatchResolution resolved(const BenchColumn& column) const;
    [[nodiscard]] TvColor currentColor(const BenchColumn& column, const PaletteSwatchResolution& r) const;
    [[nodiscard]] std::optional<QString> ownName(const TvColor& color) const;
    [[nodiscard]] bool isLoose(const TvColor& color) const;
    void logReconcile() const;

    void apply(const Stored& stored);

    UserDefaults* m_defaults;
    std::function<bool(const Question&)> m_ask;
    std::function<std::optional<QRectF>()> m_visibleWindowFrame;

    std::vector<BenchColumn> m_columns;
    std::vector<BenchWell> m_wells;
    std::optional<BenchSelection> m_active;
    std::optional<QUuid> m_hoveredColumn;
    std::optional<QUuid> m_draggingColumn;
    bool m_swatchIsOver = false;
    Vision m_vision = Vision::typical;
    bool m_isWindowOpen = false;
    bool m_wasOpenAtLastQuit = false;
    std::optional<QRectF> m_pendingFrame;
    bool m_hasRestored = false;

    mutable std::vector<PaletteKeys> m_paletteKeys;
};
