/*
 * Lays out the library's search line and ties it to a LibraryView, which holds the search text and
 * the searched colour. Typing, Escape and drops hand their changes to the view, while the two sort
 * buttons write to Preferences. refresh() carries state the other way: it reads the view and
 * brings the field, swatch, sort buttons and count into line with it. The event filter on the
 * field handles the keys that leave it and sets its height.
 */
#include "Views/Library/LibrarySearchRow.h"

#include "Services/Typeface.h"
#include "Settings/Preferences.h"
#include "Views/Kit/Drops/ColourDropReader.h"
#include "Views/Kit/Controls/FieldInk.h"
#include "Views/Kit/Controls/GlyphButton.h"
#include "Views/Kit/Images/SymbolCache.h"
#include "Views/Kit/Text/TextLine.h"
#include "Views/Kit/Windows/ViewEnvironment.h"
#include "Views/Library/LibraryKeys.h"
#include "Views/Library/LibraryView.h"
#include "Views/Kit/Text/NameField.h"

#include <QDropEvent>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPalette>

#include <algorithm>
#include <cmath>

namespace {

// Works on a copy, so the caller's font keeps its own spacing. The spacing takes part in QFont's
// comparison, so refresh() has to compare the count's font with a tracked one to see whether it
// changed.
QFont tracked(QFont font, double spacing)
{
    font.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    return font;
}

// The magnifying glass before the field: decoration only.
class Magnifier : public QWidget {
public:
    explicit Magnifier(QWidget* parent) : QWidget(parent) { setFixedSize(14, 14); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        SymbolCache::paint(painter, QStringLiteral("magnifyingglass"), GlyphButton::symbolBox(rect().center(), 11),
                           ViewEnvironment::palette(this).inkIcon);
    }
};

// The searched colour: 14 pt, radius 3, edged inside with the hairline.
class SearchSwatch : public QWidget {
public:
    SearchSwatch(LibraryView& view, QWidget* parent) : QWidget(parent), m_view(view) { setFixedSize(14, 14); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const auto colour = m_view.searchedColour();
        if (!colour)
            return;
        // std::clamp would pass NaN through, so a channel that is not finite becomes 0 first. The
        // rest are held between 0 and 1: 1.2 is painted as 1.
        auto unit = [](double v) { return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0; };
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(ViewEnvironment::palette(this).hairline, 0.5));
        painter.setBrush(QColor::fromRgbF(float(unit(colour->r)), float(unit(colour->g)), float(unit(colour->b)),
                                          float(unit(colour->a))));
        // Inset by half the 0.5 pen, so the whole stroke falls inside the widget instead of being
        // cut at its edge.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25), 3, 3);
    }

private:
    // Asked for the colour at each paint, so update() is enough to show a new one. The view must
    // outlive the swatch.
    LibraryView& m_view;
};

} // namespace

