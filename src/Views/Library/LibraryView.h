#pragma once

#include "Model/TvColor.h"
#include "Services/FrontCapabilities.h"
#include "Services/PaletteCache.h"
#include "Views/Library/LibraryDerivation.h"
#include "Views/Library/LibraryList.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QUuid>
#include <QWidget>

#include <optional>

class AppState;
class LibraryIndex;
class LibraryMatchRow;
class LibrarySearchRow;
class LibraryTilePane;
class QGraphicsOpacityEffect;
class QLineEdit;
class QTimer;
class QVariantAnimation;
class ShellWindow;

// The root view of the Palette Library window. It owns the window's state
// (the search text, the opened entry, a pending key walk), derives the groups
// once per change of its inputs (the search, the library settings, the
// listing, the Lab white point) and hands them to the search line, the list
// or grid, the tile pane and the keys; it publishes what the window offers
// the menu commands and keeps the palette cache warm while it is open. It
// holds no workspace: each action resolves the front workspace afresh.
class LibraryView : public QWidget {
    Q_OBJECT
public:
    using ColourMatch = LibraryDerivation::ColourMatch;
    using Highlight = LibraryDerivation::Highlight;
    using Group = LibraryDerivation::Group;
    using Key = LibraryDerivation::Key;

    // `window`: the frame whose notice strip stands on the footer, if any.
    explicit LibraryView(ShellWindow* window = nullptr, QWidget* parent = nullptr);
    ~LibraryView() override;

    static constexpr int fixedWidth = 452;
    static constexpr int minimumContentHeight = 300;
    // Between closing one entry and opening the next in a walk.
    static constexpr double walkDelay = 0.17;

    // --- Small rules the window's pieces share
    // "exact", "close" or "hue" exactly (any other spelling is none).
    [[nodiscard]] static std::optional<ColourMatch> colourMatch(const QString& rawValue)
    {
        return LibraryDerivation::colourMatch(rawValue);
    }
    // "#3A7BD5 · ΔE 2.4" or "#3A7BD5 · 7° off" (eight digits when the colour
    // is not opaque); none for an index outside the palette.
    [[nodiscard]] static std::optional<QString> matchText(const QList<TvColor>& colors, const Highlight& match,
                                                          ColourMatch kind);
    // Dropped text as a one-line search: its non-empty lines trimmed of spaces
    // and tabs, joined by one space.
    [[nodiscard]] static QString oneLine(const QString& text);

    // --- State
    [[nodiscard]] const QString& search() const { return m_search; }
    void setSearch(const QString& text);
    [[nodiscard]] const std::optional<QString>& opened() const { return m_opened; }
    // Whether a change eases (0.16 s, never with reduce motion) or lands at once.
    enum class Motion { none, eased };
    void setOpened(const std::optional<QString>& id, Motion motion = Motion::none);
    void toggleOpened(const PaletteStore::Entry& entry, Motion motion = Motion::none);
    [[nodiscard]] const std::optional<QUuid>& pendingWalk() const { return m_pendingWalk; }

    // --- What is shown
    [[nodiscard]] const QList<Group>& groups() const { return m_groups; }
    [[nodiscard]] const LibraryDerivation::Inputs& inputs() const { return m_inputs; }
    [[nodiscard]] std::optional<TvColor> searchedColour() const { return m_searched; }
    [[nodiscard]] ColourMatch match() const { return LibraryDerivation::matchInForce(m_inputs.match); }
    [[nodiscard]] std::optional<Highlight> highlightOf(const PaletteStore::Entry& entry) const;
    // The front workspace holds a palette of the entry's name.
    [[nodiscard]] bool isLoaded(const PaletteStore::Entry& entry) const;
    [[nodiscard]] std::optional<PaletteStore::Entry> openedEntry() const;
    // Invokable: the menu commands ask the key window's root view for it.
    Q_INVOKABLE FrontCapabilities frontCapabilities() const;
    // The workspace the library's actions act on, resolved now.
    [[nodiscard]] AppState& state() const;

    // --- Actions of the pieces
    // Applies a key command; true when it was used.
    bool handle(const Key& key);
    void toggleFolded(const Group& group);
    void showInFull(const Group& group);
    void showFewer(const Group& group);
    void rescan();
    void manageLocations();
    // Takes a drop on the search line: one of our own swatches (`fromHere`:
    // the drag started in this program) as code in the copy format, text as
    // one line, else a dropped colour as its hex code. False refuses it (the
    // search stays).
    bool takeDroppedSearch(const class QMimeData* mime, bool fromHere = false);
    // What the search line lets a drag over it: text or a colour, never a
    // file (which Qt also offers as text, its address).
    [[nodiscard]] static bool takesSearchDrop(const class QMimeData* mime);

    // --- Parts, for tests
    [[nodiscard]] LibraryList* list() const { return m_list; }
    [[nodiscard]] LibrarySearchRow* searchRow() const { return m_searchRow; }
    [[nodiscard]] LibraryMatchRow* matchRow() const { return m_matchRow; }
    [[nodiscard]] LibraryTilePane* tilePane() const { return m_tilePane; }
    [[nodiscard]] QLineEdit* searchField() const;
    [[nodiscard]] QWidget* footer() const { return m_footer; }
    [[nodiscard]] const PaletteCache::Warming& warming() const { return m_warming; }

    // The key the library takes for an event, if any (by position for D and R).
    [[nodiscard]] static std::optional<Key> keyFor(const class QKeyEvent& event);

    // At least 452 × 300, taller when the rows need it.
    [[nodiscard]] QSize minimumSizeHint() const override;

signals:
    void frontCapabilitiesChanged();
    void groupsChanged();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The window's minimum height follows the view's.
    void keepWindowMinimum();
    void buildHeader();
    void buildFooter();
    void rederive();
    void refreshParts();
    void warm();
    void focusSearch();
    void publish();
    void takeSearch(const QString& text);
    void placeTilePane(bool eased);
    // After a change of form (List or Tiles, a type size): the user's place
    // stays where it stood, and the open palette shows.
    void keepPlace(const std::optional<LibraryList::Place>& place);

    QString m_search;
    std::optional<QString> m_opened;
    std::optional<QUuid> m_pendingWalk;
    std::optional<QString> m_pendingTarget;
    LibraryDerivation::Inputs m_inputs;
    LibraryIndex* m_index = nullptr; // keeps what searches read between keys
    QList<Group> m_groups;
    std::optional<TvColor> m_searched;
    FrontCapabilities m_published;
    QList<PaletteStore::Entry> m_warmedFor;
    PaletteCache::Warming m_warming;

    QWidget* m_header = nullptr;
    LibrarySearchRow* m_searchRow = nullptr;
    LibraryMatchRow* m_matchRow = nullptr;
    LibraryList* m_list = nullptr;
    LibraryTilePane* m_tilePane = nullptr;
    // The tile pane rises from the footer and fades in inside it.
    QWidget* m_tilePaneHost = nullptr;
    QGraphicsOpacityEffect* m_tilePaneFade = nullptr;
    QVariantAnimation* m_tilePaneMotion = nullptr;
    bool m_easeNext = false;
    QWidget* m_footer = nullptr;
    QPointer<ShellWindow> m_window;
    QTimer* m_redraw = nullptr;
    std::optional<LibraryList::Place> m_typePlace; // taken before a new type size lays the list out
};
