// The library list's painting: headings, rows with their ribbon and Load
// button, tiles, the "more" and "fewer" rows and the empty state.
#include "Views/Library/LibraryList.h"

#include "Services/PaletteCache.h"
#include "Services/Typeface.h"
#include "Services/Typeset.h"
#include "Views/Kit/Images/SymbolCache.h"
#include "Views/Kit/Windows/ViewEnvironment.h"
#include "Views/Library/LibraryTile.h"
#include "Views/Library/LibraryView.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace {

QFont tracked(QFont font, double spacing)
{
    font.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    return font;
}

} // namespace

QRectF LibraryList::loadButton(const QRectF& row)
{
    // Measured again only when the type size or the language changes: a
    // hovered row asks at every frame.
    static QFont measuredFont;
    static QString measuredText;
    static QSizeF size;
    const QFont font = Typeface::sans(9.5, QFont::Normal);
    const QString text = tr("Load");
    if (size.isEmpty() || font != measuredFont || text != measuredText) {
        const QFontMetricsF metrics(font);
        size = QSizeF(metrics.horizontalAdvance(text) + 18, metrics.height() + 10);
        measuredFont = font;
        measuredText = text;
    }
    return QRectF(row.right() - 14 - size.width(), row.center().y() - size.height() / 2, size.width(), size.height());
}

void LibraryList::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    // What a paint of the whole list no longer draws may be let go; a paint
    // of a few rows lets go of nothing.
    if (event->rect().contains(viewport()->rect())) {
        m_art.beginPaint();
        m_hoverChanges.clear();
    }
    painter.translate(0, -verticalScrollBar()->value());
    // Only the pieces the paint reaches: a hover's fade redraws its rows alone.
    const QRectF visible = QRectF(event->rect()).translated(0, verticalScrollBar()->value());
    m_painting = visible;
    const bool moving = isMoving();
    const double ratio = painter.device()->devicePixelRatioF();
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
        if (!shown.intersects(visible) || (!moving && !reaches(i, shown, visible, ratio)))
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
    const double room = std::max(0.0, inner.right() - titleX - trailingWidth);
    // The folder's nickname is a name: set as every name is, kept shaped,
    // and cut before it reaches the count at the right.
    const QString key = QStringLiteral("h|") + group.id;
    const double titleWidth = m_art.name(key, group.title, title, room).width();
    m_art.drawName(painter, key, group.title, title, QRectF(titleX, inner.top(), room, inner.height()));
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
    const QString key = entry.id();
    const QRectF ribbon(row.left(), row.top(), ribbonWidth, row.height());
    const auto marked = highlight ? std::optional(highlight->index) : std::nullopt;
    // A paint beside the ribbon (a hover's fade) leaves it out: its fills
    // land within it, a marker's rings a little beyond.
    const bool ribbonShows = !LibraryRowArt::isWhole(painter.device()->devicePixelRatioF()) ||
                             m_painting.intersects(marked ? ribbon.adjusted(-8, -8, 8, 8) : ribbon);
    if (open || hover > 0) {
        const QColor fill = ViewEnvironment::faded(p.ink, 0.05 * (open ? 1.0 : hover));
        if (ribbonShows)
            m_art.paintRibbonOnFill(painter, key, row, fill, ribbon, colors, marked, p);
        else
            painter.fillRect(row, fill);
    } else if (ribbonShows) {
        m_art.paintRibbon(painter, key, ribbon, colors, marked, p);
    }

    const double textX = row.left() + ribbonWidth + 16;
    const QFont nameFont = Typeface::sans(12.5, QFont::Normal);
    const QFont lineFont = Typeface::mono(9.5, QFont::Normal);
    const bool showsLoad = hover > 0 && !open;
    const double textRight = showsLoad ? loadButton(row).left() - 8 : row.right() - 14;
    const double nameWidth = std::max(0.0, textRight - textX);
    // The name's own face measures its line as the font with merging would,
    // without loading that font for it.
    const double nameHeight = m_art.name(key, entry.name, nameFont, nameWidth).height();
    // The lines are measured in their font with merging, which the window
    // has loaded: drawn in it too, they load no second face.
    const double lineHeight = QFontMetricsF(lineFont).height();
    const double block = nameHeight + 3 + lineHeight;
    const double top = row.center().y() - block / 2;
    painter.setPen(p.ink);
    m_art.drawName(painter, key, entry.name, nameFont, QRectF(textX, top, nameWidth, nameHeight));

    const double lineY = top + nameHeight + 3;
    const RowLine line = rowLine(entry, row, showsLoad);
    painter.setPen(highlight ? p.seal : ViewEnvironment::faded(p.ink, loaded ? 0.4 : 0.33));
    const double x = textX + m_art.drawLine(painter, key, LibraryRowArt::Line::first, line.first, lineFont,
                                            LibraryRowArt::Face::merged,
                                            QRectF(textX, lineY, std::max(0.0, textRight - textX), lineHeight)) +
                     6;
    if (!line.kind.isEmpty()) {
        painter.setPen(ViewEnvironment::faded(p.ink, 0.25));
        m_art.drawLine(painter, key, LibraryRowArt::Line::second, line.kind, tracked(lineFont, 1),
                       LibraryRowArt::Face::merged, QRectF(x, lineY, std::max(0.0, textRight - x), lineHeight));
    }
    if (showsLoad) {
        const QRectF button = loadButton(row);
        painter.save();
        painter.setOpacity(painter.opacity() * hover);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(p.seal);
        paintLoadGround(painter, button, p.seal);
        painter.setPen(Qt::white);
        // Kept shaped: a hover's fade draws it at every frame. In the font
        // loadButton() measured.
        m_art.drawLine(painter, key, LibraryRowArt::Line::button, tr("Load"), Typeface::sans(9.5, QFont::Normal),
                       LibraryRowArt::Face::merged, button, Qt::AlignHCenter);
        painter.restore();
    }
    if (loaded)
        painter.fillRect(QRectF(row.left(), row.top(), 2, row.height()), p.seal);
}

