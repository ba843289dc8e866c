/*
 * Gives assistive technology a tree for a list that paints its pieces instead of using a widget
 * for each. The installed factory makes one face for the list, which makes a face for a piece when
 * that child is first asked for and keeps its id under the piece's key. A piece's face holds only
 * the list and that key, so it reads text, place and state from the list's current items. Its
 * actions go to the library view or the load command. Once the piece is gone or the list is
 * hidden, the face turns invalid and answers with empty values.
 */
#include "Views/Library/LibraryAccessible.h"

#include "Platform/KeyText.h"
#include "Services/PaletteCache.h"
#include "Views/Library/LibraryEntryMenu.h"
#include "Views/Library/LibraryList.h"
#include "Views/Library/LibraryTilePane.h"
#include "Views/Library/LibraryView.h"

#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QPointer>
#include <QScrollBar>
#include <QWindow>

#include <map>

namespace {

QString accessText(const char* text)
{
    return QCoreApplication::translate("LibraryAccessible", text);
}

// This translated text is also the action's identifier: it is offered, described and matched by
// comparing it, so each of those places must take it from here.
QString loadActionName()
{
    return accessText("Load");
}

using Piece = LibraryList::Item;

// All the palette's colours, not only those drawn.
QString colourCountText(const PaletteStore::Entry& entry)
{
    const qsizetype n = PaletteCache::shared().colors(entry).size();
    return n == 1 ? accessText("1 colour") : accessText("%1 colours").arg(n);
}

// One painted piece of the list, found again by its key at every question, so
// that it follows the piece through layouts and scrolling.
class LibraryPieceFace final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    LibraryPieceFace(LibraryList* list, QString key) : m_list(list), m_key(std::move(key)) {}

