#pragma once

#include "Model/BenchColumn.h"
#include "Model/BenchSelection.h"
#include "Model/BenchWell.h"
#include "Services/FrontCapabilities.h"
#include "Views/Bench/BenchMetrics.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <optional>
#include <vector>

class AppState;
class Bench;
class BenchEditor;
class BenchFooter;
class BenchHeader;
class ClosureMenu;
class QScrollArea;
class QVariantAnimation;
class ScrollTracker;
class ShellWindow;

// The root view of the Bench window: the header, a hairline, the row of
// column cards, well cards and gutters (sideways scrolling, or the empty
// text), a hairline, the editor pane, a hairline and the footer with the
// window's notices above it. It sizes the row from the window's width, brings
// the active item into view when it changes, takes dropped colours, draws the
// drop highlight and the whole window through the Bench's vision, and hands
// its keys to the Bench's key commands. Main thread only.
class BenchView : public QWidget {
    Q_OBJECT
public:
    // `window`: the frame whose notice strip stands on the footer, if any.
    explicit BenchView(Bench& bench, ShellWindow* window = nullptr, QWidget* parent = nullptr);
    ~BenchView() override;

    // --- The row's geometry
    // One place in the row: a column, or the link between two neighbours
    // with the well joining them, if any.
    struct Slot {
        enum class Kind { column, link };
        Kind kind = Kind::column;
        BenchColumn a; // the column, or the left neighbour
        BenchColumn b; // link only: the right neighbour
        std::optional<BenchWell> well;

        // "column-UUID" or "link-UUID-UUID", upper case.
        [[nodiscard]] QString id() const;
        // A column card or a well card (a link without a well is a gutter).
        [[nodiscard]] bool isCard() const { return kind == Kind::column || well.has_value(); }
        // The active item the slot stands for, if any.
        [[nodiscard]] std::optional<BenchSelection> selection() const;
    };
    struct Layout {
        double columnWidth = 0;
        double gutter = 0;
        friend bool operator==(const Layout&, const Layout&) = default;
    };

    [[nodiscard]] static std::vector<Slot> rowSlots(const std::vector<BenchColumn>& columns,
                                                 const std::vector<BenchWell>& wells);
    [[nodiscard]] static long long columnSlotCount(const std::vector<BenchColumn>& columns,
                                                   const std::vector<BenchWell>& wells);
    [[nodiscard]] static long long plainGutterCount(const std::vector<BenchColumn>& columns,
                                                    const std::vector<BenchWell>& wells);
    [[nodiscard]] static Layout layout(double windowWidth, long long columnSlots, long long plainGutters,
                                       const BenchMetrics::Sizes& sizes);
    [[nodiscard]] static double rowWidth(const Layout& layout, long long columnSlots, long long plainGutters);
    // Where revealing `active` scrolls to; none when it stays (no slot for it,
    // or within half a point of `offset`).
    [[nodiscard]] static std::optional<double> revealTarget(const std::vector<Slot>& places, const Layout& layout,
                                                            const BenchSelection& active, double offset,
                                                            double windowWidth, double rowWidth);
    // Cards wholly in view (half a point of slack each side).
    [[nodiscard]] static long long shownCount(const std::vector<Slot>& places, const Layout& layout, double offset,
                                              double windowWidth);
    [[nodiscard]] static QString statusText(const std::optional<BenchSelection>& active, long long columns,
                                            long long shown);
    [[nodiscard]] static QString footerLeftText(long long columns, long long wells);

    // A colour that would be lost with the Bench: its name, colour and column
    // (none for a well's mix).
    struct LooseEntry {
        QString name;
        TvColor color;
        std::optional<QUuid> column;
    };
    [[nodiscard]] static std::vector<LooseEntry> loose(const Bench& bench);

    // The same for this window now.
    [[nodiscard]] std::vector<Slot> rowSlots() const;
    [[nodiscard]] Layout layout() const;
    [[nodiscard]] double rowWidth() const;
    [[nodiscard]] long long shownCount() const;
    [[nodiscard]] QString statusText() const;
    [[nodiscard]] double windowWidth() const { return m_windowWidth; }
    [[nodiscard]] ScrollTracker* scrollTracker() const { return m_tracker; }
    [[nodiscard]] ClosureMenu& menu() const { return *m_menu; }
    [[nodiscard]] Bench& bench() const { return m_bench; }
    // Scrolls the row so that the active item is in view.
    void revealActive();

    [[nodiscard]] FrontCapabilities frontCapabilities() const;
    // The workspace the window's copies, notices and cards act on now.
    [[nodiscard]] static AppState* currentWorkspace();

    // --- Parts, for the window and for tests
    [[nodiscard]] BenchHeader* header() const { return m_header; }
    [[nodiscard]] BenchFooter* footer() const { return m_footer; }
    [[nodiscard]] BenchEditor* editor() const { return m_editor; }
    [[nodiscard]] QScrollArea* row() const { return m_row; }
    [[nodiscard]] QWidget* emptyState() const { return m_empty; }
    [[nodiscard]] QWidget* dropHighlight() const { return m_highlight; }
    // The view of a slot by its id, while it is in the row.
    [[nodiscard]] QWidget* slotView(const QString& id) const;

signals:
    // The row, its scroll position or the window's width changed.
    void rowChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void rebuildRow();
    void placeSlots();
    void applySizes();
    void updateVision();
    void installKeys();

    Bench& m_bench;
    QPointer<ShellWindow> m_window;
    ClosureMenu* m_menu;
    ScrollTracker* m_tracker;
    double m_windowWidth;
    BenchHeader* m_header = nullptr;
    QScrollArea* m_row = nullptr;
    QWidget* m_rowContent = nullptr;
    QWidget* m_empty = nullptr;
    // Values rows never shown, measured for the tallest card the row may hold.
    QWidget* m_rowsProbe = nullptr;
    BenchEditor* m_editor = nullptr;
    BenchFooter* m_footer = nullptr;
    QWidget* m_highlight = nullptr;
    QVariantAnimation* m_reveal = nullptr;
    QHash<QString, QWidget*> m_slotViews;
    std::vector<Slot> m_slots;
    bool m_keysInstalled = false;
};
