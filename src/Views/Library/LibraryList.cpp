// The library list's layout: the pieces placed from the view's groups, the
// motion from one layout to the next, the opened row's peek and scrolling.
#include "Views/Library/LibraryList.h"

#include "Services/PaletteCache.h"
#include "Services/Typeface.h"
#include "Views/Kit/Motion/Fade.h"
#include "Views/Kit/Lists/PointerHover.h"
#include "Views/Kit/Lists/ThinScrollBar.h"
#include "Views/Kit/Windows/ViewEnvironment.h"
#include "Views/Library/LibraryAccessible.h"
#include "Views/Library/LibraryView.h"
#include "Views/Library/Peek.h"

#include <QFontMetricsF>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSet>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

double headingHeight()
{
    // By the face the heading is drawn in: the font with merging has the
    // same height but loads a face of its own.
    return 9 + QFontMetricsF(LibraryRowArt::ownFace(Typeface::mono(9, QFont::Normal))).height() + 9;
}

double capRowHeight()
{
    return 9 + QFontMetricsF(Typeface::sans(11.5, QFont::Normal)).height() + 9;
}

// What identifies a row or tile: its file's path as it stands (shared, not
// copied: thousands of rows are keyed at every change); it starts with "/",
// which no other key does.
inline QString entryKey(const PaletteStore::Entry& entry)
{
    if (entry.url && !entry.url->isEmpty() && entry.url->front() == u'/')
        return *entry.url;
    return QStringLiteral("e|") + entry.id();
}

} // namespace

LibraryList::LibraryList(LibraryView& view, QWidget* parent)
    : QAbstractScrollArea(parent)
    , m_view(view)
{
    LibraryAccessible::install();
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The style's bar is drawn in its own light colours; this one in the theme's ink.
    setVerticalScrollBar(new ThinScrollBar(this));
    viewport()->setMouseTracking(true);
    PointerHover::follow(this);
    viewport()->setAutoFillBackground(false);
    setFocusPolicy(Qt::StrongFocus);
    m_peekClip = new QWidget(viewport());
    m_peekClip->hide();
    m_peek = new Peek([this]() -> AppState& { return m_view.state(); }, m_peekClip);
    m_peek->hide();
    // The hover fades redraw only the rows they tint, not the whole list.
    m_hoverIn = new Fade(nullptr, hoverSeconds);
    m_hoverOut = new Fade(nullptr, hoverSeconds);
    for (Fade* fade : {m_hoverIn, m_hoverOut}) {
        fade->setParent(viewport());
        connect(fade, &Fade::valueChanged, this, &LibraryList::updateHoverRows);
    }

    m_motion = new QVariantAnimation(this);
    m_motion->setDuration(int(motionSeconds * 1000));
    m_motion->setEasingCurve(QEasingCurve::OutQuad);
    m_motion->setStartValue(0.0);
    m_motion->setEndValue(1.0);
    connect(m_motion, &QVariantAnimation::valueChanged, this, [this] {
        placePeek();
        viewport()->update();
    });
    connect(m_motion, &QVariantAnimation::finished, this, [this] {
        m_from.clear();
        m_gone.clear();
        m_goneFrom.clear();
        m_peekWasFor.reset();
        placePeek();
        viewport()->update();
    });
    m_scroll = new QVariantAnimation(this);
    m_scroll->setDuration(int(motionSeconds * 1000));
    m_scroll->setEasingCurve(QEasingCurve::OutQuad);
    connect(m_scroll, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { verticalScrollBar()->setValue(value.toInt()); });
}

const PaletteStore::Entry& LibraryList::entryIn(const QList<LibraryDerivation::Group>& groups, const Item& item)
{
    static const PaletteStore::Entry none;
    if (item.group < 0 || item.group >= groups.size() || item.index < 0)
        return none;
    const QList<PaletteStore::Entry>& entries = groups[item.group].entries;
    return item.index < entries.size() ? entries[item.index] : none;
}

const PaletteStore::Entry& LibraryList::entryOf(const Item& item) const
{
    return entryIn(m_laidOut, item);
}

