#pragma once

#include "Views/Library/LibraryDerivation.h"
#include "Views/Library/LibraryRowArt.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QPointer>

#include <optional>
#include <utility>

class Fade;
class LibraryView;
class Peek;
class QVariantAnimation;
class QWindow;

// The scrolling middle of the library window: the groups under their
// headings as rows (with the opened row's peek beneath it) or as a grid of
// tiles, the "N more…" and "Show fewer" rows of capped groups, and the empty
// state. Everything but the peek is painted; nothing is a widget per entry.
// It reads what to show from its LibraryView and tells it of clicks.
class LibraryList : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit LibraryList(LibraryView& view, QWidget* parent = nullptr);

    // One laid-out piece of the content.
    struct Item {
        enum class Kind { heading, row, tile, more, fewer, empty };
        Kind kind = Kind::row;
        QRectF rect; // content coordinates
        qsizetype group = -1;
        qsizetype index = -1; // row, tile: the entry's place in its group
        qsizetype hidden = 0; // more
    };
    // The palette of a row or tile as laid out (an empty entry for any other
    // piece). Valid until the list is laid out again: keep a copy across
    // anything that may change what it shows.
    [[nodiscard]] const PaletteStore::Entry& entryOf(const Item& item) const;

    // Lays the content out again from the view's groups.
    void relayout();
    // The next layout eases from what is shown now (0.16 s): pieces that stay
    // move, new ones fade in, gone ones fade out. Nothing with reduce motion.
    void animateNextLayout();
    // Lets go of the groups the pieces were laid out from, unless the next
    // layout eases from them, so that the view's next groups can reuse their
    // memory; the pieces name no entries until relayout().
    void letGoOfGroups();
    // Takes, and writes once, the room for the pieces of a layout that shows
    // every palette of the view's groups, as a search that most palettes hold
    // does: the first such layout writes into pages already taken.
    void takeRoomForEveryPalette();
    [[nodiscard]] bool isMoving() const;
    // Where the user is in the list: its top while it is scrolled there,
    // else the open palette where it shows, else the piece last kept in
    // place while the list has not scrolled since, else the first piece that
    // starts in view; and how far its top stands below the view's. An open
    // palette shown whole with its peek at the view's foot, as a walk down
    // to it leaves it, is kept at the foot.
    struct Place {
        QString key;
        double below = 0;
        bool atFoot = false;
    };
    [[nodiscard]] std::optional<Place> place() const;
    // Scrolls at once so that the piece of `place` stands where it stood; a
    // piece no longer laid out leaves the scroll as it is.
    void keepPlace(const Place& place);
    // Scrolls as little as shows the opened row or tile whole, easing
    // there; a row opened other than by a click with its peek. `opening`:
    // the row has just opened; `again`: it is shown as it was then.
    enum class Reveal { opening, again };
    void revealOpened(Reveal reveal);

    [[nodiscard]] const QList<Item>& items() const { return m_items; }
    [[nodiscard]] Peek* peek() const { return m_peek; }
    [[nodiscard]] std::optional<qsizetype> hovered() const { return m_hover; }
    // The "Load" button of a hovered row, in content coordinates.
    [[nodiscard]] static QRectF loadButton(const QRectF& row);
    // The line under a row's name as drawn: the count or how the palette
    // matched, then the file's kind, each ending in an ellipsis where it runs
    // out of the room left of the Load button (while that shows).
    struct RowLine {
        QString first;
        QString kind;
        friend bool operator==(const RowLine&, const RowLine&) = default;
    };
    [[nodiscard]] RowLine rowLine(const Item& item, bool showsLoad) const
    {
        return rowLine(entryOf(item), item.rect, showsLoad);
    }
    // The item at a point of the viewport.
    [[nodiscard]] std::optional<qsizetype> itemAt(const QPoint& viewportPoint) const;
    [[nodiscard]] int contentHeight() const { return m_contentHeight; }
    [[nodiscard]] LibraryView& view() const { return m_view; }
    // What identifies a piece from one layout to the next.
    [[nodiscard]] QString keyOf(const Item& item) const;

    static constexpr double rowHeight = 54;
    static constexpr double ribbonWidth = 232;
    static constexpr double motionSeconds = 0.16;
    static constexpr double hoverSeconds = 0.12;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A piece just clicked and where its top stood in the viewport.
    struct Held {
        QString key;
        double top = 0;
    };

    void paintHeading(QPainter& painter, const Item& item);
    void paintItem(QPainter& painter, const Item& item, const PaletteStore::Entry& entry, double hover);
    void paintRow(QPainter& painter, const Item& item, const PaletteStore::Entry& entry, double hover);
    [[nodiscard]] RowLine rowLine(const PaletteStore::Entry& entry, const QRectF& row, bool showsLoad) const;
    // The Load button's ground, in the painter's pen and brush (`color`), from
    // a kept picture where one draws it alike.
    void paintLoadGround(QPainter& painter, const QRectF& button, const QColor& color);
    void paintTile(QPainter& painter, const Item& item, const PaletteStore::Entry& entry, double hover);
    void paintCapRow(QPainter& painter, const Item& item);
    void paintEmpty(QPainter& painter, const Item& item);
    void placePeek();
    void startDrag(const PaletteStore::Entry& entry);
    [[nodiscard]] QPointF toContent(const QPoint& viewportPoint) const;
    [[nodiscard]] double motion() const;
    // Where an item is drawn now: between its old and new place while moving.
    [[nodiscard]] QRectF shownRect(qsizetype index) const;
    [[nodiscard]] double hoverOf(qsizetype index) const;
    void setHover(std::optional<qsizetype> index);
    // Asks to redraw the rows the hover tints, or everything while the
    // pieces move.
    void updateHoverRows();
    // What a change of a hovered piece's tint may change, in content
    // coordinates, reaching a pixel into each neighbour whose ink reaches it.
    [[nodiscard]] QRectF hoverChanges(qsizetype index);
    // Where a row's ink lies from top to bottom as last drawn; none where
    // that is not known.
    [[nodiscard]] std::optional<std::pair<double, double>> inkSpan(qsizetype index);
    // Whether a span from `top` to `bottom` and `area` share a row of
    // device pixels.
    [[nodiscard]] static bool pixelsMeet(double top, double bottom, const QRectF& area, double ratio);
    // Whether a piece drawn at `rect` draws any pixel of `area`.
    [[nodiscard]] bool reaches(qsizetype index, const QRectF& rect, const QRectF& area, double ratio);
    void scrollTo(int value);
    // Scrolls by what opened or closed above the held piece, so that it
    // stays where it stood when the list was scrolled to `before`; what is
    // still moving moves with it.
    void keepHeldInPlace(const Held& held, int before);
    // The palette of the row or tile at a point of the screen, when nothing
    // lies over it.
    [[nodiscard]] std::optional<PaletteStore::Entry> entryUnder(const QPoint& global) const;
    // Whether a heading, "N more…" or "Show fewer" lies at a point of the
    // screen, when nothing lies over it: a click there moves what is below.
    [[nodiscard]] bool movesUnder(const QPoint& global) const;

    [[nodiscard]] static const PaletteStore::Entry& entryIn(const QList<LibraryDerivation::Group>& groups,
                                                            const Item& item);

    LibraryView& m_view;
    // The groups the pieces were laid out from (the view's, shared): a piece
    // names its entry by place, so a search's thousands of rows copy none.
    QList<LibraryDerivation::Group> m_laidOut;
    QList<Item> m_items;
    QStringList m_keys; // keyOf each item
    LibraryRowArt m_art;
    QRectF m_painting; // what the paint under way covers, in content coordinates
    int m_contentHeight = 0;
    std::optional<qsizetype> m_hover;
    std::optional<qsizetype> m_pressed;
    QPoint m_pressPoint;
    // The layout a click brings keeps the clicked piece where it stood,
    // whatever opened or closed above it.
    std::optional<Held> m_held;
    bool m_dragged = false;
    // What the window's last two presses hit: a double click loads the
    // palette its first click hit, wherever that click moved the list.
    QPointer<QWindow> m_watched;
    std::optional<PaletteStore::Entry> m_firstHit;
    std::optional<PaletteStore::Entry> m_lastHit;
    bool m_firstMoved = false;
    bool m_lastMoved = false;
    // Room below the content's end that keeps a held piece in place where
    // what closed under it left the list shorter than its scroll; kept while
    // the list is scrolled into it.
    int m_heldRoom = 0;
    // The pieces laid out when the room was taken: other content takes none of it.
    QStringList m_heldFor;
    // The place keepPlace() last kept, and the scroll it left.
    std::optional<Place> m_kept;
    int m_keptScroll = -1;
    Peek* m_peek = nullptr;
    QWidget* m_peekClip = nullptr; // the peek slides down inside it
    quint64 m_peekRead = 0;        // the palette cache's generation the peek was built from

    bool m_animateNext = false;
    bool m_clickedOpen = false;  // while a click on a row opens or closes it
    bool m_peekRevealed = false; // the opened row was revealed with its peek
    QVariantAnimation* m_motion = nullptr;
    QHash<QString, QRectF> m_from; // where the pieces were when the motion began
    QList<Item> m_gone;            // pieces fading out
    QList<LibraryDerivation::Group> m_goneFrom; // the groups they were laid out from
    std::optional<QString> m_peekWasFor; // the entry peeked when the motion began
    QVariantAnimation* m_scroll = nullptr;
    QString m_hoverKey;
    QString m_hoverGoneKey;
    struct HoverChanges {
        qsizetype index = -1;
        QString key;
        QRectF rect;
        double ratio = 1;
        QRectF changes;
    };
    QList<HoverChanges> m_hoverChanges; // hoverChanges() of the fading rows
    // The Load button's ground as drawn at one place within the device's
    // pixels: a hover's fade draws the same one at every frame.
    struct KeptLoadGround {
        QRectF within; // in device pixels, from the picture's corner
        QRgb color = 0;
        double ratio = 1;
        QImage image;
    };
    QList<KeptLoadGround> m_loadGrounds;
    Fade* m_hoverIn = nullptr;
    Fade* m_hoverOut = nullptr;
};