LibrarySearchRow::LibrarySearchRow(LibraryView& view, QWidget* parent)
    : QWidget(parent)
    , m_view(view)
{
    setAcceptDrops(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(20, 15, 20, 16);
    layout->setSpacing(10);
    layout->addWidget(new Magnifier(this));

    m_field = new NameField(this);
    m_field->setObjectName(QStringLiteral("librarySearch"));
    m_field->setFrame(false);
    m_field->setAttribute(Qt::WA_MacShowFocusRect, false);
    // The window's ground shows through. Through the palette: a style sheet
    // would have the field styled by a sheet of its own as the window is made.
    QPalette ground = m_field->palette();
    ground.setColor(QPalette::Base, Qt::transparent);
    m_field->setPalette(ground);
    FieldInk::follow(
        m_field, [](const Palette& p) { return p.ink; }, [](const Palette& p) { return p.inkTertiary; });
    // Must be in place before the refresh() that ends the constructor: that call sets the field's
    // font, and the filter answers the resulting FontChange by fixing the field's height.
    m_field->installEventFilter(this);
    LibraryKeys::Catcher::refuseDrops(m_field);
    connect(m_field, &QLineEdit::textEdited, this, [this](const QString& text) { m_view.setSearch(text); });
    layout->addWidget(m_field, 1);

    m_swatch = new SearchSwatch(view, this);
    layout->addWidget(m_swatch);

    m_sortKey = new GlyphButton(QSizeF(40, 16), this);
    m_sortKey->setInk([](const Palette& p, const GlyphButton::Look&) { return p.inkTertiary; });
    ViewEnvironment::labelled(m_sortKey, tr("Sort by name, by how many colours a palette holds, or by when its file "
                                            "was last changed"));
    connect(m_sortKey, &QAbstractButton::clicked, this, [] {
        auto& p = Preferences::shared();
        // The next order is worked out from all three preferences before any of them is written,
        // so it never rests on a half-changed state.
        const auto next = LibraryDerivation::nextSort(
            {p.librarySortByDate(), p.librarySortByName(), p.librarySortAscending()});
        p.setLibrarySortByDate(next.byDate);
        p.setLibrarySortByName(next.byName);
        p.setLibrarySortAscending(next.ascending);
    });
    layout->addWidget(m_sortKey);

    m_direction = new GlyphButton(QSizeF(14, 14), this);
    m_direction->setInk([](const Palette& p, const GlyphButton::Look&) { return p.inkIcon; });
    connect(m_direction, &QAbstractButton::clicked, this, [] {
        auto& p = Preferences::shared();
        p.setLibrarySortAscending(!p.librarySortAscending());
    });
    layout->addWidget(m_direction);

    // Starts empty and without letter spacing; refresh() gives it both its text and its tracked
    // font.
    m_count = new TextLine(QString(), Typeface::mono(9.5, QFont::Normal),
                           [](const Palette& p) { return p.inkTertiary; }, this);
    layout->addWidget(m_count);
    refresh();
}

void LibrarySearchRow::refresh()
{
    const auto& in = m_view.inputs();
    // At the type size in force: a new one reaches the row through here.
    const QFont fieldFont = Typeface::sans(12, QFont::Normal);
    if (m_field->font() != fieldFont)
        m_field->setFont(fieldFont);
    // Set only when it differs: a new font shapes the count again.
    if (const QFont countFont = tracked(Typeface::mono(9.5, QFont::Normal), 1.3); m_count->textFont() != countFont)
        m_count->setTextFont(countFont);
    m_field->setPlaceholderText(LibraryDerivation::placeholder(in.available.size()));
    // Written only when it differs, because setText() moves the cursor to the end and would
    // disturb typing in the middle of a word. It does not emit textEdited, so the text is not sent
    // back to setSearch().
    if (m_field->text() != m_view.search())
        m_field->setText(m_view.search());
    m_swatch->setVisible(m_view.searchedColour().has_value());
    m_swatch->update();
    // The sort buttons and the count share the end of the row and are never shown together. The
    // swatch depends on the searched colour alone, not on this test.
    const bool empty = m_view.search().isEmpty();
    m_sortKey->setVisible(empty);
    m_direction->setVisible(empty);
    m_count->setVisible(!empty);

    const QString sortText = LibraryDerivation::sortTitle(in.sortByDate, in.sortByName, in.ascending);
    const QFont sortFont = tracked(Typeface::mono(9.5, QFont::Normal), 1.3);
    m_sortKey->setGlyphText(sortText, sortFont);
    // Measured with the same tracked font the button draws in, so the letter spacing is included.
    // Rounded up with 2 to spare: a title 37.2 wide gets a button 40 wide.
    m_sortKey->setFrameSize(QSizeF(std::ceil(QFontMetricsF(sortFont).horizontalAdvance(sortText)) + 2, 16));
    m_direction->setSymbol(in.ascending ? QStringLiteral("chevron.up") : QStringLiteral("chevron.down"), 8);
    ViewEnvironment::labelled(m_direction, in.ascending ? tr("Ascending · click for descending")
                                                        : tr("Descending · click for ascending"));
    // Adds up the entries of the groups the view now shows: groups of 3 and 5 give 8.
    qsizetype found = 0;
    for (const auto& group : m_view.groups())
        found += group.entries.size();
    m_count->setText(LibraryDerivation::countText(found, m_view.searchedColour().has_value(), m_view.match()));
}

// Returning true keeps a key from the field; whatever is not handled here goes on to it as usual.
bool LibrarySearchRow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_field && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Down && key->modifiers() == Qt::NoModifier) {
            // Focus moves to the view before the step is taken, so the following arrow keys go to
            // the view and no longer to the field.
            m_field->clearFocus();
            m_view.setFocus();
            m_view.handle(LibraryDerivation::Key::walk(1));
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            if (!m_field->text().isEmpty()) {
                m_field->clear();
                // clear() does not emit textEdited, so the view has to be told here that the
                // search is now empty.
                m_view.setSearch(QString());
            } else {
                m_field->clearFocus();
                m_view.setFocus();
            }
            return true;
        }
    }
    if (watched == m_field && event->type() == QEvent::FocusIn)
        LibraryKeys::Catcher::refuseDrops(m_field);
    // As tall as its line with the line edit's own margin above and below,
    // at whatever size its font is given: the style would add room for a
    // frame the field does not draw.
    if (watched == m_field && event->type() == QEvent::FontChange)
        m_field->setFixedHeight(std::max(QFontMetrics(m_field->font()).height(), 14) + 2);
    // Focus and font events are only observed above and still reach the field. A font 15 high
    // makes the field 17 tall, and one 12 high makes it 16, through the minimum of 14.
    return QWidget::eventFilter(watched, event);
}

void LibrarySearchRow::dragEnterEvent(QDragEnterEvent* event)
{
    // Left unaccepted, a drag that holds nothing to search for is not offered to dropEvent().
    // dragMoveEvent() applies the same test, so the answer stays the same while the pointer moves
    // over the row.
    if (LibraryView::takesSearchDrop(event->mimeData()))
        event->acceptProposedAction();
}

void LibrarySearchRow::dragMoveEvent(QDragMoveEvent* event)
{
    if (LibraryView::takesSearchDrop(event->mimeData()))
        event->acceptProposedAction();
}

void LibrarySearchRow::dropEvent(QDropEvent* event)
{
    // source() is null when the drag began in another application, so the flag tells the view
    // whether it came from this one.
    if (m_view.takeDroppedSearch(event->mimeData(), event->source() != nullptr))
        event->acceptProposedAction();
    else
        event->ignore();
}