QString LibraryList::keyOf(const Item& item) const
{
    const auto groupId = [&] {
        return item.group >= 0 && item.group < m_laidOut.size() ? m_laidOut[item.group].id : QString();
    };
    switch (item.kind) {
    case Item::Kind::heading:
        return QStringLiteral("h|") + groupId();
    case Item::Kind::row:
    case Item::Kind::tile:
        return entryKey(entryOf(item));
    case Item::Kind::more:
    case Item::Kind::fewer:
        return QStringLiteral("c|") + groupId();
    case Item::Kind::empty:
        break;
    }
    return QStringLiteral("empty");
}

void LibraryList::animateNextLayout()
{
    m_animateNext = true;
}

void LibraryList::letGoOfGroups()
{
    if (!m_animateNext)
        m_laidOut.clear();
}

void LibraryList::takeRoomForEveryPalette()
{
    // As relayout() counts them, with every entry of every group shown.
    qsizetype most = 1;
    for (const LibraryDerivation::Group& group : m_view.groups())
        most += group.entries.size() + 2;
    if (most <= m_items.capacity() && most <= m_keys.capacity())
        return;
    // Grown and cut back, the lists keep their room, each page of it written:
    // the kernel takes a page at its first write, some 13 µs on a slow
    // machine, a hundred of them for 5,000 palettes.
    const qsizetype count = m_items.size();
    m_items.resize(most);
    m_items.resize(count);
    m_keys.resize(most);
    m_keys.resize(count);
}

bool LibraryList::isMoving() const
{
    return m_motion->state() == QAbstractAnimation::Running;
}

double LibraryList::motion() const
{
    return isMoving() ? m_motion->currentValue().toDouble() : 1.0;
}

QRectF LibraryList::shownRect(qsizetype index) const
{
    const QRectF& to = m_items[index].rect;
    if (!isMoving())
        return to;
    const auto from = m_from.constFind(m_keys[index]);
    if (from == m_from.cend())
        return to;
    const double f = motion();
    const auto mix = [f](double a, double b) { return a + (b - a) * f; };
    return QRectF(QPointF(mix(from->left(), to.left()), mix(from->top(), to.top())),
                  QPointF(mix(from->right(), to.right()), mix(from->bottom(), to.bottom())));
}