LibraryList::RowLine LibraryList::rowLine(const PaletteStore::Entry& entry, const QRectF& row, bool showsLoad) const
{
    const double textX = row.left() + ribbonWidth + 16;
    const double textRight = showsLoad ? loadButton(row).left() - 8 : row.right() - 14;
    const QFont lineFont = Typeface::mono(9.5, QFont::Normal);
    // A line cut mid-word (beside the Load button, at a large type size)
    // would read as another code or kind: it ends in an ellipsis instead.
    const auto fitted = [](const QString& text, const QFont& font, double room) {
        return QFontMetricsF(font).elidedText(text, Qt::ElideRight, std::max(0.0, room));
    };
    RowLine out;
    const QList<TvColor> colors = PaletteCache::shared().colors(entry);
    if (const auto highlight = m_view.highlightOf(entry))
        out.first = LibraryView::matchText(colors, *highlight, m_view.match()).value_or(QString());
    else
        out.first = QString::number(colors.size());
    // Measured once: a line with a pixel to spare is one eliding would keep
    // whole; only one near or past the edge is cut, and measured again.
    const QFontMetricsF lineMetrics(lineFont);
    double firstAdvance = lineMetrics.horizontalAdvance(out.first);
    if (firstAdvance > textRight - textX - 1) {
        out.first = fitted(out.first, lineFont, textRight - textX);
        firstAdvance = lineMetrics.horizontalAdvance(out.first);
    }
    if (entry.location && entry.url) {
        const double x = textX + firstAdvance + 6;
        out.kind = fitted(QFileInfo(*entry.url).suffix().toUpper(), tracked(lineFont, 1), textRight - x);
    }
    return out;
}

void LibraryList::paintLoadGround(QPainter& painter, const QRectF& button, const QColor& color)
{
    const QTransform device = painter.deviceTransform();
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // Kept only where the picture lands on whole device pixels, as the
    // button drawn there would: a shift by whole pixels rasterises alike.
    if (device.type() > QTransform::TxScale || device.m11() != ratio || device.m22() != ratio ||
        !LibraryRowArt::isWhole(ratio) || ratio < 1 || color.alpha() != 255 ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver) {
        painter.drawRoundedRect(button, 7, 7);
        return;
    }
    const QRectF onDevice = device.mapRect(button);
    const QPoint corner(int(std::floor(onDevice.left())), int(std::floor(onDevice.top())));
    const QRectF within = onDevice.translated(-QPointF(corner));
    const QRgb rgb = color.rgba();
    auto kept = std::find_if(m_loadGrounds.begin(), m_loadGrounds.end(), [&](const KeptLoadGround& k) {
        return k.within == within && k.color == rgb && k.ratio == ratio;
    });
    if (kept == m_loadGrounds.end()) {
        // The two rows of a hover's fade, at most, and a row's neighbour.
        if (m_loadGrounds.size() >= 4)
            m_loadGrounds.removeFirst();
        QImage image(int(std::ceil(within.right())), int(std::ceil(within.bottom())),
                     QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter into(&image);
        into.setRenderHints(painter.renderHints());
        into.setPen(Qt::NoPen);
        into.setBrush(color);
        into.setTransform(device * QTransform::fromTranslate(-corner.x(), -corner.y()));
        into.drawRoundedRect(button, 7, 7);
        into.end();
        image.setDevicePixelRatio(ratio);
        m_loadGrounds.append({within, rgb, ratio, std::move(image)});
        kept = m_loadGrounds.end() - 1;
    }
    // At the corner's device pixel, past any move the paint was redirected
    // by (a part of a pixel, in a picture of the window taken at one).
    painter.save();
    painter.setWorldTransform(QTransform());
    const QPointF origin = painter.deviceTransform().map(QPointF());
    painter.drawImage((QPointF(corner) - origin) / ratio, kept->image);
    painter.restore();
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