    bool isValid() const override { return item() != nullptr; }
    // A painted piece has no QObject of its own, which is why the list's face has to register
    // these faces and keep their ids.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_list ? m_list->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override
    {
        return m_list ? QAccessible::queryAccessibleInterface(m_list.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    void setText(QAccessible::Text, const QString&) override {}

    QString text(QAccessible::Text t) const override
    {
        const Piece* piece = item();
        if (!piece)
            return {};
        if (t == QAccessible::Name)
            return name(*piece);
        if (t == QAccessible::Description)
            return description(*piece);
        return {};
    }

    QRect rect() const override
    {
        const Piece* piece = item();
        if (!piece)
            return {};
        QWidget* port = m_list->viewport();
        // Piece rectangles are in content coordinates, so the scroll offset comes off first: a
        // piece at 500 with the list scrolled by 300 lies at 200 in the viewport. Rounding goes
        // outwards, so fractional edges stay covered.
        const QRect local = piece->rect.translated(0, -m_list->verticalScrollBar()->value()).toAlignedRect();
        return QRect(port->mapToGlobal(local.topLeft()), local.size());
    }

    QAccessible::Role role() const override
    {
        const Piece* piece = item();
        if (piece && (piece->kind == Piece::Kind::row || piece->kind == Piece::Kind::tile))
            return QAccessible::ListItem;
        if (piece && piece->kind == Piece::Kind::empty)
            return QAccessible::StaticText;
        // Headings and the more and fewer pieces act when pressed, so they are buttons. A piece
        // that is no longer found also ends here.
        return QAccessible::Button;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        const Piece* piece = item();
        if (!piece)
            return s;
        // The visible part in content coordinates, to compare with the piece's unshifted
        // rectangle: scrolled by 300 with a viewport 400 high it spans 300 to 700, so a piece
        // starting at 720 is offscreen.
        const QRectF shown(0, m_list->verticalScrollBar()->value(), m_list->viewport()->width(),
                           m_list->viewport()->height());
        s.offscreen = !shown.intersects(piece->rect);
        switch (piece->kind) {
        case Piece::Kind::row:
        case Piece::Kind::tile:
            s.selectable = true;
            s.selected = isOpened(*piece);
            break;
        case Piece::Kind::heading:
            s.expandable = true;
            s.expanded = !folded(*piece);
            s.collapsed = folded(*piece);
            break;
        default:
            break;
        }
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast matters: the action interface is the second base, so its address differs from
        // that of the object, and a void pointer can't be adjusted later.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override
    {
        const Piece* piece = item();
        if (!piece || piece->kind == Piece::Kind::empty)
            return {};
        // Load is offered for rows and tiles only, and doAction relies on this list to turn it
        // away for other kinds.
        if (piece->kind == Piece::Kind::row || piece->kind == Piece::Kind::tile)
            return {pressAction(), loadActionName()};
        if (piece->kind == Piece::Kind::heading)
            return {pressAction(), toggleAction()};
        return {pressAction()};
    }

    QString localizedActionDescription(const QString& action) const override
    {
        if (action == loadActionName())
            return accessText("Load this palette into the front window");
        return QAccessibleActionInterface::localizedActionDescription(action);
    }

    void doAction(const QString& action) override
    {
        const Piece* piece = item();
        // The piece may have gone, or changed, since the caller read the action names, so the
        // action is checked against the present ones.
        if (!piece || !actionNames().contains(action))
            return;
        // The list lays itself out again from what an action changes: act on a copy.
        const Piece chosen = *piece;
        const PaletteStore::Entry entry = m_list->entryOf(chosen);
        LibraryView& view = m_list->view();
        // Null when the piece's group index is outside the current groups. The heading, more and
        // fewer actions then do nothing.
        const auto group = [&]() -> const LibraryView::Group* {
            return chosen.group >= 0 && chosen.group < view.groups().size() ? &view.groups()[chosen.group] : nullptr;
        }();
        // Handled before the switch because it means the same for rows and tiles. Below, the kind
        // alone decides, so press and toggle on a heading both fold or unfold it.
        if (action == loadActionName()) {
            LibraryEntryMenu::load(entry, view.state());
            return;
        }
        switch (chosen.kind) {
        case Piece::Kind::row:
            view.toggleOpened(entry, LibraryView::Motion::eased);
            break;
        case Piece::Kind::tile:
            view.toggleOpened(entry, LibraryView::Motion::none);
            break;
        case Piece::Kind::heading:
            if (group)
                view.toggleFolded(*group);
            break;
        case Piece::Kind::more:
            if (group)
                view.showInFull(*group);
            break;
        case Piece::Kind::fewer:
            if (group)
                view.showFewer(*group);
            break;
        case Piece::Kind::empty:
            break;
        }
    }

    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    // Searches the items for the first one with this face's key. The pointer leads into the list's
    // own items, so use it at once and never keep it past a new layout. A hidden list counts as
    // having no pieces, in step with the pieceCount of the list's face.
    const Piece* item() const
    {
        if (!m_list || !m_list->isVisible())
            return nullptr;
        for (const Piece& piece : m_list->items())
            if (m_list->keyOf(piece) == m_key)
                return &piece;
        return nullptr;
    }

    bool isOpened(const Piece& piece) const { return m_list->view().opened() == m_list->entryOf(piece).id(); }

    // A group index out of range counts as not folded, so such a heading is reported as expanded.
    bool folded(const Piece& piece) const
    {
        const LibraryView& view = m_list->view();
        return piece.group >= 0 && piece.group < view.groups().size() &&
               LibraryDerivation::isFolded(view.groups()[piece.group], view.inputs());
    }

    QString name(const Piece& piece) const
    {
        switch (piece.kind) {
        case Piece::Kind::heading:
            // A heading is named by what pressing it does; the folder's title comes in the
            // description.
            return folded(piece) ? accessText("Show this folder’s palettes") : accessText("Fold this folder shut");
        case Piece::Kind::row: {
            const PaletteStore::Entry& entry = m_list->entryOf(piece);
            // Reads as name, colour count and kind in one line, as rows have no description to
            // carry the rest.
            return entry.name + QStringLiteral(", ") + colourCountText(entry) + QStringLiteral(", ") +
                   LibraryTilePane::kindText(entry);
        }
        case Piece::Kind::tile: {
            const PaletteStore::Entry& entry = m_list->entryOf(piece);
            return entry.name + QStringLiteral(", ") + colourCountText(entry);
        }
        case Piece::Kind::more:
            // With 12 pieces hidden this reads "12 more…".
            return accessText("%1 more…").arg(piece.hidden);
        case Piece::Kind::fewer:
            return accessText("Show fewer");
        case Piece::Kind::empty:
            // An empty list has two causes, told apart by whether a search is typed in.
            return m_list->view().inputs().search.isEmpty()
                       ? accessText("No palettes yet")
                       : accessText("Nothing matches “%1”").arg(m_list->view().inputs().search);
        }
        return {};
    }

    QString description(const Piece& piece) const
    {
        const LibraryView& view = m_list->view();
        switch (piece.kind) {
        case Piece::Kind::heading: {
            if (piece.group < 0 || piece.group >= view.groups().size())
                return {};
            const LibraryView::Group& group = view.groups()[piece.group];
            return group.trailing ? group.title + QStringLiteral(", ") + *group.trailing : group.title;
        }
        case Piece::Kind::row:
        case Piece::Kind::tile:
            // Only tiles go on from here; a row's description stays empty.
            if (piece.kind != Piece::Kind::tile)
                return {};
            return isOpened(piece) ? KeyText::fromGlyphs(accessText("Open; double-click or ⏎ loads it"))
                                   : accessText("Opens its details in the pane below");
        default:
            return {};
        }
    }

    QPointer<LibraryList> m_list;
    QString m_key;
};

// The list: its pieces, then its own widgets.
class LibraryListFace final : public QAccessibleWidget {
public:
    explicit LibraryListFace(LibraryList* list) : QAccessibleWidget(list, QAccessible::List) {}

    // The piece faces belong to no QObject whose end would remove them from the accessibility
    // cache, so they are deleted here by id, including those whose pieces have since left the
    // list.
    ~LibraryListFace() override
    {
        for (const auto& [key, id] : m_pieces)
            QAccessible::deleteAccessibleInterface(id);
    }

    QString text(QAccessible::Text t) const override
    {
        // A name set on the widget wins over this default.
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return accessText("Palettes");
        return QAccessibleWidget::text(t);
    }

    // Pieces take the first indexes and the widget's own children follow. child, indexOfChild and
    // this count must keep to that order.
    int childCount() const override { return pieceCount() + QAccessibleWidget::childCount(); }

    QAccessibleInterface* child(int index) const override
    {
        const int pieces = pieceCount();
        if (index < 0)
            return nullptr;
        // With 10 pieces, index 12 is the widget's own child 2.
        if (index >= pieces)
            return QAccessibleWidget::child(index - pieces);
        const QString key = list()->keyOf(list()->items()[index]);
        // A key seen for the first time gets a zero id here, which means not made yet. An id whose
        // interface has since been deleted is replaced too. Otherwise the same piece keeps the
        // same face, even when a new layout moves it to another index.
        auto& made = m_pieces[key];
        if (!made || !QAccessible::accessibleInterface(made))
            made = QAccessible::registerAccessibleInterface(new LibraryPieceFace(list(), key));
        return QAccessible::accessibleInterface(made);
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        const int pieces = pieceCount();
        for (int i = 0; i < pieces; ++i) {
            // Looks only among faces already made and creates none: a face the caller holds must
            // have come from child, so an unmade one can't match.
            const auto found = m_pieces.find(list()->keyOf(list()->items()[i]));
            if (found != m_pieces.end() && QAccessible::accessibleInterface(found->second) == child)
                return i;
        }
        const int own = QAccessibleWidget::indexOfChild(child);
        // The shift of child in reverse: own child 2 behind 10 pieces is 12. Not found stays -1
        // and must not be shifted into a valid index.
        return own < 0 ? -1 : own + pieces;
    }

    QAccessibleInterface* childAt(int x, int y) const override
    {
        // The point arrives in global coordinates, while itemAt is asked in those of the viewport.
        // A point that hits no piece falls through to the widget's own children.
        const QPoint local = list()->viewport()->mapFromGlobal(QPoint(x, y));
        if (list()->viewport()->rect().contains(local))
            if (const auto at = list()->itemAt(local))
                return child(int(*at));
        return QAccessibleWidget::childAt(x, y);
    }

private:
    LibraryList* list() const { return static_cast<LibraryList*>(widget()); }
    int pieceCount() const { return list()->isVisible() ? int(list()->items().size()) : 0; }

    // Face ids by piece key, mutable because the const child fills it on demand.
    mutable std::map<QString, QAccessible::Id> m_pieces;
};

// Qt offers each installed factory a class name and an object; null leaves the object to the
// others. The name check is what makes the cast to LibraryList valid.
QAccessibleInterface* libraryListFactory(const QString& className, QObject* object)
{
    if (className != QLatin1String("LibraryList") || !object || !object->isWidgetType())
        return nullptr;
    return new LibraryListFace(static_cast<LibraryList*>(object));
}

} // namespace

namespace LibraryAccessible {

void install()
{
    // A static's initialiser runs once, so calling install again doesn't add the factory twice.
    static const bool installed = [] {
        QAccessible::installFactory(&libraryListFactory);
        return true;
    }();
    (void)installed;
}

} // namespace LibraryAccessible