void LibraryList::relayout()
{
    // The motion starts from where the pieces are drawn now.
    const bool animate = std::exchange(m_animateNext, false) && !ViewEnvironment::reduceMotion();
    QHash<QString, QRectF> from;
    QList<Item> before;
    if (animate) {
        for (qsizetype i = 0; i < m_items.size(); ++i) {
            from.insert(m_keys[i], shownRect(i));
            before.append(m_items[i]);
            before.back().rect = from.value(m_keys[i]);
        }
        if (!m_peekWasFor)
            m_peekWasFor = m_peek->isHidden() ? QString() : m_peek->entry().id();
    }
    // Kept only for the motion: a copy would have the keys written into new memory.
    const QStringList beforeKeys = animate ? m_keys : QStringList();
    const QList<LibraryDerivation::Group> beforeGroups = std::exchange(m_laidOut, m_view.groups());
    m_items.clear();
    m_keys.clear();
    const auto& groups = m_laidOut;
    const auto& inputs = m_view.inputs();
    // Room for every piece at once: a search shows thousands of rows, and a
    // list grown step by step copies them over and over into new memory.
    qsizetype most = 1;
    for (const LibraryDerivation::Group& group : groups)
        most += LibraryDerivation::shownEntries(group, inputs).size() + 2;
    // Each piece with its key (keyOf), a row's from the entry at hand,
    // written in place: appending thousands one by one costs more than
    // placing them.
    m_items.resize(most);
    m_keys.resize(most);
    Item* const pieces = m_items.data();
    QString* const keys = m_keys.data();
    qsizetype placed = 0;
    const auto add = [&](const Item& item, const PaletteStore::Entry* entry = nullptr) {
        pieces[placed] = item;
        keys[placed] = entry ? entryKey(*entry) : keyOf(item);
        ++placed;
    };
    const bool tiles = inputs.tiles;
    const double width = viewport()->width();
    // Measured once for every group.
    const double hh = headingHeight();
    const double capHeight = capRowHeight();
    // The opened palette's id, to compare each row's with without a copy.
    const QString* const opened = m_view.opened() ? &*m_view.opened() : nullptr;
    double y = 0;
    for (qsizetype g = 0; g < groups.size(); ++g) {
        const LibraryDerivation::Group& group = groups[g];
        add({Item::Kind::heading, QRectF(0, y, width, hh), g, -1, 0});
        y += hh;
        if (LibraryDerivation::isFolded(group, inputs))
            continue;
        const QList<PaletteStore::Entry> shown = LibraryDerivation::shownEntries(group, inputs);
        if (tiles) {
            const double side = std::max(10.0, (width - 40 - 30) / 4);
            y += 4;
            for (qsizetype i = 0; i < shown.size(); ++i) {
                const qsizetype column = i % 4;
                const qsizetype row = i / 4;
                const QRectF cell(20 + double(column) * (side + 10), y + double(row) * (side + 10), side, side);
                add({Item::Kind::tile, cell, g, i, 0}, &shown[i]);
            }
            const qsizetype rows = (shown.size() + 3) / 4;
            y += rows > 0 ? double(rows) * side + double(rows - 1) * 10 : 0;
            y += 4;
        } else {
            for (qsizetype i = 0; i < shown.size(); ++i) {
                const PaletteStore::Entry& entry = shown[i];
                add({Item::Kind::row, QRectF(0, y, width, rowHeight), g, i, 0}, &entry);
                y += rowHeight;
                if (opened && *opened == entry.id())
                    y += m_peek->heightFor(PaletteCache::shared().colors(entry).size());
            }
        }
        const qsizetype hidden = group.entries.size() - shown.size();
        if (hidden > 0) {
            add({Item::Kind::more, QRectF(0, y, width, capHeight), g, -1, hidden});
            y += capHeight;
        } else if (LibraryDerivation::offersFewer(group, inputs)) {
            add({Item::Kind::fewer, QRectF(0, y, width, capHeight), g, -1, 0});
            y += capHeight;
        }
    }
    if (groups.isEmpty()) {
        const double h = 26 + QFontMetricsF(Typeface::sans(12.5, QFont::Normal)).height() + 8 +
                         3 * QFontMetricsF(Typeface::sans(10.5, QFont::Normal)).height() + 26;
        add({Item::Kind::empty, QRectF(0, y, width, h), -1, -1, 0});
        y += h;
    }
    m_items.resize(placed);
    m_keys.resize(placed);
    y += tiles ? 8 : 4;
    if (animate) {
        const QSet<QString> now(m_keys.begin(), m_keys.end());
        m_gone.clear();
        for (qsizetype i = 0; i < before.size(); ++i) {
            const Item::Kind kind = before[i].kind;
            if (!now.contains(beforeKeys[i]) && kind != Item::Kind::heading && kind != Item::Kind::empty)
                m_gone.append(before[i]);
        }
        m_goneFrom = m_gone.isEmpty() ? QList<LibraryDerivation::Group>() : beforeGroups;
        m_from = std::move(from);
        m_motion->stop();
        m_motion->start();
    } else if (isMoving()) {
        // A change that does not ease lands at once, and with it what was moving.
        m_motion->stop();
        m_from.clear();
        m_gone.clear();
        m_goneFrom.clear();
        m_peekWasFor.reset();
    }
    m_contentHeight = int(std::ceil(y));
    // The clicked piece's place, before the new range may clamp the scroll.
    const int scrolledBefore = verticalScrollBar()->value();
    const int natural = std::max(0, m_contentHeight - viewport()->height());
    // The room held a piece of this content: a search or another change of
    // what shows would be left scrolled into blank room.
    if (m_heldRoom > 0 && !m_held && m_keys != m_heldFor)
        m_heldRoom = 0;
    m_heldRoom = std::clamp(scrolledBefore - natural, 0, m_heldRoom);
    if (m_heldRoom == 0)
        m_heldFor.clear();
    verticalScrollBar()->setRange(0, natural + m_heldRoom);
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(20);
    // Once per click: a layout that follows (the tile pane taking room) holds nothing.
    if (const std::optional<Held> held = std::exchange(m_held, std::nullopt)) {
        keepHeldInPlace(*held, scrolledBefore);
        m_heldFor = m_heldRoom > 0 ? m_keys : QStringList();
    }
    m_hover.reset();
    if (!m_hoverKey.isEmpty()) {
        if (const qsizetype at = m_keys.indexOf(m_hoverKey); at >= 0)
            m_hover = at;
    }
    placePeek();
    viewport()->update();
    PointerHover::recheck();
}

