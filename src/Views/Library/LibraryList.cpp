#include "Views/Library/LibraryList.h"

#include "Services/PaletteCache.h"
#include "Services/Typeface.h"
#include "Services/Typeset.h"
#include "Views/Kit/Motion/Fade.h"
#include "Views/Kit/Lists/PointerHover.h"
#include "Views/Kit/Images/SymbolCache.h"
#include "Views/Kit/Lists/ThinScrollBar.h"
#include "Views/Kit/Windows/ViewEnvironment.h"
#include "Views/Library/LibraryAccessible.h"
#include "Views/Library/LibraryEntryMenu.h"
#include "Views/Library/LibraryTile.h"
#include "Views/Library/LibraryView.h"
#include "Views/Library/Peek.h"
#include "Views/Library/Ribbon.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSet>
#include <QToolTip>
#include <QUrl>
#include <QVariantAnimation>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

QFont tracked(QFont font, double spacing)
{
    font.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    return font;
}

double headingHeight()
{
    return 9 + QFontMetricsF(Typeface::mono(9, QFont::Normal)).height() + 9;
}

double capRowHeight()
{
    return 9 + QFontMetricsF(Typeface::sans(11.5, QFont::Normal)).height() + 9;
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
    m_hoverIn = new Fade(viewport(), hoverSeconds);
    m_hoverOut = new Fade(viewport(), hoverSeconds);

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
    case Item::Kind::tile: {
        // A file's path as it stands (shared, not copied: thousands of rows are
        // keyed at every change); it starts with "/", which no other key does.
        const PaletteStore::Entry& entry = entryOf(item);
        if (entry.url && entry.url->startsWith(u'/'))
            return *entry.url;
        return QStringLiteral("e|") + entry.id();
    }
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

double LibraryList::hoverOf(qsizetype index) const
{
    const QString& key = m_keys[index];
    if (!m_hoverKey.isEmpty() && key == m_hoverKey)
        return m_hoverIn->value();
    if (!m_hoverGoneKey.isEmpty() && key == m_hoverGoneKey)
        return m_hoverOut->value();
    return 0;
}

void LibraryList::setHover(std::optional<qsizetype> index)
{
    const QString key = index ? m_keys[*index] : QString();
    m_hover = index;
    if (key == m_hoverKey)
        return;
    // The row left fades out from where it stood; the row entered fades in.
    const double back = key == m_hoverGoneKey ? m_hoverOut->value() : 0.0;
    m_hoverGoneKey = m_hoverKey;
    m_hoverOut->jump(m_hoverIn->value());
    m_hoverOut->setTarget(0);
    m_hoverKey = key;
    m_hoverIn->jump(back);
    m_hoverIn->setTarget(key.isEmpty() ? 0 : 1);
    viewport()->update();
}

QRectF LibraryList::loadButton(const QRectF& row)
{
    const QFont font = Typeface::sans(9.5, QFont::Normal);
    const QFontMetricsF metrics(font);
    const double w = metrics.horizontalAdvance(tr("Load")) + 18;
    const double h = metrics.height() + 10;
    return QRectF(row.right() - 14 - w, row.center().y() - h / 2, w, h);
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
    const QStringList beforeKeys = m_keys;
    const QList<LibraryDerivation::Group> beforeGroups = std::exchange(m_laidOut, m_view.groups());
    m_items.clear();
    const auto& groups = m_laidOut;
    const auto& inputs = m_view.inputs();
    // Room for every piece at once: a search shows thousands of rows, and a
    // list grown step by step copies them over and over into new memory.
    qsizetype most = 1;
    for (const LibraryDerivation::Group& group : groups)
        most += group.entries.size() + 2;
    m_items.reserve(most);
    const bool tiles = inputs.tiles;
    const double width = viewport()->width();
    double y = 0;
    for (qsizetype g = 0; g < groups.size(); ++g) {
        const LibraryDerivation::Group& group = groups[g];
        const double hh = headingHeight();
        m_items.append({Item::Kind::heading, QRectF(0, y, width, hh), g, -1, 0});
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
                m_items.append({Item::Kind::tile, cell, g, i, 0});
            }
            const qsizetype rows = (shown.size() + 3) / 4;
            y += rows > 0 ? double(rows) * side + double(rows - 1) * 10 : 0;
            y += 4;
        } else {
            for (qsizetype i = 0; i < shown.size(); ++i) {
                const PaletteStore::Entry& entry = shown[i];
                m_items.append({Item::Kind::row, QRectF(0, y, width, rowHeight), g, i, 0});
                y += rowHeight;
                if (m_view.opened() == entry.id())
                    y += m_peek->heightFor(PaletteCache::shared().colors(entry).size());
            }
        }
        const qsizetype hidden = group.entries.size() - shown.size();
        if (hidden > 0) {
            m_items.append({Item::Kind::more, QRectF(0, y, width, capRowHeight()), g, -1, hidden});
            y += capRowHeight();
        } else if (LibraryDerivation::offersFewer(group, inputs)) {
            m_items.append({Item::Kind::fewer, QRectF(0, y, width, capRowHeight()), g, -1, 0});
            y += capRowHeight();
        }
    }
    if (groups.isEmpty()) {
        const double h = 26 + QFontMetricsF(Typeface::sans(12.5, QFont::Normal)).height() + 8 +
                         3 * QFontMetricsF(Typeface::sans(10.5, QFont::Normal)).height() + 26;
        m_items.append({Item::Kind::empty, QRectF(0, y, width, h), -1, -1, 0});
        y += h;
    }
    y += tiles ? 8 : 4;
    m_keys.clear();
    m_keys.reserve(m_items.size());
    for (const Item& item : std::as_const(m_items))
        m_keys.append(keyOf(item));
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
    verticalScrollBar()->setRange(0, std::max(0, m_contentHeight - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(20);
    m_hover.reset();
    if (!m_hoverKey.isEmpty()) {
        if (const qsizetype at = m_keys.indexOf(m_hoverKey); at >= 0)
            m_hover = at;
    }
    placePeek();
    viewport()->update();
    PointerHover::recheck();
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

void LibraryList::revealOpened()
{
    const auto opened = m_view.opened();
    if (!opened)
        return;
    for (const Item& item : std::as_const(m_items)) {
        if ((item.kind == Item::Kind::row || item.kind == Item::Kind::tile) && entryOf(item).id() == *opened) {
            // The row alone: the row just clicked stays under the pointer
            // when its peek opens below the list's edge.
            const QRectF wanted = item.rect;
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
    relayout();
}

void LibraryList::scrollContentsBy(int, int)
{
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

// --- Painting -------------------------------------------------------------------------

void LibraryList::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    painter.translate(0, -verticalScrollBar()->value());
    const QRectF visible(0, verticalScrollBar()->value(), viewport()->width(), viewport()->height());
    const bool moving = isMoving();
    const double f = motion();
    if (moving) {
        painter.setOpacity(1 - f);
        for (const Item& item : std::as_const(m_gone)) {
            if (item.rect.intersects(visible))
                paintItem(painter, item, entryIn(m_goneFrom, item), 0);
        }
    }
    // At rest the pieces stand in reading order, each no higher than the one
    // before: only those in view are visited (a search can list thousands).
    qsizetype first = 0;
    if (!moving) {
        first = std::partition_point(m_items.cbegin(), m_items.cend(),
                                     [&](const Item& item) { return item.rect.bottom() <= visible.top(); }) -
                m_items.cbegin();
    }
    for (qsizetype i = first; i < m_items.size(); ++i) {
        const QRectF shown = shownRect(i);
        if (!moving && shown.top() >= visible.bottom())
            break;
        if (!shown.intersects(visible))
            continue;
        Item item = m_items[i];
        item.rect = shown;
        painter.setOpacity(moving && !m_from.contains(m_keys[i]) ? f : 1.0);
        paintItem(painter, item, entryOf(item), hoverOf(i));
    }
}

void LibraryList::paintItem(QPainter& painter, const Item& item, const PaletteStore::Entry& entry, double hover)
{
    switch (item.kind) {
    case Item::Kind::heading:
        paintHeading(painter, item);
        break;
    case Item::Kind::row:
        paintRow(painter, item, entry, hover);
        break;
    case Item::Kind::tile:
        paintTile(painter, item, entry, hover);
        break;
    case Item::Kind::more:
    case Item::Kind::fewer:
        paintCapRow(painter, item);
        break;
    case Item::Kind::empty:
        paintEmpty(painter, item);
        break;
    }
}

void LibraryList::paintHeading(QPainter& painter, const Item& item)
{
    // Pieces outlive the groups they were laid out from until the next layout.
    if (item.group < 0 || item.group >= m_laidOut.size())
        return;
    const Palette& p = ViewEnvironment::palette(this);
    const LibraryDerivation::Group& group = m_laidOut[item.group];
    const bool folded = LibraryDerivation::isFolded(group, m_view.inputs());
    const QRectF inner = item.rect.adjusted(20, 9, -20, -9);
    painter.save();
    painter.translate(inner.left() + 5, inner.center().y());
    painter.rotate(folded ? 0 : 90);
    SymbolCache::paint(painter, QStringLiteral("chevron.right"), QRectF(-4.5, -4.5, 9, 9), p.inkTertiary);
    painter.restore();
    const QFont title = tracked(Typeface::mono(9, QFont::Normal), 1.8);
    painter.setFont(title);
    painter.setPen(group.offline ? p.inkIcon : p.inkTertiary);
    const double titleX = inner.left() + 10 + 9;
    const QFont trailing = tracked(Typeface::mono(9, QFont::Normal), 1.2);
    const double trailingWidth =
        group.trailing ? QFontMetricsF(trailing).horizontalAdvance(*group.trailing) + 9 : 0;
    // A long folder name is cut before it reaches the count at the right.
    const QString shownTitle = QFontMetricsF(title).elidedText(
        group.title, Qt::ElideRight, std::max(0.0, inner.right() - titleX - trailingWidth));
    const double titleWidth = QFontMetricsF(title).horizontalAdvance(shownTitle);
    painter.drawText(QRectF(titleX, inner.top(), inner.right() - titleX, inner.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, shownTitle);
    if (group.trailing) {
        const double ruleLeft = titleX + titleWidth + 9;
        const double ruleRight = inner.right() - trailingWidth;
        if (ruleRight > ruleLeft)
            painter.fillRect(QRectF(ruleLeft, inner.center().y() - 0.5, ruleRight - ruleLeft, 1),
                             ViewEnvironment::faded(p.ink, 0.06));
        painter.setFont(trailing);
        painter.setPen(p.inkTertiary);
        painter.drawText(inner, Qt::AlignRight | Qt::AlignVCenter, *group.trailing);
    }
}

void LibraryList::paintRow(QPainter& painter, const Item& item, const PaletteStore::Entry& entry, double hover)
{
    const Palette& p = ViewEnvironment::palette(this);
    const QList<TvColor> colors = PaletteCache::shared().colors(entry);
    const auto highlight = m_view.highlightOf(entry);
    const bool open = m_view.opened() == entry.id();
    const bool loaded = m_view.isLoaded(entry);
    const QRectF row = item.rect;
    if (open || hover > 0)
        painter.fillRect(row, ViewEnvironment::faded(p.ink, 0.05 * (open ? 1.0 : hover)));
    Ribbon::paint(painter, QRectF(row.left(), row.top(), ribbonWidth, row.height()), colors,
                  highlight ? std::optional(highlight->index) : std::nullopt, p);

    const double textX = row.left() + ribbonWidth + 16;
    const QFont nameFont = Typeface::sans(12.5, QFont::Normal);
    const QFont lineFont = Typeface::mono(9.5, QFont::Normal);
    const QFontMetricsF nameMetrics(nameFont);
    const QFontMetricsF lineMetrics(lineFont);
    const double block = nameMetrics.height() + 3 + lineMetrics.height();
    const double top = row.center().y() - block / 2;
    const bool showsLoad = hover > 0 && !open;
    const double textRight = showsLoad ? loadButton(row).left() - 8 : row.right() - 14;
    painter.setPen(p.ink);
    Typeset(nameFont, entry.name)
        .elided(std::max(0.0, textRight - textX))
        .draw(painter, QRectF(textX, top, textRight - textX, nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter);

    const double lineY = top + nameMetrics.height() + 3;
    double x = textX;
    painter.setFont(lineFont);
    QString first;
    if (highlight) {
        first = LibraryView::matchText(colors, *highlight, m_view.match()).value_or(QString());
        painter.setPen(p.seal);
    } else {
        first = QString::number(colors.size());
        painter.setPen(ViewEnvironment::faded(p.ink, loaded ? 0.4 : 0.33));
    }
    painter.drawText(QRectF(x, lineY, textRight - x, lineMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter, first);
    x += lineMetrics.horizontalAdvance(first) + 6;
    if (entry.location && entry.url) {
        const QString extension = QFileInfo(*entry.url).suffix().toUpper();
        if (!extension.isEmpty()) {
            const QFont tagFont = tracked(lineFont, 1);
            painter.setFont(tagFont);
            painter.setPen(ViewEnvironment::faded(p.ink, 0.25));
            painter.drawText(QRectF(x, lineY, std::max(0.0, textRight - x), lineMetrics.height()),
                             Qt::AlignLeft | Qt::AlignVCenter, extension);
        }
    }
    if (showsLoad) {
        const QRectF button = loadButton(row);
        painter.save();
        painter.setOpacity(painter.opacity() * hover);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(p.seal);
        painter.drawRoundedRect(button, 7, 7);
        painter.setPen(Qt::white);
        painter.setFont(Typeface::sans(9.5, QFont::Normal));
        painter.drawText(button, Qt::AlignCenter, tr("Load"));
        painter.restore();
    }
    if (loaded)
        painter.fillRect(QRectF(row.left(), row.top(), 2, row.height()), p.seal);
}

void LibraryList::paintTile(QPainter& painter, const Item& item, const PaletteStore::Entry& entry, double hover)
{
    const auto highlight = m_view.highlightOf(entry);
    LibraryTile::Look look;
    look.opened = m_view.opened() == entry.id();
    look.hover = hover;
    look.current = m_view.isLoaded(entry);
    LibraryTile::paint(painter, item.rect, PaletteCache::shared().colors(entry),
                       highlight ? std::optional(highlight->index) : std::nullopt, look,
                       ViewEnvironment::palette(this));
}

void LibraryList::paintCapRow(QPainter& painter, const Item& item)
{
    const Palette& p = ViewEnvironment::palette(this);
    painter.setFont(Typeface::sans(11.5, QFont::Normal));
    painter.setPen(p.inkSecondary);
    const QString text = item.kind == Item::Kind::more ? tr("%1 more…").arg(QString::number(item.hidden))
                                                       : tr("Show fewer");
    painter.drawText(item.rect.adjusted(20, 9, -20, -9), Qt::AlignLeft | Qt::AlignVCenter, text);
}

void LibraryList::paintEmpty(QPainter& painter, const Item& item)
{
    const Palette& p = ViewEnvironment::palette(this);
    const QString& search = m_view.inputs().search;
    const QString first = search.isEmpty() ? tr("No palettes yet") : tr("Nothing matches “%1”").arg(search);
    const QString second =
        search.isEmpty()
            ? tr("Watch a folder of .ase, .aco, .gpl or .clr files and they appear here.")
            : tr("Search looks at palette names, swatch names and colours: a hex, rgb(), hsl() or oklch(), a swatch "
                 "dropped on the field, or a colour in any code format the app copies.");
    const QFont firstFont = Typeface::sans(12.5, QFont::Normal);
    const QRectF box = item.rect.adjusted(20, 26, -20, -26);
    painter.setPen(p.inkSecondary);
    painter.setFont(firstFont);
    const double firstHeight = QFontMetricsF(firstFont).height();
    painter.drawText(QRectF(box.left(), box.top(), box.width(), firstHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(firstFont).elidedText(first, Qt::ElideRight, box.width()));
    painter.setFont(Typeface::sans(10.5, QFont::Normal));
    painter.drawText(QRectF(box.left(), box.top() + firstHeight + 8, box.width(), box.height() - firstHeight - 8),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, second);
}

// --- Pointer ------------------------------------------------------------------------

bool LibraryList::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::Leave && m_hover)
        setHover(std::nullopt);
    if (event->type() == QEvent::ToolTip) {
        const auto at = itemAt(static_cast<QHelpEvent*>(event)->pos());
        if (at && m_items[*at].kind == Item::Kind::heading) {
            const bool folded = LibraryDerivation::isFolded(m_view.groups()[m_items[*at].group], m_view.inputs());
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(),
                               folded ? tr("Show this folder’s palettes") : tr("Fold this folder shut"), viewport());
        } else {
            QToolTip::hideText();
        }
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void LibraryList::mousePressEvent(QMouseEvent* event)
{
    m_pressed = itemAt(event->position().toPoint());
    m_pressPoint = event->position().toPoint();
    m_dragged = false;
}

void LibraryList::mouseMoveEvent(QMouseEvent* event)
{
    const auto at = itemAt(event->position().toPoint());
    if (at != m_hover)
        setHover(at);
    if (!(event->buttons() & Qt::LeftButton) || !m_pressed || m_dragged)
        return;
    const Item& item = m_items[*m_pressed];
    if (item.kind != Item::Kind::row && item.kind != Item::Kind::tile)
        return;
    if ((event->position().toPoint() - m_pressPoint).manhattanLength() < QApplication::startDragDistance())
        return;
    m_dragged = true;
    // Kept whole: the drag runs its own loop, in which the list may change.
    const PaletteStore::Entry entry = entryOf(item);
    startDrag(entry);
}

void LibraryList::startDrag(const PaletteStore::Entry& entry)
{
    auto* mime = new QMimeData;
    // A list without a file of its own drags nothing usable.
    if (entry.url && QFileInfo(*entry.url).isFile())
        mime->setUrls({QUrl::fromLocalFile(*entry.url)});
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->exec(Qt::CopyAction);
}

void LibraryList::mouseReleaseEvent(QMouseEvent* event)
{
    const auto at = itemAt(event->position().toPoint());
    const auto pressed = std::exchange(m_pressed, std::nullopt);
    if (event->button() != Qt::LeftButton || m_dragged || !at || at != pressed)
        return;
    // Copies: what an action changes lays the list out again.
    const Item item = m_items[*at];
    const PaletteStore::Entry entry = entryOf(item);
    switch (item.kind) {
    case Item::Kind::heading:
        m_view.toggleFolded(m_view.groups()[item.group]);
        break;
    case Item::Kind::more:
        m_view.showInFull(m_view.groups()[item.group]);
        break;
    case Item::Kind::fewer:
        m_view.showFewer(m_view.groups()[item.group]);
        break;
    case Item::Kind::row:
        if (m_hover == at && m_view.opened() != entry.id() &&
            loadButton(item.rect).contains(toContent(event->position().toPoint()))) {
            LibraryEntryMenu::load(entry, m_view.state());
            break;
        }
        m_view.toggleOpened(entry, LibraryView::Motion::eased);
        break;
    case Item::Kind::tile:
        m_view.toggleOpened(entry, LibraryView::Motion::none);
        break;
    case Item::Kind::empty:
        break;
    }
}

void LibraryList::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A double click whose first click hit a row or tile loads it before it
    // gets here (eventFilter); any other is a press of its own.
    mousePressEvent(event);
}

void LibraryList::showEvent(QShowEvent* event)
{
    QAbstractScrollArea::showEvent(event);
    QWindow* shown = window()->windowHandle();
    if (shown == m_watched)
        return;
    if (m_watched)
        m_watched->removeEventFilter(this);
    m_watched = shown;
    if (m_watched)
        m_watched->installEventFilter(this);
}

std::optional<PaletteStore::Entry> LibraryList::entryUnder(const QPoint& global) const
{
    const QPoint at = viewport()->mapFromGlobal(global);
    if (!viewport()->isVisible() || !viewport()->rect().contains(at) ||
        window()->childAt(window()->mapFromGlobal(global)) != viewport())
        return std::nullopt;
    const auto index = itemAt(at);
    if (!index || (m_items[*index].kind != Item::Kind::row && m_items[*index].kind != Item::Kind::tile))
        return std::nullopt;
    return entryOf(m_items[*index]);
}

bool LibraryList::eventFilter(QObject* watched, QEvent* event)
{
    // The window's own events, before any widget has them: the first click
    // opens the row or tile and may move it (scrolled into view, a peek or
    // the tile pane taking room), so the second lands elsewhere.
    if (watched != m_watched || !m_watched)
        return QAbstractScrollArea::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        m_firstHit = std::exchange(m_lastHit, mouse->button() == Qt::LeftButton
                                                  ? entryUnder(mouse->globalPosition().toPoint())
                                                  : std::nullopt);
    } else if (event->type() == QEvent::MouseButtonDblClick) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const auto first = std::exchange(m_firstHit, std::nullopt);
        m_lastHit.reset();
        if (mouse->button() == Qt::LeftButton && first) {
            // The release that follows is no click of its own.
            m_pressed.reset();
            LibraryEntryMenu::load(*first, m_view.state());
            return true;
        }
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

void LibraryList::contextMenuEvent(QContextMenuEvent* event)
{
    const auto at = itemAt(event->pos());
    if (!at || (m_items[*at].kind != Item::Kind::row && m_items[*at].kind != Item::Kind::tile))
        return;
    const PaletteStore::Entry entry = entryOf(m_items[*at]);
    const auto menu = LibraryEntryMenu::build(entry, [this]() -> AppState& { return m_view.state(); });
    menu->exec(event->globalPos());
}

void LibraryList::leaveEvent(QEvent* event)
{
    QAbstractScrollArea::leaveEvent(event);
    if (m_hover)
        setHover(std::nullopt);
}

void LibraryList::keyPressEvent(QKeyEvent* event)
{
    // The library's own keys, not the scroll area's.
    event->ignore();
}