void LibraryList::keepHeldInPlace(const Held& held, int before)
{
    const qsizetype at = m_keys.indexOf(held.key);
    if (at < 0)
        return;
    QScrollBar* bar = verticalScrollBar();
    m_scroll->stop();
    const int wanted = int(std::lround(m_items[at].rect.top() - held.top));
    // The list grows room below its end rather than pull the piece down.
    if (wanted > bar->maximum()) {
        m_heldRoom = wanted - std::max(0, m_contentHeight - viewport()->height());
        bar->setMaximum(wanted);
    }
    bar->setValue(wanted);
    // What eases from where it was drawn eases from there in the new scroll.
    const double by = bar->value() - before;
    if (by == 0)
        return;
    for (QRectF& from : m_from)
        from.translate(0, by);
    for (Item& gone : m_gone)
        gone.rect.translate(0, by);
}

std::optional<LibraryList::Place> LibraryList::place() const
{
    const int top = verticalScrollBar()->value();
    const int bottom = top + viewport()->height();
    const auto shows = [&](const QRectF& rect) { return rect.bottom() > top && rect.top() < bottom; };
    // At its top the list stays there, as a list opened at the new sizes is.
    if (top <= 0 && !m_items.isEmpty())
        return Place{m_keys.front(), m_items.front().rect.top()};
    // The open palette, where it shows, is what the user is at.
    if (const auto& opened = m_view.opened()) {
        for (qsizetype i = 0; i < m_items.size(); ++i) {
            const Item& item = m_items[i];
            if ((item.kind == Item::Kind::row || item.kind == Item::Kind::tile) && shows(item.rect) &&
                entryOf(item).id() == *opened) {
                // Its peek as drawn now: the fonts may already be the next ones.
                const bool atFoot = item.kind == Item::Kind::row && m_peekRevealed &&
                                    m_peekClip->isVisible() && item.rect.top() >= top &&
                                    std::abs(m_peekClip->geometry().bottom() + 1 - viewport()->height()) <= 1;
                return Place{m_keys[i], item.rect.top() - top, atFoot};
            }
        }
    }
    // Else the piece kept in place last, while the list has not scrolled
    // since: a switch there and back shows the list as it was, though tiles
    // put four palettes at one height.
    if (m_kept && verticalScrollBar()->value() == m_keptScroll) {
        if (const qsizetype at = m_keys.indexOf(m_kept->key); at >= 0 && shows(m_items[at].rect))
            return Place{m_kept->key, m_items[at].rect.top() - top};
    }
    // Else the first piece that starts in view: one cut at the top shows the
    // user only its end, and in tiles it shares its top with its neighbours.
    std::optional<Place> cut;
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        const QRectF& rect = m_items[i].rect;
        if (rect.top() >= bottom)
            break;
        if (!shows(rect))
            continue;
        if (rect.top() >= top)
            return Place{m_keys[i], rect.top() - top};
        if (!cut)
            cut = Place{m_keys[i], rect.top() - top};
    }
    return cut;
}

void LibraryList::keepPlace(const Place& place)
{
    const qsizetype at = m_keys.indexOf(place.key);
    if (at < 0)
        return;
    const QRectF& rect = m_items[at].rect;
    int wanted = int(std::lround(rect.top() - place.below));
    if (place.atFoot) {
        // As revealOpened() leaves a row walked down to.
        const double end =
            rect.bottom() + m_peek->heightFor(PaletteCache::shared().colors(entryOf(m_items[at])).size());
        wanted = int(std::ceil(std::min(end - viewport()->height(), rect.top())));
    }
    if (wanted != verticalScrollBar()->value()) {
        m_scroll->stop();
        verticalScrollBar()->setValue(wanted);
    }
    m_kept = place;
    m_keptScroll = verticalScrollBar()->value();
}

void LibraryList::placePeek()
{
    const auto opened = m_view.opened();
    for (qsizetype i = 0; opened && i < m_items.size(); ++i) {
        const Item& item = m_items[i];
        if (item.kind != Item::Kind::row)
            continue;
        const PaletteStore::Entry& entry = entryOf(item);
        if (*opened == entry.id()) {
            const QList<TvColor> colors = PaletteCache::shared().colors(entry);
            const auto highlight = m_view.highlightOf(entry);
            const auto marked = highlight ? std::optional(highlight->index) : std::nullopt;
            // Built again when what it shows changed: another entry, the
            // file read again (its colours, their count, its names), the search.
            const quint64 read = PaletteCache::shared().generation();
            if (m_peek->isHidden() || !(m_peek->entry() == entry) || m_peek->colors() != colors ||
                m_peek->highlight() != marked || m_peekRead != read) {
                m_peek->setEntry(entry, colors, marked);
                m_peekRead = read;
            }
            const int full = m_peek->heightFor(colors.size());
            // A peek opened in this motion slides down from under its row
            // as the rows below make room; it goes at once.
            const bool opening = isMoving() && m_peekWasFor && *m_peekWasFor != entry.id();
            const int shown = opening ? int(std::lround(full * motion())) : full;
            const int width = viewport()->width();
            m_peekClip->setGeometry(0, int(shownRect(i).bottom()) - verticalScrollBar()->value(), width, shown);
            m_peek->setGeometry(0, shown - full, width, full);
            m_peek->show();
            m_peekClip->show();
            return;
        }
    }
    m_peek->hide();
    m_peekClip->hide();
}

void LibraryList::revealOpened(Reveal reveal)
{
    const auto opened = m_view.opened();
    if (!opened)
        return;
    for (const Item& item : std::as_const(m_items)) {
        if ((item.kind == Item::Kind::row || item.kind == Item::Kind::tile) && entryOf(item).id() == *opened) {
            // A row opened from the keys shows its swatches and buttons; the
            // row just clicked stays under the pointer (a second click of a
            // double click hits it again) when its peek opens below the edge.
            // At a new type size the row shows as it did when it opened.
            if (reveal == Reveal::opening)
                m_peekRevealed = !m_clickedOpen;
            QRectF wanted = item.rect;
            if (item.kind == Item::Kind::row && m_peekRevealed)
                wanted.setHeight(wanted.height() +
                                 m_peek->heightFor(PaletteCache::shared().colors(entryOf(item)).size()));
            const bool scrolling = m_scroll->state() == QAbstractAnimation::Running;
            const int top = scrolling ? m_scroll->endValue().toInt() : verticalScrollBar()->value();
            const int bottom = top + viewport()->height();
            if (wanted.top() < top)
                scrollTo(int(wanted.top()));
            else if (wanted.bottom() > bottom)
                scrollTo(int(std::ceil(std::min(wanted.bottom() - viewport()->height(), wanted.top()))));
            return;
        }
    }
}

void LibraryList::scrollTo(int value)
{
    m_scroll->stop();
    const int now = verticalScrollBar()->value();
    if (ViewEnvironment::reduceMotion() || value == now) {
        verticalScrollBar()->setValue(value);
        return;
    }
    m_scroll->setStartValue(now);
    m_scroll->setEndValue(value);
    m_scroll->start();
}

void LibraryList::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // Another width lays the tiles and the peek out anew: the piece at the
    // top stays where it stood.
    const bool wider = event->oldSize().width() != event->size().width() && event->oldSize().isValid();
    const std::optional<Place> kept = wider ? place() : std::nullopt;
    relayout();
    if (kept)
        keepPlace(*kept);
}

void LibraryList::scrollContentsBy(int, int)
{
    // Scrolled back out of the room a held piece took, the room goes.
    if (m_heldRoom > 0) {
        const int natural = std::max(0, m_contentHeight - viewport()->height());
        const int room = std::max(0, verticalScrollBar()->value() - natural);
        if (room < m_heldRoom) {
            m_heldRoom = room;
            verticalScrollBar()->setMaximum(natural + room);
        }
    }
    placePeek();
    viewport()->update();
    PointerHover::recheck();
}

QPointF LibraryList::toContent(const QPoint& viewportPoint) const
{
    return QPointF(viewportPoint.x(), viewportPoint.y() + verticalScrollBar()->value());
}

std::optional<qsizetype> LibraryList::itemAt(const QPoint& viewportPoint) const
{
    const QPointF at = toContent(viewportPoint);
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        if (m_items[i].rect.contains(at))
            return i;
    }
    return std::nullopt;
}
